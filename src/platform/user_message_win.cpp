/*
 * Shows messages to the user and first mirrors each one on a redirected standard error. A
 * process-wide hook set through setMessageBoxPreparation runs just before every message box.
 */
#include "platform/user_message_win.h"

#include "core/text.h"
#include "platform/win_text_win.h"

namespace tessaron {
namespace {

MessageBoxPreparation g_prepareMessageBox = nullptr;

}  // namespace

void setMessageBoxPreparation(MessageBoxPreparation prepare) { g_prepareMessageBox = prepare; }

bool hasRedirectedStandardError() {
  HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
  // FILE_TYPE_UNKNOWN rules out a handle that is set but refers to no file, pipe or console.
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

void writeToStandardError(const std::u16string& text) {
  if (!hasRedirectedStandardError()) return;
  HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
  std::u16string line = text + u"\r\n";
  DWORD mode = 0;
  DWORD written = 0;
  // A console takes UTF-16 directly through WriteConsoleW. GetConsoleMode fails for files and
  // pipes, which get UTF-8 bytes instead.
  if (GetConsoleMode(handle, &mode)) {
    WriteConsoleW(handle, wide(line), static_cast<DWORD>(line.size()), &written, nullptr);
    return;
  }
  std::string utf8 = utf16ToUtf8(line);
  WriteFile(handle, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
}

int tellUser(const std::u16string& text, const std::u16string& title, UINT style, bool silent,
             int silentAnswer) {
  writeToStandardError(text);
  if (silent) return silentAnswer;
  if (g_prepareMessageBox) g_prepareMessageBox();
  // With no owner window, MB_TASKMODAL disables the calling thread's top-level windows while the
  // box is open.
  return MessageBoxW(nullptr, wide(text), wide(title), style | MB_SETFOREGROUND | MB_TASKMODAL);
}

}  // namespace tessaron
