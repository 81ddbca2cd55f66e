// The installation log on Wine: the temporary log, Install.log across runs, the failure
// summary, the crash note and the conversion of an old code page 1252 log.
#include <gtest/gtest.h>

#include <windows.h>

#include "core/text.h"
#include "file_test_support.h"
#include "log/install_log_win.h"
#include "platform/file_system_win.h"
#include "platform/win_text_win.h"
#include "run/localized_message.h"

namespace tessaron::testing {
namespace {

// The separator between two runs in one Install.log: a blank line, 46 asterisks, and CRLF.
const std::string kSeparator = "\r\n\r\n" + std::string(46, '*') + "\r\n";

// Message texts by number for `setMessageSource`; any other number gives "". 43 ends a clean run,
// and 31 opens each line of the failure summary.
std::u16string testMessage(int number) {
  switch (number) {
    case 31: return u"Failed to install";
    case 40: return u"Some steps failed. Open %s?";
    case 41: return u"Installation";
    case 42: return u"<product> is installed.";
    case 43: return u"Installation complete";
    default: return u"";
  }
}

class InstallLogTest : public ::testing::Test {
 protected:
  // Sets the product name as a placeholder value; TearDown clears the source so that no other test
  // sees it.
  void SetUp() override { setMessageSource(testMessage, PlaceholderValues{u"Caf\u00E9 Writer", u"", u""}); }
  void TearDown() override { clearMessageSource(); }

  // A silent end of run for the product in the scratch folder.
  FinishLogSettings silentRun(bool logAlways) const {
    // `showsUserInterface` is false so that FinishLog asks nothing; `logAlways` decides whether a
    // clean run writes the file into `uninstallDir`.
    FinishLogSettings settings;
    settings.uninstallDir = scratch_.path();
    settings.showsUserInterface = false;
    settings.logAlways = logAlways;
    settings.run.productName = u"Caf\u00E9 Writer";
    settings.run.installDir = u"C:\\Program Files\\Caf\u00E9 Writer";
    settings.run.productVersion = u"2.0";
    settings.run.operatingSystem = u"Windows 7";
    return settings;
  }

  // Read as raw bytes so that the byte-order mark and the UTF-8 encoding can be checked.
  std::string logFile() const { return readFileBytes(scratch_ / u"Install.log"); }

  ScratchFolder scratch_{uniqueForTest(u"log")};
};

size_t countOf(const std::string& text, const std::string& part) {
  size_t count = 0;
  // Searching from at + 1 also counts overlapping matches, so "aa" in "aaa" counts 2.
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST_F(InstallLogTest, WritersAppendUtf8AsItStandsAndTheRunLandsBetweenHeaderAndEnding) {
  InstallLog log;
  ASSERT_TRUE(log.open());
  std::u16string temporary = log.temporaryPath();
  EXPECT_TRUE(fileExists(temporary));
  // The lone byte \xE9 is no valid UTF-8; the expected body below holds it as the two UTF-8 bytes
  // of é.
  log.LogText("Caf\xE9 ");
  log.LogPieces({"one ", "two\r\n"});
  log.LogWide(u"\u65E5\u672C ");
  log.LogWidePieces({u"a", u"b\r\n"});
  log.LogFormat(u"Launch on exit: %s\r\n", {u"Yes"});
  // The explicit length lets the control byte \x01 through unchanged.
  log.LogRaw("raw\x01\r\n", 6);
  ASSERT_TRUE(log.FinishLog(silentRun(true)));
  // FinishLog copies the temporary log into Install.log and deletes the temporary file.
  EXPECT_FALSE(fileExists(temporary));

  std::string file = logFile();
  ASSERT_EQ(file.substr(0, 3), "\xEF\xBB\xBF");
  // Searching from position 1 finds any second byte-order mark after the first.
  EXPECT_EQ(file.find("\xEF\xBB\xBF", 1), std::string::npos);
  EXPECT_EQ(file.find("\xEF\xBB\xBFInstallation log for: Caf\xC3\xA9 Writer\r\nInstall date: "), 0u);
  const std::string headerEnd =
      "Install location: C:\\Program Files\\Caf\xC3\xA9 Writer\r\nInstaller version: 39.0.1\r\n"
      "Product version: 2.0\r\nOperating system: Windows 7\r\n\r\n";
  const std::string body = "Caf\xC3\xA9 one two\r\n\xE6\x97\xA5\xE6\x9C\xAC ab\r\nLaunch on exit: Yes\r\nraw\x01\r\n";
  // Nothing failed: the run ends with message 43 after the copied temporary log.
  EXPECT_NE(file.find(headerEnd + body + "\r\nInstallation complete\r\n"), std::string::npos) << file;
  // 23 is the length of "Installation complete\r\n": 21 characters plus CRLF.
  EXPECT_EQ(file.substr(file.size() - 23), "Installation complete\r\n");
  EXPECT_FALSE(log.FinishLog(silentRun(true)));  // once only
}

TEST_F(InstallLogTest, TwoRunsShareOneFileWithOneMarkAndTheAsteriskLineBetween) {
  // Each pass uses a new InstallLog, so the second run appends to the file the first one wrote.
  for (const char* line : {"first run\r\n", "second run\r\n"}) {
    InstallLog log;
    ASSERT_TRUE(log.open());
    log.LogText(line);
    ASSERT_TRUE(log.FinishLog(silentRun(true)));
  }
  std::string file = logFile();
  EXPECT_EQ(countOf(file, "\xEF\xBB\xBF"), 1u);
  EXPECT_EQ(file.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_EQ(countOf(file, kSeparator), 1u);
  size_t separator = file.find(kSeparator);
  EXPECT_LT(file.find("first run"), separator);
  // The second run's header starts right after the separator.
  EXPECT_EQ(file.find("Installation log for: ", separator), separator + kSeparator.size());
  EXPECT_GT(file.find("second run"), separator);
}

TEST_F(InstallLogTest, AFailedStepEndsTheLogWithTheFailureSummary) {
  InstallLog log;
  ASSERT_TRUE(log.open());
  log.LogText("Copying C:\\App\\x.dll...FAILED\r\n");
  // The error is set before AddFailure. The check after the call shows AddFailure keeps it, and
  // the summary then shows that error's system text.
  SetLastError(ERROR_ACCESS_DENIED);
  log.AddFailure(u"C:\\App\\x.dll");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // Without the log-always setting, a failure alone writes the log; a silent run asks nothing.
  ASSERT_TRUE(log.FinishLog(silentRun(false)));
  // The ending is a blank line, the summary header, message 31 with the path, the system text of
  // the error, and a blank line.
  std::string expectedEnding = "\r\n*** FAILURE SUMMARY ***\r\nFailed to install C:\\App\\x.dll\r\n" +
                               utf16ToUtf8(systemErrorText(ERROR_ACCESS_DENIED)) + "\r\n\r\n";
  std::string file = logFile();
  ASSERT_GE(file.size(), expectedEnding.size());
  EXPECT_EQ(file.substr(file.size() - expectedEnding.size()), expectedEnding);
  EXPECT_NE(file.find("FAILED\r\n\r\n*** FAILURE SUMMARY ***"), std::string::npos);
}

TEST_F(InstallLogTest, ACleanRunWithoutLogAlwaysLeavesNoFileButDeletesTheTemporaryLog) {
  InstallLog log;
  ASSERT_TRUE(log.open());
  std::u16string temporary = log.temporaryPath();
  log.LogText("all fine\r\n");
  // False here means no file was written, because nothing failed and `logAlways` is off.
  EXPECT_FALSE(log.FinishLog(silentRun(false)));
  EXPECT_FALSE(fileExists(scratch_ / u"Install.log"));
  EXPECT_FALSE(fileExists(temporary));
}

TEST_F(InstallLogTest, AnOldCodePageLogIsConvertedOnceAndKeepsItsContent) {
  // An old log with code page 1252 bytes and no byte-order mark. It must come back as UTF-8 with
  // one mark in front and the separator before the new run.
  writeFileBytes(scratch_ / u"Install.log", "Installation log for: Caf\xE9 \x80\r\nold run\r\n");
  InstallLog log;
  ASSERT_TRUE(log.open());
  ASSERT_TRUE(log.FinishLog(silentRun(true)));
  std::string file = logFile();
  EXPECT_EQ(file.find("\xEF\xBB\xBFInstallation log for: Caf\xC3\xA9 \xE2\x82\xAC\r\nold run\r\n" + kSeparator +
                      "Installation log for: "),
            0u);
  // Converted once: the file still holds exactly one byte-order mark.
  EXPECT_EQ(countOf(file, "\xEF\xBB\xBF"), 1u);
}

TEST_F(InstallLogTest, ACrashAlwaysWritesTheLogWithItsNote) {
  InstallLog log;
  ASSERT_TRUE(log.open());
  log.LogText("Registering x.dll...");
  FinishLogSettings settings = silentRun(false);
  settings.showsUserInterface = true;  // a crash asks nothing even in an interactive run
  // The crash note is written although `logAlways` is off. The unfinished line "Registering
  // x.dll..." gets a CRLF before the summary.
  ASSERT_TRUE(finishLogAfterCrash(log, u"Access violation at 0x00401000", settings));
  std::string file = logFile();
  EXPECT_NE(file.find("Registering x.dll...\r\n*** FAILURE SUMMARY ***\r\n\r\n\r\nINSTALLER CRASHED!\r\n"
                      "Access violation at 0x00401000"),
            std::string::npos)
      << file;
}

TEST_F(InstallLogTest, AnUnwritableLogFolderWritesNothingAndReportsNothing) {
  InstallLog log;
  ASSERT_TRUE(log.open());
  std::u16string temporary = log.temporaryPath();
  SetLastError(ERROR_FILE_NOT_FOUND);
  log.AddFailure(u"C:\\App\\x.dll");
  FinishLogSettings settings = silentRun(true);
  // A folder that does not exist: FinishLog writes nothing and returns false, yet still deletes
  // the temporary log.
  settings.uninstallDir = scratch_ / u"missing\\folder";
  EXPECT_FALSE(log.FinishLog(settings));
  EXPECT_FALSE(fileExists(temporary));
}

TEST_F(InstallLogTest, WithoutATemporaryLogWritersDoNothingAndFailuresStillCount) {
  // The log is never opened: LogText is dropped, but AddFailure is still recorded, so the failure
  // alone makes FinishLog write Install.log.
  InstallLog log;
  log.LogText("lost");
  SetLastError(ERROR_FILE_NOT_FOUND);
  log.AddFailure(u"item");
  ASSERT_TRUE(log.FinishLog(silentRun(false)));
  std::string file = logFile();
  EXPECT_EQ(file.find("lost"), std::string::npos);
  EXPECT_NE(file.find("Failed to install item\r\n"), std::string::npos);
}

}  // namespace
}  // namespace tessaron::testing
