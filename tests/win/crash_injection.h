// Crashing a running engine from outside, for tests that need a crash in the middle of an
// installation. The engine carries nothing for this: no switch, setting or test build that
// a user could trip. The test process makes the engine fault the way a wild pointer would.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace tessaron::testing {

// Starts a thread in `process` at an address where nothing is mapped: the thread faults
// with an access violation that no code of the process catches, so the process's own
// unhandled-exception handling runs. Returns whether the thread was created.
bool injectFault(HANDLE process);

struct CrashedRun {
  bool started = false;
  bool reachedMidway = false;  // `midway` held before the time ran out
  bool faultInjected = false;
  bool timedOut = false;       // the process was still running at the end and was terminated
  DWORD exitCode = 0;
};

// Starts `exePath` with `arguments`, polls `midway` until it holds, injects a fault and
// waits for the process to end, all within `timeoutMs`.
CrashedRun runAndCrashMidway(const std::u16string& exePath, const std::u16string& arguments,
                             const std::function<bool()>& midway, DWORD timeoutMs = 60000);

// Batch commands that hold an installation at the point where the batch runs: they write
// `reachedFile` and then wait until `releaseFile` exists (bounded, so a batch left behind
// by a failed test still ends). Paths are taken as they are: no quotes or "%" in them.
std::u16string pauseBatchCommands(const std::u16string& reachedFile, const std::u16string& releaseFile);

}  // namespace tessaron::testing
