// The engine's side of the fatal path: the hook that shows a fatal text (title message 21,
// or "Error") unless the run is silent and then ends the run, the corrupt-installer and
// usage messages, the crash handler and the out-of-memory box.
#pragma once

#include <string>
#include <string_view>

#include "format/corrupt_codes.h"

namespace tessaron {

// The process-wide handlers that report a crash and end the process: one for faults that
// no code catches, one for C++ exceptions that nothing catches (std::terminate). Both
// hand the crash report to the crash log writer, then show it unless the run is silent.
void installCrashReporting();

// Receives the crash report before the process ends (the installation registers the
// writer of its log once the log is open). It runs on the thread that crashed, while the
// other threads go on; it must not return to the crashed code, only to the handler.
using CrashLogWriter = void (*)(std::u16string_view crashReport);
void setCrashLogWriter(CrashLogWriter writer);

// The report text of a crash: the product of this engine, and what happened.
std::u16string crashReportText(std::u16string_view what);

// Makes the fatal routine show its text (unless silent) and end the run.
void installFatalHook();

// The corrupt-installer message with `code`, then the end of the run (exit code 1).
[[noreturn]] void reportCorruptInstaller(CorruptCode code);

// The usage text with `reason`, then the end of the run (exit code 1).
[[noreturn]] void showUsageAndExit(const std::u16string& reason);

}  // namespace tessaron
