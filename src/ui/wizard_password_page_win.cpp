/*
 * Shows the password page and compares what is typed with the expected password. That password is
 * held by reference, so the caller's string must outlive the call. A match ends the page with
 * Next. A mismatch waits half a second, shows the translated error, clears the field and keeps the
 * page open for another try. Any other ending is Cancel.
 */
#include "platform/win_text_win.h"
#include "run/localized_message.h"
#include "ui/wizard_ids.h"
#include "ui/wizard_message_box_win.h"
#include "ui/wizard_page_dialogs_win.h"

namespace tessaron {
namespace {

using namespace wizard;

constexpr int kMaxPasswordLength = 64;
constexpr DWORD kWrongPasswordPauseMs = 500;
constexpr char16_t kOkButtonText[] = u"OK";
constexpr wchar_t kBullet = L'\x25CF';

class PasswordPage : public WizardDialog {
 public:
  PasswordPage(const std::u16string& password, const WizardAppearance& appearance)
      : WizardDialog(u"EnterPassword", PageStyle::Plain, pageTexts(WizardPage::Password), appearance),
        password_(password) {}

 protected:
  void onInit() override {
    // At most 64 characters can be typed, and each one shows as a bullet.
    SendMessageW(item(kPasswordEdit), EM_LIMITTEXT, kMaxPasswordLength, 0);
    SendMessageW(item(kPasswordEdit), EM_SETPASSWORDCHAR, kBullet, 0);
    focus(kPasswordEdit);
  }

  void translateOwnTexts() override { setText(kOk, buttonLabel(kOkButtonText, appearance().buttonImages)); }

  void onOk() override {
    if (controlText(item(kPasswordEdit)) == password_) {
      end(kGoOn);
      return;
    }
    // Each wrong entry costs half a second before the user is told.
    Sleep(kWrongPasswordPauseMs);
    showWizardMessageBox(localizedMessage(kMessageWrongPassword), localizedMessage(kMessageErrorCaption),
                         MB_OK | MB_ICONERROR);
    SetWindowTextW(item(kPasswordEdit), L"");
    SetFocus(item(kPasswordEdit));
  }

 private:
  const std::u16string& password_;
};

}  // namespace

PageResult showPasswordPage(const std::u16string& password, const WizardAppearance& appearance) {
  PasswordPage page(password, appearance);
  return page.run() == kGoOn ? PageResult::Next : PageResult::Cancel;
}

}  // namespace tessaron
