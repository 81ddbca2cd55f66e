/*
 * Builds the per-language message table from built-in defaults plus overrides, and checks an
 * override's printf-style directives against the argument kinds recorded for its built-in message.
 */
#include "message_table_builder.h"

#include <algorithm>

namespace tessaron::builder {

MessageTable buildMessageTable(const std::vector<LanguageMessages>& languages) {
  // The row count is the larger of the built-in count and the highest override number plus one.
  // With 300 built-ins and an override numbered 450, there are 451 rows; the map's last key is its
  // highest.
  int rows = defaultMessageCount();
  for (const LanguageMessages& language : languages) {
    if (!language.overrides.empty()) rows = std::max(rows, language.overrides.rbegin()->first + 1);
  }
  MessageTable table;
  table.texts.assign(static_cast<size_t>(rows), std::vector<std::u16string>(languages.size()));
  for (size_t column = 0; column < languages.size(); ++column) {
    std::vector<std::u16string> defaults = defaultMessageTexts(languages[column].base);
    for (size_t number = 0; number < defaults.size(); ++number) {
      table.texts[number][column] = defaults[number];
    }
    // Overrides are applied after the defaults, so they replace the built-in text in that
    // language's column only.
    for (const auto& [number, text] : languages[column].overrides) {
      table.texts[static_cast<size_t>(number)][column] = text;
    }
  }
  return table;
}

std::optional<std::string> checkMessageArguments(int number, std::u16string_view text) {
  const DefaultMessage* message = findDefaultMessage(number);
  if (!message || message->argumentKinds[0] == '\0') return std::nullopt;
  std::string_view kinds = message->argumentKinds;
  std::string receives = "message " + std::to_string(number) + " receives " + message->argumentNames;
  size_t argument = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'%') continue;
    size_t at = i + 1;
    if (at < text.size() && text[at] == u'%') {
      i = at;
      continue;
    }
    size_t sizeLetters = 0;
    // At most two l letters are skipped, so "%ls" and "%lld" are accepted. "%5d", or a "%" at the
    // very end, fails on its conversion character.
    while (at < text.size() && text[at] == u'l' && sizeLetters < 2) {
      ++at;
      ++sizeLetters;
    }
    char16_t conversion = at < text.size() ? text[at] : u'\0';
    char expected;
    if (conversion == u's') expected = 's';
    else if (conversion == u'd' || conversion == u'i' || conversion == u'u' || conversion == u'x' ||
             conversion == u'X') expected = 'd';
    else return "a \"%\" that is not %s, %d or %% would be shown as it is; write %% for a percent sign";
    // Fewer directives than arguments is accepted; only going past the last argument kind fails.
    if (argument >= kinds.size()) {
      return "uses more directives than the installer gives: " + receives;
    }
    if (kinds[argument] != expected) {
      return "directive " + std::to_string(argument + 1) + " takes " +
             (expected == 's' ? "a text" : "a number") + ", but " + receives + " (" +
             (kinds[argument] == 's' ? "a text" : "a number") + " there)";
    }
    ++argument;
    i = at;
  }
  return std::nullopt;
}

}  // namespace tessaron::builder
