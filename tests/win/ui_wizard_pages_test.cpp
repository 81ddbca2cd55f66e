// The wizard's pages in a real interactive installation under Wine, driven from outside
// as a user would drive them.
#include <gtest/gtest.h>

#include <windows.h>

#include "core/text.h"
#include "engine_process.h"
#include "platform/win_text_win.h"
#include "test_installers.h"
#include "ui/wizard_ids.h"
#include "ui_wizard_driver.h"
#include "ui_wizard_product.h"

namespace tessaron::testing {
namespace {

using namespace wizard;

class WizardPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    name_ = u"Wizard Pages Test";
    forgetProduct(name_);
    scratch_ = makeScratchFolder(u"wizard-pages");
    folder_ = scratch_ + u"\\Installed";
    removeTree(folder_);
  }
  void TearDown() override {
    removeTree(folder_);
    forgetProduct(name_);
  }
  bool installed() const { return GetFileAttributesW(wide(folder_)) != INVALID_FILE_ATTRIBUTES; }

  std::u16string name_;
  std::u16string scratch_;
  std::u16string folder_;
};

std::u16string en(int number) { return wizardMessage(number, kEnglish); }
std::u16string de(int number) { return wizardMessage(number, kGerman); }

TEST_F(WizardPagesTest, LanguagePageRetranslatesAtOnceAndCancelInstallsNothing) {
  std::u16string installer = writeWizardInstaller(scratch_, wizardProject(name_, folder_, 1));
  WizardRun run(installer, u"");
  HWND page = run.waitForDialog(en(94), kLanguageList);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(itemText(page, kMainText), en(82));
  EXPECT_EQ(itemText(page, kOk), en(48));
  EXPECT_EQ(itemText(page, kCancel), en(49));
  EXPECT_EQ(SendMessageW(GetDlgItem(page, kLanguageList), LB_GETCOUNT, 0, 0), 2);
  EXPECT_EQ(SendMessageW(GetDlgItem(page, kLanguageList), LB_GETCURSEL, 0, 0), 0);  // the user's English

  selectListEntry(page, kLanguageList, 1);
  EXPECT_EQ(windowTextOf(page), de(94));
  EXPECT_EQ(itemText(page, kMainText), de(82));
  EXPECT_EQ(itemText(page, kOk), de(48));
  EXPECT_EQ(itemText(page, kCancel), de(49));
  press(page, kCancel);
  EXPECT_EQ(run.waitForExit(), 1u);
  EXPECT_FALSE(installed());
}

}  // namespace
}  // namespace tessaron::testing
