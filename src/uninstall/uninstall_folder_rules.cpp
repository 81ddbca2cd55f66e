/*
 * Decides, from path and key text alone, which folders and registry keys an uninstallation may try
 * to remove and in what order. Folders are compared case-insensitively with trailing separators
 * dropped. Protection checks come before anything else in each rule, so drive roots and listed
 * folders are never offered. The walks list candidates deepest first, and isTooBroadToDelete
 * separately refuses keys too near a registry root.
 */
#include "uninstall/uninstall_folder_rules.h"

#include <algorithm>
#include <optional>

#include "core/path_text.h"
#include "core/text.h"
#include "format/product_registry_key.h"
#include "platform/registry_path.h"

namespace tessaron {
namespace {

// "C:\" is three characters; a path this short or shorter is treated as a drive root.
constexpr size_t kLongestDriveRoot = 3;
constexpr char16_t kSoftwareKey[] = u"Software";

std::u16string_view withoutTrailingBackslashes(std::u16string_view path) {
  while (!path.empty() && (path.back() == u'\\' || path.back() == u'/')) path.remove_suffix(1);
  return path;
}

std::u16string_view trimmedBackslashes(std::u16string_view path) {
  while (!path.empty() && path.front() == u'\\') path.remove_prefix(1);
  return withoutTrailingBackslashes(path);
}

// Trailing separators are dropped first, so "C:" followed by any number of backslashes counts as a
// root.
bool isDriveRoot(std::u16string_view path) { return withoutTrailingBackslashes(path).size() < kLongestDriveRoot; }

// A drive path or a network path; a single leading backslash is taken as a slip in a
// relative setting.
bool isAbsolute(std::u16string_view path) {
  // Two leading separators of either kind make a network path; a colon as the second character
  // makes a drive path.
  bool network = path.size() >= 2 && (path[0] == u'\\' || path[0] == u'/') && (path[1] == u'\\' || path[1] == u'/');
  return (path.size() >= 2 && path[1] == u':') || network;
}

// The components of a relative path; empty when it is absolute or has a ".." component.
std::vector<std::u16string> relativeComponents(std::u16string_view relative) {
  std::vector<std::u16string> components;
  if (isAbsolute(relative)) return components;
  // A single leading backslash is dropped here, so "\Vendor" reads like "Vendor".
  relative = trimmedBackslashes(relative);
  size_t pos = 0;
  while (pos < relative.size()) {
    size_t end = relative.find_first_of(u"\\/", pos);
    if (end == std::u16string_view::npos) end = relative.size();
    std::u16string component(relative.substr(pos, end - pos));
    // One ".." anywhere discards the whole path, so nothing can climb out of the base folder.
    if (component == u"..") return {};
    if (!component.empty() && component != u".") components.push_back(std::move(component));
    pos = end + 1;
  }
  return components;
}

}  // namespace

bool sameFolder(std::u16string_view a, std::u16string_view b) {
  return equalsIgnoreCase(withoutTrailingBackslashes(a), withoutTrailingBackslashes(b));
}

bool isProtectedFolder(std::u16string_view path, const ProtectedFolders& protectedFolders) {
  if (path.size() <= kLongestDriveRoot || isDriveRoot(path)) return true;
  for (const std::u16string& folder : protectedFolders.folders) {
    if (!folder.empty() && sameFolder(path, folder)) return true;
  }
  return false;
}

bool isSameOrInside(std::u16string_view inner, std::u16string_view outer) {
  inner = withoutTrailingBackslashes(inner);
  outer = withoutTrailingBackslashes(outer);
  if (outer.empty() || inner.size() < outer.size()) return false;
  if (!equalsIgnoreCase(inner.substr(0, outer.size()), outer)) return false;
  // Only a backslash counts as the boundary: "C:\App\Bin" is inside "C:\App", but "C:\App2" is
  // not.
  return inner.size() == outer.size() || inner[outer.size()] == u'\\';
}

WholeFolderRemoval wholeFolderRemoval(std::u16string_view folder, const ProtectedFolders& protectedFolders,
                                      const std::vector<std::u16string>& createdFolders) {
  if (isProtectedFolder(folder, protectedFolders)) return WholeFolderRemoval::Protected;
  // A folder that holds a protected one is refused too, such as the parent of a profile folder.
  for (const std::u16string& guarded : protectedFolders.folders) {
    if (!guarded.empty() && isSameOrInside(guarded, folder)) return WholeFolderRemoval::Protected;
  }
  for (const std::u16string& created : createdFolders) {
    if (sameFolder(created, folder)) return WholeFolderRemoval::Allowed;
  }
  return WholeFolderRemoval::NotCreatedByInstallation;
}

std::vector<std::u16string> createdParentFolders(std::u16string_view installFolder,
                                                 const std::vector<std::u16string>& createdFolders) {
  std::vector<std::u16string> parents;
  for (const std::u16string& folder : createdFolders) {
    // Keeps the recorded folders that contain the installation folder, leaving out that folder
    // itself and drive roots. Example: install folder "C:\A\B\C" with "C:\A", "C:\A\B" and
    // "C:\A\B\C" recorded gives "C:\A\B", then "C:\A".
    if (!isDriveRoot(folder) && !sameFolder(folder, installFolder) && isSameOrInside(installFolder, folder)) {
      parents.emplace_back(withoutTrailingBackslashes(folder));
    }
  }
  return longestFirst(std::move(parents));
}

std::vector<std::u16string> longestFirst(std::vector<std::u16string> folders) {
  // A sub-folder's path is longer than its parent's, so sorting by length puts children first;
  // stable_sort keeps ties in recorded order.
  std::stable_sort(folders.begin(), folders.end(),
                   [](const std::u16string& a, const std::u16string& b) { return a.size() > b.size(); });
  return folders;
}

std::vector<std::u16string> folderWalk(std::u16string_view folder, std::u16string_view installFolder,
                                       const ProtectedFolders& protectedFolders) {
  std::vector<std::u16string> walk;
  std::u16string current(withoutTrailingBackslashes(folder));
  while (walk.size() < kFolderWalkLimit && !current.empty()) {
    // Stops before the installation folder and before any protected folder, which through
    // isProtectedFolder includes every drive root.
    if (sameFolder(current, installFolder) || isProtectedFolder(current, protectedFolders)) break;
    walk.push_back(current);
    current = parentFolderOf(current);
  }
  return walk;
}

std::vector<std::u16string> startMenuWalk(std::u16string_view programsFolder, std::u16string_view productStartMenu) {
  std::vector<std::u16string> walk;
  if (withoutTrailingBackslashes(programsFolder).empty()) return walk;
  std::vector<std::u16string> components = relativeComponents(productStartMenu);
  // Each pass rebuilds the path from the programs folder, then drops the last component. Example:
  // "C:\P" with "Vendor\App" gives "C:\P\Vendor\App", then "C:\P\Vendor"; the programs folder
  // itself is never added.
  while (!components.empty() && walk.size() < kProductFolderWalkLimit) {
    std::u16string folder(withoutTrailingBackslashes(programsFolder));
    for (const std::u16string& component : components) folder = joinPath(folder, component);
    walk.push_back(std::move(folder));
    components.pop_back();
  }
  return walk;
}

std::u16string absoluteAgainst(std::u16string_view base, std::u16string_view path) {
  bool hasDrive = path.size() >= 2 && path[1] == u':';
  bool isNetwork = path.size() >= 2 && path[0] == u'\\' && path[1] == u'\\';
  if (hasDrive || isNetwork || base.empty()) return std::u16string(path);
  // A rooted path takes the base's first two characters only when they hold a drive: base "C:\App"
  // with "\Tools" gives "C:\Tools". A base without a drive leaves the path as it is.
  if (!path.empty() && path[0] == u'\\') {
    bool baseHasDrive = base.size() >= 2 && base[1] == u':';
    return baseHasDrive ? std::u16string(base.substr(0, 2)) + std::u16string(path) : std::u16string(path);
  }
  return joinPath(base, path);
}

std::vector<std::u16string> productKeyWalk(std::u16string_view productRegistry) {
  std::vector<std::u16string> walk;
  if (isBlank(productRegistry) || !isProductOwnRegistryKey(productRegistry)) return walk;
  std::vector<std::u16string> components;
  std::u16string_view path = trimmedBackslashes(productRegistry);
  size_t pos = 0;
  while (pos < path.size()) {
    size_t end = path.find(u'\\', pos);
    if (end == std::u16string_view::npos) end = path.size();
    if (end > pos) components.emplace_back(path.substr(pos, end - pos));
    pos = end + 1;
  }
  // Example: "Vendor\App" yields "Software\Vendor\App", then "Software\Vendor".
  while (!components.empty() && walk.size() < kProductFolderWalkLimit) {
    std::u16string key(kSoftwareKey);
    for (const std::u16string& component : components) key += u"\\" + component;
    walk.push_back(std::move(key));
    components.pop_back();
  }
  return walk;
}

}  // namespace tessaron

namespace tessaron {

bool isTooBroadToDelete(std::u16string_view keyPath) {
  std::optional<RegistryPath> parsed = parseRegistryPath(keyPath);
  // A path that does not parse, such as one with an unknown root, is refused.
  if (!parsed) return true;
  std::vector<std::u16string> names = registryKeyNames(parsed->subPath);
  size_t first = 0;
  // Under HKEY_USERS the first name is the profile, so counting starts one level deeper.
  if (parsed->root == RegistryRoot::Users) first = 1;  // the profile's own hive
  if (names.size() <= first) return true;
  // Below the classes root every extension and program id is a first-level key; below the
  // other roots the first level holds the hive's parts ("SYSTEM", "Control Panel").
  if (names.size() == first + 1) return parsed->root != RegistryRoot::ClassesRoot;
  // A key two or more levels deep that is outside "Software" may be deleted.
  if (!equalsIgnoreCase(names[first], kSoftwareKey)) return false;
  size_t vendor = first + 1;
  if (names.size() > vendor && equalsIgnoreCase(names[vendor], u"Wow6432Node")) ++vendor;
  // Refuses "Software", its Wow6432Node and a vendor key directly below either:
  // "HKCU\Software\Vendor" is refused, "HKCU\Software\Vendor\App" is not.
  return names.size() <= vendor + 1;
}

}  // namespace tessaron
