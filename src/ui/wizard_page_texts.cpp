/*
 * Maps each wizard page to its message numbers: two leading numbers, then pairs of a control id
 * and the message that captions it. It also builds small pieces of page text: a button label
 * padded for an image, the greeting with a leading line break in the header-band style, and the
 * greeting link markup.
 */
#include "ui/wizard_page_texts.h"

#include "core/text.h"
#include "ui/wizard_ids.h"

namespace tessaron {

using namespace wizard;

PageTexts pageTexts(WizardPage page, bool startMenuPageFollows) {
  switch (page) {
    case WizardPage::Language:
      return {94, 94, {{kMainText, 82}, {kOk, 48}, {kCancel, 49}}};
    case WizardPage::Greeting:
      return {65, 103, {{kOk, 48}, {kCancel, 49}}};
    case WizardPage::Licence:
      return {44, 44, {{kMainText, 47}, {kOk, 45}, {kCancel, 46}}};
    case WizardPage::Readme:
      return {50, 50, {{kMainText, 51}, {kOk, 48}, {kCancel, 49}}};
    case WizardPage::ChooseDir:
      // When the Start-menu page follows, OK takes message 48, as the other pages' Next buttons
      // do; otherwise it takes 90.
      return {24, 24, {{kMainText, 11}, {kOk, startMenuPageFollows ? 48 : 90}, {kCancel, 49}, {kBrowse, 52}}};
    case WizardPage::StartMenu:
      return {89, 89, {{kMainText, 88}, {kOk, 90}, {kCancel, 49}, {kBrowse, 52}}};
    case WizardPage::Summary:
      return {43,
              43,
              {{kMainText, 42}, {kOk, 95}, {kStartProgram, 84}, {kOpenDocument, 83}, {kOpenSecondDocument, 87},
               {kViewLog, 85}}};
    case WizardPage::Password:
      return {75, 75, {{kMainText, 76}, {kPasswordLabel, 27}, {kCancel, 49}}};
    case WizardPage::MustUninstall:
      return {kMessageRunTitle, kMessageRunTitle, {{kMainText, 109}, {kOk, 110}, {kCancel, 104}}};
    case WizardPage::SupportOffer:
      return {110, 110, {{kMainText, 109}, {kOk, 110}, {kCancel, 104}}};
  }
  // Reached only for a value outside the listed pages, which gets empty texts.
  return {};
}

std::u16string buttonLabel(const std::u16string& text, bool withImage) {
  // The leading blank separates the caption from the button image.
  return withImage ? u" " + text : text;
}

std::u16string greetingText(const std::u16string& message1, PageStyle style) {
  return style == PageStyle::HeaderBand ? u"\r\n" + message1 : message1;
}

std::u16string greetingLinkMarkup(const std::u16string& message105, const std::u16string& address) {
  if (message105.empty() || address.empty()) return {};
  // Quotes become %22 so the address can't close the href attribute early. Every "<a>" in the
  // message is replaced, and the message needs at least one for the link to be clickable.
  std::u16string safeAddress = replaceAll(address, u"\"", u"%22");
  return replaceAll(message105, u"<a>", u"<a href=\"" + safeAddress + u"\">");
}

}  // namespace tessaron
