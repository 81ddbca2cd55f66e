/*
 * Converts the PendingFileRenameOperations multi-string to a list of entries and back, and filters
 * that list as source/target pairs. Paths are compared in one form, with leading "\", "?" and "!"
 * removed and ASCII letters lowered. A pair is dropped when its path is in the given set; its
 * removal is logged, and the sources of dropped moves are collected.
 */
#include "uninstall/pending_renames.h"

namespace tessaron {

std::vector<std::string> splitMultiString(const std::string& value) {
  std::vector<std::string> entries;
  std::string text = value;
  // Every entry ends with a NUL and one more NUL ends the list; a list written without that
  // last NUL is read the same.
  bool listTerminated = text == std::string(1, '\0') ||
                        (text.size() >= 2 && text[text.size() - 1] == '\0' && text[text.size() - 2] == '\0');
  // Only the list's final NUL is dropped; the NUL before it still ends the last entry. For
  // example, "a\0b\0\0" becomes "a\0b\0" and splits into "a" and "b", "a\0\0\0" gives "a" and an
  // empty entry, and "\0" alone gives no entries.
  if (listTerminated) text.pop_back();
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\0', start);
    // With no NUL left, the last entry runs to the end of the text.
    if (end == std::string::npos) end = text.size();
    entries.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return entries;
}

std::string joinMultiString(const std::vector<std::string>& entries) {
  std::string value;
  for (const std::string& entry : entries) {
    value += entry;
    value.push_back('\0');
  }
  // The extra NUL closes the list, so an empty list becomes a single NUL, which splitMultiString
  // reads back as no entries.
  value.push_back('\0');
  return value;
}

std::string comparablePendingPath(const std::string& entry) {
  size_t start = entry.find_first_not_of("\\?!");
  std::string path = start == std::string::npos ? std::string() : entry.substr(start);
  for (char& c : path) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return path;
}

PendingCleanup forgetPendingOperations(std::vector<std::string> entries, const std::set<std::string>& files) {
  PendingCleanup cleanup;
  // The added empty entry is the last source's target, so that source reads as a pending deletion.
  if (entries.size() % 2 != 0) entries.emplace_back();
  for (size_t i = 0; i < entries.size(); i += 2) {
    const std::string& source = entries[i];
    const std::string& target = entries[i + 1];
    if (!target.empty()) {
      std::string path = comparablePendingPath(target);
      if (files.count(path)) {
        cleanup.logLines.push_back("File \"" + path + "\" was removed from the list of pending moves.\r\n");
        // The source is kept in comparable form, lower-cased and without its prefix.
        cleanup.recycledSources.push_back(comparablePendingPath(source));
        cleanup.changed = true;
        continue;
      }
    } else {
      std::string path = comparablePendingPath(source);
      // A source made only of "\", "?" and "!" compares as empty and is dropped without a log
      // line.
      if (path.empty() || files.count(path)) {
        if (!path.empty()) {
          cleanup.logLines.push_back("File \"" + path + "\" was removed from the list of pending deletions.\r\n");
        }
        cleanup.changed = true;
        continue;
      }
    }
    cleanup.entries.push_back(source);
    cleanup.entries.push_back(target);
  }
  return cleanup;
}

}  // namespace tessaron
