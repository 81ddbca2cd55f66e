/*
 * Runs the page where the user picks the installation folder: an edit box, a Browse button and
 * optional lines for required and available disk space. OK checks the tidied text first and the
 * machine facts second. On a problem it shows the message and stays open; otherwise it stores the
 * folder, which showFolderPage hands back to the caller.
 */
#include "platform/win_text_win.h"
#include "run/localized_message.h"
#include "ui/wizard_folder_browser_win.h"
#include "ui/wizard_folder_facts_win.h"
#include "ui/wizard_folder_rules.h"
#include "ui/wizard_ids.h"
#include "ui/wizard_message_box_win.h"
#include "ui/wizard_page_dialogs_win.h"

namespace tessaron {
namespace {

using namespace wizard;

class FolderPage : public WizardDialog {
 public:
  FolderPage(PageStyle style, const std::u16string& folder, const FolderPageOptions& options,
             const WizardAppearance& appearance)
      : WizardDialog(templateName(WizardFamily::ChooseDir, style), style,
                     pageTexts(WizardPage::ChooseDir, options.startMenuPageFollows), appearance),
        folder_(folder),
        options_(options) {}

  const std::u16string& folder() const { return folder_; }

 protected:
  void onInit() override {
    SendMessageW(item(kFolderEdit), EM_LIMITTEXT, kMaxFolderTextLength, 0);
    // Setting the text sends EN_CHANGE, which fills the disk-space lines; translateOwnTexts ran
    // earlier, while the edit box was still empty.
    SetWindowTextW(item(kFolderEdit), wide(folder_));
    if (!options_.showDiskSpace) {
      ShowWindow(item(kSpaceRequired), SW_HIDE);
      ShowWindow(item(kSpaceAvailable), SW_HIDE);
    }
    focus(kFolderEdit);
  }

  void translateOwnTexts() override { showDiskSpace(); }

  bool onCommand(int id, int notification) override {
    if (id == kFolderEdit && notification == EN_CHANGE) {
      showDiskSpace();
      return true;
    }
    if (id == kBrowse && notification == BN_CLICKED) {
      // The browser starts at the typed text; a chosen folder written to the edit box refreshes
      // the disk space through EN_CHANGE.
      std::optional<std::u16string> chosen =
          browseForFolder(window(), localizedMessage(kMessageBrowsePrompt), typedFolder());
      if (chosen) SetWindowTextW(item(kFolderEdit), wide(*chosen));
      SetFocus(item(kFolderEdit));
      return true;
    }
    return false;
  }

  void onOk() override {
    std::u16string folder = tidyFolderText(typedFolder());
    int problem = folderTextProblem(folder);
    unsigned long writeError = 0;
    // The machine is probed only once the text passes; the problem number also serves as its
    // message id, and writeError stays 0 unless the write test failed.
    if (!problem) problem = folderMachineProblem(folder, gatherFolderFacts(folder, options_.requiredBytes, writeError));
    if (problem) {
      showWizardMessageBox(
          folderProblemText(problem, localizedMessage(problem), folder, systemErrorText(writeError)),
          localizedMessage(kMessageErrorCaption), MB_OK | MB_ICONERROR);
      SetFocus(item(kFolderEdit));
      return;
    }
    // folder_ changes only on success, so a cancelled page leaves the caller's folder as it was.
    folder_ = folder;
    end(kGoOn);
  }

 private:
  std::u16string typedFolder() const { return controlText(item(kFolderEdit)); }

  void showDiskSpace() {
    if (!options_.showDiskSpace) return;
    setText(kSpaceRequired, diskSpaceLine(localizedMessage(kMessageSpaceRequired), options_.requiredBytes));
    std::u16string root = driveRootOfText(typedFolder());
    // Free space is asked for the drive root of the typed text; a text with no root leaves the
    // available line blank.
    std::optional<uint64_t> free = root.empty() ? std::nullopt : freeSpaceOf(root);
    setText(kSpaceAvailable, free ? diskSpaceLine(localizedMessage(kMessageSpaceAvailable), *free) : u"");
  }

  std::u16string folder_;
  FolderPageOptions options_;
};

}  // namespace

PageResult showFolderPage(PageStyle style, std::u16string& folder, const FolderPageOptions& options,
                          const WizardAppearance& appearance) {
  FolderPage page(style, folder, options, appearance);
  if (page.run() != kGoOn) return PageResult::Cancel;
  folder = page.folder();
  return PageResult::Next;
}

}  // namespace tessaron
