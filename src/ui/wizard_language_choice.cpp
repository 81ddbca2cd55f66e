/*
 * Chooses which language entry the language page selects first, and turns a raw list-box selection
 * into a language index. Both functions return 0 for an empty list.
 */
#include "ui/wizard_language_choice.h"

#include "core/text.h"

namespace tessaron {
namespace {

std::u16string_view trimmed(std::u16string_view text) {
  // Besides spaces, tabs and line breaks, the non-breaking space 0xA0 also counts as blank.
  auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == 0xA0; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

long firstBeginningWith(const std::vector<std::u16string>& names, std::u16string_view prefix) {
  // An empty prefix counts as no match, so a blank user language falls through to the "English"
  // search.
  if (prefix.empty()) return -1;
  for (size_t i = 0; i < names.size(); ++i) {
    if (startsWithIgnoreCase(names[i], prefix)) return static_cast<long>(i);
  }
  return -1;
}

}  // namespace

size_t preselectedLanguage(const std::vector<std::u16string>& names, std::u16string_view userLanguage) {
  // "Deutsch (Deutschland)" is cut to "Deutsch " and trimmed to "Deutsch". Without a "(", find
  // returns npos and the whole name is kept.
  std::u16string_view language = trimmed(userLanguage.substr(0, userLanguage.find(u'(')));
  long found = firstBeginningWith(names, language);
  if (found < 0) found = firstBeginningWith(names, u"English");
  return found < 0 ? 0 : static_cast<size_t>(found);
}

size_t clampLanguageSelection(long selection, size_t languageCount) {
  if (selection < 0 || languageCount == 0) return 0;
  // For example, selection 7 in a list of 5 languages gives index 4.
  return static_cast<size_t>(selection) >= languageCount ? languageCount - 1 : static_cast<size_t>(selection);
}

}  // namespace tessaron
