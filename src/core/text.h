// Text in the engine: 8-bit text is std::string (code page 1252, the ANSI code page, UTF-8
// or marked text, as the context says), wide text is UTF-16 in std::u16string on every
// platform, so that portable code and its native tests see exactly what Win32 sees.
#pragma once

#include <string>
#include <string_view>

namespace tessaron {

// Converts code page 1252 to UTF-16. Every byte maps to one character; the five bytes that
// code page 1252 leaves undefined (0x81 0x8D 0x8F 0x90 0x9D) map to the same code point,
// as Windows does.
std::u16string cp1252ToUtf16(std::string_view text);

// Converts UTF-16 to code page 1252; a character without a code page 1252 byte (and each
// half of a surrogate pair) becomes "?".
std::string utf16ToCp1252(std::u16string_view text);

// UTF-8 to UTF-16; malformed sequences become U+FFFD.
std::u16string utf8ToUtf16(std::string_view text);

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string utf16ToUtf8(std::u16string_view text);

// Marked text, the 8-bit form of paths and names in stored data: 7-bit ASCII as it is,
// anything else (and text that itself begins with "|") as "|" followed by UTF-8.
std::string toMarkedText(std::u16string_view text);

// Reads marked text: after a leading "|" UTF-8, otherwise 8-bit text in the given code page
// (the engine passes its ANSI decoder; portable code uses code page 1252).
using AnsiDecoder = std::u16string (*)(std::string_view);
std::u16string fromMarkedText(std::string_view marked, AnsiDecoder ansi = cp1252ToUtf16);

// Widens 7-bit ASCII (for literals and other text known to be ASCII).
std::u16string asciiToUtf16(std::string_view ascii);

// Case-insensitive comparison of the kind the engine uses for switches and names: ASCII
// and Latin-1 letters fold to upper case, everything else compares by code unit.
bool equalsIgnoreCase(std::u16string_view a, std::u16string_view b);
bool startsWithIgnoreCase(std::u16string_view text, std::u16string_view prefix);
char16_t foldToUpper(char16_t c);

// Replaces every occurrence of `from` (non-empty) by `to`, scanning left to right; replaced
// text is not searched again.
std::u16string replaceAll(std::u16string text, std::u16string_view from, std::u16string_view to);
std::string replaceAll(std::string text, std::string_view from, std::string_view to);

}  // namespace tessaron
