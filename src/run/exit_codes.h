// The exit code a run ends with. By default an installation run ends with 1 whatever
// happened (also after success) and an uninstallation with 0 (1 when the user cancelled);
// a product that asks for the standard codes gets the numbers that software-deployment
// tools read. The choice travels in the installation data and in the product registration.
#pragma once

#include <cstdint>

namespace tessaron {

// Stored as a number in the installation data and the registration; unknown numbers read
// as Classic, so a newer style never surprises an older engine's caller.
enum class ExitCodeStyle : uint32_t {
  Classic = 0,
  Standard = 1,
};

enum class RunKindForExit { Installation, Uninstallation };

enum class RunOutcome {
  Success,
  RestartNeeded,  // succeeded; a restart is still needed to finish
  Cancelled,      // by the user
  Failed,         // a fatal error, a refusal, or items that could not be installed or removed
  NotInstalled,   // the product to uninstall has no registration
};

constexpr unsigned kExitSuccess = 0;
constexpr unsigned kExitRestartNeeded = 3010;
constexpr unsigned kExitCancelled = 1602;
constexpr unsigned kExitFailed = 1603;
constexpr unsigned kExitNotInstalled = 1605;
constexpr unsigned kClassicInstallationExit = 1;
constexpr unsigned kClassicUninstallationExit = 0;
constexpr unsigned kClassicUninstallCancelledExit = 1;

ExitCodeStyle exitCodeStyleFromNumber(uint32_t stored);

unsigned exitCodeFor(ExitCodeStyle style, RunKindForExit kind, RunOutcome outcome);

// A fatal error ends the run with this code (1 in the classic style, whatever the run).
unsigned fatalExitCodeFor(ExitCodeStyle style);

// The outcome of a run that went to its end: failures outweigh a pending restart.
RunOutcome finishedRunOutcome(bool hadFailures, bool restartNeeded);

}  // namespace tessaron
