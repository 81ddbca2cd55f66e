// What RunProcess makes of its flags and of the command line before it calls the system.
#include <gtest/gtest.h>

#include <string>

#include "core/text.h"
#include "scripting/run_process_plan.h"

namespace tessaron {
namespace {

// The window flags rank maximized over minimized over hidden, with no flag leaving the window to
// the program. The priority flags rank high over idle, and normal is the default.
TEST(ProcessLaunchPlan, WindowAndPriorityFollowTheirOrderOfPrecedence) {
  struct Case {
    uint32_t flags;
    RunWindow window;
    RunPriority priority;
  };
  const Case cases[] = {
      {0, RunWindow::ProgramsChoice, RunPriority::Normal},
      {kRunHidden, RunWindow::Hidden, RunPriority::Normal},
      {kRunMinimized | kRunHidden, RunWindow::Minimized, RunPriority::Normal},
      {kRunMaximized | kRunMinimized | kRunHidden, RunWindow::Maximized, RunPriority::Normal},
      {kRunIdlePriority, RunWindow::ProgramsChoice, RunPriority::Idle},
      {kRunHighPriority | kRunIdlePriority, RunWindow::ProgramsChoice, RunPriority::High},
  };
  for (const Case& c : cases) {
    ProcessLaunchPlan plan = planProcessLaunch(c.flags);
    EXPECT_EQ(plan.window, c.window) << std::hex << c.flags;
    EXPECT_EQ(plan.priority, c.priority) << std::hex << c.flags;
  }
}

// Zero switches none of these fields, and each flag alone turns on only its own field.
TEST(ProcessLaunchPlan, EachRemainingFlagSwitchesOneThing) {
  ProcessLaunchPlan none = planProcessLaunch(0);
  EXPECT_FALSE(none.wait || none.pumpMessages || none.newConsole || none.inheritHandles ||
               none.boxOnFailure || none.programFolderAsDefault);
  EXPECT_TRUE(planProcessLaunch(kRunWait).wait);
  EXPECT_TRUE(planProcessLaunch(kRunPumpMessages).pumpMessages);
  EXPECT_TRUE(planProcessLaunch(kRunNewConsole).newConsole);
  EXPECT_TRUE(planProcessLaunch(kRunInheritHandles).inheritHandles);
  EXPECT_TRUE(planProcessLaunch(kRunBoxOnFailure).boxOnFailure);
  EXPECT_TRUE(planProcessLaunch(kRunInProgramFolder).programFolderAsDefault);

  // The batch flags as a batch request passes them.
  EXPECT_EQ(kRunBatchFlags, 0x101u);
  EXPECT_EQ(kRunHiddenBatchFlags, 0x111u);
  ProcessLaunchPlan batch = planProcessLaunch(kRunHiddenBatchFlags);
  EXPECT_TRUE(batch.wait && batch.pumpMessages);
  EXPECT_EQ(batch.window, RunWindow::Hidden);
}

// The first atom is taken after leading blanks, either the quoted text or the text up to the first
// blank. Its quotes are removed and it is cut at the last backslash, so a drive root keeps its
// backslash. A bare program name like notepad.exe, or an empty or blank line, gives no folder.
TEST(ProcessLaunchPlan, ProgramFolderComesFromTheFirstAtomWithoutQuotes) {
  struct Case {
    std::u16string commandLine;
    std::u16string folder;
  };
  const Case cases[] = {
      {u"\"C:\\Program Files\\App\\app.exe\" /quiet", u"C:\\Program Files\\App"},
      {u"C:\\Tools\\run.exe -x \"D:\\other\\file\"", u"C:\\Tools"},
      {u"  C:\\run.exe", u"C:\\"},
      {u"\\\\server\\share\\setup.exe", u"\\\\server\\share"},
      {u"notepad.exe \"C:\\a\\b.txt\"", u""},
      {u"", u""},
      {u"   ", u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(programFolderOf(c.commandLine), c.folder) << utf16ToUtf8(c.commandLine);
  }
}

// A non-empty folder from the caller always wins. Otherwise the program folder is used only when
// the second argument is on and the folder exists; in all other cases the result is empty.
TEST(ProcessLaunchPlan, WorkingDirectoryPrefersTheCallersThenAnExistingProgramFolder) {
  EXPECT_EQ(chooseWorkingDirectory(u"D:\\Work", true, u"C:\\App", true), u"D:\\Work");
  EXPECT_EQ(chooseWorkingDirectory(u"", true, u"C:\\App", true), u"C:\\App");
  EXPECT_EQ(chooseWorkingDirectory(u"", true, u"C:\\Gone", false), u"");
  EXPECT_EQ(chooseWorkingDirectory(u"", false, u"C:\\App", true), u"");
}

// The command line is given verbatim on its own line, followed by an empty line and then the error
// text.
TEST(ProcessLaunchPlan, FailureMessageNamesTheCommandLineAndTheError) {
  EXPECT_EQ(processStartFailedMessage(u"\"C:\\x.exe\" /a", u"File not found."),
            u"Unable to create process:\r\n\"C:\\x.exe\" /a\r\n\r\nFile not found.");
}

}  // namespace
}  // namespace tessaron
