/*
 * Decides whether the installation folder typed by the user can be used. tidyFolderText first
 * strips blanks and trailing backslashes. folderTextProblem then judges the text alone, and
 * folderMachineProblem judges facts gathered from the machine; each returns the first failing
 * message number, or 0. rootLength and componentsAreNames split a path into its drive or
 * \\server\share root and the names after it, and folderRoot, isFolderWithin and driveRootOfText
 * rely on the same root tests. The remaining functions format sizes for the disk-space lines and
 * judge Start-menu folder names.
 */
#include "ui/wizard_folder_rules.h"

#include <cstdio>

#include "core/text.h"

namespace tessaron {
namespace {

bool isBlankCharacter(char16_t c) { return c == u' ' || c == u'\t'; }

bool isDriveLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

bool startsWithDrive(std::u16string_view text) {
  return text.size() >= 2 && isDriveLetter(text[0]) && text[1] == u':';
}

bool isNetworkPath(std::u16string_view text) { return text.substr(0, 2) == u"\\\\"; }

// The number of characters of the root: "C:\" is 3; "\\server\share" up to (not
// including) the backslash after the share name. 0 when the text has no usable root.
size_t rootLength(std::u16string_view text) {
  // A drive root needs its backslash: "C:\x" gives 3, while "C:" and "C:x" give 0.
  if (startsWithDrive(text)) return text.size() >= 3 && text[2] == u'\\' ? 3 : 0;
  if (!isNetworkPath(text)) return 0;
  size_t server = text.find(u'\\', 2);
  // A backslash at index 2 means the text starts with three backslashes, so it has no server name.
  if (server == std::u16string_view::npos || server == 2) return 0;
  size_t share = text.find(u'\\', server + 1);
  if (share == server + 1) return 0;
  // For "\\srv\data\app" the server backslash is at 5 and the share backslash at 10, so the root
  // is 10 characters. With no backslash after the share, as in "\\srv\data", the whole text is the
  // root.
  return share == std::u16string_view::npos ? text.size() : share;
}

// Every component after the root is a real name: not empty, not "." or "..".
bool componentsAreNames(std::u16string_view rest) {
  size_t start = 0;
  // Using <= lets a trailing backslash yield one final empty component, which is rejected. Once
  // the last component ends at rest.size(), start moves past the end and the loop stops.
  while (start <= rest.size()) {
    size_t end = rest.find(u'\\', start);
    if (end == std::u16string_view::npos) end = rest.size();
    std::u16string_view component = rest.substr(start, end - start);
    if (component.empty() || component == u"." || component == u"..") return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

std::u16string tidyFolderText(std::u16string_view text) {
  while (!text.empty() && isBlankCharacter(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlankCharacter(text.back())) text.remove_suffix(1);
  // The size test keeps a lone "\", and the drive test keeps "C:\" whole. For example, "D:\Apps\\"
  // becomes "D:\Apps".
  while (text.size() > 1 && text.back() == u'\\' && !(text.size() == 3 && startsWithDrive(text))) {
    text.remove_suffix(1);
  }
  return std::u16string(text);
}

int folderTextProblem(std::u16string_view folder) {
  // The checks run in a fixed order and the first failure wins, so an over-long text with
  // forbidden characters reports only its length.
  if (folder.empty()) return kFolderMissingMessage;
  if (folder.size() > kMaxFolderTextLength) return kPathTooLongMessage;
  if (folder.find_first_of(u"/*?\"<>|") != std::u16string_view::npos) return kForbiddenCharactersMessage;
  for (char16_t c : folder) {
    // Control characters, code points below 0x20, can't appear in a path.
    if (c < 0x20) return kFolderNotAPathMessage;
  }
  size_t root = rootLength(folder);
  if (root == 0) return kFolderNotAPathMessage;
  // The search starts at index 2, so the drive colon at index 1 is allowed while "C:\a:b" is
  // rejected.
  if (folder.find(u':', 2) != std::u16string_view::npos) return kFolderNotAPathMessage;
  std::u16string_view rest = folder.substr(root);
  // After a drive root the separating backslash is already consumed. After a share root it is
  // still the first character of rest, so it is dropped here; "\\srv\share\" tidied is the share
  // root alone.
  if (!rest.empty() && rest.front() == u'\\') rest.remove_prefix(1);
  if (rest.empty()) return kDriveRootMessage;
  if (!componentsAreNames(rest)) return kFolderNotAPathMessage;
  return 0;
}

std::u16string folderRoot(std::u16string_view folder) {
  size_t root = rootLength(folder);
  // "C:" and "C:x" have no usable root, yet they still yield "C:\". Any other rootless text yields
  // an empty string.
  if (root == 0) return startsWithDrive(folder) ? std::u16string(folder.substr(0, 2)) + u"\\" : u"";
  std::u16string text(folder.substr(0, root));
  // A share root ends before its backslash, so one is added; a drive root already has one.
  if (text.back() != u'\\') text.push_back(u'\\');
  return text;
}

bool isFolderWithin(std::u16string_view folder, std::u16string_view parent) {
  std::u16string a = tidyFolderText(folder);
  std::u16string b = tidyFolderText(parent);
  if (a.empty() || b.empty() || !startsWithIgnoreCase(a, b)) return false;
  // The match must end on a component boundary, so "C:\Apps2" is not within "C:\Apps" because a[7]
  // is '2'. Only a drive root such as "C:\" keeps a trailing backslash after tidying.
  return a.size() == b.size() || b.back() == u'\\' || a[b.size()] == u'\\';
}

int folderMachineProblem(std::u16string_view folder, const FolderFacts& facts) {
  if (!facts.rootAvailable) return kDriveUnavailableMessage;
  if (facts.fileInTheWay) return kFileInTheWayMessage;
  for (const std::u16string& system : facts.systemFolders) {
    // Both sides are tidied and compared without case, so "C:\Windows\" matches "c:\windows".
    // Empty entries are skipped.
    if (!system.empty() && equalsIgnoreCase(tidyFolderText(system), tidyFolderText(folder))) {
      return kSystemFolderMessage;
    }
  }
  if (!facts.windowsFolder.empty() && isFolderWithin(folder, facts.windowsFolder)) return kFolderUnusableMessage;
  // The space check is skipped when the free space of the drive is unknown.
  if (facts.freeBytes && *facts.freeBytes < facts.requiredBytes) return kNotEnoughSpaceMessage;
  if (!facts.writable) return facts.exists ? kNotWritableMessage : kCannotCreateMessage;
  return 0;
}

std::u16string folderProblemText(int problem, const std::u16string& message, const std::u16string& folder,
                                 const std::u16string& reason) {
  if (problem != kCannotCreateMessage) return message;
  // Only the cannot-create message carries the folder and the system's reason, with the reason on
  // its own line.
  return message + u" " + folder + u"\r\n" + reason;
}

std::u16string formatByteSize(uint64_t bytes) {
  static const char* const kUnits[] = {"KB", "MB", "GB", "TB"};
  char text[64];
  if (bytes < 1024) {
    std::snprintf(text, sizeof text, "%llu bytes", static_cast<unsigned long long>(bytes));
    return asciiToUtf16(text);
  }
  double value = static_cast<double>(bytes) / 1024.0;
  size_t unit = 0;
  // Division stops at TB, so larger sizes show as a large TB count. For example, 1572864 bytes is
  // 1536 KB, and then 1.50 MB.
  while (value >= 1024.0 && unit + 1 < sizeof kUnits / sizeof kUnits[0]) {
    value /= 1024.0;
    ++unit;
  }
  std::snprintf(text, sizeof text, "%.2f %s", value, kUnits[unit]);
  return asciiToUtf16(text);
}

std::u16string diskSpaceLine(const std::u16string& label, uint64_t bytes) {
  return label + u" " + formatByteSize(bytes);
}

std::u16string driveRootOfText(std::u16string_view text) {
  if (!startsWithDrive(text)) return {};
  return std::u16string(text.substr(0, 2)) + u"\\";
}

bool isAcceptableStartMenuName(std::u16string_view name) {
  if (name.find_first_of(u"/\"<>|*?:;") != std::u16string_view::npos) return false;
  // A backslash separates sub-folders, so one may appear only between names, never first or
  // doubled.
  if (!name.empty() && name.front() == u'\\') return false;
  return name.find(u"\\\\") == std::u16string_view::npos;
}

}  // namespace tessaron
