/*
 * Builds the installer that the wizard tests run. wizardMessage derives every message text from
 * its number and language. wizardProject fills a two-language project with one table entry per
 * message number and sets the same page style on the later UI options. writeWizardInstaller then
 * writes that project, with the files from wizardFiles, into the given scratch folder.
 */
#include "ui_wizard_product.h"

#include "core/text.h"
#include "format/option_bits.h"
#include "test_installers.h"

namespace tessaron::testing {
namespace {

// The message table holds numbers 0 to 119, so any index the tests read below 120 exists in both
// languages.
constexpr int kMessageCount = 120;
constexpr int kMessageLink = 105;
// Left empty, as products usually leave them: an extra licence and readme text shown
// before the product's own, and the header text that replaces the project's.
constexpr int kEmptyMessages[] = {63, 64, 114};

}  // namespace

// A listed empty number gives "" in both languages; otherwise the text is the language prefix and
// the number, e.g. wizardMessage(105, kEnglish) gives "en 105 <a>site</a>".
std::u16string wizardMessage(int number, size_t language) {
  for (int empty : kEmptyMessages) {
    if (number == empty) return u"";
  }
  // Any language other than kEnglish gets the German prefix.
  std::u16string prefix = language == kEnglish ? u"en " : u"de ";
  std::u16string text = prefix + asciiToUtf16(std::to_string(number));
  if (number == kMessageLink) text += u" <a>site</a>";
  return text;
}

InstallProject wizardProject(const std::u16string& name, const std::u16string& folder, int style) {
  InstallProject project = testProject(name, u"1.0", folder);
  project.productFlags = combineOptionWords(kFirstCreateUninstaller | kFirstShowFolderPage,
                                            kSecondShowStartMenuPage | kSecondCompareVersions);
  project.languages = {u"English", u"Deutsch"};
  // Cleared first so that each entry's index equals its message number after the loop below.
  project.messages.texts.clear();
  for (int number = 0; number < kMessageCount; ++number) {
    project.messages.texts.push_back({wizardMessage(number, kEnglish), wizardMessage(number, kGerman)});
  }
  project.productStartMenu = u"Wizard Tests";
  project.licenceTexts = {"{\\rtf1\\ansi\\deff0 {\\b Licence} of the wizard product.\\par Read it.\\par}"};
  project.readmeTexts = {"Readme of the wizard product.\r\nSee https://example.invalid/readme for more."};
  project.notification.greetingLink = u"https://example.invalid/";
  // Entries 0 and 1 keep the values from testProject; only entries from index 2 on take the style.
  for (size_t i = 2; i < project.uiOptions.size(); ++i) project.uiOptions[i] = style;
  project.extra.showDiskSpace = true;
  return project;
}

std::vector<InstallerFile> wizardFiles() {
  return {testFile("readme.txt", "Read me.\r\n"), testFile("bin\\tool.cmd", "@echo tool\r\n"),
          testFile("data\\values.txt", std::string(3000, 'v'))};
}

std::u16string writeWizardInstaller(const std::u16string& scratch, const InstallProject& project) {
  std::u16string path = scratch + u"\\WizardSetup.exe";
  writeTestInstaller(path, project, wizardFiles());
  return path;
}

}  // namespace tessaron::testing
