/*
 * Picks which stored licence or readme texts a run shows and replaces their placeholders without
 * changing the text's encoding. A text is recognised by its leading mark, decoded to UTF-16 for
 * replacePlaceholders, then encoded back into the form the viewer reads. RTF, with or without a
 * UTF-8 mark, is returned byte for byte.
 */
#include "engine/document_texts.h"

#include <string_view>

#include "core/text.h"

namespace tessaron {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigMark = "\xFE\xFF";
constexpr std::string_view kRichTextStart = "{\\rtf";

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Bytes are paired into code units: little-endian bytes 41 00 give 0x0041, and so do big-endian
// bytes 00 41.
std::u16string fromUtf16Bytes(std::string_view bytes, bool bigEndian) {
  std::u16string text(bytes.size() / 2, u'\0');  // an odd last byte is no character
  for (size_t i = 0; i < text.size(); ++i) {
    auto first = static_cast<unsigned char>(bytes[2 * i]);
    auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
    text[i] = static_cast<char16_t>(bigEndian ? (first << 8 | second) : (second << 8 | first));
  }
  return text;
}

std::string littleEndianWithMark(std::u16string_view text) {
  std::string bytes(kUtf16LittleMark);
  for (char16_t unit : text) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

std::string utf8WithMark(std::u16string_view text) { return std::string(kUtf8Mark) + utf16ToUtf8(text); }

}  // namespace

std::vector<std::string> documentTextsForLanguage(const std::vector<std::string>& texts, size_t languageCount,
                                                  size_t languageIndex) {
  // Example: three texts for three languages with index 1 gives only texts[1]. Two texts for three
  // languages, or an index past the list, gives all texts.
  if (texts.size() == languageCount && languageIndex < texts.size()) {
    return {texts[languageIndex]};
  }
  return texts;
}

std::string replaceDocumentPlaceholders(const std::string& stored, const PlaceholderValues& values) {
  std::string_view text = stored;
  // The two-byte mark is dropped before decoding, and the result always gets the little-endian
  // mark, whatever order came in.
  if (startsWith(text, kUtf16LittleMark) || startsWith(text, kUtf16BigMark)) {
    bool bigEndian = startsWith(text, kUtf16BigMark);
    return littleEndianWithMark(replacePlaceholders(fromUtf16Bytes(text.substr(2), bigEndian), values));
  }
  if (startsWith(text, kUtf8Mark)) {
    std::string_view body = text.substr(kUtf8Mark.size());
    if (startsWith(body, kRichTextStart)) return stored;
    return utf8WithMark(replacePlaceholders(utf8ToUtf16(body), values));
  }
  if (startsWith(text, kRichTextStart)) return stored;
  std::u16string replaced = replacePlaceholders(cp1252ToUtf16(text), values);
  std::string cp1252 = utf16ToCp1252(replaced);
  // Converting back to UTF-16 and comparing shows whether code page 1252 held every replaced
  // character. Only when it did not does the text switch to UTF-8 behind its mark.
  if (cp1252ToUtf16(cp1252) == replaced) return cp1252;
  return utf8WithMark(replaced);
}

}  // namespace tessaron
