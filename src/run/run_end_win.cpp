/*
 * Takes the run kind from the uninstall switch and the style from the session, then leaves through
 * exitRun with the matching code.
 */
#include "run/run_end_win.h"

#include "run/exit_routine_win.h"
#include "run/session.h"

namespace tessaron {

void endRun(RunOutcome outcome) {
  const InstallSession& session = currentSession();
  RunKindForExit kind =
      session.switches.uninstallRequested ? RunKindForExit::Uninstallation : RunKindForExit::Installation;
  exitRun(exitCodeFor(session.exitCodeStyle, kind, outcome));
}

}  // namespace tessaron
