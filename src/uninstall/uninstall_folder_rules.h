// Which folders and registry keys the uninstaller may try to remove, and in which order:
// plain path rules over text; the removal steps only remove what is empty.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tessaron {

// A recorded folder's walk takes at most this many folders (it and its parents).
constexpr size_t kFolderWalkLimit = 50;
// The Start-menu folder and the product's registry key are walked up at most this far.
constexpr size_t kProductFolderWalkLimit = 20;

// The folders of the system and the user that no uninstallation removes, whatever it
// recorded: the Windows and system folders, both Program Files and Common Files folders
// and the user's profile. Empty entries are ignored.
struct ProtectedFolders {
  std::vector<std::u16string> folders;
};

// True for a path of three characters or fewer (a drive root, "C:\"), and for one of the
// protected folders, compared without regard to case or trailing backslashes.
bool isProtectedFolder(std::u16string_view path, const ProtectedFolders& protectedFolders);

// True when two folder paths name the same folder (letter case and trailing backslashes
// ignored).
bool sameFolder(std::u16string_view a, std::u16string_view b);

// True when `inner` is `outer` or lies somewhere below it (letter case and trailing
// backslashes ignored; "C:\\App2" is not below "C:\\App").
bool isSameOrInside(std::u16string_view inner, std::u16string_view outer);

// Whether the installation folder may be deleted with everything in it. Every path is in
// the form the system resolved (full, long names, links followed). Refused for a protected
// folder, for a folder that holds one (a profile root holds the profiles), and for any
// folder that is not among those the installation recorded as created by itself: a folder
// the user had before keeps whatever else is in it.
enum class WholeFolderRemoval { Allowed, Protected, NotCreatedByInstallation };
WholeFolderRemoval wholeFolderRemoval(std::u16string_view folder, const ProtectedFolders& protectedFolders,
                                      const std::vector<std::u16string>& createdFolders);

// The folders the installation created above its installation folder, the deepest first:
// what the self-delete script removes after the installation folder, each only when empty.
std::vector<std::u16string> createdParentFolders(std::u16string_view installFolder,
                                                 const std::vector<std::u16string>& createdFolders);

// The recorded folders, longest path first, so that a sub-folder goes before its parent;
// paths of equal length keep their recorded order.
std::vector<std::u16string> longestFirst(std::vector<std::u16string> folders);

// The folders a recorded folder's walk tries, in order: the folder, then its parents. The
// walk ends before the installation folder (that one goes only with the whole tree, or
// through the self-delete script), before a protected folder or a drive root, and after
// kFolderWalkLimit folders. The removal stops at the first folder that cannot go.
std::vector<std::u16string> folderWalk(std::u16string_view folder, std::u16string_view installFolder,
                                       const ProtectedFolders& protectedFolders);

// The product's Start-menu folder and its parents below the programs folder, deepest first
// (at most kProductFolderWalkLimit). The programs folder itself is never among them, nor is
// anything when the relative folder is empty, a drive or network path, or climbs out with
// "..".
std::vector<std::u16string> startMenuWalk(std::u16string_view programsFolder, std::u16string_view productStartMenu);

// `path` made absolute against `base`: a path with a drive ("C:\...") or a network path
// ("\\server\...") stays as it is, one beginning with a single backslash takes the base's
// drive, anything else is joined to the base ("..\" is left for Windows to resolve).
std::u16string absoluteAgainst(std::u16string_view base, std::u16string_view path);

// The product's registry key "Software\<productRegistry>" and its parents below
// "Software", deepest first (at most kProductFolderWalkLimit): the first is deleted with its
// content, the others only while empty. Nothing for an empty or blank product key, nor for
// one that is not the product's own (isProductOwnRegistryKey: "Vendor" alone).

std::vector<std::u16string> productKeyWalk(std::u16string_view productRegistry);

// True for a key (engine notation with its root, "HKCU\Software\Vendor") that no
// uninstallation deletes with its content, whatever a record says: a root, a key directly
// below a root other than HKEY_CLASSES_ROOT (below HKEY_USERS: a profile or a key directly
// below one), and a key directly below "Software" or "Software\Wow6432Node" (a vendor's key,
// shared by its products). An unknown root is refused too.
bool isTooBroadToDelete(std::u16string_view keyPath);

}  // namespace tessaron
