/*
 * Converts between registry value bytes and the engine's texts and numbers without calling
 * Windows. Readers check isUsableRegistryValue and decode UTF-16LE through utf16FromBytes and
 * textOfValue. They parse numbers from trimmed ASCII with parseDecimal or strtod. Writers build
 * little-endian byte vectors, and texts end in a two-byte NUL. formatRegistryDouble relies on
 * parseDouble to pick the shortest text that reads back as the same double.
 */
#include "platform/registry_value.h"

#include <cmath>
#include <limits>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "core/format_text.h"
#include "core/text.h"

namespace tessaron {
namespace {

bool isTextType(uint32_t type) { return type == kRegTypeSz || type == kRegTypeExpandSz; }

std::u16string utf16FromBytes(const std::vector<uint8_t>& data) {
  // Integer division drops an odd final byte: 5 bytes give 2 characters.
  std::u16string text(data.size() / 2, u'\0');
  for (size_t i = 0; i < text.size(); ++i) {
    // Low byte first: the bytes 0x41, 0x00 give u'A'.
    text[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  }
  return text;
}

std::u16string textOfValue(const RegistryValue& value, bool keepTrailingNul, size_t limit) {
  std::u16string text = utf16FromBytes(value.data);
  // Removes at most one NUL, and only for REG_SZ and REG_EXPAND_SZ. The limit is applied
  // afterwards, so it counts characters without that NUL.
  if (isTextType(value.type) && !keepTrailingNul && !text.empty() && text.back() == u'\0') text.pop_back();
  if (text.size() > limit) text.resize(limit);
  return text;
}

uint64_t littleEndian(const std::vector<uint8_t>& data) {
  uint64_t number = 0;
  // Walks from the last byte down, so data[0] ends up lowest: 01 02 00 00 gives 0x0201 = 513. A
  // 4-byte DWORD therefore stays below 2^32 and reads as unsigned.
  for (size_t i = data.size(); i-- > 0;) number = (number << 8) | data[i];
  return number;
}

std::string trimmedAscii(std::u16string_view text) {
  size_t first = text.find_first_not_of(u" \t");
  // All-blank text gives an empty string, which both parsers reject.
  if (first == std::u16string_view::npos) return {};
  size_t last = text.find_last_not_of(u" \t");
  std::string ascii;
  for (char16_t c : text.substr(first, last - first + 1)) {
    // Any character above 0x7F empties the whole result, so the text parses as nothing rather than
    // being stripped.
    if (c > 0x7F) return {};
    ascii.push_back(static_cast<char>(c));
  }
  return ascii;
}

std::optional<int64_t> parseDecimal(const std::string& text) {
  size_t pos = 0;
  bool negative = false;
  // Allows at most one sign. "-" alone leaves pos at the end and is rejected.
  if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) negative = text[pos++] == '-';
  if (pos == text.size()) return std::nullopt;
  uint64_t magnitude = 0;
  for (; pos < text.size(); ++pos) {
    if (text[pos] < '0' || text[pos] > '9') return std::nullopt;
    uint64_t digit = static_cast<uint64_t>(text[pos] - '0');
    // Tests before multiplying so the uint64_t never wraps; a digit is taken only if
    // magnitude*10+digit still fits.
    if (magnitude > (std::numeric_limits<uint64_t>::max() - digit) / 10) return std::nullopt;
    magnitude = magnitude * 10 + digit;
  }
  // The negative side allows one more: "-9223372036854775808" is accepted, while
  // "9223372036854775808" gives nothing.
  uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
  if (magnitude > limit) return std::nullopt;
  // Negates in unsigned arithmetic, so 2^63 never has to fit in int64_t before the cast.
  return negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
}

// strtod and snprintf rather than streams: the engine never changes the C locale, so "."
// is the decimal point, and the streams' locale machinery would double the engine's size.
std::optional<double> parseDouble(const std::string& text) {
  if (text.empty()) return std::nullopt;
  const char* start = text.c_str();
  char* end = nullptr;
  errno = 0;
  double number = std::strtod(start, &end);
  // Rejects text with no number, trailing characters, out-of-range results, and inf or nan.
  // Leading blanks are already gone through trimmedAscii.
  if (end == start || *end != '\0' || errno == ERANGE || !std::isfinite(number)) return std::nullopt;
  return number;
}

}  // namespace

bool isUsableRegistryValue(const RegistryValue& value) {
  switch (value.type) {
    case kRegTypeSz:
    case kRegTypeExpandSz:
    case kRegTypeBinary:
    case kRegTypeMultiSz:
      return true;
    case kRegTypeDword:
      return value.data.size() == 4;
    case kRegTypeQword:
      return value.data.size() == 8;
    default:
      return false;
  }
}

std::optional<std::u16string> registryValueWideText(const RegistryValue& value, bool keepTrailingNul,
                                                    size_t limit) {
  // Number types are refused so they never read as text. REG_BINARY and REG_MULTI_SZ pass and are
  // taken as UTF-16LE.
  if (!isUsableRegistryValue(value) || value.type == kRegTypeDword || value.type == kRegTypeQword) {
    return std::nullopt;
  }
  return textOfValue(value, keepTrailingNul, limit);
}

std::optional<std::string> registryValueAnsiText(const RegistryValue& value, bool keepTrailingNul,
                                                 size_t limit, AnsiTextEncoder toAnsi) {
  if (value.type == kRegTypeBinary) {
    // For REG_BINARY the limit counts bytes, not characters, and the bytes bypass toAnsi.
    size_t size = value.data.size() < limit ? value.data.size() : limit;
    return std::string(value.data.begin(), value.data.begin() + static_cast<long>(size));
  }
  std::optional<std::u16string> text = registryValueWideText(value, keepTrailingNul, limit);
  if (!text) return std::nullopt;
  return toAnsi(*text);
}

std::optional<int64_t> registryValueInteger(const RegistryValue& value) {
  if (!isUsableRegistryValue(value)) return std::nullopt;
  // A DWORD stays unsigned: FF FF FF FF reads as 4294967295.
  if (value.type == kRegTypeDword) return static_cast<int64_t>(littleEndian(value.data));
  if (value.type == kRegTypeQword) return static_cast<int64_t>(littleEndian(value.data));
  if (!isTextType(value.type)) return std::nullopt;
  // The text " 42 " gives 42, while "4.5", "0x10" or "" give nothing. The limit is the byte count,
  // so it never cuts the text.
  return parseDecimal(trimmedAscii(textOfValue(value, false, value.data.size())));
}

std::optional<double> registryValueDouble(const RegistryValue& value) {
  // Number types go through the integer reader, so the 4- and 8-byte size checks still apply.
  if (value.type == kRegTypeDword || value.type == kRegTypeQword) {
    std::optional<int64_t> number = registryValueInteger(value);
    if (!number) return std::nullopt;
    return static_cast<double>(*number);
  }
  if (!isTextType(value.type)) return std::nullopt;
  return parseDouble(trimmedAscii(textOfValue(value, false, value.data.size())));
}

std::optional<std::vector<std::u16string>> registryValueStrings(const RegistryValue& value) {
  // A single text is always a list of one, even an empty REG_SZ, which gives one empty string.
  if (isTextType(value.type)) return std::vector<std::u16string>{textOfValue(value, false, value.data.size())};
  if (value.type != kRegTypeMultiSz) return std::nullopt;
  std::u16string text = utf16FromBytes(value.data);
  std::vector<std::u16string> strings;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(u'\0', start);
    if (end == std::u16string::npos) end = text.size();
    // The first empty string ends the list: "a\0\0b\0" yields only "a".
    if (end == start) break;
    strings.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return strings;
}

std::vector<uint8_t> registryWideTextData(std::u16string_view text) {
  std::vector<uint8_t> data;
  // Room for every character plus the closing NUL, two bytes each.
  data.reserve((text.size() + 1) * 2);
  for (char16_t c : text) {
    data.push_back(static_cast<uint8_t>(c & 0xFF));
    data.push_back(static_cast<uint8_t>(c >> 8));
  }
  data.push_back(0);
  data.push_back(0);
  return data;
}

std::vector<uint8_t> registryMultiStringData(const std::vector<std::u16string>& strings, bool quoteEach) {
  std::u16string joined;
  for (const std::u16string& s : strings) {
    // With quoteEach every string is wrapped in double quotes before its NUL. The NUL added by
    // registryWideTextData then doubles the last one, so {"a","b"} becomes a\0b\0\0, and an empty
    // list becomes a single NUL.
    if (quoteEach) joined.push_back(u'"');
    joined.append(s);
    if (quoteEach) joined.push_back(u'"');
    joined.push_back(u'\0');
  }
  return registryWideTextData(joined);
}

std::vector<uint8_t> registryDwordData(uint32_t value) {
  return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
          static_cast<uint8_t>(value >> 24)};
}

std::vector<uint8_t> registryQwordData(uint64_t value) {
  std::vector<uint8_t> data(8);
  for (size_t i = 0; i < 8; ++i) data[i] = static_cast<uint8_t>(value >> (8 * i));
  return data;
}

std::u16string formatRegistryDouble(double value) {
  std::string text;
  // Tries precisions 1 to 17 until the text parses back to the same double. 0.1 stops at precision
  // 1 as "0.1", and 17 significant digits are enough for any IEEE double.
  for (int precision = 1; precision <= 17; ++precision) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*g", precision, value);
    text = buffer;
    // inf and nan stop at precision 1, because parseDouble rejects them and the comparison could
    // never succeed.
    if (!std::isfinite(value) || parseDouble(text) == value) break;
  }
  return asciiToUtf16(text);
}

std::u16string requiredRegistryValueText(std::u16string_view programName, std::u16string_view keyPathText,
                                         std::u16string_view valueName) {
  // The three %s take programName, keyPathText and valueName in order. Key path text from
  // registryKeyPathText ends in a backslash, so the value name follows it directly.
  return formatText(
      u"The following registry key is required by %s, but is invalid or does not exist:\n\n%s%s\n\n"
      u"If you have tried moving this program to a different computer by copying files, this will not "
      u"work.  This program must be reinstalled.",
      {programName, keyPathText, valueName});
}

}  // namespace tessaron
