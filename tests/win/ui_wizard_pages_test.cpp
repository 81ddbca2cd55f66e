// The wizard's pages in real interactive installations under Wine, driven from outside as
// a user would drive them: each page's rules, and Cancel anywhere installing nothing.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include "core/text.h"
#include "engine_process.h"
#include "format/option_bits.h"
#include "platform/win_text_win.h"
#include "test_installers.h"
#include "ui/wizard_ids.h"
#include "ui_wizard_driver.h"
#include "ui_wizard_product.h"

namespace tessaron::testing {
namespace {

using namespace wizard;

// Message number in the chosen language, so that expected texts follow wizardMessage.
std::u16string en(int number) { return wizardMessage(number, kEnglish); }
std::u16string de(int number) { return wizardMessage(number, kGerman); }

// Each test takes its product name and scratch folder from its gtest name: a test X gets product
// "Wizard X" and scratch folder "wizard-X", so tests share no registration and no files.
class WizardPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    name_ = u"Wizard " + asciiToUtf16(test->name());
    forgetProduct(name_);
    scratch_ = makeScratchFolder(u"wizard-" + asciiToUtf16(test->name()));
    folder_ = scratch_ + u"\\Installed";
    removeTree(folder_);
  }
  void TearDown() override {
    removeTree(folder_);
    forgetProduct(name_);
  }

  InstallProject project(int style = 1) { return wizardProject(name_, folder_, style); }
  std::u16string installer(const InstallProject& p) { return writeWizardInstaller(scratch_, p); }
  // True as soon as the installation folder exists, even if empty, so a folder created merely
  // while checking would count as installed.
  bool installed() const { return GetFileAttributesW(wide(folder_)) != INVALID_FILE_ATTRIBUTES; }
  // Checks only that the product's uninstall key exists, not any of its values.
  bool registered() const {
    HKEY key = nullptr;
    std::u16string path = u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + name_;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, wide(path), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
  }

  std::u16string name_;
  std::u16string scratch_;
  std::u16string folder_;
};

TEST_F(WizardPagesTest, LanguagePageRetranslatesAtOnceAndCancelInstallsNothing) {
  WizardRun run(installer(project()), u"");
  HWND page = run.waitForDialog(en(94), kLanguageList);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(itemText(page, kMainText), en(82));
  EXPECT_EQ(itemText(page, kOk), en(48));
  EXPECT_EQ(itemText(page, kCancel), en(49));
  // The project has two languages, so the list has two entries.
  EXPECT_EQ(SendMessageW(GetDlgItem(page, kLanguageList), LB_GETCOUNT, 0, 0), 2);
  EXPECT_EQ(SendMessageW(GetDlgItem(page, kLanguageList), LB_GETCURSEL, 0, 0), 0);  // the prefix's user is English

  // selectListEntry sends the change notification; the caption, the text and both buttons must
  // switch to German at once, before OK is pressed.
  selectListEntry(page, kLanguageList, 1);
  EXPECT_EQ(windowTextOf(page), de(94));
  EXPECT_EQ(itemText(page, kMainText), de(82));
  EXPECT_EQ(itemText(page, kOk), de(48));
  EXPECT_EQ(itemText(page, kCancel), de(49));
  selectListEntry(page, kLanguageList, 0);
  EXPECT_EQ(windowTextOf(page), en(94));

  // Cancel on the first page: exit code 1, and neither an installation folder nor a registration.
  finish(page, kCancel);
  EXPECT_EQ(run.waitForExit(), 1u);
  EXPECT_FALSE(installed());
  EXPECT_FALSE(registered());
}

// With one language and every message list cut to one text, the first dialog of any caption must
// be the greeting page.
TEST_F(WizardPagesTest, OneLanguageShowsNoLanguagePage) {
  InstallProject p = project();
  p.languages = {u"English"};
  for (auto& texts : p.messages.texts) texts.resize(1);
  WizardRun run(installer(p), u"");
  HWND first = run.waitForDialog(u"");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(windowTextOf(first), en(65));
  EXPECT_TRUE(GetDlgItem(first, kLink));
  EXPECT_FALSE(GetDlgItem(first, kLanguageList));
  finish(first, kCancel);
  EXPECT_EQ(run.waitForExit(), 1u);
}

// Each pass starts a new installer process and presses OK on every page before the one to cancel:
// for cancelled 2, the language and greeting pages are passed and the licence page is cancelled.
TEST_F(WizardPagesTest, CancelOnAnyPageEndsWithExitCodeOneAndNothingInstalled) {
  struct Page {
    int title;
    int control;
  };
  // Listed in the order the wizard shows its pages.
  const Page pages[] = {{94, kLanguageList}, {65, kLink},       {44, kViewer},
                        {50, kViewer},       {24, kFolderEdit}, {89, kFolderEdit}};
  std::u16string path = installer(project());
  for (size_t cancelled = 0; cancelled < std::size(pages); ++cancelled) {
    SCOPED_TRACE("cancel on the page of message " + std::to_string(pages[cancelled].title));
    WizardRun run(path, u"");
    for (size_t i = 0; i <= cancelled; ++i) {
      HWND page = run.waitForDialog(en(pages[i].title), pages[i].control);
      ASSERT_NE(page, nullptr) << pages[i].title;
      finish(page, i == cancelled ? kCancel : kOk);
    }
    EXPECT_EQ(run.waitForExit(), 1u);
    EXPECT_FALSE(installed());
    EXPECT_FALSE(registered());
  }
}

TEST_F(WizardPagesTest, ASilentRunShowsNoPageEvenWhereTheProductAsksForOne) {
  InstallProject p = project();
  p.productFlags |= kFirstShowGreeting;  // the greeting even in unattended runs
  EngineRun greeted = runEngine(installer(p), u"/silent");
  ASSERT_FALSE(greeted.timedOut);
  EXPECT_EQ(greeted.exitCode, 1u);
  // No box text at all was recorded during the silent run.
  EXPECT_TRUE(greeted.boxTexts.empty());
  // The readme file shows that the silent run installed as usual despite the greeting flag.
  EXPECT_EQ(fileText(folder_ + u"\\readme.txt"), "Read me.\r\n");
  removeTree(folder_);
  forgetProduct(name_);

  // A password cannot be typed in a silent run: the installation stops before anything.
  p.installPassword = u"Geheim";
  EngineRun guarded = runEngine(installer(p), u"/silent");
  ASSERT_FALSE(guarded.timedOut);
  EXPECT_EQ(guarded.exitCode, 1u);
  EXPECT_TRUE(guarded.boxTexts.empty());
  EXPECT_FALSE(installed());
  EXPECT_FALSE(registered());
}

TEST_F(WizardPagesTest, AWrongPasswordWaitsShowsMessage102AndStays) {
  InstallProject p = project();
  p.installPassword = u"Geheim 42";
  WizardRun run(installer(p), u"");
  HWND page = run.waitForDialog(en(94), kLanguageList);
  ASSERT_NE(page, nullptr);
  finish(page, kOk);
  page = run.waitForDialog(en(65), kLink);
  ASSERT_NE(page, nullptr);
  finish(page, kOk);

  page = run.waitForDialog(en(75), kPasswordEdit);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(recognisedTemplate(page, en(44)), u"EnterPassword");
  EXPECT_EQ(itemText(page, kMainText), en(76));
  EXPECT_EQ(itemText(page, kPasswordLabel), en(27));
  // The OK button keeps the untranslated text "OK".
  EXPECT_EQ(itemText(page, kOk), u"OK");
  EXPECT_EQ(itemText(page, kCancel), en(49));
  // The password field accepts at most 64 characters.
  EXPECT_EQ(SendMessageW(GetDlgItem(page, kPasswordEdit), EM_GETLIMITTEXT, 0, 0), 64);
  EXPECT_EQ(SendMessageW(GetDlgItem(page, kPasswordEdit), EM_GETPASSWORDCHAR, 0, 0), 0x25CF);  // bullets
  typeInto(page, kPasswordEdit, u"Geheim 4");
  EXPECT_TRUE(saveScreenshot(pictureOfScreenWindow(page), u"EnterPassword"));

  // Each wrong entry differs from "Geheim 42" in exactly one way: the last character missing, a
  // lower-case first letter, or a trailing space.
  for (const char16_t* wrong : {u"Geheim 4", u"geheim 42", u"Geheim 42 "}) {
    typeInto(page, kPasswordEdit, wrong);
    DWORD pressed = GetTickCount();
    // press rather than finish, because the page stays open; the tick count taken before the press
    // measures the pause before the box appears.
    press(page, kOk);
    HWND box = run.waitForMessageBox();
    ASSERT_NE(box, nullptr);
    EXPECT_GE(GetTickCount() - pressed, 450u) << "no pause before the box";
    EXPECT_EQ(itemText(box, 0xFFFF), en(102));
    EXPECT_EQ(windowTextOf(box), en(21));
    finish(box, IDOK);
    // The same handle shows that the page was kept rather than replaced.
    ASSERT_EQ(run.waitForDialog(en(75), kPasswordEdit), page);
    EXPECT_TRUE(eventually([page] { return itemText(page, kPasswordEdit).empty(); })) << "not cleared for the next try";
  }
  typeInto(page, kPasswordEdit, u"Geheim 42");
  finish(page, kOk);
  EXPECT_NE(run.waitForDialog(en(44), kViewer), nullptr) << "the licence page follows a match";
}

// Goes through the language and greeting pages to the licence page.
HWND openLicencePage(WizardRun& run) {
  HWND page = run.waitForDialog(en(94), kLanguageList);
  if (!page) return nullptr;
  finish(page, kOk);
  page = run.waitForDialog(en(65), kLink);
  if (!page) return nullptr;
  finish(page, kOk);
  return run.waitForDialog(en(44), kViewer);
}

TEST_F(WizardPagesTest, ReadToTheEndEnablesAcceptOnlyOnceTheLastLineWasShown) {
  InstallProject p = project();
  p.extra.readLicenceToEnd = true;
  std::string longText;
  // Two hundred lines, more than the viewer shows at once.
  for (int line = 1; line <= 200; ++line) longText += "Licence line " + std::to_string(line) + "\r\n";
  // Three texts for two languages are documents shown one after the other (two would be
  // one per language, and only the chosen one shown).
  p.licenceTexts = {"Short licence.", longText, "Last licence."};
  WizardRun run(installer(p), u"");

  HWND page = openLicencePage(run);
  ASSERT_NE(page, nullptr);
  // The first document fits in the viewer, so OK is enabled at once.
  EXPECT_TRUE(itemEnabled(page, kOk)) << "a licence that fits is read at once";
  finish(page, kOk);

  page = run.waitForDialog(en(44), kViewer);
  ASSERT_NE(page, nullptr);
  Sleep(400);  // past the moment the viewer takes the focus
  EXPECT_FALSE(itemEnabled(page, kOk));
  HWND viewer = GetDlgItem(page, kViewer);
  // One page down does not reach the last line, so OK stays disabled.
  SendMessageW(viewer, WM_VSCROLL, SB_PAGEDOWN, 0);
  EXPECT_FALSE(itemEnabled(page, kOk));
  SendMessageW(page, WM_COMMAND, IDOK, 0);  // Enter: there is no default button here
  // The End key first; if OK is still disabled after it, SB_BOTTOM scrolls the viewer to its end
  // as a second way of showing the last line.
  SendMessageW(viewer, WM_KEYDOWN, VK_END, 0);
  SendMessageW(viewer, WM_KEYUP, VK_END, 0);
  if (!itemEnabled(page, kOk)) SendMessageW(viewer, WM_VSCROLL, SB_BOTTOM, 0);
  EXPECT_TRUE(itemEnabled(page, kOk));
  // Scrolling back to the top must not take the acceptance away.
  SendMessageW(viewer, WM_VSCROLL, SB_TOP, 0);
  EXPECT_TRUE(itemEnabled(page, kOk)) << "scrolling back keeps the licence accepted";
  EXPECT_EQ(run.waitForDialog(en(44), kViewer), page) << "Enter accepted the licence";
  finish(page, kCancel);  // decline
  EXPECT_EQ(run.waitForExit(), 1u);
  EXPECT_FALSE(installed());
}

TEST_F(WizardPagesTest, FolderPageStaysUntilTheFolderIsUsable) {
  InstallProject p = project();
  // The uninstaller and folder-page options without the Start-menu page, so the folder page is the
  // last one before installing.
  p.productFlags = combineOptionWords(kFirstCreateUninstaller | kFirstShowFolderPage, kSecondCompareVersions);
  p.licenceTexts.clear();
  p.readmeTexts.clear();
  // A file, so that a folder below this path cannot exist.
  std::u16string blocker = scratch_ + u"\\blocker";
  writeWholeFile(blocker, {'x'});
  WizardRun run(installer(p), u"");
  HWND page = run.waitForDialog(en(94), kLanguageList);
  ASSERT_NE(page, nullptr);
  finish(page, kOk);
  page = run.waitForDialog(en(65), kLink);
  ASSERT_NE(page, nullptr);
  finish(page, kOk);

  page = run.waitForDialog(en(24), kFolderEdit);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(itemText(page, kOk), en(90)) << "the last page before installing";
  EXPECT_EQ(itemText(page, kFolderEdit), folder_);
  // The folder field accepts at most 259 characters.
  EXPECT_EQ(SendMessageW(GetDlgItem(page, kFolderEdit), EM_GETLIMITTEXT, 0, 0), 259);
  // A UNC path has no drive letter, so the free-space text is left blank.
  typeInto(page, kFolderEdit, u"\\\\server\\share\\x");
  EXPECT_EQ(itemText(page, kSpaceAvailable), u"") << "no drive letter, no free space";

  struct Case {
    std::u16string folder;
    int message;
  };
  // Each folder is refused with its own message box: spaces only, a relative name, a drive that is
  // not there, a path of over 280 characters, a folder below a file, the Windows folder, a folder
  // inside it, a drive root, and a name with a bar.
  const Case cases[] = {
      {u"  ", 14},
      {u"Installed", 16},
      {u"Q:\\Product", 17},
      {u"C:\\" + std::u16string(280, u'x'), 23},
      {blocker + u"\\Product", 30},
      {u"C:\\windows", 22},
      {u"C:\\windows\\Product", 66},
      {u"C:\\", 73},
      {scratch_ + u"\\a|b", 96},
  };
  for (const Case& c : cases) {
    typeInto(page, kFolderEdit, c.folder);
    // press, not finish, because the page must stay open behind the box.
    press(page, kOk);
    HWND box = run.waitForMessageBox();
    ASSERT_NE(box, nullptr) << c.message;
    EXPECT_EQ(itemText(box, 0xFFFF), en(c.message));
    EXPECT_EQ(windowTextOf(box), en(21));
    finish(box, IDOK);
    ASSERT_EQ(run.waitForDialog(en(24), kFolderEdit), page) << c.message;
  }
  EXPECT_FALSE(installed()) << "checking a folder creates nothing";

  // Leading spaces and two trailing backslashes are accepted; the readme found in folder_ at the
  // end shows that the installation landed in folder_ itself.
  typeInto(page, kFolderEdit, u"  " + folder_ + u"\\\\");
  finish(page, kOk);
  page = run.waitForDialog(en(43), kStartProgram, 60000);
  ASSERT_NE(page, nullptr);
  finish(page, kOk);
  EXPECT_EQ(run.waitForExit(), 1u);
  EXPECT_EQ(fileText(folder_ + u"\\readme.txt"), "Read me.\r\n");
}

TEST_F(WizardPagesTest, StartMenuNamesAreCheckedAsTheyAreTyped) {
  InstallProject p = project();
  p.licenceTexts.clear();
  p.readmeTexts.clear();
  // Shows the Start-menu page without the licence and readme pages.
  p.productFlags = combineOptionWords(kFirstCreateUninstaller, kSecondShowStartMenuPage | kSecondCompareVersions);
  WizardRun run(installer(p), u"");
  for (auto [title, control] : {std::pair{94, kLanguageList}, std::pair{65, kLink}}) {
    HWND page = run.waitForDialog(en(title), control);
    ASSERT_NE(page, nullptr);
    finish(page, kOk);
  }
  HWND page = run.waitForDialog(en(89), kFolderEdit);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(itemText(page, kBrowse), en(52));
  // A leading backslash, an empty part, a colon or a semicolon disables OK; an empty name and
  // plain or nested names keep it enabled.
  const std::pair<const char16_t*, bool> names[] = {
      {u"Tools\\Sub", true}, {u"\\Tools", false}, {u"Tools\\\\Sub", false}, {u"A:B", false},
      {u"A;B", false},       {u"", true},         {u"Tools", true},
  };
  for (const auto& [name, accepted] : names) {
    typeInto(page, kFolderEdit, name);
    EXPECT_EQ(itemEnabled(page, kOk), accepted) << utf16ToUtf8(name);
  }
  // With OK disabled, the posted click does nothing and the page stays.
  typeInto(page, kFolderEdit, u"A:B");
  press(page, kOk);  // disabled: the page stays
  EXPECT_EQ(run.waitForDialog(en(89), kFolderEdit), page);
  typeInto(page, kFolderEdit, u"Tools\\Sub");
  finish(page, kOk);
  page = run.waitForDialog(en(43), kStartProgram, 60000);
  ASSERT_NE(page, nullptr);
  finish(page, kOk);
  EXPECT_EQ(run.waitForExit(), 1u);
  HKEY key = nullptr;
  std::u16string path = u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + name_;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, wide(path), 0, KEY_READ, &key), ERROR_SUCCESS);
  wchar_t value[MAX_PATH] = {};
  DWORD size = sizeof value;
  // The result is not checked; a missing value leaves the buffer empty, so the comparison below
  // fails.
  RegQueryValueExW(key, L"ProductStartMenu", nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size);
  RegCloseKey(key);
  EXPECT_EQ(fromWide(value), u"Tools\\Sub");
}

TEST_F(WizardPagesTest, BrowseTakesTheFolderChosenInTheSystemsBrowser) {
  InstallProject p = project();
  p.licenceTexts.clear();
  p.readmeTexts.clear();
  // The typed folder exists, so the browser can start from it and return it on OK.
  std::u16string chosen = scratch_ + u"\\Chosen";
  CreateDirectoryW(wide(chosen), nullptr);
  wchar_t programs[MAX_PATH] = {};
  ASSERT_TRUE(SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_PROGRAMS, nullptr, SHGFP_TYPE_CURRENT, programs)));
  std::u16string menuFolder = u"Wizard Browse Test";
  std::u16string menuPath = fromWide(programs) + u"\\" + menuFolder + u"\\Sub";
  // Creates the Start-menu folder that the second browser is expected to select.
  SHCreateDirectoryExW(nullptr, wide(menuPath), nullptr);
  WizardRun run(installer(p), u"");
  for (auto [title, control] : {std::pair{94, kLanguageList}, std::pair{65, kLink}}) {
    HWND page = run.waitForDialog(en(title), control);
    ASSERT_NE(page, nullptr);
    finish(page, kOk);
  }

  HWND page = run.waitForDialog(en(24), kFolderEdit);
  ASSERT_NE(page, nullptr);
  typeInto(page, kFolderEdit, chosen);
  press(page, kBrowse);
  // The browser is found as any dialog of the installer other than the page that opened it.
  HWND browser = run.waitForDialogBesides(page);
  ASSERT_NE(browser, nullptr);
  // The field is changed while the browser is open; cancelling the browser must leave this newer
  // text.
  typeInto(page, kFolderEdit, u"C:\\changed meanwhile");
  finish(browser, IDCANCEL);
  ASSERT_EQ(run.waitForDialog(en(24), kFolderEdit), page);
  EXPECT_EQ(itemText(page, kFolderEdit), u"C:\\changed meanwhile") << "a cancelled browser changes nothing";
  typeInto(page, kFolderEdit, chosen);
  press(page, kBrowse);
  browser = run.waitForDialogBesides(page);
  ASSERT_NE(browser, nullptr);
  finish(browser, IDOK);
  ASSERT_EQ(run.waitForDialog(en(24), kFolderEdit), page);
  // The path returned by the browser is compared ignoring case.
  EXPECT_TRUE(equalsIgnoreCase(itemText(page, kFolderEdit), chosen)) << utf16ToUtf8(itemText(page, kFolderEdit));
  typeInto(page, kFolderEdit, folder_);
  finish(page, kOk);

  page = run.waitForDialog(en(89), kFolderEdit);
  ASSERT_NE(page, nullptr);
  typeInto(page, kFolderEdit, menuFolder + u"\\Sub");
  press(page, kBrowse);
  browser = run.waitForDialogBesides(page);
  ASSERT_NE(browser, nullptr);
  finish(browser, IDOK);
  ASSERT_EQ(run.waitForDialog(en(89), kFolderEdit), page);
  // The Start-menu browser's choice comes back relative to the Programs menu, not as a full path.
  EXPECT_TRUE(equalsIgnoreCase(itemText(page, kFolderEdit), menuFolder + u"\\Sub"))
      << "relative to the Programs menu: " << utf16ToUtf8(itemText(page, kFolderEdit));
  finish(page, kCancel);
  EXPECT_EQ(run.waitForExit(), 1u);
  // Removes the Start-menu folder, which the fixture's teardown does not cover.
  removeTree(fromWide(programs) + u"\\" + menuFolder);
}

TEST_F(WizardPagesTest, ClosingTheSummaryPageClearsEveryChoice) {
  InstallProject p = project();
  // The greeting is skipped and there are no licence or readme texts, so the closing page follows
  // the language page.
  p.productFlags = combineOptionWords(kFirstCreateUninstaller, kSecondCompareVersions | kSecondSkipGreeting);
  p.licenceTexts.clear();
  p.readmeTexts.clear();
  p.extra.programOnExit = u"cmd.exe /c echo started>started.txt";
  WizardRun run(installer(p), u"");
  HWND page = run.waitForDialog(en(94), kLanguageList);
  ASSERT_NE(page, nullptr);
  finish(page, kOk);
  page = run.waitForDialog(en(43), kStartProgram, 60000);
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(itemChecked(page, kStartProgram));
  // Closing the window instead of pressing a button must act as if every box were cleared: the
  // files stay installed but the program is not started.
  PostMessageW(page, WM_CLOSE, 0, 0);
  EXPECT_EQ(run.waitForExit(), 1u);
  Sleep(500);
  EXPECT_EQ(fileText(folder_ + u"\\readme.txt"), "Read me.\r\n");
  EXPECT_EQ(fileText(folder_ + u"\\started.txt"), "<missing>") << "closed: the program is not started";
}

// An installed older version of the product, registered as the uninstaller expects.
void registerOlderVersion(const std::u16string& product, const std::u16string& folder) {
  CreateDirectoryW(wide(folder), nullptr);
  HKEY key = nullptr;
  std::u16string path = u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + product;
  // An ASSERT here returns from this helper only.
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, wide(path), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // The size in bytes includes the terminating null: for "0.5" it is (3 + 1) * 2 = 8 bytes.
  auto set = [key](const wchar_t* name, const std::u16string& text) {
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(wide(text)),
                   static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  };
  set(L"InstallLocation", folder);
  set(L"DisplayVersion", u"0.5");
  set(L"UninstallString", u"cmd.exe /c echo uninstalled>\"" + folder + u"\\uninstalled.txt\"");
  RegCloseKey(key);
}

TEST_F(WizardPagesTest, MustUninstallPageOffersTheOlderVersionsUninstaller) {
  InstallProject p = project();
  p.productFlags |= kFirstMustUninstallOlder;
  std::u16string old = scratch_ + u"\\Old";
  removeTree(old);
  registerOlderVersion(name_, old);
  WizardRun run(installer(p), u"");
  for (auto [title, control] : {std::pair{94, kLanguageList}, std::pair{65, kLink}, std::pair{44, kViewer},
                                std::pair{50, kViewer}}) {
    HWND page = run.waitForDialog(en(title), control);
    ASSERT_NE(page, nullptr) << title;
    finish(page, kOk);
  }
  // Found by caption en(0) together with a main-text control.
  HWND page = run.waitForDialog(en(0), kMainText);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(itemText(page, kMainText), en(109));
  EXPECT_EQ(itemText(page, kOk), en(110));
  EXPECT_EQ(itemText(page, kCancel), en(104));
  EXPECT_TRUE(saveScreenshot(pictureOfScreenWindow(page), u"MustUninstall"));
  // Cancel must neither run the older version's uninstaller nor install anything.
  finish(page, kCancel);
  EXPECT_EQ(run.waitForExit(), 1u);
  // A pause before checking that no uninstaller wrote its file.
  Sleep(300);
  EXPECT_EQ(fileText(old + u"\\uninstalled.txt"), "<missing>");
  EXPECT_FALSE(installed());
  removeTree(old);
}

// Without the must-uninstall flag, the older registration leads to a question box instead of a
// page.
TEST_F(WizardPagesTest, QuestionsOfTheRunHaveTranslatedButtons) {
  std::u16string old = scratch_ + u"\\Old";
  removeTree(old);
  registerOlderVersion(name_, old);
  WizardRun run(installer(project()), u"");
  HWND page = run.waitForDialog(en(94), kLanguageList);
  ASSERT_NE(page, nullptr);
  selectListEntry(page, kLanguageList, static_cast<int>(kGerman));
  finish(page, kOk);
  for (auto [title, control] : {std::pair{65, kLink}, std::pair{44, kViewer}, std::pair{50, kViewer}}) {
    page = run.waitForDialog(de(title), control);
    ASSERT_NE(page, nullptr) << title;
    finish(page, kOk);
  }
  HWND box = run.waitForMessageBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(windowTextOf(box), de(2));  // an older version is installed: go on?
  // The Yes and No buttons carry German texts.
  EXPECT_EQ(itemText(box, IDYES), de(79));
  EXPECT_EQ(itemText(box, IDNO), de(80));
  // No ends the run with exit code 1 and nothing installed.
  finish(box, IDNO);
  EXPECT_EQ(run.waitForExit(), 1u);
  EXPECT_FALSE(installed());
  removeTree(old);
}

}  // namespace
}  // namespace tessaron::testing
