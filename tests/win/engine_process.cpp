/*
 * Launches the engine the way a user would and records what it did, plus small file helpers for
 * tests. runEngine sends the child's standard error to a pipe, then waits on the process in 50 ms
 * slices. After each slice it drains the pipe and looks for a visible dialog-class window owned by
 * the child. Each new box has its text and title recorded and is answered by posting a click, so a
 * run that shows boxes still ends. BoxSearch and findDialogOfProcess carry the process id into
 * EnumWindows and carry the window found back out.
 */
#include "engine_process.h"

#include "core/text.h"
#include "platform/win_text_win.h"

namespace tessaron::testing {
namespace {

// Input is the child's process id; found stays null when no box is visible.
struct BoxSearch {
  DWORD processId;
  HWND found = nullptr;
};

// "#32770" is the system dialog class that message boxes use; returning FALSE stops EnumWindows at
// the first match.
BOOL CALLBACK findDialogOfProcess(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<BoxSearch*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  wchar_t className[64] = {};
  GetClassNameW(window, className, 64);
  if (owner == search->processId && IsWindowVisible(window) && lstrcmpW(className, L"#32770") == 0) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

std::u16string windowText(HWND window) {
  int length = GetWindowTextLengthW(window);
  // One extra slot holds the terminator GetWindowTextW writes; the resize drops it again.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<size_t>(length));
  return fromWide(text.c_str());
}

// The message text of a standard message box is its static control 0xFFFF.
std::u16string messageBoxText(HWND box) {
  HWND text = GetDlgItem(box, 0xFFFF);
  return text ? windowText(text) : std::u16string();
}

// Answers a message box with the preferred button when it has one, else with its default
// button, as Enter would.
void answerBox(HWND box, int preferredButton) {
  // DM_GETDEFID puts DC_HASDEFID in the high word only when a default button exists; otherwise
  // IDOK is tried.
  LRESULT defaultId = SendMessageW(box, DM_GETDEFID, 0, 0);
  int id = HIWORD(defaultId) == DC_HASDEFID ? LOWORD(defaultId) : IDOK;
  HWND button = preferredButton ? GetDlgItem(box, preferredButton) : nullptr;
  if (!button) button = GetDlgItem(box, id);
  // Falls back to Cancel, then to WM_CLOSE; posting rather than sending keeps this thread from
  // blocking on the box's own message loop.
  if (!button) button = GetDlgItem(box, IDCANCEL);
  if (button) PostMessageW(button, BM_CLICK, 0, 0);
  else PostMessageW(box, WM_CLOSE, 0, 0);
}

// Reads what the pipe holds without waiting. End of file cannot be waited for: a helper
// process that Wine starts on the engine's behalf may inherit the pipe and keep it open.
void drainPipe(HANDLE pipe, std::string& into) {
  DWORD available = 0;
  // Reads at most 4096 bytes a round and stops as soon as nothing is available or a read fails.
  while (PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) && available > 0) {
    char buffer[4096];
    DWORD read = 0;
    if (!ReadFile(pipe, buffer, available < sizeof buffer ? available : sizeof buffer, &read, nullptr) ||
        read == 0) {
      return;
    }
    into.append(buffer, read);
  }
}

}  // namespace

std::u16string enginePath() {
  std::u16string self = ownModulePath();
  // "C:\t\tests.exe" gives "C:\t\TessaronSetup.exe"; with no separator, npos + 1 wraps to 0 and
  // only the file name is returned.
  return self.substr(0, self.find_last_of(u"\\/") + 1) + u"TessaronSetup.exe";
}

EngineRun runEngine(const std::u16string& exePath, const std::u16string& arguments, DWORD timeoutMs,
                    int preferredButton) {
  EngineRun run;
  // Handles made with these attributes are inheritable, so the child receives the write end.
  SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 0)) return run;
  // The read end must stay out of the child, or the child would hold both ends of its own pipe.
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = writeEnd;
  // The program path is quoted so a space in it does not split the name; arguments follow
  // unchanged.
  std::u16string commandLine = u"\"" + exePath + u"\" " + arguments;
  PROCESS_INFORMATION process = {};
  BOOL started = CreateProcessW(wide(exePath), reinterpret_cast<wchar_t*>(commandLine.data()), nullptr,
                                nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
  // The parent's copy of the write end is closed at once, so only the child and whatever it starts
  // still hold it.
  CloseHandle(writeEnd);
  if (!started) {
    CloseHandle(readEnd);
    // A failed start is reported as a timeout, with exitCode holding the Win32 error instead of a
    // process exit code.
    run.exitCode = GetLastError();
    run.timedOut = true;
    return run;
  }

  DWORD waited = 0;
  HWND lastBox = nullptr;
  int emptyRounds = 0;
  for (;;) {
    DWORD result = WaitForSingleObject(process.hProcess, 50);
    // Draining every round keeps a full pipe from blocking the child's writes to standard error.
    drainPipe(readEnd, run.standardError);
    if (result == WAIT_OBJECT_0) break;
    // Only the wait slices are counted, so time spent reading and answering boxes stretches a run
    // beyond timeoutMs.
    waited += 50;
    if (waited >= timeoutMs) {
      run.timedOut = true;
      TerminateProcess(process.hProcess, 0xDEAD);
      // Waiting after TerminateProcess makes the exit code read below the 0xDEAD just set.
      WaitForSingleObject(process.hProcess, INFINITE);
      break;
    }
    BoxSearch search{process.dwProcessId};
    EnumWindows(findDialogOfProcess, reinterpret_cast<LPARAM>(&search));
    if (search.found && search.found != lastBox) {
      std::u16string text = messageBoxText(search.found);
      // An empty text may be a box still being built: look again, but not for ever.
      if (text.empty() && ++emptyRounds < 20) continue;
      emptyRounds = 0;
      run.boxTexts.push_back(text);
      run.boxTitles.push_back(windowText(search.found));
      lastBox = search.found;
      answerBox(search.found, preferredButton);
    }
  }
  GetExitCodeProcess(process.hProcess, &run.exitCode);
  // A last drain catches what the child wrote just before it exited.
  drainPipe(readEnd, run.standardError);
  CloseHandle(readEnd);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return run;
}

std::u16string makeScratchFolder(const std::u16string& name) {
  wchar_t temp[MAX_PATH];
  // GetTempPathW ends its result with a backslash, so the names can be appended directly.
  GetTempPathW(MAX_PATH, temp);
  std::u16string folder = fromWide(temp) + u"tessaron-tests\\" + name;
  // The parent is created first because CreateDirectoryW makes only the last level; failures, such
  // as a folder that already exists, are ignored.
  CreateDirectoryW(wide(fromWide(temp) + u"tessaron-tests"), nullptr);
  CreateDirectoryW(wide(folder), nullptr);
  return folder;
}

std::vector<unsigned char> readWholeFile(const std::u16string& path) {
  std::vector<unsigned char> bytes;
  // Sharing read and write lets a file still open for writing elsewhere be read; a file that
  // cannot be opened yields an empty vector.
  HANDLE file = CreateFileW(wide(path), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  LARGE_INTEGER size;
  GetFileSizeEx(file, &size);
  bytes.resize(static_cast<size_t>(size.QuadPart));
  DWORD read = 0;
  if (!bytes.empty()) ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
  // Only the bytes one ReadFile actually returned are kept.
  bytes.resize(read);
  CloseHandle(file);
  return bytes;
}

void writeWholeFile(const std::u16string& path, const std::vector<unsigned char>& bytes) {
  // CREATE_ALWAYS truncates an existing file, so an empty vector leaves an empty file; an open
  // failure is ignored.
  HANDLE file = CreateFileW(wide(path), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  if (!bytes.empty()) WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

}  // namespace tessaron::testing
