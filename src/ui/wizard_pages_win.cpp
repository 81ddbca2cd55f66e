/*
 * Turns the installation sequence's page requests into wizard dialogs. Each WizardPages method
 * first checks the silent switch. It then reads the page's style from the project's UiOptions,
 * builds the shared appearance (button images, header colour, wizard text) from the current
 * project, and passes both to the matching show function. In a silent run nothing is shown: the
 * informing pages answer Next, while the password and must-uninstall pages answer Cancel.
 * useWizardPages registers one instance for the whole process.
 */
#include "ui/wizard_pages_win.h"

#include "format/option_bits.h"
#include "run/session.h"
#include "run/setup_archive_win.h"
#include "ui/wizard_message_box_win.h"
#include "ui/wizard_page_dialogs_win.h"

namespace tessaron {
namespace {

const InstallProject& project() { return currentProject(); }

// A silent run shows no page, whatever the sequence asks for: a page would wait for a user
// who is not there. What a page would decide goes its safe way instead: nothing is
// confirmed that needs the user (a password, starting the older version's uninstaller).
bool silent() { return currentSession().switches.silent; }

PageStyle styleOf(WizardFamily family) { return pageStyleOf(project().uiOptions, family); }

WizardAppearance appearance() {
  WizardAppearance look;
  look.buttonImages = project().extra.buttonImages;
  look.headerTextColor = project().extra.headerTextColor;
  look.wizardText = project().wizardDialogText;
  return look;
}

// Each stored size is read as an unsigned 32-bit count, so an entry whose top bit is set still
// counts as positive: int32 -2147483648 adds 2147483648 bytes. The sum is kept in 64 bits so that
// many large files do not wrap.
uint64_t sizeOfFilesToInstall() {
  uint64_t total = 0;
  for (int32_t size : currentArchiveHeader().fileSizes) total += static_cast<uint32_t>(size);
  return total;
}

}  // namespace

PageResult WizardPages::chooseLanguage(size_t& languageIndex) {
  if (silent()) return PageResult::Next;
  return showLanguagePage(styleOf(WizardFamily::Language), project().languages, languageIndex, selectLanguage,
                          appearance());
}

PageResult WizardPages::greeting() {
  if (silent()) return PageResult::Next;
  return showGreetingPage(styleOf(WizardFamily::Greeting), project().notification.greetingLink, appearance());
}

PageResult WizardPages::password(const std::u16string& password) {
  if (silent()) return PageResult::Cancel;
  return showPasswordPage(password, appearance());
}

PageResult WizardPages::licence(const std::string& text) {
  if (silent()) return PageResult::Next;
  return showDocumentPage(WizardFamily::Licence, styleOf(WizardFamily::Licence), text, project().extra.readLicenceToEnd,
                          appearance());
}

PageResult WizardPages::readme(const std::string& text) {
  if (silent()) return PageResult::Next;
  return showDocumentPage(WizardFamily::Readme, styleOf(WizardFamily::Readme), text, false, appearance());
}

PageResult WizardPages::mustUninstall() {
  if (silent()) return PageResult::Cancel;
  return showMustUninstallPage(appearance());
}

PageResult WizardPages::installFolder(std::u16string& folder) {
  if (silent()) return PageResult::Next;
  FolderPageOptions options;
  // The Start-menu page follows only when the project's second option word asks for it and the run
  // is not in automatic mode. This flag decides the OK button's text.
  options.startMenuPageFollows = (project().secondOptionWord() & kSecondShowStartMenuPage) &&
                                 !currentSession().switches.automaticMode;
  options.showDiskSpace = project().extra.showDiskSpace;
  options.requiredBytes = sizeOfFilesToInstall();
  return showFolderPage(styleOf(WizardFamily::ChooseDir), folder, options, appearance());
}

PageResult WizardPages::startMenuFolder(std::u16string& folder) {
  if (silent()) return PageResult::Next;
  // Shortcut mode 1 is passed on as the page's allUsers flag, which the page hands to its folder
  // browser.
  return showStartMenuPage(styleOf(WizardFamily::StartMenu), folder, project().shortcutMode == 1, appearance());
}

void WizardPages::summary(const SummaryChoices& offered, SummaryChoices& choices) {
  // In a silent run the choices keep the values the caller passed in.
  if (silent()) return;
  showSummaryPage(styleOf(WizardFamily::Summary), offered, choices, appearance());
}

void useWizardPages() {
  // Static, so the pointer handed to setInstallerPages stays valid for the rest of the process.
  static WizardPages pages;
  setInstallerPages(&pages);
  useTranslatedMessageBoxes(project().extra.buttonImages);
}

}  // namespace tessaron
