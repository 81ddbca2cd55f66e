// Ends a run with the exit code its outcome gets in the session's exit-code style.
#pragma once

#include "run/exit_codes.h"

namespace tessaron {

// Goes through the exit routine; an uninstallation is any run started with /u.
[[noreturn]] void endRun(RunOutcome outcome);

}  // namespace tessaron
