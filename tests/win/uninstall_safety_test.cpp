// Real installs and uninstalls under Wine that check the uninstaller removes only what the
// installation made: paths that batch syntax would mangle, folders and PATH entries that were
// there before, a setup program started with /u, other programs' pending renames, a damaged
// Uninstall.DAT line and a record that names a vendor's registry key.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <algorithm>

#include "core/text.h"
#include "engine_process.h"
#include "platform/registry_key_win.h"
#include "platform/win_text_win.h"
#include "test_installers.h"
#include "uninstall/uninstall_settings.h"
#include "uninstall/uninstall_start_texts.h"
#include "uninstall_test_state.h"

namespace tessaron::testing {
namespace {

using namespace std::chrono_literals;

constexpr char16_t kEnvironmentKey[] = u"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";
constexpr char16_t kSessionManagerKey[] = u"SYSTEM\\CurrentControlSet\\Control\\Session Manager";
// The self-delete script waits a few seconds before it removes the folders.
constexpr auto kSelfDeleteLimit = 20s;

std::u16string programFiles() {
  wchar_t path[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, CSIDL_PROGRAM_FILES, nullptr, SHGFP_TYPE_CURRENT, path);
  return fromWide(path);
}

std::u16string systemPath() {
  RegKey key;
  key.open(HKEY_LOCAL_MACHINE, std::u16string(kEnvironmentKey), kRegOpenOnly, kRegAccessRead);
  return key.readWideText(u"Path", u"");
}

void setSystemPath(const std::u16string& value) {
  RegKey key;
  ASSERT_NE(key.open(HKEY_LOCAL_MACHINE, std::u16string(kEnvironmentKey), kRegOpenOnly, kRegAccessReadWrite),
            RegOpenResult::Failed);
  ASSERT_TRUE(key.writeWideText(u"Path", value, kRegWriteExpand));
}

// The raw UTF-16 bytes of PendingFileRenameOperations.
std::u16string pendingOperationsText() {
  RegKey key;
  key.open(HKEY_LOCAL_MACHINE, std::u16string(kSessionManagerKey), kRegOpenOnly, kRegAccessRead);
  std::optional<RegistryValue> value = key.readValue(u"PendingFileRenameOperations");
  if (!value) return {};
  return std::u16string(reinterpret_cast<const char16_t*>(value->data.data()), value->data.size() / 2);
}

class UninstallSafety : public ::testing::Test {
 protected:
  void SetUp() override {
    std::u16string test = asciiToUtf16(::testing::UnitTest::GetInstance()->current_test_info()->name());
    product_ = u"Safety " + test;
    scratch_ = makeScratchFolder(u"safety-" + test);
    installDir_ = programFiles() + u"\\Tessaron Safety " + test;
    clear();
  }
  void TearDown() override { clear(); }

  void clear() {
    for (const std::u16string& folder : {installDir_, scratch_}) removeTree(folder);
    forgetPendingOperationsUnder(installDir_);
    forgetProduct(product_);
    CreateDirectoryW(wide(scratch_), nullptr);
  }

  InstallProject project() { return testProject(product_, u"1.0", installDir_); }

  void install(const InstallProject& p, const std::vector<InstallerFile>& items) {
    ASSERT_TRUE(writeTestInstaller(setup(), p, items));
    EngineRun run = runEngine(setup(), u"/silent");
    ASSERT_FALSE(run.timedOut);
    ASSERT_EQ(run.standardError, "");
    ASSERT_TRUE(pathExists(uninstaller())) << "the installation left no uninstaller";
  }

  EngineRun uninstall() { return runEngine(uninstaller(), u"/silent /u:\"" + product_ + u"\"", 60000); }

  std::u16string setup() const { return scratch_ + u"\\setup.exe"; }
  std::u16string uninstaller() const { return installDir_ + u"\\uninstall\\uninstall.exe"; }
  std::u16string uninstallData() const { return installDir_ + u"\\uninstall\\Uninstall.DAT"; }
  bool registered() const {
    RegKey key;
    return key.open(HKEY_LOCAL_MACHINE, uninstallKeyPath(product_), kRegOpenOnly, kRegAccessRead) !=
           RegOpenResult::Failed;
  }
  void appendToUninstallData(const std::string& text) {
    std::string data = fileText(uninstallData()) + text;
    writeWholeFile(uninstallData(), std::vector<unsigned char>(data.begin(), data.end()));
  }

  std::u16string product_;
  std::u16string scratch_;
  std::u16string installDir_;
};

// The folder's name holds every character that batch syntax treats specially, once with
// ASCII letters only (it goes into the batch as it is) and once with letters outside the
// ANSI code page too (it goes in as its short name where the volume has one); the
// installation creates it below a parent it creates too.
TEST_F(UninstallSafety, ATrickyFolderReachesTheBatchAndGoesWithItsParent) {
  const std::u16string parent = installDir_;
  MachineState before = captureMachineState();
  for (const std::u16string leaf : {std::u16string(u"100% (R&D) ^x! %PATH%"),
                                    std::u16string(u"100% (R&D) ^x! \u00DCn\u00EFc\u00F8d\u00E9 \u6587\u4EF6")}) {
    SCOPED_TRACE(utf16ToUtf8(leaf));
    installDir_ = parent + u"\\" + leaf;
    DeleteFileW(wide(scratch_ + u"\\seen.txt"));
    DeleteFileW(wide(scratch_ + u"\\copied.txt"));
    // Wine's cmd.exe expands the text that %InstallDir% gives once more, so a "%" in it is
    // lost there (Windows does not do that); the copy through it runs where the folder's
    // form in the batch has none: the short name of the second folder.
    bool ascii = std::all_of(leaf.begin(), leaf.end(), [](char16_t c) { return c < 0x80; });
    InstallProject p = project();
    p.postInstallBatch = u"set InstallDir> \"" + scratch_ + u"\\seen.txt\"\r\n";
    if (!ascii) p.postInstallBatch += u"copy \"%InstallDir%\\app.txt\" \"" + scratch_ + u"\\copied.txt\"\r\n";
    install(p, {testFile("app.txt", "app"), testFile("Docs\\readme.txt", "readme")});
    // The folder in a form cmd.exe reads back from the batch file: the long name when it is
    // ASCII, else its short name where it has one (Wine's cmd.exe reads batch files in the
    // OEM code page whatever the code-page line says).
    wchar_t shortForm[MAX_PATH] = {};
    DWORD shortLength = GetShortPathNameW(wide(installDir_), shortForm, MAX_PATH);
    std::u16string seenFolder =
        !ascii && shortLength > 0 && shortLength < MAX_PATH ? fromWide(shortForm, shortLength) : installDir_;
    EXPECT_EQ(fileText(scratch_ + u"\\seen.txt"), "InstallDir=" + utf16ToUtf8(seenFolder) + "\r\n");
    if (!ascii) EXPECT_EQ(fileText(scratch_ + u"\\copied.txt"), "app") << "%InstallDir% named another folder";

    EngineRun run = uninstall();
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_EQ(run.standardError, "");
    EXPECT_FALSE(registered());
    EXPECT_TRUE(waitUntil([&] { return !pathExists(uninstaller()); }, kSelfDeleteLimit)) << "the uninstaller stayed";
    EXPECT_TRUE(waitUntil([&] { return !pathExists(parent); }, kSelfDeleteLimit)) << "the created parent stayed";
  }

  removeTree(scratch_);
  MachineState after = captureMachineState();
  auto othersActivity = [&](const std::string& line) {
    if (isOutsideActivity(line)) return true;
    return line.find("Tessaron ") != std::string::npos &&
           line.find(utf16ToUtf8(parent)) == std::string::npos;
  };
  for (const std::string& line : stateDifferences(before, after, othersActivity)) ADD_FAILURE() << line;
}

TEST_F(UninstallSafety, WholeFolderRemovalTakesOnlyAFolderTheInstallationCreated) {
  InstallProject p = project();
  p.productFlags |= kUninstallRemoveInstallFolder;

  // A folder of the user's, with a file of the user's, chosen as the installation folder.
  ASSERT_TRUE(CreateDirectoryW(wide(installDir_), nullptr));
  writeWholeFile(installDir_ + u"\\mine.txt", {'m'});
  install(p, {testFile("app.txt", "app")});
  EngineRun kept = uninstall();
  EXPECT_EQ(kept.standardError, "");
  EXPECT_FALSE(registered());
  EXPECT_FALSE(pathExists(installDir_ + u"\\app.txt"));
  EXPECT_EQ(fileText(installDir_ + u"\\mine.txt"), "m");
  EXPECT_TRUE(waitUntil([&] { return !pathExists(uninstaller()); }, kSelfDeleteLimit));
  EXPECT_TRUE(pathExists(installDir_));
  removeTree(installDir_);

  // A folder the installation made goes whole, with what was put into it later.
  install(p, {testFile("app.txt", "app")});
  writeWholeFile(installDir_ + u"\\made-by-the-product.dat", {'d'});
  EngineRun whole = uninstall();
  EXPECT_EQ(whole.standardError, "");
  EXPECT_FALSE(registered());
  EXPECT_TRUE(waitUntil([&] { return !pathExists(installDir_); }, kSelfDeleteLimit)) << "the folder stayed";
}

TEST_F(UninstallSafety, ASetupProgramStartedWithTheUninstallSwitchStays) {
  install(project(), {testFile("app.txt", "app")});
  EngineRun run = runEngine(setup(), u"/silent /u:\"" + product_ + u"\"");
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.standardError, "");
  EXPECT_FALSE(registered());
  // The registered uninstaller goes, with the folders; the program that ran stays.
  EXPECT_TRUE(waitUntil([&] { return !pathExists(installDir_); }, kSelfDeleteLimit)) << "the folder stayed";
  EXPECT_TRUE(pathExists(setup()));
}

// The self-delete script of this product, if one is still in the temporary folder.
bool selfDeleteScriptOf(const std::u16string& folder) {
  wchar_t temp[MAX_PATH];
  std::u16string tempFolder = fromWide(temp, GetTempPathW(MAX_PATH, temp));
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(wide(tempFolder + u"delunins*.bat"), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  bool ours = false;
  do {
    std::string text = fileText(tempFolder + fromWide(found.cFileName));
    ours = ours || text.find(utf16ToUtf8(folder)) != std::string::npos;
  } while (!ours && FindNextFileW(search, &found));
  FindClose(search);
  return ours;
}

TEST_F(UninstallSafety, AnUninstallerThatCannotBeDeletedDoesNotKeepTheScriptRunning) {
  install(project(), {testFile("app.txt", "app")});
  // Readable (so that it can run) but not deletable while this handle is open.
  HANDLE hold = CreateFileW(wide(uninstaller()), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(hold, INVALID_HANDLE_VALUE);
  EngineRun run = uninstall();
  EXPECT_EQ(run.standardError, "");
  EXPECT_FALSE(registered());
  EXPECT_TRUE(waitUntil([&] { return selfDeleteScriptOf(installDir_); }, 10s)) << "no script was started";
  EXPECT_TRUE(waitUntil([&] { return !selfDeleteScriptOf(installDir_); }, 90s)) << "the script never gave up";
  EXPECT_TRUE(pathExists(uninstaller()));
  CloseHandle(hold);
}

TEST_F(UninstallSafety, OtherProgramsPendingRenamesSurviveByteForByte) {
  install(project(), {testFile("app.txt", "app")});
  // Two operations of another program with names outside the ANSI code page, and one on
  // the product's file, which the uninstaller drops and so writes the list back.
  const std::vector<std::u16string> others = {
      u"\\??\\C:\\Other\\\u6587\u4EF6.tmp", u"",
      u"\\??\\C:\\Other\\\u00DCn\u00EF\u0107.tmp", u"!\\??\\C:\\Other\\\u00DCn\u00EF\u0107.dll"};
  std::vector<std::u16string> entries = pendingFileOperations();
  std::vector<std::u16string> ours = others;
  ours.push_back(u"\\??\\" + installDir_ + u"\\app.txt");
  ours.push_back(u"");
  entries.insert(entries.end(), ours.begin(), ours.end());
  setPendingFileOperations(entries);

  EngineRun run = uninstall();
  EXPECT_EQ(run.standardError, "");
  std::u16string after = pendingOperationsText();
  std::u16string expected;
  for (const std::u16string& entry : others) expected += entry + u'\0';
  EXPECT_NE(after.find(expected), std::u16string::npos) << utf16ToUtf8(after);
  EXPECT_EQ(after.find(installDir_ + u"\\app.txt"), std::u16string::npos);

  std::vector<std::u16string> left = pendingFileOperations();
  for (size_t i = 0; i + 1 < left.size(); i += 2) {
    if (left[i].find(u"C:\\Other\\") != std::u16string::npos) {
      left.erase(left.begin() + static_cast<std::ptrdiff_t>(i), left.begin() + static_cast<std::ptrdiff_t>(i) + 2);
      i -= 2;
    }
  }
  setPendingFileOperations(left);
  EXPECT_TRUE(waitUntil([&] { return !pathExists(installDir_); }, kSelfDeleteLimit));
}

TEST_F(UninstallSafety, APathEntryThatWasThereBeforeStays) {
  ASSERT_TRUE(CreateDirectoryW(wide(installDir_), nullptr));
  std::u16string original = systemPath();
  ASSERT_FALSE(original.empty());
  setSystemPath(original + u";" + installDir_);
  InstallProject p = project();
  p.productFlags |= kUninstallRemovePathAddition;
  install(p, {testFile("app.txt", "app")});

  EngineRun run = uninstall();
  EXPECT_EQ(run.standardError, "");
  EXPECT_FALSE(registered());
  std::u16string after = systemPath();
  EXPECT_NE(after.find(u";" + installDir_), std::u16string::npos) << utf16ToUtf8(after);
  // Put back what this test added, leaving what tests beside it did meanwhile.
  size_t at = after.find(u";" + installDir_);
  if (at != std::u16string::npos) setSystemPath(after.erase(at, installDir_.size() + 1));
}

TEST_F(UninstallSafety, ADamagedConditionalDeletionStillLetsTheUninstallFinish) {
  install(project(), {testFile("app.txt", "app")});
  writeWholeFile(installDir_ + u"\\extra.txt", {'x'});
  appendToUninstallData("\r\n\r\n[ConditionalDelete]\r\n*.txt,2,not-a-version,8\r\nextra*.txt,0,,8\r\n");
  EngineRun run = uninstall();
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 0u);
  EXPECT_EQ(run.standardError, "");
  EXPECT_FALSE(registered());
  // The order after the damaged one still ran.
  EXPECT_TRUE(waitUntil([&] { return !pathExists(installDir_); }, kSelfDeleteLimit)) << "the folder stayed";
}

TEST_F(UninstallSafety, ARecordedVendorKeyIsNotDeleted) {
  const std::u16string vendor = u"Software\\Tessaron Safety Vendor " + product_.substr(7);
  {
    RegKey key;
    ASSERT_NE(key.open(HKEY_CURRENT_USER, vendor + u"\\Other Product", 0, kRegAccessReadWrite), RegOpenResult::Failed);
    ASSERT_TRUE(key.writeWideText(u"Setting", u"keep"));
  }
  install(project(), {testFile("app.txt", "app")});
  std::string data = fileText(uninstallData());
  data.insert(0, "^HKCU\\" + utf16ToUtf8(vendor) + "\r\n");
  writeWholeFile(uninstallData(), std::vector<unsigned char>(data.begin(), data.end()));

  EngineRun run = uninstall();
  EXPECT_EQ(run.standardError, "");
  EXPECT_FALSE(registered());  // refused keys do not keep the product from going
  RegKey kept;
  EXPECT_NE(kept.open(HKEY_CURRENT_USER, vendor + u"\\Other Product", kRegOpenOnly, kRegAccessRead),
            RegOpenResult::Failed);
  EXPECT_EQ(kept.readWideText(u"Setting", u""), u"keep");
  kept.close();
  RegDeleteTreeW(HKEY_CURRENT_USER, wide(vendor));
  RegDeleteKeyW(HKEY_CURRENT_USER, wide(vendor));
  EXPECT_TRUE(waitUntil([&] { return !pathExists(installDir_); }, kSelfDeleteLimit));
}

}  // namespace
}  // namespace tessaron::testing
