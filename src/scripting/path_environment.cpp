/*
 * Picks the folder a product puts on the system search path and edits the ";"-separated text of
 * that path without touching the registry. An entry counts only when it is whole: it starts the
 * value or follows a ";", and it is followed by ";" or ends the value, with letters compared
 * ignoring case. Both edits return Unchanged with an empty value when there is nothing to write,
 * so a caller writes back only on Changed. The two line builders give the log text for a folder
 * that is not added.
 */
#include "scripting/path_environment.h"

#include "core/path_text.h"
#include "core/text.h"

#include <utility>

namespace tessaron {

namespace {

// Only "X:\" with an ASCII letter, or a "\\" prefix, counts as absolute; "X:" without a backslash
// or "\Folder" is joined to the installation directory.
bool isAbsoluteFolder(std::u16string_view path) {
  bool driveRoot = path.size() >= 3 && ((path[0] >= u'A' && path[0] <= u'Z') || (path[0] >= u'a' && path[0] <= u'z')) &&
                   path[1] == u':' && path[2] == u'\\';
  bool network = path.size() >= 2 && path[0] == u'\\' && path[1] == u'\\';
  return driveRoot || network;
}

// at == 0 is tested first, so value[at - 1] is never read before the start.
bool startsEntry(std::u16string_view value, size_t at) { return at == 0 || value[at - 1] == u';'; }

bool matchesAt(std::u16string_view value, size_t at, std::u16string_view text) {
  return at + text.size() <= value.size() && equalsIgnoreCase(value.substr(at, text.size()), text);
}

// The first place where `folder` followed by ";" stands as a whole entry.
size_t findEntryWithSeparator(std::u16string_view value, std::u16string_view folder) {
  // The strict "<" leaves room for the ";" that must follow, so an entry that ends the value is
  // never found here and endsWithEntry covers it: in "C:\A;D:\B", folder "D:\B" at 5 gives 5 + 4 =
  // 9, which is not below 9.
  for (size_t at = 0; at + folder.size() < value.size(); ++at) {
    if (startsEntry(value, at) && value[at + folder.size()] == u';' && matchesAt(value, at, folder)) return at;
  }
  return std::u16string_view::npos;
}

bool endsWithEntry(std::u16string_view value, std::u16string_view folder) {
  // Guards the unsigned subtraction below from wrapping.
  if (folder.size() > value.size()) return false;
  size_t at = value.size() - folder.size();
  return startsEntry(value, at) && matchesAt(value, at, folder);
}

}  // namespace

std::u16string searchPathFolder(std::u16string_view subfolderSetting, std::u16string_view installDir) {
  if (subfolderSetting.empty()) return std::u16string(installDir);
  if (isAbsoluteFolder(subfolderSetting)) return std::u16string(subfolderSetting);
  return joinPath(installDir, subfolderSetting);
}

SearchPathResult addToSearchPath(std::u16string_view value, std::u16string_view folder) {
  SearchPathResult result;
  if (isBlank(folder)) return result;
  if (findEntryWithSeparator(value, folder) != std::u16string_view::npos || endsWithEntry(value, folder)) {
    return result;
  }
  std::u16string added(value);
  // "C:\A" or "C:\A;" with "D:\B" both give "C:\A;D:\B"; an empty value gives "D:\B" with no
  // leading ";".
  if (!added.empty() && added.back() != u';') added.push_back(u';');
  added.append(folder);
  // The limit is checked on the finished text, so the added ";" counts; on TooLong the value is
  // left empty.
  if (added.size() > kMaxSearchPathLength) {
    result.edit = SearchPathEdit::TooLong;
    return result;
  }
  result.edit = SearchPathEdit::Changed;
  result.value = std::move(added);
  return result;
}

SearchPathResult removeFromSearchPath(std::u16string_view value, std::u16string_view folder) {
  SearchPathResult result;
  if (isBlank(folder)) return result;
  size_t at = findEntryWithSeparator(value, folder);
  if (at != std::u16string_view::npos) {
    // Cuts the folder and the ";" after it: "C:\A;D:\B;E:\C" less "D:\B" gives "C:\A;E:\C".
    result.value = std::u16string(value.substr(0, at)).append(value.substr(at + folder.size() + 1));
  } else if (endsWithEntry(value, folder)) {
    // For the last entry the ";" before it goes: "C:\A;D:\B" less "D:\B" gives "C:\A"; a folder
    // that is the whole value leaves an empty text.
    result.value = std::u16string(value.substr(0, value.size() - folder.size()));
    if (!result.value.empty() && result.value.back() == u';') result.value.pop_back();
  } else {
    return result;
  }
  result.edit = SearchPathEdit::Changed;
  return result;
}

std::u16string missingSearchPathFolderLine(std::u16string_view folder) {
  return std::u16string(u"Couldn't add \"").append(folder).append(u"\" to the PATH because it does not exist.\r\n");
}

std::u16string searchPathTooLongLine(std::u16string_view folder) {
  return std::u16string(u"Couldn't add \"")
      .append(folder)
      .append(u"\" to the PATH because the PATH would be longer than ")
      .append(asciiToUtf16(std::to_string(kMaxSearchPathLength)))
      .append(u" characters.\r\n");
}

}  // namespace tessaron
