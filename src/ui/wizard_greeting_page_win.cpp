/*
 * Shows the greeting page. In the message-box style it asks with a translated OK/Cancel box.
 * Otherwise it registers the link control class and runs a GreetingPage dialog, which takes its
 * main text and optional link from localized messages. When the link is clicked, or activated with
 * Enter, it opens the link address through the shell and sends a Link notification carrying that
 * address.
 */
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include "net/event_notifications_win.h"
#include "platform/win_text_win.h"
#include "run/localized_message.h"
#include "ui/wizard_ids.h"
#include "ui/wizard_message_box_win.h"
#include "ui/wizard_page_dialogs_win.h"

namespace tessaron {
namespace {

using namespace wizard;

class GreetingPage : public WizardDialog {
 public:
  GreetingPage(PageStyle style, const std::u16string& linkAddress, const WizardAppearance& appearance)
      : WizardDialog(templateName(WizardFamily::Greeting, style), style, pageTexts(WizardPage::Greeting), appearance),
        linkAddress_(linkAddress) {}

 protected:
  void translateOwnTexts() override {
    // This runs on every translation, so the greeting and link follow a language switch.
    setText(kMainText, greetingText(localizedMessage(kMessageGreeting), style()));
    std::u16string link = greetingLinkMarkup(localizedMessage(kMessageGreetingLink), linkAddress_);
    setText(kLink, link);
    // The link is hidden when greetingLinkMarkup returns empty, meaning the message or the address
    // is empty.
    ShowWindow(item(kLink), link.empty() ? SW_HIDE : SW_SHOW);
  }

  void onInit() override { focus(kOk); }

  bool onNotify(const NMHDR& header) override {
    // Only click and Enter notifications from the link control are handled here; any other
    // notification returns false.
    if (header.idFrom != static_cast<UINT_PTR>(kLink) || (header.code != NM_CLICK && header.code != NM_RETURN)) {
      return false;
    }
    ShellExecuteW(window(), L"open", wide(linkAddress_), nullptr, nullptr, SW_SHOWNORMAL);
    sendNotification(NotificationEvent::Link, linkAddress_);
    return true;
  }

 private:
  std::u16string linkAddress_;
};

// The link control's window class must exist before a template that uses it is created.
void registerLinkControl() {
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LINK_CLASS | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
}

}  // namespace

PageResult showGreetingPage(PageStyle style, const std::u16string& linkAddress, const WizardAppearance& appearance) {
  if (greetingIsMessageBox(style)) {
    int answer = showWizardMessageBox(localizedMessage(kMessageGreeting), localizedMessage(kMessageHeaderCaption),
                                      MB_OKCANCEL | MB_ICONINFORMATION);
    return answer == IDOK ? PageResult::Next : PageResult::Cancel;
  }
  registerLinkControl();
  GreetingPage page(style, linkAddress, appearance);
  // Any end other than kGoOn counts as Cancel.
  return page.run() == kGoOn ? PageResult::Next : PageResult::Cancel;
}

}  // namespace tessaron
