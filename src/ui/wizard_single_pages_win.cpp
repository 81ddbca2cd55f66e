/*
 * Shows the two fixed-template pages that only ask yes or no, both in the plain style with texts
 * from their page maps. Any ending other than kGoOn counts as a refusal, returned as Cancel or
 * false.
 */
#include "ui/wizard_ids.h"
#include "ui/wizard_page_dialogs_win.h"

namespace tessaron {

using namespace wizard;

PageResult showMustUninstallPage(const WizardAppearance& appearance) {
  WizardDialog page(u"MustUninstall", PageStyle::Plain, pageTexts(WizardPage::MustUninstall), appearance);
  return page.run() == kGoOn ? PageResult::Next : PageResult::Cancel;
}

bool showSupportOffer(const WizardAppearance& appearance) {
  WizardDialog page(u"SupportOffer", PageStyle::Plain, pageTexts(WizardPage::SupportOffer), appearance);
  return page.run() == kGoOn;
}

}  // namespace tessaron
