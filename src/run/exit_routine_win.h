// The one way a run ends. Each subsystem that holds something open at the end of a run
// (windows, the temporary log, the notification worker, the installer's own firewall
// exception, an open restore point) registers its step here; exitRun performs them in
// their fixed order.
#pragma once

namespace tessaron {

enum class ExitStep {
  DestroyProgressOrDialog,
  DestroyBackgroundWindow,
  DeleteTemporaryLog,
  StopNotificationWorker,
  RemoveOwnFirewallException,
  // A restore point still open after a cancel or a fatal error is closed, so System Restore
  // is not left waiting for the end of a change that will never come.
  CommitRestorePoint,
  kCount
};

using ExitStepAction = void (*)();

void registerExitStep(ExitStep step, ExitStepAction action);

// Runs the registered steps, handles the pending window messages, uninitialises OLE and
// ends the process with `code`. An exception in any step ends it with TerminateProcess
// and the same code.
[[noreturn]] void exitRun(unsigned code);

}  // namespace tessaron
