// The registry entries text: how lines split into fields, which entries are legal, the
// bytes each value type writes, and the builder-side check of a line.
#include <gtest/gtest.h>

#include "core/text.h"
#include "engine/registry_entries.h"

namespace tessaron {
namespace {

// Keeps only the text of each field and drops its column.
std::vector<std::u16string> fieldTexts(std::u16string_view line) {
  std::vector<std::u16string> texts;
  for (const EntryField& field : splitRegistryEntryFields(line)) texts.push_back(field.text);
  return texts;
}

TEST(RegistryEntries, FieldsHonourQuotesDoubledQuotesAndLeadingBlanks) {
  struct Case {
    std::u16string line;
    std::vector<std::u16string> fields;
  };
  // Blanks before a field are dropped but blanks after it are kept. Doubled quotes inside quotes
  // give one quote, text after a closing quote is joined on, and an unclosed quote runs to the end
  // of the line.
  const Case cases[] = {
      {u"HKCU\\Software\\A", {u"HKCU\\Software\\A"}},
      {u"HKCU\\A, Name ,1, data,3", {u"HKCU\\A", u"Name ", u"1", u"data", u"3"}},
      {u"HKCU\\A,\"a, b\",1,\"say \"\"hi\"\"\",3", {u"HKCU\\A", u"a, b", u"1", u"say \"hi\"", u"3"}},
      {u"HKCU\\A,,1,,3", {u"HKCU\\A", u"", u"1", u"", u"3"}},
      {u"HKCU\\A,  \"quoted\"tail,1", {u"HKCU\\A", u"quotedtail", u"1"}},
      {u"HKCU\\A,\"never closed", {u"HKCU\\A", u"never closed"}},
  };
  for (const Case& c : cases) EXPECT_EQ(fieldTexts(c.line), c.fields) << utf16ToUtf8(c.line);
  std::vector<EntryField> fields = splitRegistryEntryFields(u"K,  name");
  // Columns count from 0 and point past the leading blanks: K is 0, the comma 1, the blanks 2 and
  // 3, so "name" starts at 4.
  EXPECT_EQ(fields[1].column, 4u);
}

TEST(RegistryEntries, LinesKeepTheirNumbersAndSkipBlankOnes) {
  std::vector<EntryLine> lines = registryEntryLines(u"a\r\n\r\n  \nb\rc");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].text, u"a");
  EXPECT_EQ(lines[1].text, u"b");
  EXPECT_EQ(lines[1].number, 3u);
  EXPECT_EQ(lines[2].number, 4u);
}

TEST(RegistryEntries, ShapesAndOperations) {
  // A line with one field creates a key; blanks are trimmed on both sides while the leading
  // backslash stays.
  RegistryEntry key = parseRegistryEntry(u"  \\HKAU\\Software\\Tessaron  ");
  EXPECT_EQ(key.shape, EntryShape::CreateKey);
  EXPECT_EQ(key.keyPath, u"\\HKAU\\Software\\Tessaron");
  // Three fields and six are both Illegal, while one field and five fields give legal shapes.
  EXPECT_EQ(parseRegistryEntry(u"HKCU\\A,Name,1").shape, EntryShape::Illegal);
  EXPECT_EQ(parseRegistryEntry(u"HKCU\\A,Name,1,x,3,extra").shape, EntryShape::Illegal);

  struct Case {
    std::u16string operation;
    EntryAction action;
  };
  // Operations 1 and 3 write, 6 writes only when the value is missing, and 4 and 5 delete. 2, 0
  // and non-numeric text still give a Value entry that does nothing.
  const Case cases[] = {{u"1", EntryAction::Write},          {u"3", EntryAction::Write},
                        {u"6", EntryAction::WriteIfMissing}, {u"4", EntryAction::DeleteValue},
                        {u"5", EntryAction::DeleteValue},    {u"2", EntryAction::Nothing},
                        {u"0", EntryAction::Nothing},        {u"x", EntryAction::Nothing}};
  for (const Case& c : cases) {
    RegistryEntry entry = parseRegistryEntry(u"HKLM\\Software\\A,Name,4,12," + c.operation);
    EXPECT_EQ(entry.shape, EntryShape::Value);
    EXPECT_EQ(entry.action, c.action) << utf16ToUtf8(c.operation);
  }
  // Blanks before the name, type and data are dropped.
  RegistryEntry value = parseRegistryEntry(u"HKLM\\Software\\A, Count, 11, -5, 3");
  EXPECT_EQ(value.valueName, u"Count");
  EXPECT_EQ(value.type, 11u);
  EXPECT_EQ(value.data, u"-5");
}

TEST(RegistryEntries, DataBytesByType) {
  using Bytes = std::vector<uint8_t>;
  struct Case {
    uint32_t type;
    std::u16string data;
    std::optional<Bytes> bytes;
  };
  // Types 1 and 2 give UTF-16LE with a two-byte terminator, and 3 gives hex pairs, with blanks
  // allowed between them. 4 and 11 give little-endian 32-bit and 64-bit integers, and type 7 gives
  // no bytes rather than a failure.
  const Case cases[] = {
      {1, u"A\u00dc", Bytes{'A', 0, 0xDC, 0, 0, 0}},
      {2, u"%PATH%", Bytes{'%', 0, 'P', 0, 'A', 0, 'T', 0, 'H', 0, '%', 0, 0, 0}},
      {3, u"01 ff  Ab", Bytes{0x01, 0xFF, 0xAB}},
      {3, u"", Bytes{}},
      {3, u"abc", std::nullopt},      // an odd count of digits
      {3, u"0g", std::nullopt},       // not a hexadecimal digit
      {4, u"305419896", Bytes{0x78, 0x56, 0x34, 0x12}},
      {4, u"-1", Bytes{0xFF, 0xFF, 0xFF, 0xFF}},
      {4, u"12abc", Bytes{12, 0, 0, 0}},  // read up to the first other character, as ever
      {11, u"4294967296", Bytes{0, 0, 0, 0, 1, 0, 0, 0}},
      {7, u"ignored", Bytes{}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(entryDataBytes(c.type, c.data), c.bytes) << c.type << " " << utf16ToUtf8(c.data);
  }
}

TEST(RegistryEntries, BuilderCheckNamesTheFieldAtFault) {
  struct Case {
    std::u16string line;
    std::optional<size_t> column;  // nothing: the line is fine
    std::string messageStart;
  };
  // Columns point at the field at fault, counting from 0. In "HKCU\Software\A,Name,9,x,3" the key
  // is 15 characters, so the type sits at 21, the data at 23 and the operation at 25; key errors
  // point at 0. Type 11 accepts the signed 64-bit minimum, and only the start of each message is
  // compared.
  const Case cases[] = {
      {u"HKCU\\Software\\A", std::nullopt, ""},
      {u"\\HKAU\\Software\\A,Name,1,%InstallDir%,3", std::nullopt, ""},
      {u"HKLM\\Software\\A,Bytes,3,00 ff,1", std::nullopt, ""},
      {u"HKLM\\Software\\A,Old,3,zz,4", std::nullopt, ""},  // a deleted value's data is never read
      {u"HKLM\\Software\\A,Big,11,-9223372036854775808,6", std::nullopt, ""},
      {u"HKCU\\Software\\A,Name,1", 0, "an entry has 1 field"},
      {u"HKXX\\Software\\A", 0, "the key \"HKXX\\Software\\A\" does not begin with a known root"},
      {u"HKCU", 0, "the key names a root"},
      {u"HKCU\\Software\\A,Name,9,x,3", 21, "unknown value type \"9\""},
      {u"HKCU\\Software\\A,Name,1,x,7", 25, "unknown operation \"7\""},
      {u"HKCU\\Software\\A,Name,3,abc,1", 23, "binary data needs pairs of hexadecimal digits"},
      {u"HKCU\\Software\\A,Name,4,12abc,1", 23, "a number value needs a decimal integer"},
      {u"HKCU\\Software\\A,Name,4,4294967296,1", 23, "the number does not fit in 32 bits"},
      {u"HKCU\\Software\\A,Name,4,-2147483649,1", 23, "the number does not fit in 32 bits"},
  };
  for (const Case& c : cases) {
    std::optional<EntryProblem> problem = checkRegistryEntry(c.line);
    ASSERT_EQ(problem.has_value(), c.column.has_value()) << utf16ToUtf8(c.line);
    if (!problem) continue;
    EXPECT_EQ(problem->column, *c.column) << utf16ToUtf8(c.line);
    EXPECT_EQ(problem->message.substr(0, c.messageStart.size()), c.messageStart) << problem->message;
  }
}

}  // namespace
}  // namespace tessaron
