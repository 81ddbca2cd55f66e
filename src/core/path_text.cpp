/*
 * Joins, splits and edits Windows-style path text: joining two pieces, finding and replacing the
 * extension, taking the last component or the parent folder, and testing for blank text. Each
 * function works only on the text it is given and keeps no state.
 */
#include "core/path_text.h"

namespace tessaron {

std::u16string joinPath(std::u16string_view a, std::u16string_view b) {
  if (a.empty()) return std::u16string(b);
  if (b.empty()) return std::u16string(a);
  std::u16string joined(a);
  // A leading backslash in `b` already separates, so every trailing backslash of `a` is dropped:
  // "C:\x\" and "\y" give "C:\x\y".
  if (b.front() == u'\\') {
    while (!joined.empty() && joined.back() == u'\\') joined.pop_back();
  } else if (joined.back() != u':' && joined.back() != u'\\') {
    joined.push_back(u'\\');
  }
  joined.append(b);
  return joined;
}

long extensionIndex(std::u16string_view path) {
  long dot = -1;
  // Only the last dot counts, and a later backslash resets it: "a.b.c" gives 3, "C:\a.b\c" gives
  // -1.
  for (size_t i = 0; i < path.size(); ++i) {
    if (path[i] == u'.') {
      dot = static_cast<long>(i);
    } else if (path[i] == u'\\') {
      dot = -1;
    }
  }
  return dot;
}

std::u16string changeExtension(std::u16string_view path, std::u16string_view extension) {
  if (path.empty() || extension.empty()) return std::u16string(path);
  long dot = extensionIndex(path);
  // With no extension the whole path is kept and the new one is appended after a dot.
  std::u16string changed(dot >= 0 ? path.substr(0, static_cast<size_t>(dot)) : path);
  if (extension.front() != u'.') changed.push_back(u'.');
  changed.append(extension);
  return changed;
}

std::u16string_view lastPathComponent(std::u16string_view path) {
  size_t slash = path.find_last_of(u"\\/");
  return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

std::u16string parentFolderOf(std::u16string_view path) {
  while (!path.empty() && path.back() == u'\\') path.remove_suffix(1);
  size_t slash = path.rfind(u'\\');
  if (slash == std::u16string_view::npos) return {};
  return std::u16string(path.substr(0, slash));
}

bool isBlank(std::u16string_view text) {
  return text.find_first_not_of(u" \t") == std::u16string_view::npos;
}

}  // namespace tessaron
