/*
 * Checks placeholder replacement in stored documents. The byte order mark picks UTF-8, UTF-16
 * little- or big-endian, or unmarked code page 1252, and placeholders are replaced in that
 * encoding. RTF text is left untouched. The tests also check which of several per-language
 * documents is shown.
 */
#include <gtest/gtest.h>

#include "engine/document_texts.h"

namespace tessaron {
namespace {

const PlaceholderValues kValues{u"Caf\u00E9 \u6587", u"Editor", u"Windows 10"};

// Encodes each UTF-16 unit as two bytes, low byte first; utf16Be below puts the high byte first.
std::string utf16Le(std::u16string_view text) {
  std::string bytes;
  for (char16_t unit : text) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

std::string utf16Be(std::u16string_view text) {
  std::string bytes;
  for (char16_t unit : text) {
    bytes.push_back(static_cast<char>(unit >> 8));
    bytes.push_back(static_cast<char>(unit & 0xFF));
  }
  return bytes;
}

TEST(DocumentTexts, PlaceholdersAreReplacedInTheTextsOwnEncoding) {
  struct Case {
    const char* name;
    std::string stored;
    std::string shown;
  };
  // Big-endian input comes back little-endian with the matching mark. Unmarked 1252 text whose
  // values all fit stays 1252 with no mark. Otherwise it is re-encoded as UTF-8 with a mark, so
  // each byte above 0x7F in it takes its UTF-8 form.
  const Case cases[] = {
      // The mark decides; the product name holds letters outside code page 1252.
      {"utf-8 with mark", "\xEF\xBB\xBF<product> f\xC3\xBCr <os>",
       "\xEF\xBB\xBF" "Caf\xC3\xA9 \xE6\x96\x87 f\xC3\xBCr Windows 10"},
      {"utf-16 little-endian", "\xFF\xFE" + utf16Le(u"<product> \u00FC <description>"),
       "\xFF\xFE" + utf16Le(u"Caf\u00E9 \u6587 \u00FC Editor")},
      {"utf-16 big-endian", "\xFE\xFF" + utf16Be(u"<os>: <product>"),
       "\xFF\xFE" + utf16Le(u"Windows 10: Caf\u00E9 \u6587")},
      // Unmarked text is code page 1252; a value it cannot hold turns the text into UTF-8.
      {"code page 1252", "\xA9 <product> f\xFCr <os>", "\xEF\xBB\xBF\xC2\xA9 Caf\xC3\xA9 \xE6\x96\x87 f\xC3\xBCr Windows 10"},
      {"code page 1252 kept", "\xA9 <os> f\xFCr <description>", "\xA9 Windows 10 f\xFCr Editor"},
      {"rtf", "{\\rtf1 <product>}", "{\\rtf1 <product>}"},
      {"rtf with mark", "\xEF\xBB\xBF{\\rtf1 <product>}", "\xEF\xBB\xBF{\\rtf1 <product>}"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(replaceDocumentPlaceholders(c.stored, kValues), c.shown) << c.name;
  }
}

TEST(DocumentTexts, AUtf16TextWithAnOddLastByteKeepsItsWholeCharacters) {
  // The stray byte after the last whole UTF-16 unit is dropped from the result.
  std::string stored = "\xFF\xFE" + utf16Le(u"<os>") + "X";
  EXPECT_EQ(replaceDocumentPlaceholders(stored, kValues), "\xFF\xFE" + utf16Le(u"Windows 10"));
}

TEST(DocumentTexts, OneTextPerLanguageShowsTheChosenOneElseAll) {
  const std::vector<std::string> two = {"English licence", "Deutsche Lizenz"};
  struct Case {
    std::vector<std::string> texts;
    size_t languages;
    size_t chosen;
    std::vector<std::string> shown;
  };
  // When the text count equals the language count, only the chosen language's text is shown. Any
  // other count shows every text in order, a single text included.
  const Case cases[] = {
      {two, 2, 1, {"Deutsche Lizenz"}},
      {two, 2, 0, {"English licence"}},
      {two, 3, 2, two},                           // not one per language: all, in order
      {two, 1, 0, two},                           // two documents of one language
      {{"Only"}, 2, 1, {"Only"}},
      {{}, 2, 1, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(documentTextsForLanguage(c.texts, c.languages, c.chosen), c.shown)
        << c.texts.size() << " texts, " << c.languages << " languages, language " << c.chosen;
  }
}

}  // namespace
}  // namespace tessaron
