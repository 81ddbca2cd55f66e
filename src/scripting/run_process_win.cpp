/*
 * Starts a program for the engine through CreateProcessW. RunProcess turns the flags into a
 * ProcessLaunchPlan, fills STARTUPINFOW and the creation flags from it and picks the working
 * directory. It then calls CreateProcessW on a writable copy of the command line while a
 * FileSystemRedirectionOff object is alive. ProcessHandles owns the returned handles and closes
 * them on every return, and waitForProcess optionally waits, handling window messages in
 * kRunPumpStepMs steps, before the exit code is read.
 */
#include "scripting/run_process_win.h"

#include <algorithm>
#include <vector>

#include "platform/file_system_win.h"
#include "platform/user_message_win.h"
#include "platform/win_text_win.h"

namespace tessaron {

namespace {

using Wow64DisableFn = BOOL(WINAPI*)(PVOID*);
using Wow64RevertFn = BOOL(WINAPI*)(PVOID);

// The two WOW64 calls exist from XP x64 and Server 2003 SP1 on; older systems have no
// redirection to switch off.
template <typename Function>
Function kernelExport(const char* name) {
  // kernel32 is always mapped into a process, so nothing is loaded or freed; a missing export
  // yields null.
  HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  return kernel ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(kernel, name))) : nullptr;
}

// The process and thread handles CreateProcessW hands back, closed on every way out.
class ProcessHandles {
 public:
  // Zeroed so that the destructor closes only the handles CreateProcessW actually filled in.
  ProcessHandles() { ZeroMemory(&info_, sizeof(info_)); }
  ~ProcessHandles() {
    if (info_.hThread) CloseHandle(info_.hThread);
    if (info_.hProcess) CloseHandle(info_.hProcess);
  }
  ProcessHandles(const ProcessHandles&) = delete;
  ProcessHandles& operator=(const ProcessHandles&) = delete;

  PROCESS_INFORMATION* get() { return &info_; }
  HANDLE process() const { return info_.hProcess; }
  DWORD processId() const { return info_.dwProcessId; }

 private:
  PROCESS_INFORMATION info_;
};

WORD showCommandFor(RunWindow window) {
  switch (window) {
    case RunWindow::Hidden: return SW_HIDE;
    case RunWindow::Maximized: return SW_SHOWMAXIMIZED;
    case RunWindow::Minimized: return SW_SHOWMINIMIZED;
    // RunProcess never asks for ProgramsChoice, because it leaves the show flag unset in that
    // case; the default here only completes the switch.
    case RunWindow::ProgramsChoice: break;
  }
  return SW_SHOWDEFAULT;
}

DWORD priorityClassFor(RunPriority priority) {
  switch (priority) {
    case RunPriority::High: return HIGH_PRIORITY_CLASS;
    case RunPriority::Idle: return IDLE_PRIORITY_CLASS;
    case RunPriority::Normal: break;
  }
  return NORMAL_PRIORITY_CLASS;
}

void handleWindowMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// Waits for the process; false when the wait itself failed.
bool waitForProcess(HANDLE process, bool pumpMessages) {
  // Without message handling the thread blocks until the process ends; a failed wait returns
  // false.
  if (!pumpMessages) return WaitForSingleObject(process, INFINITE) == WAIT_OBJECT_0;
  for (;;) {
    DWORD waited = WaitForSingleObject(process, kRunPumpStepMs);
    if (waited == WAIT_OBJECT_0) return true;
    // Any result other than signalled or timed out, such as WAIT_FAILED, ends the loop as a failed
    // wait.
    if (waited != WAIT_TIMEOUT) return false;
    // The queue is drained between steps so that the caller's windows keep answering while the
    // program runs.
    handleWindowMessages();
  }
}

}  // namespace

FileSystemRedirectionOff::FileSystemRedirectionOff() {
  auto disable = kernelExport<Wow64DisableFn>("Wow64DisableWow64FsRedirection");
  // disabled_ is true only when the export exists and the call succeeded, so the destructor
  // reverts only what was actually switched off.
  disabled_ = disable && disable(&oldValue_);
}

FileSystemRedirectionOff::~FileSystemRedirectionOff() {
  if (!disabled_) return;
  auto revert = kernelExport<Wow64RevertFn>("Wow64RevertWow64FsRedirection");
  if (revert) revert(oldValue_);
}

uint32_t RunProcess(const std::u16string& commandLine, uint32_t flags, const std::u16string& workingDirectory,
                    DWORD* processId) {
  if (commandLine.empty()) {
    // The caller reads the reason from GetLastError, just as after a failed start.
    SetLastError(ERROR_INVALID_PARAMETER);
    return kRunProcessFailed;
  }
  ProcessLaunchPlan plan = planProcessLaunch(flags);

  STARTUPINFOW startup;
  ZeroMemory(&startup, sizeof(startup));
  startup.cb = sizeof(startup);
  // Without STARTF_USESHOWWINDOW the started program decides how its first window shows.
  if (plan.window != RunWindow::ProgramsChoice) {
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = showCommandFor(plan.window);
  }
  DWORD creationFlags = priorityClassFor(plan.priority);
  if (plan.newConsole) creationFlags |= CREATE_NEW_CONSOLE;

  std::u16string programFolder = plan.programFolderAsDefault ? programFolderOf(commandLine) : std::u16string();
  // The existence check runs only for a non-empty folder; a bare a.exe gives no folder, so the
  // process starts in this process's current directory.
  std::u16string directory = chooseWorkingDirectory(workingDirectory, plan.programFolderAsDefault, programFolder,
                                                    !programFolder.empty() && folderExists(programFolder));

  // CreateProcessW may write into the command line, so it gets a copy of its own.
  std::vector<wchar_t> writable(std::max(kMinCommandLineBuffer, commandLine.size() + 1), L'\0');
  // The copy relies on wchar_t being 16 bits on Windows; the buffer is zero-filled and at least
  // one character longer, so the terminator is already in place.
  commandLine.copy(reinterpret_cast<char16_t*>(writable.data()), commandLine.size());

  ProcessHandles handles;
  BOOL started;
  DWORD startError;
  {
    // Redirection is off only for the CreateProcessW call and is restored when this block ends.
    FileSystemRedirectionOff redirectionOff;
    started = CreateProcessW(nullptr, writable.data(), nullptr, nullptr, plan.inheritHandles ? TRUE : FALSE,
                             creationFlags, nullptr, directory.empty() ? nullptr : wide(directory), &startup,
                             handles.get());
    // Read inside the block, before the destructor's revert call can overwrite the last error.
    startError = GetLastError();
  }
  if (!started) {
    if (plan.boxOnFailure) {
      tellUser(processStartFailedMessage(commandLine, systemErrorText(startError)), u"Error", MB_ICONERROR, false);
    }
    // Set again because the error text lookup and the message box may have changed the last error.
    SetLastError(startError);
    return kRunProcessFailed;
  }

  // Stored before any wait, so the id is available even when no exit code follows.
  if (processId) *processId = handles.processId();
  if (!plan.wait) return kRunProcessNoExitCode;
  // A failed wait or an unreadable code still means a program was started, so the result is
  // kRunProcessNoExitCode and not kRunProcessFailed.
  if (!waitForProcess(handles.process(), plan.pumpMessages)) return kRunProcessNoExitCode;
  DWORD exitCode = 0;
  if (!GetExitCodeProcess(handles.process(), &exitCode)) return kRunProcessNoExitCode;
  return exitCode;
}

}  // namespace tessaron
