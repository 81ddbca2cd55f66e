// What the licence and readme viewer shows for a stored text, and when it counts as read
// to the end.
#pragma once

#include <string>

namespace tessaron {

// A stored text is rich text when it begins with "{\rtf" (after an optional UTF-8
// byte-order mark, which is skipped). Otherwise it is plain text: UTF-16 after the mark
// FF FE, UTF-8 after the mark EF BB BF, code page 1252 without a mark.
struct ViewerDocument {
  bool richText = false;
  std::string rtf;       // the rich text as stored, when richText
  std::u16string plain;  // the plain text, otherwise
};
ViewerDocument viewerDocument(const std::string& stored);

// The vertical scroll state of the viewer as the scroll bar reports it.
struct ScrollState {
  int minimum = 0;
  int maximum = 0;
  unsigned page = 0;
  int position = 0;
};

// True when the last line is in view: the whole range fits the page, or the page reaches
// the range's end.
bool isScrolledToEnd(const ScrollState& scroll);

}  // namespace tessaron
