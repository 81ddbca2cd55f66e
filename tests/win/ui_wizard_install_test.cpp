// Whole interactive installations through the wizard: the product ends up as a silent
// installation puts it, the choices of the pages reach the installation, and every page
// of every style is photographed and recognised by its template.
#include <gtest/gtest.h>

#include <windows.h>

#include <map>

#include "core/text.h"
#include "engine_process.h"
#include "platform/win_text_win.h"
#include "test_installers.h"
#include "ui/wizard_folder_rules.h"
#include "ui/wizard_ids.h"
#include "ui/wizard_style.h"
#include "ui_wizard_driver.h"
#include "ui_wizard_product.h"

namespace tessaron::testing {
namespace {

using namespace wizard;

// Prefix of the product's uninstall registration under HKEY_LOCAL_MACHINE; the trailing backslash
// lets registrationValue append the product name directly.
constexpr wchar_t kUninstallKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// Expected texts are looked up by message number and language through wizardMessage rather than
// written out.
std::u16string en(int number) { return wizardMessage(number, kEnglish); }
std::u16string de(int number) { return wizardMessage(number, kGerman); }

// Every file below `folder` by its relative path, with its content and attributes.
struct InstalledFile {
  std::string content;
  DWORD attributes = 0;
  StoredTime time;
  // collect gives folders an empty content and a default time, so for a folder only the attributes
  // really take part in the comparison.
  bool operator==(const InstalledFile& o) const {
    return content == o.content && attributes == o.attributes && time == o.time;
  }
};
using InstalledTree = std::map<std::u16string, InstalledFile>;

void collect(const std::u16string& folder, const std::u16string& relative, InstalledTree& tree) {
  WIN32_FIND_DATAW found = {};
  HANDLE search = FindFirstFileW(wide(folder + relative + u"\\*"), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    std::u16string name = fromWide(found.cFileName);
    // Skipping . and .. keeps the walk from recursing into itself or its parent; continue in a
    // do-while still evaluates FindNextFileW, so the walk moves on.
    if (name == u"." || name == u"..") continue;
    std::u16string path = relative + u"\\" + name;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      tree[path + u"\\"] = {"", found.dwFileAttributes, {}};
      collect(folder, path, tree);
    } else {
      // Content and time are read again through the full path; the times in the find data are not
      // used.
      tree[path] = {fileText(folder + path), found.dwFileAttributes, fileTime(folder + path)};
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

InstalledTree installedTree(const std::u16string& folder) {
  InstalledTree tree;
  collect(folder, u"", tree);
  return tree;
}

// Reads one REG_SZ value of the product's uninstall key. A missing key or value, another value
// type, or a text longer than the buffer all give "<missing>". size is in bytes, hence sizeof
// rather than the element count.
std::u16string registrationValue(const std::u16string& product, const wchar_t* name) {
  wchar_t value[1024] = {};
  DWORD size = sizeof value;
  std::wstring key = std::wstring(kUninstallKey) + wide(product);
  if (RegGetValueW(HKEY_LOCAL_MACHINE, key.c_str(), name, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS) {
    return u"<missing>";
  }
  return fromWide(value);
}

// Each test uses one product name and two target folders under a scratch folder: one for the
// silent installation and one the wizard is told to use. Both folders are removed and the
// registration forgotten before and after each test, so leftovers of another run can neither
// satisfy nor spoil a comparison.
class WizardInstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    name_ = u"Wizard Install Test";
    forgetProduct(name_);
    scratch_ = makeScratchFolder(u"wizard-install");
    silentFolder_ = scratch_ + u"\\Silent";
    wizardFolder_ = scratch_ + u"\\Chosen Folder";
    removeTree(silentFolder_);
    removeTree(wizardFolder_);
  }
  void TearDown() override {
    removeTree(silentFolder_);
    removeTree(wizardFolder_);
    forgetProduct(name_);
  }

  std::u16string name_;
  std::u16string scratch_;
  std::u16string silentFolder_;
  std::u16string wizardFolder_;
};

// The wizard in German from the first page to the last, with a folder typed in, a
// Start-menu folder of its own and the program box cleared on the closing page.
void runGermanWizard(WizardRun& run, const std::u16string& folder) {
  // Captions are English until the language is chosen, so only the first page is found by an
  // English caption. Each later page is found by its German caption plus a control it must have.
  HWND page = run.waitForDialog(en(94), kLanguageList);
  // An ASSERT in this helper returns from the helper only; the calling test carries on, and its
  // later checks then fail on their own.
  ASSERT_NE(page, nullptr) << "language page";
  // The language constant doubles as the index of its entry in the list.
  selectListEntry(page, kLanguageList, static_cast<int>(kGerman));
  finish(page, kOk);

  page = run.waitForDialog(de(65), kLink);
  ASSERT_NE(page, nullptr) << "greeting page";
  EXPECT_EQ(itemText(page, kMainText), de(1));
  EXPECT_EQ(itemText(page, kLink), u"de 105 <a href=\"https://example.invalid/\">site</a>");
  EXPECT_EQ(itemText(page, kOk), de(48));
  finish(page, kOk);

  page = run.waitForDialog(de(44), kViewer);
  ASSERT_NE(page, nullptr) << "licence page";
  EXPECT_EQ(itemText(page, kMainText), de(47));
  EXPECT_EQ(itemText(page, kOk), de(45));
  EXPECT_EQ(itemText(page, kCancel), de(46));
  EXPECT_EQ(itemText(page, kViewer), u"Licence of the wizard product.\r\nRead it.");
  finish(page, kOk);

  page = run.waitForDialog(de(50), kViewer);
  ASSERT_NE(page, nullptr) << "readme page";
  EXPECT_EQ(itemText(page, kMainText), de(51));
  EXPECT_EQ(itemText(page, kOk), de(48));
  finish(page, kOk);

  page = run.waitForDialog(de(24), kFolderEdit);
  ASSERT_NE(page, nullptr) << "folder page";
  EXPECT_EQ(itemText(page, kMainText), de(11));
  EXPECT_EQ(itemText(page, kOk), de(48));  // the Start-menu page follows
  EXPECT_EQ(itemText(page, kBrowse), de(52));
  // Expected required-space text: message 92, a space, then formatByteSize of the 3022 bytes
  // summed here.
  EXPECT_EQ(itemText(page, kSpaceRequired), de(92) + u" " + formatByteSize(10 + 12 + 3000));
  typeInto(page, kFolderEdit, folder);
  // Only the start is checked (rfind at position 0 is a starts-with test), because the free-space
  // figure depends on the machine.
  EXPECT_EQ(itemText(page, kSpaceAvailable).rfind(de(93) + u" ", 0), 0u) << utf16ToUtf8(itemText(page, kSpaceAvailable));
  finish(page, kOk);

  page = run.waitForDialog(de(89), kFolderEdit);
  ASSERT_NE(page, nullptr) << "Start-menu page";
  EXPECT_EQ(itemText(page, kMainText), de(88));
  EXPECT_EQ(itemText(page, kOk), de(90));
  EXPECT_EQ(itemText(page, kFolderEdit), u"Wizard Tests");
  // A subfolder is typed so that the registration can later show that the page's value, not the
  // default, reached the installation.
  typeInto(page, kFolderEdit, u"Wizard Tests\\Sub");
  finish(page, kOk);

  page = run.waitForDialog(de(43), kStartProgram);
  ASSERT_NE(page, nullptr) << "summary page";
  EXPECT_EQ(itemText(page, kMainText), de(42));
  EXPECT_EQ(itemText(page, kOk), de(95));
  EXPECT_EQ(itemText(page, kStartProgram), de(84));
  EXPECT_TRUE(itemVisible(page, kStartProgram));
  EXPECT_TRUE(itemChecked(page, kStartProgram));
  for (int box : {kOpenDocument, kOpenSecondDocument, kViewLog}) EXPECT_FALSE(itemVisible(page, box)) << box;
  // The program box starts checked; clearing it here is what the missing started.txt at the end of
  // the test bears out.
  setChecked(page, kStartProgram, false);
  finish(page, kOk);
}

// The same installer runs twice, silently into one folder and through the wizard into another, and
// the two trees are compared file by file.
TEST_F(WizardInstallTest, AnInteractiveInstallationPutsTheProductWhereASilentOneWould) {
  InstallProject project = wizardProject(name_, silentFolder_, 1);
  // A command that leaves started.txt in its working folder, if the closing page lets the program
  // run.
  project.extra.programOnExit = u"cmd.exe /c echo started>started.txt";
  std::u16string installer = writeWizardInstaller(scratch_, project);

  EngineRun silent = runEngine(installer, u"/silent");
  ASSERT_FALSE(silent.timedOut);
  EXPECT_EQ(silent.exitCode, 1u);
  InstalledTree silentTree = installedTree(silentFolder_);
  // Guards the comparison below: two empty trees would compare equal in size and check nothing.
  ASSERT_FALSE(silentTree.empty());
  EXPECT_EQ(registrationValue(name_, L"ProductStartMenu"), u"Wizard Tests");
  // Removes the silent installation and its registration, so the wizard run starts from the same
  // clean state as the silent one.
  removeTree(silentFolder_);
  forgetProduct(name_);

  // Without /silent the installer shows its wizard pages.
  WizardRun run(installer, u"");
  runGermanWizard(run, wizardFolder_);
  EXPECT_EQ(run.waitForExit(), 1u);

  InstalledTree wizardTree = installedTree(wizardFolder_);
  // Equal sizes, plus every silent path being present in the wizard tree, mean that both trees
  // hold the same set of paths.
  ASSERT_EQ(wizardTree.size(), silentTree.size());
  for (auto& [path, file] : silentTree) {
    // Installed files may contain the target folder, so the silent folder's path is replaced with
    // the wizard folder's before comparing.
    std::string content = replaceAll(file.content, utf16ToUtf8(silentFolder_), utf16ToUtf8(wizardFolder_));
    if (path == u"\\uninstall\\Uninstall.DAT") {
      // The uninstaller keeps the messages of the language the user chose.
      size_t strings = content.find("[Strings]");
      ASSERT_NE(strings, std::string::npos);
      // Only the part from [Strings] on is rewritten, turning each line that starts with "en "
      // into one starting with "de "; everything before it must match byte for byte.
      content = content.substr(0, strings) + replaceAll(content.substr(strings), "\r\nen ", "\r\nde ");
    }
    ASSERT_TRUE(wizardTree.count(path)) << utf16ToUtf8(path);
    EXPECT_EQ(wizardTree[path].content, content) << utf16ToUtf8(path);
    EXPECT_EQ(wizardTree[path].attributes, file.attributes) << utf16ToUtf8(path);
    // The uninstaller and its data are written when installed; the product's files carry their own times.
    if (path.rfind(u"\\uninstall\\", 0) != 0) {
      EXPECT_EQ(wizardTree[path].time, file.time) << utf16ToUtf8(path);
    }
  }
  EXPECT_EQ(registrationValue(name_, L"InstallLocation"), wizardFolder_);
  EXPECT_EQ(registrationValue(name_, L"ProductStartMenu"), u"Wizard Tests\\Sub");
  // The half-second pause gives a wrongly started program time to write its file before the file's
  // absence is taken as proof.
  Sleep(500);
  EXPECT_EQ(fileText(wizardFolder_ + u"\\started.txt"), "<missing>");  // its box was cleared
}

// The parts of a page that show its style: picture strip, header band, white panel.
void expectStyleOnScreen(HWND page, const WindowPicture& picture, PageStyle style, const std::string& name) {
  // Window rectangles are in screen coordinates, so pixelAt subtracts the dialog's top-left corner
  // before reading the picture.
  RECT window = {};
  GetWindowRect(page, &window);
  auto pixelAt = [&](int x, int y) { return picture.at(x - window.left, y - window.top); };
  auto rectOf = [&](int id) {
    RECT rect = {};
    GetWindowRect(GetDlgItem(page, id), &rect);
    return rect;
  };
  if (style == PageStyle::PictureStrip || style == PageStyle::WhitePanel) {
    RECT strip = rectOf(kSidePicture);
    // Samples the middle of the strip, 10 pixels below its top, and requires blue to exceed red by
    // more than 40.
    RgbColor middle = pixelAt((strip.left + strip.right) / 2, strip.top + 10);
    EXPECT_GT(middle.blue, middle.red + 40) << name << ": the picture strip is not drawn";
  }
  if (style == PageStyle::WhitePanel) {
    RECT panel = rectOf(kWhitePanel);
    // The pixel 4 pixels in from the panel's bottom-right corner must be pure white.
    EXPECT_EQ(pixelAt(panel.right - 4, panel.bottom - 4), (RgbColor{255, 255, 255})) << name;
  }
  if (style == PageStyle::HeaderBand) {
    RECT band = rectOf(kHeaderBand);
    // Just inside the band's bottom-left corner the band must be white.
    EXPECT_EQ(pixelAt(band.left + 2, band.bottom - 3), (RgbColor{255, 255, 255})) << name;
    int strongBlue = 0;
    // Scans the band's middle row across a square at its right end that is as wide as the band is
    // high. At least 5 strongly blue pixels (blue above red by over 100) count as the drawn header
    // picture.
    for (int x = band.right - (band.bottom - band.top); x < band.right; ++x) {
      RgbColor c = pixelAt(x, (band.top + band.bottom) / 2);
      if (c.blue > c.red + 100) ++strongBlue;
    }
    EXPECT_GT(strongBlue, 4) << name << ": the header picture is not drawn";
  }
  // Plain pages must not be white 6 pixels in from the left edge, level with the main text's top;
  // a page without a main text is not checked.
  if (style == PageStyle::Plain && GetDlgItem(page, kMainText)) {
    RECT text = rectOf(kMainText);
    EXPECT_FALSE(pixelAt(window.left + 6, text.top) == (RgbColor{255, 255, 255})) << name;
  }
}

// Photographs a page once it has painted, checks that it did, and that it is the template
// of its family in `style`.
void photograph(HWND page, const std::u16string& expectedTemplate, PageStyle style) {
  // The 300 ms pause adds to the 100 ms waitForDialog already waits before returning, before
  // anything is read or captured.
  Sleep(300);
  std::string name = utf16ToUtf8(expectedTemplate);
  // These runs are in English, so en(44) is the licence title that recognisedTemplate uses to tell
  // the licence page from the readme page.
  EXPECT_EQ(recognisedTemplate(page, en(44)), expectedTemplate);
  WindowPicture picture = pictureOfScreenWindow(page);
  // The ASSERT stops only photograph, so an unpainted page skips the screenshot and the style
  // checks.
  ASSERT_TRUE(looksPainted(picture)) << name;
  EXPECT_TRUE(saveScreenshot(picture, expectedTemplate)) << name;
  expectStyleOnScreen(page, picture, style, name);
}

// Styles 0 to 3 each get a fresh installer and a full English run. In the header-band style every
// page has caption en(65) and shows its own title as the header subtitle instead.
TEST_F(WizardInstallTest, EveryPageOfEveryStyleShowsItsTemplateAndTexts) {
  for (int styleNumber = 0; styleNumber <= 3; ++styleNumber) {
    SCOPED_TRACE("style " + std::to_string(styleNumber));
    PageStyle style = pageStyleFrom(styleNumber);
    InstallProject project = wizardProject(name_, wizardFolder_, styleNumber);
    project.extra.programOnExit = u"cmd.exe /c echo started>started.txt";
    project.extra.logAlways = true;
    // Button images only in style 3; the expected button texts then start with a space.
    project.extra.buttonImages = styleNumber == 3;
    project.extra.headerTextColor = 0x00AA2200;  // blue, stored the Windows way
    project.wizardDialogText = u"Header of the wizard";
    std::u16string installer = writeWizardInstaller(scratch_, project);
    std::u16string button = project.extra.buttonImages ? u" " : u"";

    WizardRun run(installer, u"");
    std::u16string title = style == PageStyle::HeaderBand ? en(65) : en(94);
    HWND page = run.waitForDialog(title, kLanguageList);
    ASSERT_NE(page, nullptr);
    photograph(page, templateName(WizardFamily::Language, style), style);
    if (style == PageStyle::HeaderBand) {
      EXPECT_EQ(itemText(page, kHeaderTitle), u"Header of the wizard");
      EXPECT_EQ(itemText(page, kHeaderSubtitle), en(94));
    }
    EXPECT_EQ(itemText(page, kOk), button + en(48));
    EXPECT_EQ(itemText(page, kCancel), button + en(49));
    finish(page, kOk);

    // In the plain style the greeting is a message box rather than a page, so its text is read
    // from control 0xFFFF and the box is closed with OK.
    if (style == PageStyle::Plain) {
      HWND box = run.waitForMessageBox();
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(windowTextOf(box), en(65));
      EXPECT_EQ(itemText(box, 0xFFFF), en(1));
      EXPECT_EQ(itemText(box, IDCANCEL), en(49));
      EXPECT_TRUE(saveScreenshot(pictureOfScreenWindow(box), u"GreetingBox"));
      finish(box, IDOK);
    } else {
      page = run.waitForDialog(en(65), kLink);
      ASSERT_NE(page, nullptr);
      photograph(page, templateName(WizardFamily::Greeting, style), style);
      // In the header-band style the greeting text starts with a line break.
      EXPECT_EQ(itemText(page, kMainText), style == PageStyle::HeaderBand ? u"\r\n" + en(1) : en(1));
      if (style == PageStyle::HeaderBand) {
        EXPECT_EQ(itemText(page, kHeaderSubtitle), en(103));
      }
      finish(page, kOk);
    }

    // The four pages between the greeting and the closing page, in the order the wizard shows
    // them.
    const struct {
      WizardFamily family;
      int title;
      int control;
    } pages[] = {{WizardFamily::Licence, 44, kViewer},
                 {WizardFamily::Readme, 50, kViewer},
                 {WizardFamily::ChooseDir, 24, kSpaceRequired},
                 {WizardFamily::StartMenu, 89, kFolderEdit}};
    for (const auto& expected : pages) {
      page = run.waitForDialog(style == PageStyle::HeaderBand ? en(65) : en(expected.title), expected.control);
      ASSERT_NE(page, nullptr) << utf16ToUtf8(templateName(expected.family, style));
      photograph(page, templateName(expected.family, style), style);
      if (style == PageStyle::HeaderBand) {
        EXPECT_EQ(itemText(page, kHeaderSubtitle), en(expected.title));
      }
      finish(page, kOk);
    }

    // A longer wait than the default 30 s, as this page follows the installation work.
    page = run.waitForDialog(style == PageStyle::HeaderBand ? en(65) : en(43), kStartProgram, 60000);
    ASSERT_NE(page, nullptr);
    photograph(page, templateName(WizardFamily::Summary, style), style);
    EXPECT_TRUE(itemVisible(page, kStartProgram));
    EXPECT_TRUE(itemVisible(page, kViewLog));
    EXPECT_FALSE(itemChecked(page, kViewLog));  // opening the log is never preset
    // The closing page has no Cancel button.
    EXPECT_FALSE(GetDlgItem(page, kCancel));
    finish(page, kOk);
    EXPECT_EQ(run.waitForExit(), 1u);

    // The program box was left checked: the program was started in the installation folder.
    std::string started = "<missing>";
    // The file exists, still empty, from the moment the redirection opened it.
    for (int i = 0; i < 100 && (started == "<missing>" || started.empty()); ++i, Sleep(50)) {
      // Retried up to 100 times at 50 ms each, about 5 s in all, while the file is missing or
      // still empty.
      started = fileText(wizardFolder_ + u"\\started.txt");
    }
    EXPECT_EQ(started, "started\r\n");
    // Each style's run is cleared away, so the next style installs into a missing folder with no
    // registration.
    removeTree(wizardFolder_);
    forgetProduct(name_);
  }
}

}  // namespace
}  // namespace tessaron::testing
