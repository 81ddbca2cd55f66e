// The system's list of file operations pending for the next start (the registry value
// PendingFileRenameOperations): reading and writing its multi-string form, and dropping
// the operations that would undo what this run just installed or removed.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace tessaron {

// Splits a REG_MULTI_SZ value into its entries, empty entries included (an empty target
// marks a pending deletion); the list's final terminator is not an entry.
std::vector<std::string> splitMultiString(const std::string& value);
std::string joinMultiString(const std::vector<std::string>& entries);

// The path of an entry as the comparison sees it: the leading "\", "?" and "!" characters
// removed ("\??\C:\x", "!\??\C:\x") and ASCII letters in lower case.
std::string comparablePendingPath(const std::string& entry);

struct PendingCleanup {
  std::vector<std::string> entries;         // the list without the removed pairs
  bool changed = false;
  std::vector<std::string> recycledSources; // sources of removed moves, for the Recycle Bin
  std::vector<std::string> logLines;        // one line per removed pair (installation only)
};

// Removes every pending move whose target, and every pending deletion whose source, is in
// `files` (comparable paths), and every deletion with an empty source. An odd list gets an
// empty entry first so that the entries pair up.
PendingCleanup forgetPendingOperations(std::vector<std::string> entries, const std::set<std::string>& files);

}  // namespace tessaron
