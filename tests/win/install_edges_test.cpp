// The edges of an installation run seen through real installs: the log's install type for
// each run kind, the run's log surviving a TEMP that names a missing folder, the shell's
// view files at the end of a run, the shared folder without an uninstaller, and the
// program started on exit.
#include <gtest/gtest.h>

#include <windows.h>

#include "core/text.h"
#include "engine_process.h"
#include "format/option_bits.h"
#include "platform/win_text_win.h"
#include "test_installers.h"

namespace tessaron::testing {
namespace {

bool exists(const std::u16string& path) { return GetFileAttributesW(wide(path)) != INVALID_FILE_ATTRIBUTES; }

// The part of an Install.log that the last run appended.
std::string lastRun(const std::string& log) {
  size_t separator = log.rfind(std::string(46, '*'));
  return separator == std::string::npos ? log : log.substr(separator);
}

// Sets an environment variable for the installers this test starts, and back afterwards.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const wchar_t* name, const std::u16string& value) : name_(name) {
    wchar_t old[32768];
    DWORD length = GetEnvironmentVariableW(name, old, 32768);
    had_ = length > 0 && length < 32768;
    if (had_) old_ = fromWide(old, length);
    SetEnvironmentVariableW(name, wide(value));
  }
  ~ScopedEnvironment() { SetEnvironmentVariableW(name_, had_ ? wide(old_) : nullptr); }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  const wchar_t* name_;
  bool had_ = false;
  std::u16string old_;
};

class InstallEdges : public ::testing::Test {
 protected:
  void SetUp() override {
    std::u16string test = asciiToUtf16(::testing::UnitTest::GetInstance()->current_test_info()->name());
    product_ = u"Edges Test " + test;
    forgetProduct(product_);
    root_ = makeScratchFolder(u"edges-" + test);
    removeTree(root_);
    CreateDirectoryW(wide(root_), nullptr);
    installDir_ = root_ + u"\\app";
  }
  void TearDown() override {
    removeTree(root_);
    forgetProduct(product_);
  }

  InstallProject project(const std::u16string& version = u"1.0") {
    InstallProject p = testProject(product_, version, installDir_);
    p.extra.logAlways = true;
    return p;
  }

  EngineRun install(const InstallProject& p, const std::vector<InstallerFile>& files,
                    const std::u16string& arguments = u"/a") {
    std::u16string installer = root_ + u"\\setup-" + p.displayVersion + u".exe";
    EXPECT_TRUE(writeTestInstaller(installer, p, files));
    return runEngine(installer, arguments);
  }

  std::string log() { return fileText(installDir_ + u"\\uninstall\\Install.log"); }

  std::u16string product_;
  std::u16string root_;
  std::u16string installDir_;
};

TEST_F(InstallEdges, TheInstallTypeIsReinstallOnlyForTheSameVersion) {
  struct Run {
    const char16_t* version;
    const char* type;
  };
  const Run runs[] = {{u"1.0", "New"}, {u"1.0", "Reinstall"}, {u"2.0", "New"}, {u"1.5", "New"}};
  for (const Run& run : runs) {
    InstallProject p = project(run.version);
    p.extra.showInstallTypeLine = true;
    ASSERT_FALSE(install(p, {testFile("app.txt", "app")}).timedOut);
    EXPECT_NE(lastRun(log()).find(std::string("\r\nInstall type: ") + run.type + "\r\n"), std::string::npos)
        << utf16ToUtf8(run.version) << "\n" << lastRun(log());
  }
  // Without the version comparison an existing installation is a reinstall whatever its version.
  InstallProject uncompared = project(u"3.0");
  uncompared.extra.showInstallTypeLine = true;
  uncompared.productFlags = combineOptionWords(kFirstCreateUninstaller, 0);
  ASSERT_FALSE(install(uncompared, {testFile("app.txt", "app")}).timedOut);
  EXPECT_NE(lastRun(log()).find("\r\nInstall type: Reinstall\r\n"), std::string::npos) << lastRun(log());
}

TEST_F(InstallEdges, ATempThatNamesAMissingFolderLosesNoLogLines) {
  std::u16string missing = root_ + u"\\no such temp";
  ScopedEnvironment tmp(L"TMP", missing);
  ScopedEnvironment temp(L"TEMP", missing);
  InstallProject p = project();
  p.preInstallBatch = u"echo Logged while TEMP is missing";
  p.productFlags2 |= 0x40;  // the batch's label and output go into the log
  EngineRun run = install(p, {testFile("app.txt", "app")});
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(fileText(installDir_ + u"\\app.txt"), "app");
  EXPECT_NE(log().find("Logged while TEMP is missing"), std::string::npos) << log();
  EXPECT_FALSE(exists(missing));
}

TEST_F(InstallEdges, ShellViewFilesGoOnlyWithAFolderThatIsOtherwiseEmpty) {
  // The installation folder holds the user's own desktop.ini beside a file of theirs; the
  // shared folder holds nothing but the shell's view files.
  std::u16string shared = root_ + u"\\Shared";
  CreateDirectoryW(wide(installDir_), nullptr);
  CreateDirectoryW(wide(shared), nullptr);
  writeWholeFile(installDir_ + u"\\desktop.ini", {'[', '.', 'S', ']'});
  writeWholeFile(installDir_ + u"\\notes.txt", {'n'});
  writeWholeFile(shared + u"\\desktop.ini", {'[', '.', 'S', ']'});
  writeWholeFile(shared + u"\\Thumbs.db", {'t'});
  InstallProject p = project();
  p.productFlags = combineOptionWords(0, kSecondCompareVersions);  // no uninstaller: nothing else is written
  p.sharedPath = shared;
  ASSERT_FALSE(install(p, {}).timedOut);
  EXPECT_EQ(fileText(installDir_ + u"\\desktop.ini"), "[.S]");
  EXPECT_EQ(fileText(installDir_ + u"\\notes.txt"), "n");
  EXPECT_FALSE(exists(shared));
}

TEST_F(InstallEdges, SharedFilesGoToTheSharedFolderWithoutAnUninstaller) {
  InstallProject p = project();
  p.productFlags = combineOptionWords(0, kSecondCompareVersions);
  p.sharedPath = root_ + u"\\Shared";
  InstallerFile sharedFile = testFile("edges-shared-file.dll", "shared");
  sharedFile.entry.destinationKind = 1;
  ASSERT_FALSE(install(p, {testFile("app.txt", "app"), sharedFile}).timedOut);
  EXPECT_EQ(fileText(root_ + u"\\Shared\\edges-shared-file.dll"), "shared");
  EXPECT_EQ(fileText(installDir_ + u"\\app.txt"), "app");
  // Not in the root of the drive the installer started on (it shares this test's folder).
  EXPECT_FALSE(exists(u"\\edges-shared-file.dll"));
  DeleteFileW(L"\\edges-shared-file.dll");
}

TEST_F(InstallEdges, TheProgramOnExitStartsThroughTheShellOrDirectlyAsTheProductAsks) {
  std::u16string started = root_ + u"\\started.txt";
  // A program given with /r: starts also in a silent run; backquotes stand for quotes.
  std::u16string arguments = u"/silent /r:\"cmd.exe /c echo started>`" + started + u"`\"";
  const std::string note =
      "Could not start \"cmd.exe\" as the logged-on user through the desktop shell; started it directly.\r\n";
  for (uint32_t flags2 : {0u, kFlags2NoShellLaunch}) {
    SCOPED_TRACE(flags2 ? "directly" : "through the shell");
    DeleteFileW(wide(started));
    InstallProject p = project();
    p.productFlags2 |= flags2;
    ASSERT_FALSE(install(p, {testFile("app.txt", "app")}, arguments).timedOut);
    std::string text;
    for (int i = 0; i < 200 && text.rfind("started", 0) != 0; ++i, Sleep(50)) text = fileText(started);
    EXPECT_EQ(text.substr(0, 7), "started");
    // Whether Wine's desktop shell is up to be asked depends on what else runs (Wine has no
    // elevation, so what the shell changes cannot be seen here): when it was not, the note
    // says the program was started directly. A product that asks for a direct start never
    // tries the shell, so it never gets the note.
    std::string run = lastRun(log());
    if (flags2) {
      EXPECT_EQ(run.find("Could not start"), std::string::npos) << run;
    } else if (run.find("Could not start") != std::string::npos) {
      EXPECT_NE(run.find(note), std::string::npos) << run;
    }
  }
}

TEST_F(InstallEdges, AProgramOnExitThatCannotStartIsReportedInInstallLog) {
  // The log has been written when the program is started: the failure is added to it, and
  // a log that a clean run would not write is begun for it.
  std::u16string missing = root_ + u"\\no-such-program.exe";
  InstallProject p = project();
  p.extra.logAlways = false;
  p.productFlags2 |= kFlags2NoShellLaunch;
  ASSERT_FALSE(install(p, {testFile("app.txt", "app")}, u"/silent /r:\"" + missing + u"\"").timedOut);
  std::string expected = "\xEF\xBB\xBF" "Failed to launch app: " + utf16ToUtf8(missing) + "\r\n";
  EXPECT_EQ(log().substr(0, expected.size()), expected) << log();
}

}  // namespace
}  // namespace tessaron::testing
