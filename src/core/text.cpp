/*
 * Converts text between code page 1252, UTF-8 and UTF-16, reads and writes the "|"-marked 8-bit
 * form, and provides case folding and replace-all helpers. The code page 1252 functions use one
 * table for bytes 0x80..0x9F and treat every other byte as its own code point. The UTF conversions
 * build code points and emit them through the two private append helpers, turning anything
 * malformed into U+FFFD. Marked text is plain ASCII or "|" plus UTF-8, so fromMarkedText can tell
 * the two forms apart by the first byte alone.
 */
#include "core/text.h"

#include <array>

namespace tessaron {
namespace {

// Code points of bytes 0x80..0x9F in code page 1252; the rest of the page is Latin-1.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr char16_t kReplacement = 0xFFFD;

bool isHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// A code point above U+FFFF becomes a surrogate pair: for U+1F600, cp - 0x10000 is 0xF600, which
// gives 0xD83D and 0xDE00.
void appendUtf16(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
  } else {
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  }
}

// Emits one to four bytes by range; the only caller passes at most 0x10FFFF, which fits the
// four-byte form.
void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

std::u16string cp1252ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (unsigned char byte : text) {
    // Only 0x80..0x9F go through the table; every other byte equals its code point.
    out.push_back(byte >= 0x80 && byte < 0xA0 ? kCp1252High[byte - 0x80] : char16_t(byte));
  }
  return out;
}

std::string utf16ToCp1252(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char16_t c : text) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    // A character outside the direct ranges is searched in the table; the first matching slot
    // gives byte 0x80 plus its index, and no match leaves "?".
    char mapped = '?';
    for (size_t i = 0; i < kCp1252High.size(); ++i) {
      if (kCp1252High[i] == c) {
        mapped = static_cast<char>(0x80 + i);
        break;
      }
    }
    out.push_back(mapped);
  }
  return out;
}

std::u16string utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      out.push_back(lead);
      ++i;
      continue;
    }
    // Length of the sequence from its lead byte; C0, C1 and F5..FF never start one.
    int extra = lead >= 0xF5 ? -1 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 ? 1 : -1;
    // A lead byte that cannot start a sequence, or a sequence that would run past the end, gives
    // one U+FFFD and consumes only the lead, so the following bytes are read again on their own.
    if (extra < 0 || i + static_cast<size_t>(extra) >= text.size()) {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    // 0x3F >> extra keeps the payload bits of the lead byte: 5 bits for a two-byte sequence, 4 for
    // three, 3 for four.
    char32_t cp = lead & (0x3F >> extra);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (next & 0x3F);
    }
    // Two-byte overlongs never get here because leads C0 and C1 are rejected above; longer ones
    // are caught now, e.g. E0 80 80 decodes to 0 and is replaced. Surrogate code points and values
    // above 0x10FFFF are rejected as well.
    bool overlong = (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000);
    if (!ok || overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    appendUtf16(out, cp);
    // Only a fully valid sequence is consumed whole; every failure above advances by one byte.
    i += extra + 1;
  }
  return out;
}

std::string utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    // A high surrogate followed by a low one is combined: D83D DE00 gives 0x10000 + (0x3D << 10) +
    // 0x200 = 0x1F600. A half without its partner becomes U+FFFD.
    if (isHighSurrogate(c) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (isHighSurrogate(c) || isLowSurrogate(c)) {
      c = kReplacement;
    }
    appendUtf8(out, c);
  }
  return out;
}

std::string toMarkedText(std::u16string_view text) {
  // A text that itself begins with the mark is marked too, or it would read back without it.
  if (!text.empty() && text.front() == u'|') return "|" + utf16ToUtf8(text);
  for (char16_t c : text) {
    // Any code unit at or above 0x80 sends the whole text to UTF-8; pure ASCII is narrowed unit by
    // unit below.
    if (c >= 0x80) return "|" + utf16ToUtf8(text);
  }
  return std::string(text.begin(), text.end());
}

std::u16string fromMarkedText(std::string_view marked, AnsiDecoder ansi) {
  // Only a leading "|" selects UTF-8, and the mark itself is dropped before decoding.
  if (!marked.empty() && marked.front() == '|') return utf8ToUtf16(marked.substr(1));
  return ansi(marked);
}

std::u16string asciiToUtf16(std::string_view ascii) {
  return std::u16string(ascii.begin(), ascii.end());
}

char16_t foldToUpper(char16_t c) {
  if (c >= u'a' && c <= u'z') return c - 32;
  // Latin-1 lower-case letters, except the division sign, sharp s and y with diaeresis.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  // The upper case of y with diaeresis lies outside Latin-1, at U+0178.
  if (c == 0xFF) return 0x178;
  return c;
}

bool equalsIgnoreCase(std::u16string_view a, std::u16string_view b) {
  // Folding never changes the length, so texts of different lengths can be rejected at once.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (foldToUpper(a[i]) != foldToUpper(b[i])) return false;
  }
  return true;
}

bool startsWithIgnoreCase(std::u16string_view text, std::u16string_view prefix) {
  return text.size() >= prefix.size() && equalsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

template <typename Str, typename View>
static Str replaceAllImpl(Str text, View from, View to) {
  // An empty `from` would match at every position without end, so the text is returned unchanged.
  if (from.empty()) return text;
  size_t pos = 0;
  while ((pos = text.find(from.data(), pos, from.size())) != Str::npos) {
    text.replace(pos, from.size(), to.data(), to.size());
    // Searching resumes after the inserted text, so a `to` that contains `from` is not replaced
    // again: replacing "a" by "aa" in "aa" gives "aaaa".
    pos += to.size();
  }
  return text;
}

std::u16string replaceAll(std::u16string text, std::u16string_view from, std::u16string_view to) {
  return replaceAllImpl(std::move(text), from, to);
}

std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
  return replaceAllImpl(std::move(text), from, to);
}

}  // namespace tessaron
