// The engine's side of the fatal path: the hook that shows a fatal text (title message 21,
// or "Error") unless the run is silent and then ends the run, the corrupt-installer and
// usage messages, the crash handler and the out-of-memory box.
#pragma once

#include <string>

#include "format/corrupt_codes.h"

namespace tessaron {

// Registers the fatal hook, the unhandled-exception handler and the out-of-memory handler.
void installFatalReporting();

// The corrupt-installer message with `code`, then the end of the run (exit code 1).
[[noreturn]] void reportCorruptInstaller(CorruptCode code);

// The usage text with `reason`, then the end of the run (exit code 1).
[[noreturn]] void showUsageAndExit(const std::u16string& reason);

}  // namespace tessaron
