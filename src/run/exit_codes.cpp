/*
 * Maps a run's kind and outcome to the number the process exits with, under one of two styles. A
 * style read from storage first goes through exitCodeStyleFromNumber. exitCodeFor then gives the
 * code, and finishedRunOutcome supplies the outcome of a run that reached its end.
 */
#include "run/exit_codes.h"

namespace tessaron {

ExitCodeStyle exitCodeStyleFromNumber(uint32_t stored) {
  // Only the exact Standard number (1) gives Standard; 0, 2 or any other stored value reads as
  // Classic.
  return stored == static_cast<uint32_t>(ExitCodeStyle::Standard) ? ExitCodeStyle::Standard : ExitCodeStyle::Classic;
}

unsigned exitCodeFor(ExitCodeStyle style, RunKindForExit kind, RunOutcome outcome) {
  // Classic ignores the outcome of an installation (1 even on success); for an uninstallation it
  // tells only Cancelled (1) from all else (0, Failed and NotInstalled included).
  if (style == ExitCodeStyle::Classic) {
    if (kind == RunKindForExit::Installation) return kClassicInstallationExit;
    return outcome == RunOutcome::Cancelled ? kClassicUninstallCancelledExit : kClassicUninstallationExit;
  }
  switch (outcome) {
    case RunOutcome::Success: return kExitSuccess;
    case RunOutcome::RestartNeeded: return kExitRestartNeeded;
    case RunOutcome::Cancelled: return kExitCancelled;
    case RunOutcome::NotInstalled: return kExitNotInstalled;
    // Failed leaves the switch to share the final return with any value outside the enumerators.
    case RunOutcome::Failed: break;
  }
  return kExitFailed;
}

unsigned fatalExitCodeFor(ExitCodeStyle style) {
  return style == ExitCodeStyle::Standard ? kExitFailed : kClassicInstallationExit;
}

// For example, failures together with a pending restart give Failed, so 1603 rather than 3010 in
// the Standard style.
RunOutcome finishedRunOutcome(bool hadFailures, bool restartNeeded) {
  if (hadFailures) return RunOutcome::Failed;
  return restartNeeded ? RunOutcome::RestartNeeded : RunOutcome::Success;
}

}  // namespace tessaron
