/*
 * Checks how a run's style, kind and outcome map to a process exit code. It also covers the
 * outcome chosen when a run finishes, how a style number is read, and whether a registered
 * uninstall command starts a given uninstaller.
 */
#include <gtest/gtest.h>

#include "run/exit_codes.h"
#include "uninstall/product_registration.h"

namespace tessaron {
namespace {

TEST(ExitCodes, EachStyleKindAndOutcome) {
  using O = RunOutcome;
  using K = RunKindForExit;
  struct Case {
    ExitCodeStyle style;
    K kind;
    O outcome;
    unsigned code;
  };
  const Case cases[] = {
      // Classic: 1 after any installation run, 0 after an uninstallation unless cancelled.
      {ExitCodeStyle::Classic, K::Installation, O::Success, 1},
      {ExitCodeStyle::Classic, K::Installation, O::RestartNeeded, 1},
      {ExitCodeStyle::Classic, K::Installation, O::Cancelled, 1},
      {ExitCodeStyle::Classic, K::Installation, O::Failed, 1},
      {ExitCodeStyle::Classic, K::Uninstallation, O::Success, 0},
      {ExitCodeStyle::Classic, K::Uninstallation, O::Failed, 0},
      {ExitCodeStyle::Classic, K::Uninstallation, O::NotInstalled, 0},
      {ExitCodeStyle::Classic, K::Uninstallation, O::RestartNeeded, 0},
      {ExitCodeStyle::Classic, K::Uninstallation, O::Cancelled, 1},
      // Standard: the same table for both kinds of run.
      {ExitCodeStyle::Standard, K::Installation, O::Success, 0},
      {ExitCodeStyle::Standard, K::Installation, O::RestartNeeded, 3010},
      {ExitCodeStyle::Standard, K::Installation, O::Cancelled, 1602},
      {ExitCodeStyle::Standard, K::Installation, O::Failed, 1603},
      {ExitCodeStyle::Standard, K::Uninstallation, O::Success, 0},
      {ExitCodeStyle::Standard, K::Uninstallation, O::RestartNeeded, 3010},
      {ExitCodeStyle::Standard, K::Uninstallation, O::Cancelled, 1602},
      {ExitCodeStyle::Standard, K::Uninstallation, O::Failed, 1603},
      {ExitCodeStyle::Standard, K::Uninstallation, O::NotInstalled, 1605},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(exitCodeFor(c.style, c.kind, c.outcome), c.code)
        << int(c.style) << " " << int(c.kind) << " " << int(c.outcome);
  }
  // A fatal error ignores kind and outcome and gives the style's own failure code.
  EXPECT_EQ(fatalExitCodeFor(ExitCodeStyle::Classic), 1u);
  EXPECT_EQ(fatalExitCodeFor(ExitCodeStyle::Standard), 1603u);
}

TEST(ExitCodes, FailuresOutweighARestartAndUnknownStylesAreClassic) {
  // When both flags are set, the outcome is Failed, not RestartNeeded.
  EXPECT_EQ(finishedRunOutcome(false, false), RunOutcome::Success);
  EXPECT_EQ(finishedRunOutcome(false, true), RunOutcome::RestartNeeded);
  EXPECT_EQ(finishedRunOutcome(true, true), RunOutcome::Failed);
  // 1 selects Standard, while 0, 2 and the 32-bit maximum all fall back to Classic.
  EXPECT_EQ(exitCodeStyleFromNumber(0), ExitCodeStyle::Classic);
  EXPECT_EQ(exitCodeStyleFromNumber(1), ExitCodeStyle::Standard);
  EXPECT_EQ(exitCodeStyleFromNumber(2), ExitCodeStyle::Classic);
  EXPECT_EQ(exitCodeStyleFromNumber(0xFFFFFFFF), ExitCodeStyle::Classic);
}

TEST(ExitCodes, AnUninstallerFindsTheRegistrationThatStartsIt) {
  // The path holds blanks, an ampersand and an accented letter, so matching must survive quoting
  // and case folding.
  const std::u16string self = u"C:\\Program Files\\Caf\u00E9 & Co\\uninstall\\uninstall.exe";
  struct Case {
    std::u16string command;
    bool starts;
  };
  // Case is ignored, accented letters included, but the quoted path must end exactly at the
  // closing quote. A longer file name fails, and so does the unquoted form of the same path.
  const Case cases[] = {
      {uninstallCommand(self, u"Product", false), true},
      {uninstallCommand(self, u"Product", true), true},
      {u"\"c:\\program files\\CAF\u00C9 & co\\UNINSTALL\\uninstall.exe\" /u:\"x\"", true},
      {u"\"C:\\Program Files\\Caf\u00E9 & Co\\uninstall\\uninstall.exe.bak\" /u:\"x\"", false},
      {u"C:\\Program Files\\Caf\u00E9 & Co\\uninstall\\uninstall.exe /u:x", false},
      {u"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(commandStartsUninstaller(c.command, self), c.starts);
  }
  // An empty quoted path does not match an empty uninstaller path.
  EXPECT_FALSE(commandStartsUninstaller(u"\"\" /u:\"x\"", u""));
}

}  // namespace
}  // namespace tessaron
