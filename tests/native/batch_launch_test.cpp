// Around the batch file: interpreter, folder, command line, log texts, captured output and
// the requests of the batch points.
#include <gtest/gtest.h>

#include <string>

#include "core/text.h"
#include "scripting/batch_launch.h"
#include "scripting/batch_points.h"

namespace tessaron {
namespace {

// COMSPEC is used only when expansion succeeded and the value is a full path: a drive letter with
// a backslash, or a share. Anything else falls back to cmd.exe in the x86 system folder, or to
// command.com in the Windows folder when windows9x4 is set. "%COMSPEC%" stands for an expansion
// that left the variable unresolved, and "C:cmd.exe" is drive-relative, so neither counts.
TEST(BatchLaunch, InterpreterIsComspecOnlyWhenItIsAFullPath) {
  struct Case {
    bool expanded;
    std::u16string comspec;
    bool windows9x4;
    std::u16string interpreter;
  };
  const Case cases[] = {
      {true, u"D:\\Shells\\tcc.exe", false, u"D:\\Shells\\tcc.exe"},
      {true, u"D:\\Shells\\tcc.exe", true, u"D:\\Shells\\tcc.exe"},
      {true, u"%COMSPEC%", false, u"C:\\windows\\syswow64\\cmd.exe"},  // variable not set
      {true, u"  \t", false, u"C:\\windows\\syswow64\\cmd.exe"},
      {false, u"D:\\Shells\\tcc.exe", false, u"C:\\windows\\syswow64\\cmd.exe"},
      {true, u"", true, u"C:\\windows\\command.com"},
      // A bare or relative name would be looked up in the current folder first.
      {true, u"cmd.exe", false, u"C:\\windows\\syswow64\\cmd.exe"},
      {true, u"Shells\\cmd.exe", false, u"C:\\windows\\syswow64\\cmd.exe"},
      {true, u"C:cmd.exe", false, u"C:\\windows\\syswow64\\cmd.exe"},
      {true, u"\\\\server\\share\\cmd.exe", false, u"\\\\server\\share\\cmd.exe"},
  };
  // Every case gets fresh facts with the same two folders, so only the three varied fields decide
  // the result.
  for (const Case& c : cases) {
    InterpreterFacts facts;
    facts.comspecExpanded = c.expanded;
    facts.comspec = c.comspec;
    facts.windows9x4 = c.windows9x4;
    facts.windowsFolder = u"C:\\windows";
    facts.systemFolderX86 = u"C:\\windows\\syswow64";
    EXPECT_EQ(chooseCommandInterpreter(facts), c.interpreter) << utf16ToUtf8(c.comspec);
  }
}

// The installation folder is chosen only when it is named and reported as existing; in every other
// case the temporary folder is used.
TEST(BatchLaunch, FolderIsTheInstallationDirectoryOnlyOnceItExists) {
  EXPECT_EQ(chooseBatchFolder(u"C:\\App", true, u"C:\\Temp"), u"C:\\App");
  EXPECT_EQ(chooseBatchFolder(u"C:\\App", false, u"C:\\Temp"), u"C:\\Temp");
  EXPECT_EQ(chooseBatchFolder(u"", true, u"C:\\Temp"), u"C:\\Temp");
}

// The interpreter is always quoted and followed by "/c". " > log" is appended only when a log path
// is given. Paths without blanks or special characters, such as short names, stay bare.
TEST(BatchLaunch, CommandLineQuotesTheInterpreterAndRedirectsOnlyWithCapture) {
  EXPECT_EQ(batchCommandLine(u"C:\\windows\\system32\\cmd.exe", u"C:\\PROGRA~1\\App\\SETUPBAT.BAT", u""),
            u"\"C:\\windows\\system32\\cmd.exe\" /c C:\\PROGRA~1\\App\\SETUPBAT.BAT");
  EXPECT_EQ(batchCommandLine(u"cmd.exe", u"C:\\T\\SETUPBAT.BAT", u"C:\\T\\CS_BAT~1.LOG"),
            u"\"cmd.exe\" /c C:\\T\\SETUPBAT.BAT > C:\\T\\CS_BAT~1.LOG");
}

// When the script or log path holds characters cmd would split on, such as a space, "&" or
// parentheses, that path is quoted and the whole text after /c gets one more pair of quotes around
// it, since cmd /c strips the outermost pair. In the third case only the log needs quotes, yet the
// outer pair is still added.
TEST(BatchLaunch, LongPathsThatCmdWouldSplitAreQuotedInsideAnOuterPair) {
  // Without short names on the volume the long path comes through, spaces and all.
  EXPECT_EQ(batchCommandLine(u"cmd.exe", u"C:\\My App\\SETUPBAT.BAT", u""),
            u"\"cmd.exe\" /c \"\"C:\\My App\\SETUPBAT.BAT\"\"");
  EXPECT_EQ(batchCommandLine(u"cmd.exe", u"C:\\R&D\\SETUPBAT.BAT", u"C:\\R&D\\cs_batch.log"),
            u"\"cmd.exe\" /c \"\"C:\\R&D\\SETUPBAT.BAT\" > \"C:\\R&D\\cs_batch.log\"\"");
  EXPECT_EQ(batchCommandLine(u"cmd.exe", u"C:\\APPS~1\\SETUPBAT.BAT", u"C:\\Apps (x86)\\cs_batch.log"),
            u"\"cmd.exe\" /c \"C:\\APPS~1\\SETUPBAT.BAT > \"C:\\Apps (x86)\\cs_batch.log\"\"");
}

// These strings are compared exactly because they appear in the log and in dialogs as written: CR
// LF line ends, and two spaces after the first sentence of the capture failure.
TEST(BatchLaunch, LogLinesAndMessagesReadAsTheUserSeesThem) {
  EXPECT_EQ(batchRunningLine(u"Post-Installation Batch"), u"\r\nRunning Post-Installation Batch...\r\n");
  EXPECT_EQ(missingInterpreterLine(u"C:\\x\\cmd.exe"), u"The CLI C:\\x\\cmd.exe does not exist!\r\n");
  EXPECT_EQ(captureFailedLine(u"Access denied."),
            u"Failed to create batch output capture file.  Access denied.\r\n");
  EXPECT_EQ(batchFileNotWrittenMessage(u"C:\\App\\SETUPBAT.BAT", u"Access denied."),
            u"Unable to create batch file \"C:\\App\\SETUPBAT.BAT\".\r\n\r\nAccess denied.");
  EXPECT_EQ(batchNotLaunchedMessage(u"C:\\App\\SETUPBAT.BAT", u"Bad format.", u"\"x\" /c y"),
            u"Unable to launch batch file \"C:\\App\\SETUPBAT.BAT\".\r\nBad format.\r\nCommand line: \"x\" /c y");
}

// Leading and trailing white space of the whole output is dropped, but indentation inside ("  line
// two") is kept. A CR LF and an empty line follow the text, blank output logs nothing, and the
// bytes are not converted.
TEST(BatchLaunch, CapturedOutputIsTrimmedAndEndsWithAnEmptyLine) {
  struct Case {
    std::string output;
    std::string logged;
  };
  const Case cases[] = {
      {"", ""},
      {" \r\n\t\r\n", ""},
      {"hello\r\n", "hello\r\n\r\n"},
      {"\r\n  line one\r\n  line two  \r\n\r\n", "line one\r\n  line two\r\n\r\n"},
      {"caf\xC3\xA9", "caf\xC3\xA9\r\n\r\n"},  // bytes go through untouched
  };
  for (const Case& c : cases) {
    EXPECT_EQ(capturedOutputForLog(c.output), c.logged) << c.output;
  }
}

// The addition always follows a CR LF, even after a script that already ends in LF ("\n\r\n") and
// even after an empty script. An empty addition leaves the script unchanged.
TEST(BatchPoints, AdditionsStartOnALineOfTheirOwn) {
  struct Case {
    std::string script;
    std::string addition;
    std::string commands;
  };
  const Case cases[] = {
      {"echo a", "echo b", "echo a\r\necho b"},
      {"echo a\r\n", "echo b", "echo a\r\necho b"},
      {"echo a\n", "echo b\r\n", "echo a\n\r\necho b\r\n"},
      {"", "echo b", "\r\necho b"},
      {"echo a", "", "echo a"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(withCommandLineAddition(c.script, c.addition), c.commands) << c.script << "|" << c.addition;
  }
}

// Each point is asked for once with both flags set and once with both clear. Only the
// pre-installation, post-installation and installation-exit points append the addition; the
// upgrade and reinstall points get a name but no addition, and the uninstall points get neither.
TEST(BatchPoints, OnlyTheInstallationPointsBeforeExitAreNamedAndTakeTheirAddition) {
  struct Case {
    BatchPoint point;
    std::u16string name;  // with the log-output flag set
    bool takesAddition;
  };
  const Case cases[] = {
      {BatchPoint::PreInstallation, u"Pre-Installation Batch", true},
      {BatchPoint::Upgrade, u"Upgrade Batch", false},
      {BatchPoint::Reinstall, u"Reinstall Batch", false},
      {BatchPoint::PostInstallation, u"Post-Installation Batch", true},
      {BatchPoint::InstallationExit, u"", true},
      {BatchPoint::UninstallBatch1, u"", false},
      {BatchPoint::UninstallBatch2, u"", false},
  };
  for (const Case& c : cases) {
    BatchRequest logged = batchRequestFor(c.point, "echo a", "echo b", true, true);
    EXPECT_EQ(logged.name, c.name) << static_cast<int>(c.point);
    EXPECT_TRUE(logged.hidden);
    EXPECT_EQ(logged.commands, c.takesAddition ? "echo a\r\necho b" : "echo a") << static_cast<int>(c.point);

    // With both flags clear and no addition, no point is named or hidden.
    BatchRequest quiet = batchRequestFor(c.point, "echo a", "", false, false);
    EXPECT_TRUE(quiet.name.empty());
    EXPECT_FALSE(quiet.hidden);
  }
}

}  // namespace
}  // namespace tessaron
