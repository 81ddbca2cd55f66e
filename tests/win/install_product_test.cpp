// Whole installations under Wine: the example product installed silently. Interactive runs
// through the wizard are tested with the wizard (ui_wizard_*_test.cpp).
#include <gtest/gtest.h>

#include <windows.h>

#include "core/text.h"
#include "engine_process.h"
#include "platform/win_text_win.h"
#include "test_installers.h"

namespace tessaron::testing {
namespace {

// Takes the engine path up to its last backslash and goes one folder up into test-data. An engine
// at C:\b\bin\engine.exe gives C:\b\bin\..\test-data\<name>.
std::u16string testDataPath(const std::u16string& name) {
  std::u16string engine = enginePath();
  return engine.substr(0, engine.find_last_of(u'\\')) + u"\\..\\test-data\\" + name;
}

std::u16string exampleSource(const std::u16string& relative) {
  // The macro holds the source tree as ASCII text, as Wine sees it.
  return asciiToUtf16(TESSARON_SOURCE_DIR_WINE) + u"\\examples\\hello\\" + relative;
}

class HelloInstall : public ::testing::Test {
 protected:
  void SetUp() override {
    // The product is forgotten first, so that a registration left by an earlier run cannot turn
    // this run into something other than a first install.
    forgetProduct(u"Hello");
    folder_ = makeScratchFolder(u"hello") + u"\\Hello";
    clearTree();
  }
  void TearDown() override {
    clearTree();
    forgetProduct(u"Hello");
  }
  void clearTree() {
    // Both greetings files are installed read-only. Clearing that attribute first lets the tree be
    // deleted, since Windows refuses to delete read-only files.
    for (const char16_t* name : {u"\\greetings\\de.txt", u"\\greetings\\en.txt"}) {
      SetFileAttributesW(wide(folder_ + name), FILE_ATTRIBUTE_NORMAL);
    }
    removeTree(folder_);
  }
  std::u16string folder_;
};

TEST_F(HelloInstall, SilentInstallPutsEveryFileInPlaceWithItsTimeAndAttributes) {
  // The folder is quoted so that a path with spaces stays one argument of /d:.
  EngineRun run = runEngine(testDataPath(u"HelloSetup.exe"), u"/silent /d:\"" + folder_ + u"\"");
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 1u);  // every installation run ends with 1
  EXPECT_TRUE(run.boxTexts.empty());
  EXPECT_EQ(run.standardError, "");

  struct Expected {
    const char16_t* installed;
    const char16_t* source;
    bool readOnly;
  };
  // Each row gives the installed relative path, the matching file in the example sources, and
  // whether it must be read-only.
  const Expected files[] = {
      {u"hello.cmd", u"files\\hello.cmd", false},
      {u"Docs\\readme.txt", u"files\\docs\\readme.txt", false},
      {u"Docs\\de\\liesmich.txt", u"files\\docs\\de\\liesmich.txt", false},
      {u"greetings\\de.txt", u"files\\greetings\\de.txt", true},
      {u"greetings\\en.txt", u"files\\greetings\\en.txt", true},
  };
  for (const Expected& file : files) {
    std::u16string path = folder_ + u"\\" + file.installed;
    std::string name = utf16ToUtf8(file.installed);
    EXPECT_EQ(fileText(path), fileText(exampleSource(file.source))) << name;
    // Every file must carry the same stored time, not the time of the installation.
    EXPECT_EQ(fileTime(path), (StoredTime{2024, 5, 1, 12, 0, 0})) << name;
    DWORD attributes = GetFileAttributesW(wide(path));
    EXPECT_EQ((attributes & FILE_ATTRIBUTE_READONLY) != 0, file.readOnly) << name;
  }
  EXPECT_NE(GetFileAttributesW(wide(folder_ + u"\\uninstall.exe")), INVALID_FILE_ATTRIBUTES);
  std::string uninstallData = fileText(folder_ + u"\\Uninstall.DAT");
  // Uninstall.DAT lists each installed file on a CRLF-ended line; the folder Docs\de appears with
  // a leading "~".
  EXPECT_NE(uninstallData.find(utf16ToUtf8(folder_) + "\\greetings\\en.txt\r\n"), std::string::npos);
  EXPECT_NE(uninstallData.find("~" + utf16ToUtf8(folder_) + "\\Docs\\de\r\n"), std::string::npos);

  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Hello", 0,
                          KEY_READ, &key),
            ERROR_SUCCESS);
  // Zero-initialised so that a value that cannot be read leaves an empty string, and the
  // comparison below then fails.
  wchar_t location[MAX_PATH] = {};
  // `RegQueryValueExW` takes the buffer size in bytes, not in characters.
  DWORD size = sizeof location;
  RegQueryValueExW(key, L"InstallLocation", nullptr, nullptr, reinterpret_cast<BYTE*>(location), &size);
  RegCloseKey(key);
  EXPECT_EQ(fromWide(location), folder_);
}

}  // namespace
}  // namespace tessaron::testing
