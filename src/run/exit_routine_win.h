// The one way a run ends. Each subsystem that holds something open at the end of a run
// (windows, the temporary log, the notification worker, the installer's own firewall
// exception) registers its step here; exitRun performs them in their fixed order.
#pragma once

namespace tessaron {

enum class ExitStep {
  DestroyProgressOrDialog,
  DestroyBackgroundWindow,
  DeleteTemporaryLog,
  StopNotificationWorker,
  RemoveOwnFirewallException,
  kCount
};

using ExitStepAction = void (*)();

void registerExitStep(ExitStep step, ExitStepAction action);

// Runs the registered steps, handles the pending window messages, uninitialises OLE and
// ends the process with `code`. An exception in any step ends it with TerminateProcess
// and the same code.
[[noreturn]] void exitRun(unsigned code);

}  // namespace tessaron
