// Bridges between the portable UTF-16 text (std::u16string) and Win32's wchar_t, and the
// conversions that depend on the system's ANSI code page.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace tessaron {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Win32 wide text is UTF-16");

inline const wchar_t* wide(const std::u16string& text) {
  return reinterpret_cast<const wchar_t*>(text.c_str());
}
inline std::u16string fromWide(const wchar_t* text) {
  return text ? std::u16string(reinterpret_cast<const char16_t*>(text)) : std::u16string();
}
inline std::u16string fromWide(const wchar_t* text, size_t length) {
  return std::u16string(reinterpret_cast<const char16_t*>(text), length);
}

// Wide text to the ANSI code page; "?" for characters it cannot hold.
std::string utf16ToAnsi(std::u16string_view text);
std::u16string ansiToUtf16(std::string_view text);

// The system's text for an error number, without its trailing line break.
std::u16string systemErrorText(DWORD error);

// The own module's full path.
std::u16string ownModulePath();

}  // namespace tessaron
