/*
 * Checks how a registry value, a type code with its raw bytes, is judged usable and read back as
 * wide text, ANSI text, an integer, a double or a list of strings. The test data comes from the
 * same builders (registryWideTextData, registryDwordData, registryMultiStringData), so each check
 * is a round trip through one encoding. It also fixes the exact wording of the message shown when
 * a required value is missing.
 */
#include <gtest/gtest.h>

#include "core/text.h"
#include "platform/registry_options.h"
#include "platform/registry_value.h"

namespace tessaron {
namespace {

// The NUL tests below rely on registryWideTextData storing a terminating NUL: reading the
// 20-character path with the keep flag returns 21 units.
RegistryValue textValue(std::u16string_view text, uint32_t type = kRegTypeSz) {
  return {type, registryWideTextData(text)};
}

// DWORD and QWORD are usable only at exactly 4 and 8 bytes, while the text and binary types pass
// at each length shown; the type 6 row shows an unlisted type refused at any size.
TEST(RegistryValue, NumbersMustHaveTheirExactSize) {
  struct Case {
    uint32_t type;
    size_t size;
    bool usable;
  };
  const Case cases[] = {
      {kRegTypeDword, 4, true}, {kRegTypeDword, 3, false}, {kRegTypeDword, 8, false},
      {kRegTypeQword, 8, true}, {kRegTypeQword, 4, false}, {kRegTypeSz, 0, true},
      {kRegTypeBinary, 5, true}, {kRegTypeMultiSz, 2, true}, {6 /* REG_LINK */, 4, false},
  };
  for (const Case& c : cases) {
    RegistryValue value{c.type, std::vector<uint8_t>(c.size, 1)};
    EXPECT_EQ(isUsableRegistryValue(value), c.usable) << c.type << "/" << c.size;
    // An unusable DWORD must also give no integer, so integer reading never reads a short or
    // over-long number.
    if (c.type == kRegTypeDword && !c.usable) {
      EXPECT_FALSE(registryValueInteger(value));
    }
  }
}

// With keep false, one trailing NUL is dropped. The limit counts UTF-16 units, so a limit of 2
// returns "C:".
TEST(RegistryValue, TextLosesOneTrailingNulUnlessKept) {
  RegistryValue value = textValue(u"C:\\Program Files\\App");
  EXPECT_EQ(registryValueWideText(value, false, kRegTextReadLimit), u"C:\\Program Files\\App");
  EXPECT_EQ(registryValueWideText(value, true, kRegTextReadLimit), std::u16string(u"C:\\Program Files\\App\0", 21));
  EXPECT_EQ(registryValueWideText(textValue(u"%SystemRoot%", kRegTypeExpandSz), false, 100), u"%SystemRoot%");
  // A value stored without its NUL loses nothing; a long one is cut at the limit.
  RegistryValue unterminated{kRegTypeSz, {'a', 0, 'b', 0}};
  EXPECT_EQ(registryValueWideText(unterminated, false, 100), u"ab");
  EXPECT_EQ(registryValueWideText(value, false, 2), u"C:");
  // Numbers are not texts.
  EXPECT_FALSE(registryValueWideText({kRegTypeDword, registryDwordData(7)}, false, 100));
}

// The converter is passed in, so ANSI reading works with any encoding; cp1252 maps é to 0xE9 and 中
// to "?". Binary values bypass the converter, and their limit counts bytes, so 2 keeps 0x01 0xFF.
TEST(RegistryValue, AnsiTextConvertsTextsAndKeepsBinaryBytes) {
  auto toAnsi = [](std::u16string_view text) { return utf16ToCp1252(text); };
  EXPECT_EQ(registryValueAnsiText(textValue(u"Caf\u00E9 \u4E2D"), false, 100, toAnsi), "Caf\xE9 ?");
  RegistryValue binary{kRegTypeBinary, {0x01, 0xFF, 0x00, 0x41}};
  EXPECT_EQ(registryValueAnsiText(binary, false, 100, toAnsi), std::string("\x01\xFF\x00\x41", 4));
  EXPECT_EQ(registryValueAnsiText(binary, false, 2, toAnsi), std::string("\x01\xFF", 2));
}

// A DWORD is read unsigned, so 0xFFFFFFFF gives 4294967295, not -1. Text is parsed as decimal,
// with surrounding spaces allowed. One past the int64 maximum, trailing letters, an empty text or
// a lone sign give no value, and so do binary and multi-string types even when their bytes hold a
// number.
TEST(RegistryValue, NumbersReadFromNumbersAndFromDecimalText) {
  struct Case {
    RegistryValue value;
    std::optional<int64_t> expected;
  };
  const Case cases[] = {
      {{kRegTypeDword, registryDwordData(0xFFFFFFFF)}, 0xFFFFFFFFll},
      {{kRegTypeQword, registryQwordData(0x123456789ull)}, 0x123456789ll},
      {textValue(u"42"), 42},
      {textValue(u" -17 "), -17},
      {textValue(u"9223372036854775807"), 9223372036854775807ll},
      {textValue(u"9223372036854775808"), std::nullopt},  // too large
      {textValue(u"12abc"), std::nullopt},
      {textValue(u""), std::nullopt},
      {textValue(u"-"), std::nullopt},
      {{kRegTypeBinary, registryDwordData(5)}, std::nullopt},
      {{kRegTypeMultiSz, registryWideTextData(u"5")}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(registryValueInteger(c.value), c.expected);
}

// The formatted text must read back to the identical double, yet 0.1 and 1.5 must print in their
// short form. A DWORD converts to a double, and a comma as the decimal separator is rejected.
TEST(RegistryValue, DoublesRoundTripThroughTheirDecimalText) {
  for (double number : {0.0, 1.5, -2.25, 0.1, 1e-300, 123456789.125, 3.141592653589793}) {
    std::u16string text = formatRegistryDouble(number);
    EXPECT_EQ(registryValueDouble(textValue(text)), number) << utf16ToUtf8(text);
  }
  EXPECT_EQ(formatRegistryDouble(0.1), u"0.1");
  EXPECT_EQ(formatRegistryDouble(1.5), u"1.5");
  EXPECT_EQ(registryValueDouble({kRegTypeDword, registryDwordData(3)}), 3.0);
  EXPECT_FALSE(registryValueDouble(textValue(u"1,5")));
  EXPECT_FALSE(registryValueDouble(textValue(u"abc")));
}

// With quoting on, each string is wrapped in double quotes when the data is built, so they come
// back as part of each string. An empty list reads as an empty vector rather than no value, a
// plain text reads as a one-element list, and a DWORD gives no value.
TEST(RegistryValue, MultiStringsSplitAtTheirNulsAndQuoteOnRequest) {
  std::vector<std::u16string> strings = {u"one", u"two words", u"three"};
  RegistryValue plain{kRegTypeMultiSz, registryMultiStringData(strings, false)};
  EXPECT_EQ(registryValueStrings(plain), strings);
  RegistryValue quoted{kRegTypeMultiSz, registryMultiStringData(strings, true)};
  EXPECT_EQ(registryValueStrings(quoted),
            (std::vector<std::u16string>{u"\"one\"", u"\"two words\"", u"\"three\""}));
  RegistryValue empty{kRegTypeMultiSz, registryMultiStringData({}, false)};
  EXPECT_EQ(registryValueStrings(empty), std::vector<std::u16string>{});
  EXPECT_EQ(registryValueStrings(textValue(u"single")), std::vector<std::u16string>{u"single"});
  EXPECT_FALSE(registryValueStrings({kRegTypeDword, registryDwordData(1)}));
}

TEST(RegistryValue, RequiredValueTextNamesProgramKeyAndValue) {
  // The value name is appended right after the key text, so the key text must already close with a
  // backslash, as registryKeyPathText produces.
  EXPECT_EQ(requiredRegistryValueText(u"Setup", u"HKEY_CURRENT_USER\\Software\\Product\\", u"InstallDir"),
            u"The following registry key is required by Setup, but is invalid or does not exist:\n\n"
            u"HKEY_CURRENT_USER\\Software\\Product\\InstallDir\n\n"
            u"If you have tried moving this program to a different computer by copying files, this will "
            u"not work.  This program must be reinstalled.");
}

}  // namespace
}  // namespace tessaron
