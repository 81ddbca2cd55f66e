/*
 * Lets the user name the Start-menu folder, either typed or picked with the browser. The OK button
 * is enabled only while the edit holds a name that isAcceptableStartMenuName accepts, and onOk
 * checks again before storing it. The page works on its own copy of the name. showStartMenuPage
 * writes back to the caller only after OK, so a cancelled page leaves the caller's name unchanged.
 */
#include "platform/win_text_win.h"
#include "run/localized_message.h"
#include "ui/wizard_folder_browser_win.h"
#include "ui/wizard_folder_rules.h"
#include "ui/wizard_ids.h"
#include "ui/wizard_page_dialogs_win.h"

namespace tessaron {
namespace {

using namespace wizard;

class StartMenuPage : public WizardDialog {
 public:
  StartMenuPage(PageStyle style, const std::u16string& name, bool allUsers, const WizardAppearance& appearance)
      : WizardDialog(templateName(WizardFamily::StartMenu, style), style, pageTexts(WizardPage::StartMenu),
                     appearance),
        name_(name),
        allUsers_(allUsers) {}

  const std::u16string& name() const { return name_; }

 protected:
  void onInit() override {
    SendMessageW(item(kFolderEdit), EM_LIMITTEXT, kMaxFolderTextLength, 0);
    SetWindowTextW(item(kFolderEdit), wide(name_));
    enableOkForName();
    focus(kFolderEdit);
  }

  bool onCommand(int id, int notification) override {
    if (id == kFolderEdit && notification == EN_CHANGE) {
      enableOkForName();
      return true;
    }
    if (id == kBrowse && notification == BN_CLICKED) {
      // The browser starts from what the edit holds now. If it is cancelled the edit keeps its
      // text, and the focus returns to the edit either way.
      std::optional<std::u16string> chosen = browseForStartMenuFolder(
          window(), localizedMessage(kMessageStartMenuPrompt), controlText(item(kFolderEdit)), allUsers_);
      if (chosen) SetWindowTextW(item(kFolderEdit), wide(*chosen));
      SetFocus(item(kFolderEdit));
      return true;
    }
    return false;
  }

  void onOk() override {
    std::u16string name = controlText(item(kFolderEdit));
    // An unacceptable name leaves the page open.
    if (!isAcceptableStartMenuName(name)) return;
    name_ = name;
    end(kGoOn);
  }

 private:
  void enableOkForName() { EnableWindow(item(kOk), isAcceptableStartMenuName(controlText(item(kFolderEdit)))); }

  std::u16string name_;
  bool allUsers_;
};

}  // namespace

PageResult showStartMenuPage(PageStyle style, std::u16string& name, bool allUsers,
                             const WizardAppearance& appearance) {
  StartMenuPage page(style, name, allUsers, appearance);
  if (page.run() != kGoOn) return PageResult::Cancel;
  name = page.name();
  return PageResult::Next;
}

}  // namespace tessaron
