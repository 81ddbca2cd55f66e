// RunBatch under Wine: SETUPBAT.BAT written and run by the prefix's own cmd.exe, its output
// brought into the installation log, and every way a request can fail.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "core/text.h"
#include "engine_process.h"
#include "file_test_support.h"
#include "log/install_log_win.h"
#include "platform/win_text_win.h"
#include "scripting/batch_launch.h"
#include "scripting/batch_run_win.h"
#include "scripting/run_process_win.h"

namespace tessaron::testing {
namespace {

// The Windows version Wine reports for this prefix.
OSVERSIONINFOW reportedVersion() {
  // If ntdll has no RtlGetVersion, the zeroed structure comes back as version 0.0, which fails the
  // precondition in the first test.
  OSVERSIONINFOW version = {};
  version.dwOSVersionInfoSize = sizeof(version);
  using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
  auto rtlGetVersion = reinterpret_cast<RtlGetVersionFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
  if (rtlGetVersion) rtlGetVersion(&version);
  return version;
}

// An empty scratch folder of this test's own.
std::u16string freshFolder(const std::u16string& name) {
  // The first call only yields the path, so whatever a previous run left there can be removed; the
  // second call creates the folder again, empty.
  removeFolderTree(makeScratchFolder(name));
  return makeScratchFolder(name);
}

// True for files and folders alike, which the tests rely on when a folder stands in a file's
// place.
bool exists(const std::u16string& path) { return GetFileAttributesW(wide(path)) != INVALID_FILE_ATTRIBUTES; }

std::string fileText(const std::u16string& path) {
  // The bytes are kept as they are, so checks compare raw encoding rather than decoded text.
  std::vector<unsigned char> bytes = readWholeFile(path);
  return std::string(bytes.begin(), bytes.end());
}

// A context whose log lines land in `log` as UTF-8, as the installation log stores them.
BatchRunContext contextFor(const std::u16string& installDir, std::string& log) {
  OSVERSIONINFOW version = reportedVersion();
  BatchRunContext context;
  context.showsUserInterface = false;  // no box may stop a test
  context.osPlatformId = version.dwPlatformId;
  context.osMajor = version.dwMajorVersion;
  context.osMinor = version.dwMinorVersion;
  context.installDir = installDir;
  context.tempFolder = freshFolder(u"batch-temp");
  // The non-ASCII product name lets the tests check the encoding of the written SET lines.
  context.variables = {{u"InstallDir", installDir}, {u"ProductName", u"Caf\u00e9 Demo"}, {u"OS", u"61"}};
  // Text lines arrive as UTF-16 and are converted, while captured output bytes are appended
  // unchanged. Both sinks hold `log` by reference, so the string must outlive the context.
  context.log.text = [&log](std::u16string_view text) { log += utf16ToUtf8(text); };
  context.log.raw = [&log](std::string_view bytes) { log.append(bytes); };
  return context;
}

TEST(RunBatch, AnAccentedScriptRunsAsUtf8AndItsOutputLandsInTheLog) {
  OSVERSIONINFOW version = reportedVersion();
  ASSERT_TRUE(version.dwMajorVersion > 6 || (version.dwMajorVersion == 6 && version.dwMinorVersion >= 1))
      << "the prefix reports Windows 7 or later";
  std::u16string installDir = freshFolder(u"batch-utf8");
  std::string log;
  BatchRunContext context = contextFor(installDir, log);

  // The script keeps a copy of the file it runs from, so the test can read what was written.
  const std::string commands = "copy SETUPBAT.BAT kept.bat >nul\r\necho caf\xE9 %ProductName%\r\necho OS=%OS%";
  // The copy runs first so kept.bat holds the exact bytes RunBatch wrote before SETUPBAT.BAT is
  // deleted.
  ASSERT_TRUE(RunBatch(commands, false, u"Post-Installation Batch", context));

  // Wine's cmd.exe decodes batch lines in the OEM code page whatever chcp says, so the
  // bytes it writes for "é" are not Windows' own; the rest of the output must be there, and
  // the file it ran must be UTF-8.
  EXPECT_EQ(log.rfind("\r\nRunning Post-Installation Batch...\r\ncaf", 0), 0u) << log;
  // A blank line and the Running heading come before the output, and an extra blank line follows
  // it.
  EXPECT_NE(log.find(" Demo\r\nOS=61\r\n\r\n"), std::string::npos) << log;
  EXPECT_EQ(log.substr(log.size() - 9), "OS=61\r\n\r\n");
  std::string kept = fileText(installDir + u"\\kept.bat");
  // The file switches the console to code page 65001, turns echo off, then SETs each variable in
  // quotes before the user's lines.
  EXPECT_EQ(kept.rfind("@chcp 65001 >nul\r\n@echo off\r\nSET \"InstallDir=", 0), 0u) << kept.substr(0, 60);
  // É is written as its two UTF-8 bytes.
  EXPECT_NE(kept.find("SET \"ProductName=Caf\xC3\xA9 Demo\"\r\n"), std::string::npos);
  EXPECT_NE(kept.find("\r\necho OS=%OS%\r\n"), std::string::npos);
  // Neither the batch file nor the capture file is left after a successful run.
  EXPECT_FALSE(exists(installDir + u"\\SETUPBAT.BAT"));
  EXPECT_FALSE(exists(installDir + u"\\cs_batch.log"));
}

TEST(RunBatch, CapturedOutputReachesTheRunsInstallationLog) {
  std::u16string installDir = freshFolder(u"batch-install-log");
  std::string unused;
  BatchRunContext context = contextFor(installDir, unused);
  InstallLog installLog;
  ASSERT_TRUE(installLog.open());
  // batchLogFor replaces the string sinks, so the lines go to the installation log's temporary
  // file.
  context.log = batchLogFor(installLog);

  ASSERT_TRUE(RunBatch("echo from the batch", true, u"Pre-Installation Batch", context));

  // The temporary log is open delete-on-close; reading it needs every share mode.
  HANDLE file = CreateFileW(wide(installLog.temporaryPath()), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  char buffer[512] = {};
  DWORD read = 0;
  ReadFile(file, buffer, sizeof(buffer), &read, nullptr);
  CloseHandle(file);
  // The temporary file holds exactly the heading and the captured output.
  EXPECT_EQ(std::string(buffer, read), "\r\nRunning Pre-Installation Batch...\r\nfrom the batch\r\n\r\n");
}

TEST(RunBatch, BlankCommandsStartNothingAndLogNothing) {
  std::u16string installDir = freshFolder(u"batch-blank");
  std::string log;
  BatchRunContext context = contextFor(installDir, log);
  context.log.text = [&log](std::u16string_view text) { log += utf16ToUtf8(text); };
  // Even a missing interpreter goes unnoticed: nothing gets as far as looking for it.
  SetEnvironmentVariableW(L"COMSPEC", L"C:\\nowhere\\cmd.exe");
  // Lines of only spaces and tabs count as blank, so nothing is written or started.
  EXPECT_TRUE(RunBatch(" \r\n\t\r\n\n", false, u"Pre-Installation Batch", context));
  // COMSPEC is restored before the checks, so later tests in the process find the real
  // interpreter.
  SetEnvironmentVariableW(L"COMSPEC", L"C:\\windows\\system32\\cmd.exe");
  EXPECT_EQ(log, "");
  EXPECT_FALSE(exists(installDir + u"\\SETUPBAT.BAT"));
}

TEST(RunBatch, UnattendedRunsLeaveOutPauseAndUnnamedRequestsStayOutOfTheLog) {
  std::u16string installDir = freshFolder(u"batch-silent");
  std::string log;
  BatchRunContext context = contextFor(installDir, log);
  context.silentSwitch = true;
  const std::string commands = "copy SETUPBAT.BAT kept.bat >nul\r\n  @ pause  \r\npause >nul\r\necho done> marker.txt\r\necho ignored";
  // An empty request name leaves out the Running heading, and per the checks below the captured
  // output too.
  ASSERT_TRUE(RunBatch(commands, false, u"", context));

  EXPECT_EQ(log, "");  // no "Running" line, no output
  // The marker shows that the batch did run.
  EXPECT_EQ(fileText(installDir + u"\\marker.txt"), "done\r\n");
  std::string kept = fileText(installDir + u"\\kept.bat");
  // A standalone pause, even with @ and spaces around it, is dropped from an unattended run.
  EXPECT_EQ(kept.find("@ pause"), std::string::npos);
  // Pause with a redirection is kept, so only the bare command is removed.
  EXPECT_NE(kept.find("\r\npause >nul\r\n"), std::string::npos);
  EXPECT_FALSE(exists(installDir + u"\\cs_batch.log"));
}

TEST(RunBatch, BeforeTheInstallationDirectoryExistsTheBatchRunsInTheTemporaryFolder) {
  // The App folder below the fresh folder is never created.
  std::u16string installDir = freshFolder(u"batch-not-yet") + u"\\App";
  std::string log;
  BatchRunContext context = contextFor(installDir, log);
  // cd prints the working directory, which shows where the batch ran.
  ASSERT_TRUE(RunBatch("cd", false, u"Pre-Installation Batch", context));
  std::string expected = "\r\nRunning Pre-Installation Batch...\r\n" + utf16ToUtf8(context.tempFolder) + "\r\n\r\n";
  // The comparison ignores case, so it checks the folder, not its spelling.
  EXPECT_TRUE(equalsIgnoreCase(utf8ToUtf16(log), utf8ToUtf16(expected))) << log;
  EXPECT_FALSE(exists(context.tempFolder + u"\\SETUPBAT.BAT"));
  // RunBatch does not create the installation folder.
  EXPECT_FALSE(exists(installDir));
}

TEST(RunBatch, AMissingInterpreterIsLoggedAndNothingIsWritten) {
  std::u16string installDir = freshFolder(u"batch-no-cli");
  std::string log;
  BatchRunContext context = contextFor(installDir, log);
  SetEnvironmentVariableW(L"COMSPEC", L"C:\\nowhere\\cmd.exe");
  // With COMSPEC naming a missing file, RunBatch returns false and logs the heading, then the
  // missing path.
  EXPECT_FALSE(RunBatch("echo x", false, u"Upgrade Batch", context));
  SetEnvironmentVariableW(L"COMSPEC", L"C:\\windows\\system32\\cmd.exe");
  EXPECT_EQ(log, "\r\nRunning Upgrade Batch...\r\nThe CLI C:\\nowhere\\cmd.exe does not exist!\r\n");
  // The check happens before the batch file is written.
  EXPECT_FALSE(exists(installDir + u"\\SETUPBAT.BAT"));
}

TEST(RunBatch, ABatchFileThatCannotBeWrittenIsLogged) {
  std::u16string installDir = freshFolder(u"batch-unwritable");
  // A folder with the batch file's name makes creating the file fail.
  ASSERT_TRUE(CreateDirectoryW(wide(installDir + u"\\SETUPBAT.BAT"), nullptr));  // in the way
  std::string log;
  BatchRunContext context = contextFor(installDir, log);
  // With an empty name the log starts directly with the error, without a heading.
  EXPECT_FALSE(RunBatch("echo x", false, u"", context));
  std::string expectedStart = "Unable to create batch file \"" + utf16ToUtf8(installDir) + "\\SETUPBAT.BAT\".\r\n\r\n";
  EXPECT_EQ(log.rfind(expectedStart, 0), 0u) << log;
  // The system's error text follows the blank line and ends with CRLF.
  EXPECT_GT(log.size(), expectedStart.size() + 2) << "the system's error text follows";
  EXPECT_EQ(log.substr(log.size() - 2), "\r\n");
}

TEST(RunBatch, AnInterpreterThatCannotStartIsLoggedAndTheBatchFileRemoved) {
  std::u16string installDir = freshFolder(u"batch-bad-cli");
  std::u16string fakeInterpreter = installDir + u"\\fake.exe";
  // The file's contents are not an executable image, so starting it fails.
  writeWholeFile(fakeInterpreter, {'n', 'o', 't', ' ', 'a', 'n', ' ', 'e', 'x', 'e'});
  std::string log;
  BatchRunContext context = contextFor(installDir, log);
  SetEnvironmentVariableW(L"COMSPEC", wide(fakeInterpreter));
  EXPECT_FALSE(RunBatch("echo x", false, u"Reinstall Batch", context));
  SetEnvironmentVariableW(L"COMSPEC", L"C:\\windows\\system32\\cmd.exe");

  std::string expectedStart = "\r\nRunning Reinstall Batch...\r\nUnable to launch batch file \"" +
                              utf16ToUtf8(installDir) + "\\SETUPBAT.BAT\".\r\n";
  EXPECT_EQ(log.rfind(expectedStart, 0), 0u) << log;
  // The log also shows the command line: the quoted interpreter, then /c.
  EXPECT_NE(log.find("\r\nCommand line: \"" + utf16ToUtf8(fakeInterpreter) + "\" /c "), std::string::npos) << log;
  // The batch file is removed after the launch fails.
  EXPECT_FALSE(exists(installDir + u"\\SETUPBAT.BAT"));
  EXPECT_FALSE(exists(installDir + u"\\cs_batch.log"));
}

TEST(RunBatch, WithoutACaptureFileTheBatchStillRuns) {
  std::u16string installDir = freshFolder(u"batch-no-capture");
  // A folder with the capture file's name blocks the capture; the test expects that folder to be
  // left in place.
  ASSERT_TRUE(CreateDirectoryW(wide(installDir + u"\\cs_batch.log"), nullptr));  // not ours to remove
  std::string log;
  BatchRunContext context = contextFor(installDir, log);
  EXPECT_TRUE(RunBatch("echo ran> marker.txt\r\necho not captured", false, u"Post-Installation Batch", context));
  // The capture failure is logged and the batch still runs, with its output kept out of the log.
  EXPECT_EQ(log.rfind("\r\nRunning Post-Installation Batch...\r\nFailed to create batch output capture file.  ", 0), 0u)
      << log;
  EXPECT_EQ(log.find("not captured"), std::string::npos);
  EXPECT_EQ(fileText(installDir + u"\\marker.txt"), "ran\r\n");
  EXPECT_TRUE(exists(installDir + u"\\cs_batch.log"));
}

TEST(RunBatch, CmdRunsAQuotedLongPathCommandLine) {
  // Where a volume has no short names, the long paths go into the command line quoted.
  std::u16string folder = freshFolder(u"batch long & odd");
  std::u16string batch = folder + u"\\SETUPBAT.BAT";
  std::u16string capture = folder + u"\\cs_batch.log";
  writeWholeFile(batch, {'@', 'e', 'c', 'h', 'o', ' ', 'o', 'k', '\r', '\n'});
  std::u16string commandLine = batchCommandLine(u"C:\\windows\\system32\\cmd.exe", batch, capture);
  // RunProcess with the hidden batch flags gives 0, and the echo output lands in the capture file.
  EXPECT_EQ(RunProcess(commandLine, kRunHiddenBatchFlags, folder), 0u) << utf16ToUtf8(commandLine);
  EXPECT_EQ(fileText(capture), "ok\r\n");
}

}  // namespace
}  // namespace tessaron::testing
