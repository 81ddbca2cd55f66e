// A crash in the middle of an installation: the installer is made to fault from outside
// while its Pre-Installation batch runs, and Install.log must still be written, with the
// crash note after what the run had logged so far.
#include <gtest/gtest.h>

#include <windows.h>

#include "core/text.h"
#include "crash_injection.h"
#include "engine_process.h"
#include "format/option_bits.h"
#include "platform/win_text_win.h"
#include "test_installers.h"

namespace tessaron::testing {
namespace {

bool exists(const std::u16string& path) { return GetFileAttributesW(wide(path)) != INVALID_FILE_ATTRIBUTES; }

// Waits up to `ms` for `done` to hold.
template <typename Condition>
bool waitFor(Condition done, DWORD ms) {
  for (DWORD waited = 0; waited < ms; waited += 50) {
    if (done()) return true;
    Sleep(50);
  }
  return done();
}

TEST(InstallCrash, ACrashMidwayLeavesInstallLogWithTheCrashNote) {
  const std::u16string product = u"Crash Midway Test";
  forgetProduct(product);
  std::u16string root = makeScratchFolder(u"crash-midway");
  removeTree(root);
  CreateDirectoryW(wide(root), nullptr);
  std::u16string installDir = root + u"\\app";
  std::u16string reached = root + u"\\reached.txt";
  std::u16string release = root + u"\\release.txt";

  InstallProject project = testProject(product, u"1.0", installDir);
  // The crash leaves what the run had made so far: the shared folder too, so it goes here.
  project.sharedPath = root + u"\\Shared";
  project.preInstallBatch = pauseBatchCommands(reached, release) + u"del \"" + reached + u"\"\r\n";
  project.productFlags2 |= 0x40;  // the batch is announced in the log
  std::u16string installer = root + u"\\setup.exe";
  ASSERT_TRUE(writeTestInstaller(installer, project, {testFile("app.txt", "after the batch")}));

  CrashedRun run = runAndCrashMidway(installer, u"/silent", [&] { return exists(reached); });
  // Let the paused batch end, so that nothing of the test is left running.
  writeWholeFile(release, {'x'});
  EXPECT_TRUE(waitFor([&] { return !exists(reached); }, 30000));

  ASSERT_TRUE(run.started);
  ASSERT_TRUE(run.reachedMidway);
  ASSERT_TRUE(run.faultInjected);
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, static_cast<DWORD>(EXCEPTION_ACCESS_VIOLATION));
  EXPECT_FALSE(exists(installDir + u"\\app.txt"));  // the crash came before the files

  std::string log = fileText(installDir + u"\\uninstall\\Install.log");
  ASSERT_NE(log, "<missing>");
  EXPECT_EQ(log.find("\xEF\xBB\xBFInstallation log for: Crash Midway Test\r\n"), 0u) << log;
  size_t batch = log.find("Running Pre-Installation Batch...");
  size_t crash = log.find("*** FAILURE SUMMARY ***\r\n\r\n\r\nINSTALLER CRASHED!\r\nTessaron Setup has crashed");
  EXPECT_NE(batch, std::string::npos) << log;
  ASSERT_NE(crash, std::string::npos) << log;
  EXPECT_LT(batch, crash);
  EXPECT_NE(log.find("Exception 0xC0000005 at address 0x10.", crash), std::string::npos) << log;

  removeTree(root);
  forgetProduct(product);
}

}  // namespace
}  // namespace tessaron::testing
