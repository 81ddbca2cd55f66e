/*
 * Converts between UTF-16 and the ANSI code page with the usual two-pass Windows pattern: measure
 * first, then convert. Also turns error numbers into the system's text and reads the process's own
 * executable path.
 */
#include "platform/win_text_win.h"

#include <vector>

namespace tessaron {

std::string utf16ToAnsi(std::u16string_view text) {
  if (text.empty()) return {};
  const wchar_t* source = reinterpret_cast<const wchar_t*>(text.data());
  // The first pass only measures; a result of zero, which is a failure, gives an empty string.
  int length = WideCharToMultiByte(CP_ACP, 0, source, static_cast<int>(text.size()), nullptr, 0, "?", nullptr);
  std::string out(static_cast<size_t>(length > 0 ? length : 0), '\0');
  if (length > 0) {
    WideCharToMultiByte(CP_ACP, 0, source, static_cast<int>(text.size()), out.data(), length, "?", nullptr);
  }
  return out;
}

std::u16string ansiToUtf16(std::string_view text) {
  if (text.empty()) return {};
  int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::u16string out(static_cast<size_t>(length > 0 ? length : 0), u'\0');
  if (length > 0) {
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                        reinterpret_cast<wchar_t*>(out.data()), length);
  }
  return out;
}

std::u16string systemErrorText(DWORD error) {
  wchar_t* buffer = nullptr;
  DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  // The system text usually ends in a line break, which the loop below strips: "Access is
  // denied.\r\n" becomes "Access is denied.".
  std::u16string text = length ? fromWide(buffer, length) : std::u16string();
  if (buffer) LocalFree(buffer);
  while (!text.empty() && (text.back() == u'\n' || text.back() == u'\r' || text.back() == u' ')) {
    text.pop_back();
  }
  return text;
}

std::u16string ownModulePath() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    // A length equal to the buffer size means the path was cut off, so the buffer doubles (260,
    // 520, 1040, and so on) and the call is repeated.
    DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    if (length < buffer.size()) return fromWide(buffer.data(), length);
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace tessaron
