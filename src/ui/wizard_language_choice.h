// The language page's choices: which entry it selects first, and the index it returns.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tessaron {

// The entry to preselect for a user whose language Windows names `userLanguage` (for
// example "Deutsch (Deutschland)"): that name cut at its first "(" and trimmed, then the
// first entry that begins with it regardless of case; else the first entry beginning with
// "English"; else the first entry.
size_t preselectedLanguage(const std::vector<std::u16string>& names, std::u16string_view userLanguage);

// A list selection as a language index: no selection (negative) is the first language, a
// selection beyond the list the last.
size_t clampLanguageSelection(long selection, size_t languageCount);

}  // namespace tessaron
