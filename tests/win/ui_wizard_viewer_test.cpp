// The licence and readme viewer's context menu in a real installer under Wine: Copy puts
// the selection on the clipboard, Save as writes the document as rich text, and a print
// that cannot happen is explained while the page stays.
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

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

std::u16string en(int number) { return wizardMessage(number, kEnglish); }

enum MenuEntry { kCopyEntry = 0, kPrintEntry = 1, kSaveEntry = 2 };

std::u16string clipboardText() {
  std::u16string text;
  if (!OpenClipboard(nullptr)) return u"<no clipboard>";
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
      text = fromWide(chars);
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

class WizardViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    name_ = u"Wizard Viewer Test";
    forgetProduct(name_);
    scratch_ = makeScratchFolder(u"wizard-viewer");
    InstallProject project = wizardProject(name_, scratch_ + u"\\Installed", 1);
    project.licenceTexts = {"{\\rtf1\\ansi {\\b Bold} terms.\\par}"};
    installer_ = writeWizardInstaller(scratch_, project);
  }
  void TearDown() override { forgetProduct(name_); }

  // Opens the installer's licence page and the viewer's context menu on it, then picks
  // `entry`.
  void openMenuAndChoose(WizardRun& run, MenuEntry entry) {
    HWND page = run.waitForDialog(en(94), kLanguageList);
    ASSERT_NE(page, nullptr);
    finish(page, kOk);
    page = run.waitForDialog(en(65), kLink);
    ASSERT_NE(page, nullptr);
    finish(page, kOk);
    page_ = run.waitForDialog(en(44), kViewer);
    ASSERT_NE(page_, nullptr);
    HWND viewer = GetDlgItem(page_, kViewer);
    SendMessageW(viewer, EM_SETSEL, 0, -1);
    RECT rect = {};
    GetWindowRect(viewer, &rect);
    PostMessageW(viewer, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(viewer), MAKELPARAM(rect.left + 20, rect.top + 20));
    HWND menu = run.waitForWindowOfClass(u"#32768");
    ASSERT_NE(menu, nullptr);
    chooseMenuEntry(menu, entry);
  }

  std::u16string name_;
  std::u16string scratch_;
  std::u16string installer_;
  HWND page_ = nullptr;
};

TEST_F(WizardViewerTest, CopyPutsTheSelectionOnTheClipboard) {
  if (OpenClipboard(nullptr)) {
    EmptyClipboard();
    CloseClipboard();
  }
  WizardRun run(installer_, u"");
  openMenuAndChoose(run, kCopyEntry);
  std::u16string copied;
  for (int i = 0; i < 40 && copied.empty(); ++i, Sleep(50)) copied = clipboardText();
  EXPECT_EQ(copied, u"Bold terms.");
}

TEST_F(WizardViewerTest, SaveAsWritesTheDocumentAsRichText) {
  std::u16string saved = scratch_ + u"\\saved licence";
  DeleteFileW(wide(saved + u".rtf"));
  WizardRun run(installer_, u"");
  openMenuAndChoose(run, kSaveEntry);
  HWND dialog = run.waitForDialog(u"Save As");
  ASSERT_NE(dialog, nullptr);
  // The file name field of the explorer-style dialog is a combo box (1148) or an edit (1152).
  HWND field = GetDlgItem(dialog, 1148);
  if (!field) field = GetDlgItem(dialog, 1152);
  ASSERT_NE(field, nullptr);
  SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide(saved)));
  finish(dialog, IDOK);
  std::string written = "<missing>";
  for (int i = 0; i < 60 && written == "<missing>"; ++i, Sleep(50)) written = fileText(saved + u".rtf");
  EXPECT_EQ(written.rfind("{\\rtf", 0), 0u) << written;
  EXPECT_NE(written.find("Bold"), std::string::npos);
  EXPECT_EQ(run.waitForDialog(en(44), kViewer), page_) << "the page stays";
  DeleteFileW(wide(saved + u".rtf"));
}

TEST_F(WizardViewerTest, PrintingWithoutAPrinterIsExplainedAndThePageStays) {
  WizardRun run(installer_, u"");
  openMenuAndChoose(run, kPrintEntry);
  // The test prefix has no printer. The print dialog says so itself (and Wine reports that
  // as a cancel); a failure it reports is the page's "Print" box.
  std::vector<std::u16string> texts;
  while (HWND box = run.waitForMessageBox(texts.empty() ? 10000 : 1500)) {
    texts.push_back(itemText(box, 0xFFFF));
    if (texts.back().rfind(u"Failed to print.  ", 0) == 0) {
      EXPECT_EQ(windowTextOf(box), u"Print");
    }
    finish(box, IDOK);
    if (texts.size() > 3) break;
  }
  ASSERT_FALSE(texts.empty()) << "no word about the missing printer";
  EXPECT_LE(texts.size(), 2u);
  EXPECT_EQ(run.waitForDialog(en(44), kViewer), page_) << "the page stays";
  finish(page_, kCancel);
  EXPECT_EQ(run.waitForExit(), 1u);
}

}  // namespace
}  // namespace tessaron::testing
