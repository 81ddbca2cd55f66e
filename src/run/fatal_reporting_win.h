// The engine's side of the fatal path: the hook that shows a fatal text (title message 21,
// or "Error") unless the run is silent and then ends the run, the corrupt-installer and
// usage messages, the crash handler and the out-of-memory box.
#pragma once

#include <string>

#include "format/corrupt_codes.h"

namespace tessaron {

// The process-wide handler that reports a crash and ends the process.
void installCrashReporting();

// Makes the fatal routine show its text (unless silent) and end the run.
void installFatalHook();

// The corrupt-installer message with `code`, then the end of the run (exit code 1).
[[noreturn]] void reportCorruptInstaller(CorruptCode code);

// The usage text with `reason`, then the end of the run (exit code 1).
[[noreturn]] void showUsageAndExit(const std::u16string& reason);

}  // namespace tessaron
