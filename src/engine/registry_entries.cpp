/*
 * Turns the product's registry entries text into lines, fields and typed entries for the
 * installer, and checks the same text for the builder. registryEntryLines gives the non-blank
 * lines with their numbers, splitRegistryEntryFields cuts each line into fields,
 * parseRegistryEntry takes the field count as the entry's shape and reads its numbers through
 * decimalFieldValue, and entryDataBytes makes the bytes to store. checkRegistryEntry uses the same
 * splitting and the same binary conversion but reads numbers strictly, so a line that would be
 * read loosely is refused. No state is kept between calls.
 */
#include "engine/registry_entries.h"

#include <limits>

#include "core/text.h"
#include "platform/registry_path.h"

namespace tessaron {
namespace {

bool isBlankChar(char16_t c) { return c == u' ' || c == u'\t'; }

// Only spaces and tabs count as blanks, at both ends; a text of blanks alone gives an empty
// string, which registryEntryLines uses to drop blank lines.
std::u16string trimmed(std::u16string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && isBlankChar(text[begin])) ++begin;
  while (end > begin && isBlankChar(text[end - 1])) --end;
  return std::u16string(text.substr(begin, end - begin));
}

// Gives -1 for anything but 0-9, a-f or A-F, which entryDataBytes takes as a bad binary digit.
int hexDigitValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Writes the low `size` bytes of value, lowest first; a negative number cast to uint64_t keeps its
// two's complement, so -1 with size 4 gives FF FF FF FF.
void appendLittleEndian(std::vector<uint8_t>& bytes, uint64_t value, int size) {
  for (int i = 0; i < size; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A whole field of digits with an optional sign, for the builder's stricter check.
bool isWholeDecimal(std::u16string_view text) {
  std::u16string t = trimmed(text);
  // Skips one sign, then needs at least one digit and nothing but digits after trimming: "+7"
  // passes, while "-", "" and "7x" fail, although decimalFieldValue reads "7x" as 7.
  size_t i = (!t.empty() && (t[0] == u'-' || t[0] == u'+')) ? 1 : 0;
  if (i == t.size()) return false;
  for (; i < t.size(); ++i) {
    if (t[i] < u'0' || t[i] > u'9') return false;
  }
  return true;
}

}  // namespace

// Leading blanks of each field are skipped and the column is recorded after them, while trailing
// blanks stay in the text. A line with n commas always gives n + 1 fields, so an empty line is one
// empty field.
std::vector<EntryField> splitRegistryEntryFields(std::u16string_view line) {
  std::vector<EntryField> fields;
  size_t i = 0;
  while (true) {
    while (i < line.size() && isBlankChar(line[i])) ++i;
    EntryField field;
    field.column = i;
    // A quoted field: "a""b" reads as a"b, and a quote left unclosed runs the field to the end of
    // the line.
    if (i < line.size() && line[i] == u'"') {
      ++i;
      while (i < line.size()) {
        if (line[i] == u'"') {
          if (i + 1 < line.size() && line[i + 1] == u'"') {
            field.text.push_back(u'"');
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        field.text.push_back(line[i++]);
      }
      // Anything between the closing quote and the next comma belongs to the field.
      while (i < line.size() && line[i] != u',') field.text.push_back(line[i++]);
    } else {
      while (i < line.size() && line[i] != u',') field.text.push_back(line[i++]);
    }
    fields.push_back(std::move(field));
    // The end test comes after the push, so a trailing comma yields a final empty field: "k," is
    // two fields.
    if (i >= line.size()) break;
    ++i;  // the comma
  }
  return fields;
}

std::vector<EntryLine> registryEntryLines(std::u16string_view text) {
  std::vector<EntryLine> lines;
  size_t number = 0;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != u'\r' && text[i] != u'\n') continue;
    std::u16string_view line = text.substr(start, i - start);
    if (!trimmed(line).empty()) lines.push_back({std::u16string(line), number});
    ++number;
    // Steps over the LF of a CR LF pair so the pair ends one line, not two.
    if (i + 1 < text.size() && text[i] == u'\r' && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  return lines;
}

// Any other number, 0 and 2 among them, gives Nothing, which carryOut skips and checkRegistryEntry
// reports.
EntryAction entryAction(int32_t operation) {
  switch (operation) {
    case 1:
    case 3: return EntryAction::Write;
    case 6: return EntryAction::WriteIfMissing;
    case 4:
    case 5: return EntryAction::DeleteValue;
    default: return EntryAction::Nothing;
  }
}

int64_t decimalFieldValue(std::u16string_view text) {
  size_t i = 0;
  while (i < text.size() && isBlankChar(text[i])) ++i;
  bool negative = false;
  // Only one sign is read; "--5" gives 0 because the digit loop stops at the second sign.
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  uint64_t value = 0;
  // Digits end at the first other character, and no digits read give 0: "12abc" is 12, "abc" is 0.
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) value = value * 10 + (text[i] - u'0');
  // Wrapping in unsigned arithmetic: an overlong number gives its low bits, never overflow.
  return static_cast<int64_t>(negative ? ~value + 1 : value);
}

RegistryEntry parseRegistryEntry(std::u16string_view line) {
  std::vector<EntryField> fields = splitRegistryEntryFields(line);
  RegistryEntry entry;
  // Only counts 1 and 5 set a shape; any other count leaves the default Illegal with empty fields.
  // Only the key is trimmed; the value name and data keep their trailing blanks.
  if (fields.size() == 1) {
    entry.shape = EntryShape::CreateKey;
    entry.keyPath = trimmed(fields[0].text);
  } else if (fields.size() == 5) {
    entry.shape = EntryShape::Value;
    entry.keyPath = trimmed(fields[0].text);
    entry.valueName = fields[1].text;
    // Type and operation are read leniently, so "4 " or "4x" both give 4; checkRegistryEntry is
    // where such text is refused.
    entry.type = static_cast<uint32_t>(decimalFieldValue(fields[2].text));
    entry.data = fields[3].text;
    entry.operation = static_cast<int32_t>(decimalFieldValue(fields[4].text));
    entry.action = entryAction(entry.operation);
  }
  return entry;
}

std::optional<std::vector<uint8_t>> entryDataBytes(uint32_t type, std::u16string_view data) {
  std::vector<uint8_t> bytes;
  switch (type) {
    // Each UTF-16 unit becomes two little-endian bytes, followed by a two-byte NUL: "ab" gives 61
    // 00 62 00 00 00.
    case kEntryTypeText:
    case kEntryTypeExpandableText:
      for (char16_t c : data) appendLittleEndian(bytes, c, 2);
      appendLittleEndian(bytes, 0, 2);
      return bytes;
    case kEntryTypeBinary: {
      // Blanks are dropped before pairing, so "0A ff" gives the bytes 0A FF; an empty field gives
      // no bytes rather than a failure.
      std::u16string digits;
      for (char16_t c : data) {
        if (!isBlankChar(c)) digits.push_back(c);
      }
      // An odd digit count, or any pair with a non-hex digit, gives nothing rather than bytes cut
      // short.
      if (digits.size() % 2 != 0) return std::nullopt;
      for (size_t i = 0; i < digits.size(); i += 2) {
        int high = hexDigitValue(digits[i]);
        int low = hexDigitValue(digits[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes.push_back(static_cast<uint8_t>(high * 16 + low));
      }
      return bytes;
    }
    case kEntryTypeNumber32:
      // The value is read leniently and cut to its low four bytes: 4294967296 is stored as 00 00
      // 00 00.
      appendLittleEndian(bytes, static_cast<uint64_t>(decimalFieldValue(data)), 4);
      return bytes;
    case kEntryTypeNumber64:
      appendLittleEndian(bytes, static_cast<uint64_t>(decimalFieldValue(data)), 8);
      return bytes;
    // An unknown type gives an empty byte vector, not nullopt, so it is not reported as a failed
    // value.
    default: return bytes;
  }
}

std::optional<EntryProblem> checkRegistryEntry(std::u16string_view line) {
  std::vector<EntryField> fields = splitRegistryEntryFields(line);
  // Checks run in a fixed order and only the first fault is reported: field count, key, operation,
  // type, then data.
  if (fields.size() != 1 && fields.size() != 5) {
    return EntryProblem{0, "an entry has 1 field (a key) or 5 fields (key, value name, type, data, operation), not " +
                               std::to_string(fields.size())};
  }
  std::u16string key = trimmed(fields[0].text);
  std::optional<RegistryPath> path = parseRegistryPath(key);
  if (!path) {
    return EntryProblem{fields[0].column, "the key \"" + utf16ToUtf8(key) +
                                              "\" does not begin with a known root such as HKLM\\ or \\HKAU\\"};
  }
  // A bare root such as "HKLM\" parses but leaves an empty sub path.
  if (path->subPath.empty()) return EntryProblem{fields[0].column, "the key names a root, not a key below it"};
  if (fields.size() == 1) return std::nullopt;

  const EntryField& typeField = fields[2];
  const EntryField& dataField = fields[3];
  const EntryField& operationField = fields[4];
  // The whole-decimal test comes first, so an operation such as "1x", which the installer would
  // read as 1, is still refused.
  if (!isWholeDecimal(operationField.text) || entryAction(static_cast<int32_t>(decimalFieldValue(operationField.text))) ==
                                                  EntryAction::Nothing) {
    return EntryProblem{operationField.column, "unknown operation \"" + utf16ToUtf8(operationField.text) +
                                                   "\"; expected 1 or 3 (write), 6 (write when missing), 4 or 5 (delete)"};
  }
  // Text that is not a whole number becomes -1, which matches no type and falls into the report
  // below.
  int64_t type = isWholeDecimal(typeField.text) ? decimalFieldValue(typeField.text) : -1;
  if (type != kEntryTypeText && type != kEntryTypeExpandableText && type != kEntryTypeBinary &&
      type != kEntryTypeNumber32 && type != kEntryTypeNumber64) {
    return EntryProblem{typeField.column, "unknown value type \"" + utf16ToUtf8(typeField.text) +
                                              "\"; expected 1 (text), 2 (expandable text), 3 (binary), "
                                              "4 (32-bit number) or 11 (64-bit number)"};
  }
  if (entryAction(static_cast<int32_t>(decimalFieldValue(operationField.text))) == EntryAction::DeleteValue) {
    return std::nullopt;  // a deleted value's data is never read
  }
  // Uses the same conversion as the installer, so the builder accepts exactly the binary data the
  // installer would write.
  if (type == kEntryTypeBinary && !entryDataBytes(kEntryTypeBinary, dataField.text)) {
    return EntryProblem{dataField.column, "binary data needs pairs of hexadecimal digits, not \"" +
                                              utf16ToUtf8(dataField.text) + "\""};
  }
  if (type == kEntryTypeNumber32 || type == kEntryTypeNumber64) {
    if (!isWholeDecimal(dataField.text)) {
      return EntryProblem{dataField.column, "a number value needs a decimal integer, not \"" +
                                                utf16ToUtf8(dataField.text) + "\""};
    }
    std::u16string digits = trimmed(dataField.text);
    // digits is never empty here, because isWholeDecimal needs at least one digit.
    bool negative = digits[0] == u'-';
    std::u16string magnitude = (digits[0] == u'-' || digits[0] == u'+') ? digits.substr(1) : digits;
    while (magnitude.size() > 1 && magnitude[0] == u'0') magnitude.erase(0, 1);
    // With leading zeros removed, more than 19 digits always exceeds 64 bits. Up to 19 digits fit
    // in uint64_t without wrapping, so the loop below is exact.
    bool tooLong = magnitude.size() > 19;
    uint64_t value = 0;
    for (char16_t c : magnitude) value = value * 10 + (c - u'0');
    // A 32-bit value takes -2147483648 to 4294967295, covering both signed and unsigned forms,
    // while a 64-bit value takes only the int64_t range. For example, "-2147483649" gives
    // 2147483649, which is above 0x80000000, so it is refused.
    bool outOfRange = type == kEntryTypeNumber32
                          ? (tooLong || (negative ? value > 0x80000000ull : value > 0xFFFFFFFFull))
                          : (tooLong || (negative ? value > (1ull << 63) : value > uint64_t(std::numeric_limits<int64_t>::max())));
    if (outOfRange) {
      return EntryProblem{dataField.column, std::string("the number does not fit in ") +
                                                (type == kEntryTypeNumber32 ? "32" : "64") + " bits"};
    }
  }
  return std::nullopt;
}

}  // namespace tessaron
