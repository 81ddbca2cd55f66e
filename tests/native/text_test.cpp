#include <gtest/gtest.h>

#include "core/format_text.h"
#include "core/text.h"

namespace tessaron {
namespace {

TEST(Cp1252, RoundTripsEveryDefinedByteAndMarksTheRest) {
  std::string all;
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(utf16ToCp1252(cp1252ToUtf16(all)), all);
  EXPECT_EQ(cp1252ToUtf16("\x80\x9F\xE9"), u"\u20AC\u0178\u00E9");
  // Characters outside the page, and both halves of a surrogate pair, become "?".
  EXPECT_EQ(utf16ToCp1252(u"a\u4E2Db\U0001F600"), "a?b??");
}

TEST(Utf8, ConvertsBothWaysAndReplacesMalformedInput) {
  std::u16string text = u"Gr\u00FC\u00DFe \u4E2D\U0001F600";
  EXPECT_EQ(utf8ToUtf16(utf16ToUtf8(text)), text);
  EXPECT_EQ(utf16ToUtf8(u"\u00E9"), "\xC3\xA9");
  struct Case { const char* input; std::u16string expected; };
  for (const Case& c : std::initializer_list<Case>{
           {"\xC3", u"\uFFFD"},                 // cut short
           {"\xC0\xAF", u"\uFFFD\uFFFD"},       // overlong lead
           {"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
           {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
           {"a\xFF" "b", u"a\uFFFDb"}}) {
    EXPECT_EQ(utf8ToUtf16(c.input), c.expected) << c.input;
  }
  EXPECT_EQ(utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

TEST(MarkedText, AsciiStaysOtherTextIsMarkedUtf8) {
  EXPECT_EQ(toMarkedText(u"C:\\Program Files\\App"), "C:\\Program Files\\App");
  EXPECT_EQ(toMarkedText(u"C:\\Caf\u00E9"), "|C:\\Caf\xC3\xA9");
  EXPECT_EQ(fromMarkedText("|C:\\Caf\xC3\xA9"), u"C:\\Caf\u00E9");
  EXPECT_EQ(fromMarkedText("C:\\Caf\xE9"), u"C:\\Caf\u00E9");  // unmarked: ANSI code page
  EXPECT_EQ(fromMarkedText(toMarkedText(u"\u65E5\u672C")), u"\u65E5\u672C");
  // ASCII that begins with the mark is marked as well, so it reads back whole.
  EXPECT_EQ(toMarkedText(u"|x"), "||x");
  EXPECT_EQ(fromMarkedText(toMarkedText(u"||x")), u"||x");
}

TEST(CaseInsensitive, FoldsAsciiAndLatin1) {
  EXPECT_TRUE(equalsIgnoreCase(u"SILENT", u"silent"));
  EXPECT_TRUE(equalsIgnoreCase(u"\u00E9T\u00C9", u"\u00C9t\u00E9"));
  EXPECT_FALSE(equalsIgnoreCase(u"silent", u"silen"));
  EXPECT_TRUE(startsWithIgnoreCase(u"d:\"x\"", u"D:"));
  EXPECT_FALSE(startsWithIgnoreCase(u"D", u"D:"));
}

TEST(FormatText, FormatsArgumentsAndLeavesBadDirectivesAlone) {
  struct Case {
    std::u16string format;
    std::u16string expected;
  };
  for (const Case& c : std::initializer_list<Case>{
           {u"%s=%d", u"name=-42"},
           {u"%u %x %X %%", u"%u %x %X %"},  // text where a number is wanted: kept as written
           {u"%s %s %s", u"name %s %s"},     // a number where a text is wanted: kept
           {u"100%", u"100%"},
           {u"%q%s", u"%qname"}}) {
    EXPECT_EQ(formatText(c.format, {u"name", -42}), c.expected) << utf16ToUtf8(c.format);
  }
  EXPECT_EQ(formatText(u"%u %x %X %ld", {4000000000u, 255, 255, 7}), u"4000000000 ff FF 7");
  EXPECT_EQ(formatText(u"%s", {u"abcdef"}, 3), u"abc");
}

TEST(ReplaceAll, DoesNotRescanReplacedText) {
  EXPECT_EQ(replaceAll(std::string("a~~b~~~~c"), "~~", "\r\n"), "a\r\nb\r\n\r\nc");
  EXPECT_EQ(replaceAll(std::u16string(u"xx"), u"x", u"xx"), u"xxxx");
}

}  // namespace
}  // namespace tessaron
