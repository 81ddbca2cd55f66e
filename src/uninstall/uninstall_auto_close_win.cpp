/*
 * Collects the top-level windows of other processes, then applies to each the close method of the
 * first matching rule of the given pass. The window list is taken once with EnumWindows before any
 * window is acted on. Windows posted a message or whose process was ended go on a list that is
 * awaited for up to five seconds. Ask-user rules instead block on a message box per window.
 */
#include "uninstall/uninstall_auto_close_win.h"

#include <windows.h>

#include "core/format_text.h"
#include "platform/user_message_win.h"
#include "platform/win_text_win.h"
#include "run/progress_report.h"
#include "uninstall/uninstall_auto_close.h"

namespace tessaron {
namespace {

// How long the windows told to close or quit get before the removal goes on.
constexpr DWORD kClosingWaitMilliseconds = 5000;
constexpr DWORD kClosingPollMilliseconds = 50;
constexpr int kWindowTextChars = 512;

struct TopLevelWindow {
  HWND handle;
  std::u16string windowClass;
  std::u16string title;
};

BOOL CALLBACK collectWindow(HWND window, LPARAM list) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  // The process's own windows are never collected, so no rule can close the uninstaller itself.
  if (process == GetCurrentProcessId()) return TRUE;
  wchar_t text[kWindowTextChars];
  TopLevelWindow entry{window, {}, {}};
  int length = GetClassNameW(window, text, kWindowTextChars);
  // A failed call returns 0, giving empty text, which only an empty pattern or a lone "*" matches.
  entry.windowClass = fromWide(text, length > 0 ? static_cast<size_t>(length) : 0);
  length = GetWindowTextW(window, text, kWindowTextChars);
  entry.title = fromWide(text, length > 0 ? static_cast<size_t>(length) : 0);
  // list carries the vector's address, passed by topLevelWindows.
  reinterpret_cast<std::vector<TopLevelWindow>*>(list)->push_back(std::move(entry));
  return TRUE;
}

std::vector<TopLevelWindow> topLevelWindows() {
  std::vector<TopLevelWindow> windows;
  EnumWindows(collectWindow, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

void terminateOwner(HWND window) {
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, processId);
  // When the process cannot be opened nothing is done, but the caller still waits for the window.
  if (!process) return;
  TerminateProcess(process, 0);
  CloseHandle(process);
}

// Shows the question while the window exists; false when the user cancels.
bool askUntilClosed(HWND window, const AutoCloseRule& rule, const CloseProgramQuestion& question) {
  std::u16string text = formatText(question.text, {cp1252ToUtf16(rule.programName)});
  // Retry just loops: the box is shown again while the window exists, and the function returns
  // once the user has closed it.
  while (IsWindow(window)) {
    int answer = tellUser(text, question.title, MB_RETRYCANCEL | MB_ICONWARNING | MB_SETFOREGROUND, false);
    if (answer == IDCANCEL) return false;
  }
  return true;
}

void waitUntilGone(const std::vector<HWND>& windows) {
  DWORD start = GetTickCount();
  for (;;) {
    bool anyLeft = false;
    for (HWND window : windows) anyLeft = anyLeft || IsWindow(window);
    // Unsigned subtraction keeps the elapsed time right across a GetTickCount wrap-around; the
    // wait ends when no handle is a window any more or 5000 ms have passed.
    if (!anyLeft || GetTickCount() - start >= kClosingWaitMilliseconds) return;
    // Keeps the progress window responsive during up to 100 polls of 50 ms.
    pumpProgressMessages();
    Sleep(kClosingPollMilliseconds);
  }
}

}  // namespace

bool closeProgramWindows(const std::vector<AutoCloseRule>& rules, uint8_t phaseMask,
                         const CloseProgramQuestion& question, bool silent) {
  // With no rules, windows are not even enumerated.
  if (rules.empty()) return true;
  std::vector<HWND> closing;
  for (const TopLevelWindow& window : topLevelWindows()) {
    const AutoCloseRule* rule = firstMatchingRule(rules, phaseMask, window.windowClass, window.title, cp1252ToUtf16);
    if (!rule) continue;
    switch (static_cast<CloseMethod>(rule->closeMethod)) {
      case CloseMethod::PostClose:
        PostMessageW(window.handle, WM_CLOSE, 0, 0);
        closing.push_back(window.handle);
        break;
      case CloseMethod::PostQuit:
        PostMessageW(window.handle, WM_QUIT, 0, 0);
        closing.push_back(window.handle);
        break;
      case CloseMethod::AskUser:
        // In a silent run the rule is skipped and the window is left open; Cancel returns at once,
        // without waiting for windows already told to close.
        if (!silent && !askUntilClosed(window.handle, *rule, question)) return false;
        break;
      case CloseMethod::Terminate:
        terminateOwner(window.handle);
        closing.push_back(window.handle);
        break;
    }
  }
  // Only windows given PostClose, PostQuit or Terminate are waited for.
  waitUntilGone(closing);
  return true;
}

}  // namespace tessaron
