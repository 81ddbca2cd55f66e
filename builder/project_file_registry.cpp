// The checks of the registry entries text: a line the installer would report as illegal, or
// carry out otherwise than meant (an unknown type or operation, binary data that is not hex
// pairs, a number that does not fit), is an error at its own line and column of the file.
#include "core/text.h"
#include "engine/registry_entries.h"
#include "project_reading.h"

namespace tessaron::builder {

namespace {

size_t lineBreaks(std::string_view text) {
  size_t count = 0;
  for (char c : text) count += c == '\n';
  return count;
}

}  // namespace

void checkRegistryEntries(TableReader& table, std::string_view key, std::string_view utf8) {
  const toml::node* node = table.node(key);
  if (!node) return;
  const toml::source_region& region = node->source();
  int spannedLines = static_cast<int>(region.end.line - region.begin.line);
  // A multi-line text drops the line break right after its opening quotes.
  bool firstLineBreakDropped = spannedLines > static_cast<int>(lineBreaks(utf8));
  // A text on one line is quoted with one or three marks: the span beyond the text tells.
  int quoteWidth = 3;
  if (spannedLines == 0) {
    int span = static_cast<int>(region.end.column - region.begin.column);
    int characters = static_cast<int>(utf8ToUtf16(utf8).size());
    quoteWidth = span - characters >= 5 ? 3 : 1;
  }
  for (const EntryLine& line : registryEntryLines(utf8ToUtf16(utf8))) {
    std::optional<EntryProblem> problem = checkRegistryEntry(line.text);
    if (!problem) continue;
    SourceLocation at;
    at.line = static_cast<int>(region.begin.line) + static_cast<int>(line.number) + (firstLineBreakDropped ? 1 : 0);
    at.column = static_cast<int>(problem->column) + 1;
    if (line.number == 0 && !firstLineBreakDropped) at.column += static_cast<int>(region.begin.column) + quoteWidth - 1;
    throw ProjectFileError(at, table.keyPath(key),
                           "entry \"" + utf16ToUtf8(line.text) + "\": " + problem->message);
  }
}

}  // namespace tessaron::builder
