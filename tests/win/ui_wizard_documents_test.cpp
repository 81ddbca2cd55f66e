// The licence and readme pages of a real installer: with one licence text per language
// only the chosen language's licence is asked for, and placeholders are replaced in the
// text's own encoding (UTF-16 and UTF-8 behind their marks), so letters outside code page
// 1252 in the product name survive.
#include <gtest/gtest.h>

#include <windows.h>

#include "engine_process.h"
#include "test_installers.h"
#include "ui/wizard_ids.h"
#include "ui_wizard_driver.h"
#include "ui_wizard_product.h"

namespace tessaron::testing {
namespace {

using namespace wizard;

std::string utf16LeWithMark(std::u16string_view text) {
  std::string bytes = "\xFF\xFE";
  for (char16_t unit : text) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

TEST(WizardDocuments, TheChosenLanguagesLicenceAloneWithItsPlaceholdersReplaced) {
  const std::u16string name = u"Dokumente \u6587\u4EF6";
  forgetProduct(name);
  std::u16string scratch = makeScratchFolder(u"wizard-documents");
  std::u16string folder = scratch + u"\\Product";
  InstallProject project = wizardProject(name, folder, 1);
  project.licenceTexts = {"English licence of <product>.", utf16LeWithMark(u"Deutsche Lizenz f\u00FCr <product>.")};
  // One readme for two languages: not one per language, so it is shown whatever the choice.
  project.readmeTexts = {"\xEF\xBB\xBF" "Liesmich f\xC3\xBCr <product>."};
  WizardRun run(writeWizardInstaller(scratch, project), u"");
  ASSERT_TRUE(run.started());

  HWND page = run.waitForDialog(wizardMessage(94, kEnglish), kLanguageList);
  ASSERT_NE(page, nullptr) << "language page";
  selectListEntry(page, kLanguageList, static_cast<int>(kGerman));
  finish(page, kOk);
  page = run.waitForDialog(wizardMessage(65, kGerman), kLink);
  ASSERT_NE(page, nullptr) << "greeting page";
  finish(page, kOk);

  page = run.waitForDialog(wizardMessage(44, kGerman), kViewer);
  ASSERT_NE(page, nullptr) << "licence page";
  EXPECT_EQ(itemText(page, kViewer), u"Deutsche Lizenz f\u00FCr " + name + u".");
  finish(page, kOk);

  // The next page is the readme, not the English licence.
  page = run.waitForDialog(u"", kViewer);
  ASSERT_NE(page, nullptr) << "readme page";
  EXPECT_EQ(windowTextOf(page), wizardMessage(50, kGerman));
  EXPECT_EQ(itemText(page, kViewer), u"Liesmich f\u00FCr " + name + u".");
  finish(page, kCancel);
  run.waitForExit();
  removeTree(folder);
  forgetProduct(name);
}

}  // namespace
}  // namespace tessaron::testing
