/*
 * Runs an engine program and crashes it from outside once a caller's condition holds, so tests can
 * observe a crash in the middle of an installation. runAndCrashMidway starts the process, checks
 * both its end and the `midway` predicate every 50 ms, and calls injectFault, which creates a
 * remote thread at an unmapped address, at most once. A process still running when the time runs
 * out is terminated and waited for, so the exit code is always final. pauseBatchCommands gives the
 * batch text a test uses to hold the installation at a known point.
 */
#include "crash_injection.h"

#include "platform/win_text_win.h"

namespace tessaron::testing {
namespace {

// The lowest page of every process is never mapped: starting there faults at once.
constexpr uintptr_t kUnmappedAddress = 0x10;
// How often the loop checks both for the process's end and for `midway`.
constexpr DWORD kPollMs = 50;

}  // namespace

bool injectFault(HANDLE process) {
  auto start = reinterpret_cast<LPTHREAD_START_ROUTINE>(kUnmappedAddress);
  HANDLE thread = CreateRemoteThread(process, nullptr, 0, start, nullptr, 0, nullptr);
  // With no thread created the fault never happens; the caller sees faultInjected false.
  if (!thread) return false;
  CloseHandle(thread);
  return true;
}

CrashedRun runAndCrashMidway(const std::u16string& exePath, const std::u16string& arguments,
                             const std::function<bool()>& midway, DWORD timeoutMs) {
  CrashedRun run;
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  std::u16string commandLine = u"\"" + exePath + u"\" " + arguments;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(wide(exePath), reinterpret_cast<wchar_t*>(commandLine.data()), nullptr, nullptr, FALSE, 0,
                      nullptr, nullptr, &startup, &process)) {
    return run;
  }
  run.started = true;
  DWORD waited = 0;
  // Time is counted in poll steps, so the total wait may run up to one step past timeoutMs.
  for (; waited < timeoutMs; waited += kPollMs) {
    if (WaitForSingleObject(process.hProcess, kPollMs) == WAIT_OBJECT_0) break;
    // The fault is injected once only; later polls just wait for the process to end.
    if (!run.reachedMidway && midway()) {
      run.reachedMidway = true;
      run.faultInjected = injectFault(process.hProcess);
    }
  }
  // A final zero-wait check tells a process that ended in the last step from one still running.
  if (WaitForSingleObject(process.hProcess, 0) != WAIT_OBJECT_0) {
    run.timedOut = true;
    TerminateProcess(process.hProcess, 0xDEAD);
    WaitForSingleObject(process.hProcess, INFINITE);
  }
  GetExitCodeProcess(process.hProcess, &run.exitCode);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return run;
}

std::u16string pauseBatchCommands(const std::u16string& reachedFile, const std::u16string& releaseFile) {
  // About a minute of waiting under Wine at most; the caller normally releases it at once.
  return u"set tessaron_pause=0\r\n"
         u"echo reached> \"" + reachedFile + u"\"\r\n"
         u":tessaron_pause\r\n"
         u"if exist \"" + releaseFile + u"\" goto tessaron_released\r\n"
         u"set /a tessaron_pause+=1\r\n"
         u"if %tessaron_pause% lss 30000 goto tessaron_pause\r\n"
         u":tessaron_released\r\n";
}

}  // namespace tessaron::testing
