/*
 * Turns a stored licence or readme text into what the viewer shows, judging it by its leading
 * byte-order mark and rich-text start, and decides from the viewer's scroll state whether the end
 * is in view.
 */
#include "ui/wizard_document_text.h"

#include "core/text.h"

namespace tessaron {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16Mark = "\xFF\xFE";
constexpr std::string_view kRichTextStart = "{\\rtf";

}  // namespace

ViewerDocument viewerDocument(const std::string& stored) {
  std::string_view text = stored;
  ViewerDocument document;
  // The UTF-16 mark is checked first and its text is read as little-endian pairs, never as rich
  // text; halving the size drops a trailing odd byte.
  if (text.substr(0, kUtf16Mark.size()) == kUtf16Mark) {
    text.remove_prefix(kUtf16Mark.size());
    document.plain.resize(text.size() / 2);
    for (size_t i = 0; i < document.plain.size(); ++i) {
      document.plain[i] = static_cast<char16_t>(static_cast<unsigned char>(text[2 * i]) |
                                                static_cast<unsigned char>(text[2 * i + 1]) << 8);
    }
    return document;
  }
  bool utf8 = text.substr(0, kUtf8Mark.size()) == kUtf8Mark;
  if (utf8) text.remove_prefix(kUtf8Mark.size());
  if (text.substr(0, kRichTextStart.size()) == kRichTextStart) {
    document.richText = true;
    document.rtf = std::string(text);
    return document;
  }
  // Text without a mark is read as code page 1252.
  document.plain = utf8 ? utf8ToUtf16(text) : cp1252ToUtf16(text);
  return document;
}

bool isScrolledToEnd(const ScrollState& scroll) {
  // Working in long long keeps maximum minus minimum plus one from overflowing int. With minimum
  // 0, maximum 99 and page 20, position 80 gives 100, at least 99, so the end is in view; position
  // 50 gives 70, so it is not.
  long long range = static_cast<long long>(scroll.maximum) - scroll.minimum + 1;
  if (range <= static_cast<long long>(scroll.page)) return true;
  return static_cast<long long>(scroll.position) + scroll.page >= scroll.maximum;
}

}  // namespace tessaron
