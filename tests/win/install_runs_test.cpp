// Installing over an existing installation: reinstall, upgrade and downgrade runs with the
// batches each one runs, the downgrade limit, and a file held open during the installation.
#include <gtest/gtest.h>

#include <windows.h>

#include "core/text.h"
#include "engine_process.h"
#include "format/option_bits.h"
#include "platform/registry_key_win.h"
#include "platform/win_text_win.h"
#include "test_installers.h"
#include "uninstall/pending_renames.h"

namespace tessaron::testing {
namespace {

class InstallRuns : public ::testing::Test {
 protected:
  // CTest runs the tests of this suite side by side: each has a product and folder of its own.
  void SetUp() override {
    std::u16string test = asciiToUtf16(::testing::UnitTest::GetInstance()->current_test_info()->name());
    product_ = u"Run Kinds Test " + test;
    forgetProduct(product_);
    root_ = makeScratchFolder(u"runs-" + test);
    removeTree(root_);
    CreateDirectoryW(wide(root_), nullptr);
    installDir_ = root_ + u"\\app";
  }
  void TearDown() override {
    removeTree(root_);
    forgetProduct(product_);
  }

  // Installs `version` with /a; the Upgrade and Reinstall batches leave a marker file each.
  EngineRun install(const std::u16string& version, const std::string& noDowngradeBelow = "") {
    InstallProject project = testProject(product_, version, installDir_);
    project.productFlags2 |= 0x1;  // the Reinstall batch only when the same version is installed again
    project.noDowngradeBelow = noDowngradeBelow;
    project.upgradeBatch = u"echo %OldVersion%> \"%InstallDir%\\upgraded.txt\"";
    project.reinstallBatch = u"echo %Version%> \"%InstallDir%\\reinstalled.txt\"";
    project.preInstallBatch = u"echo Caf\u00E9 %Version%";
    project.productFlags2 |= 0x40;  // the Pre-Installation batch's output goes into the log
    project.extra.logAlways = true;
    std::u16string installer = root_ + u"\\setup-" + version + u".exe";
    EXPECT_TRUE(writeTestInstaller(installer, project, {testFile("app.txt", utf16ToUtf8(version))}));
    return runEngine(installer, u"/a");
  }

  bool marker(const char16_t* name) {
    std::u16string path = installDir_ + u"\\" + name;
    bool exists = GetFileAttributesW(wide(path)) != INVALID_FILE_ATTRIBUTES;
    DeleteFileW(wide(path));
    return exists;
  }

  std::u16string product_;
  std::u16string root_;
  std::u16string installDir_;
};

TEST_F(InstallRuns, EachRunKindRunsItsBatches) {
  EngineRun fresh = install(u"1.0");
  ASSERT_FALSE(fresh.timedOut);
  EXPECT_EQ(fileText(installDir_ + u"\\app.txt"), "1.0");
  EXPECT_FALSE(marker(u"upgraded.txt"));
  EXPECT_FALSE(marker(u"reinstalled.txt"));
  // The log opens with its byte-order mark and header; the Pre-Installation batch's
  // output is in it.
  std::string log = fileText(installDir_ + u"\\uninstall\\Install.log");
  EXPECT_EQ(log.substr(0, 3), "\xEF\xBB\xBF");
  const std::string headerLines[] = {"Installation log for: " + utf16ToUtf8(product_) + "\r\n",
                                     "Install location: " + utf16ToUtf8(installDir_) + "\r\n",
                                     "Installer version: 39.0.1\r\n", "Product version: 1.0\r\n",
                                     "Operating system: WINE "};
  for (const std::string& line : headerLines) {
    EXPECT_NE(log.find(line), std::string::npos) << line;
  }
  EXPECT_NE(log.find("Pre-Installation Batch"), std::string::npos);
  EXPECT_NE(log.find(" 1.0"), std::string::npos);

  install(u"1.0");  // the same version again: a reinstall
  EXPECT_TRUE(marker(u"reinstalled.txt"));
  EXPECT_FALSE(marker(u"upgraded.txt"));

  install(u"2.0");  // an upgrade from 1.0
  EXPECT_EQ(fileText(installDir_ + u"\\upgraded.txt").substr(0, 3), "1.0");
  EXPECT_TRUE(marker(u"upgraded.txt"));
  EXPECT_FALSE(marker(u"reinstalled.txt"));
  EXPECT_EQ(fileText(installDir_ + u"\\app.txt"), "2.0");

  install(u"1.5");  // a downgrade runs neither batch
  EXPECT_FALSE(marker(u"upgraded.txt"));
  EXPECT_FALSE(marker(u"reinstalled.txt"));
  EXPECT_EQ(fileText(installDir_ + u"\\app.txt"), "1.5");
}

TEST_F(InstallRuns, DowngradeLimitRefusesOlderVersionsWithMessage106) {
  install(u"2.0", "1.8");
  EngineRun refused = install(u"1.5");
  ASSERT_FALSE(refused.timedOut);
  EXPECT_EQ(refused.exitCode, 1u);
  EXPECT_EQ(refused.standardError, "This product may not replace version 1.8.\r\n");
  EXPECT_TRUE(refused.boxTexts.empty());  // an automatic run does not show it
  EXPECT_EQ(fileText(installDir_ + u"\\app.txt"), "2.0");

  install(u"1.10");  // 1.10 is above 1.8: numbers, not text
  EXPECT_EQ(fileText(installDir_ + u"\\app.txt"), "1.10");
}

TEST_F(InstallRuns, FileHeldOpenIsReplacedAtTheNextStart) {
  install(u"1.0");
  std::u16string target = installDir_ + u"\\app.txt";
  HANDLE lock = CreateFileW(wide(target), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  InstallProject project = testProject(product_, u"1.1", installDir_);
  project.productFlags |= kFirstReplaceInUseFiles;
  // The reboot is asked for even in an automatic run, and the test says no: a restart
  // would end every program of the test prefix.
  project.productFlags |= combineOptionWords(0, kSecondAskReboot);
  project.extra.logAlways = true;
  std::u16string installer = root_ + u"\\setup-locked.exe";
  ASSERT_TRUE(writeTestInstaller(installer, project, {testFile("app.txt", "1.1")}));
  EngineRun run = runEngine(installer, u"/a", 60000, IDNO);
  CloseHandle(lock);
  ASSERT_FALSE(run.timedOut);

  std::vector<std::u16string> pending = pendingFileOperations();
  bool registered = false;
  std::u16string temporary;
  for (size_t i = 0; i + 1 < pending.size(); i += 2) {
    if (equalsIgnoreCase(pending[i + 1].substr(pending[i + 1].find_first_not_of(u"!\\?")), target)) {
      registered = true;
      temporary = pending[i].substr(pending[i].find_first_not_of(u"\\?"));
    }
  }
  EXPECT_TRUE(registered);
  bool askedToRestart = false;  // answered No above
  for (const std::u16string& text : run.boxTexts) askedToRestart |= text.find(u"Restart Windows now") == 0;
  EXPECT_TRUE(askedToRestart);
  EXPECT_NE(temporary.find(u"\\QXT"), std::u16string::npos);
  EXPECT_EQ(fileText(temporary), "1.1");  // the new content waits beside the target
  EXPECT_EQ(fileText(target), "1.0");
  std::string log = fileText(installDir_ + u"\\uninstall\\Install.log");
  EXPECT_NE(log.find("\"" + utf16ToUtf8(target) + "\" was successfully registered for replacement."), std::string::npos);
  EXPECT_EQ(log.find("*** FAILURE SUMMARY ***"), std::string::npos);

  forgetPendingOperationsUnder(root_);
}

TEST_F(InstallRuns, LargeFilesArriveWholeWithTheirTimesAndPassVerification) {
  // Files spanning many payload chunks and many pieces on their way to the disk, with the
  // read-back check on.
  std::string large(6u << 20, '\0');
  for (size_t i = 0; i < large.size(); ++i) large[i] = char((i * 131) ^ (i >> 9));
  std::string middle(300000, 'm');
  InstallProject project = testProject(product_, u"1.0", installDir_);
  project.productFlags |= kFirstVerifyWrittenFiles;
  std::u16string installer = root_ + u"\\setup-large.exe";
  ASSERT_TRUE(writeTestInstaller(installer, project,
                                 {testFile("large.bin", large, {2023, 2, 3, 4, 5, 6}), testFile("middle.txt", middle),
                                  testFile("empty.txt", "")}));
  EngineRun run = runEngine(installer, u"/a");
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 1u);  // a finished installation ends with 1
  EXPECT_TRUE(fileText(installDir_ + u"\\large.bin") == large);
  EXPECT_TRUE(fileText(installDir_ + u"\\middle.txt") == middle);
  EXPECT_EQ(fileText(installDir_ + u"\\empty.txt"), "");
  StoredTime time = fileTime(installDir_ + u"\\large.bin");
  EXPECT_EQ(time.year, 2023);
  EXPECT_EQ(time.second, 6);
}

}  // namespace
}  // namespace tessaron::testing
