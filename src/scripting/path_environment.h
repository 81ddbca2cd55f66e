// The system search path: where it lives, which folder a product adds to it, and how one
// folder is added to or removed from its ";"-separated list. Plain functions over the
// value's text; path_environment_win.cpp reads and writes the registry value.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tessaron {

// HKEY_LOCAL_MACHINE\<kSystemEnvironmentKey>, value "Path" (written back as REG_EXPAND_SZ).
inline constexpr char16_t kSystemEnvironmentKey[] =
    u"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";
inline constexpr char16_t kSearchPathValueName[] = u"Path";

// An environment variable holds at most 32767 characters with its terminating NUL; a longer
// search path would not reach new processes whole.
constexpr size_t kMaxSearchPathLength = 32766;

// The folder the product's add-to-PATH setting names: the installation directory for an
// empty setting, an absolute setting ("X:\..." or "\\...") as it is, anything else joined
// to the installation directory.
std::u16string searchPathFolder(std::u16string_view subfolderSetting, std::u16string_view installDir);

enum class SearchPathEdit {
  Unchanged,  // the value is already as asked (or there is nothing to do)
  Changed,    // `value` holds the text to write back
  TooLong,    // adding would make the value longer than kMaxSearchPathLength
};

struct SearchPathResult {
  SearchPathEdit edit = SearchPathEdit::Unchanged;
  std::u16string value;
};

// Adds `folder` at the end of the list unless it is already an entry (any letter case,
// followed by ";" or ending the list); one ";" goes between the old value and the folder
// unless the value ends with one already.
SearchPathResult addToSearchPath(std::u16string_view value, std::u16string_view folder);

// Removes the first entry that is `folder` (any letter case) together with its ";"; when
// it is the last entry, the ";" before it goes instead. An entry only counts when it is
// whole: "C:\App" is not taken out of "D:\Tools\C:\App;" or "C:\App2;", and a blank folder
// removes nothing.
SearchPathResult removeFromSearchPath(std::u16string_view value, std::u16string_view folder);

// The log lines of a folder that is not added.
std::u16string missingSearchPathFolderLine(std::u16string_view folder);
std::u16string searchPathTooLongLine(std::u16string_view folder);

}  // namespace tessaron
