#include "run/exit_routine_win.h"

#include <windows.h>
#include <ole2.h>

#include <array>

namespace tessaron {
namespace {

std::array<ExitStepAction, static_cast<size_t>(ExitStep::kCount)> g_steps{};

void pumpPendingMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void runSteps(unsigned code) {
  // The background window is torn down between the dialog and the log, and the message
  // queue is drained before anything that may wait.
  for (size_t i = 0; i < g_steps.size(); ++i) {
    if (g_steps[i]) g_steps[i]();
    if (static_cast<ExitStep>(i) == ExitStep::DestroyBackgroundWindow) pumpPendingMessages();
  }
  OleUninitialize();
  ExitProcess(code);
}

}  // namespace

void registerExitStep(ExitStep step, ExitStepAction action) {
  g_steps[static_cast<size_t>(step)] = action;
}

void exitRun(unsigned code) {
  try {
    runSteps(code);
  } catch (...) {
  }
  TerminateProcess(GetCurrentProcess(), code);
  ExitProcess(code);
}

}  // namespace tessaron
