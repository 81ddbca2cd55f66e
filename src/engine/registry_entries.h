// The product's registry entries text: one entry a line, comma-separated fields. A field may
// be enclosed in double quotes (a doubled quote inside stands for one); the leading blanks
// of a field are dropped. One field creates a key; five fields are key path, value name,
// value type, data and operation; any other count is an illegal entry. Plain text work: the
// Win32 side expands path variables, opens the keys and writes what these functions decide.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaron {

// Value types an entry may carry (the system's registry type numbers).
inline constexpr uint32_t kEntryTypeText = 1;
inline constexpr uint32_t kEntryTypeExpandableText = 2;
inline constexpr uint32_t kEntryTypeBinary = 3;
inline constexpr uint32_t kEntryTypeNumber32 = 4;
inline constexpr uint32_t kEntryTypeNumber64 = 11;

struct EntryField {
  std::u16string text;
  size_t column = 0;  // where the field begins in the line, counted from 0
};

// The fields of one line; an empty line is one empty field.
std::vector<EntryField> splitRegistryEntryFields(std::u16string_view line);

// The lines of the text, split at CR, LF or CR LF, with their number counted from 0; lines
// that are empty or blank are left out.
struct EntryLine {
  std::u16string text;
  size_t number = 0;
};
std::vector<EntryLine> registryEntryLines(std::u16string_view text);

enum class EntryShape { CreateKey, Value, Illegal };
enum class EntryAction { Write, WriteIfMissing, DeleteValue, Nothing };

struct RegistryEntry {
  EntryShape shape = EntryShape::Illegal;
  std::u16string keyPath;    // trimmed
  std::u16string valueName;
  uint32_t type = 0;
  std::u16string data;       // as written; type 1 is expanded by the caller before converting
  int32_t operation = 0;
  EntryAction action = EntryAction::Nothing;
};

RegistryEntry parseRegistryEntry(std::u16string_view line);

// What operation numbers 1 and 3 (write), 6 (write when missing) and 4 and 5 (delete) do.
EntryAction entryAction(int32_t operation);

// A field read as a decimal integer the way the installer always read them: leading blanks,
// an optional sign, then digits up to the first other character; no digits read as 0.
int64_t decimalFieldValue(std::u16string_view text);

// The bytes written for `data` of `type`: texts as UTF-16LE with their closing NUL, binary as
// hexadecimal pairs with the blanks removed, numbers little-endian. Another type writes no
// bytes. Nothing for binary text with an odd digit count or a character that is not a
// hexadecimal digit: such an entry is reported as a failed value rather than written cut.
std::optional<std::vector<uint8_t>> entryDataBytes(uint32_t type, std::u16string_view data);

// What is wrong with a line, for the builder: the column (from 0) of the field at fault and
// the reason. Nothing for a line the installer carries out as meant.
struct EntryProblem {
  size_t column = 0;
  std::string message;
};
std::optional<EntryProblem> checkRegistryEntry(std::u16string_view line);

}  // namespace tessaron
