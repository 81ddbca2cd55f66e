// RunProcess: the one way the engine starts a program. The flag bits and the two results
// that are not exit codes are in scripting/run_process_plan.h.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "scripting/run_process_plan.h"

namespace tessaron {

// Starts `commandLine` with file-system redirection switched off, in `workingDirectory`
// (none: this process's own, or the program's folder with kRunInProgramFolder). Stores the
// new process's id in `processId` when given. With kRunWait waits for the program (with
// kRunPumpMessages in 75 ms steps that handle the calling thread's window messages) and
// returns its exit code; returns kRunProcessNoExitCode when it did not wait or the code
// cannot be read, and kRunProcessFailed when nothing was started (an empty command line
// or a CreateProcessW failure, shown in an "Error" box with kRunBoxOnFailure). After a
// failure GetLastError holds the reason.
uint32_t RunProcess(const std::u16string& commandLine, uint32_t flags,
                    const std::u16string& workingDirectory = {}, DWORD* processId = nullptr);

// Switches WOW64 file-system redirection off for this thread while it lives, so that a
// 32-bit engine starts the 64-bit system's own programs; does nothing where there is no
// redirection.
class FileSystemRedirectionOff {
 public:
  FileSystemRedirectionOff();
  ~FileSystemRedirectionOff();
  FileSystemRedirectionOff(const FileSystemRedirectionOff&) = delete;
  FileSystemRedirectionOff& operator=(const FileSystemRedirectionOff&) = delete;

 private:
  void* oldValue_ = nullptr;
  bool disabled_ = false;
};

}  // namespace tessaron
