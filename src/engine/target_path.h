// Where a file item goes: its file name (with an optional rename), its destination made
// absolute against the kind's base folder, or the kind's own folder. Plain text rules; the
// file phase expands path variables before and creates folders after.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tessaron {

// Makes `path` absolute against `base`: each leading "..\" goes one level up from the base
// (never above its drive), a path beginning with a single "\" takes the base's drive
// ("C:" or "\\server\share"), any other relative path becomes base + "\" + path. Paths with
// a drive letter, colon and backslash, or two leading backslashes, are already absolute.
std::u16string resolveAgainst(std::u16string_view base, std::u16string_view path);

bool isAbsolutePath(std::u16string_view path);

// "C:" of "C:\x", "\\server\share" of "\\server\share\x"; empty when the path has neither.
std::u16string driveOf(std::u16string_view path);

struct TargetFolders {
  std::u16string installFolder;
  std::u16string sharedFolder;
  std::u16string uninstallDataFolder;
  std::u16string fontsFolder;
  std::u16string systemFolder;
  // The installation folder is on removable media and the run chose a shared sub-folder:
  // then a shared file's destination counts only as a plain relative folder.
  bool removableWithSharedSubfolder = false;
};

struct FileTarget {
  std::u16string fileName;  // the stored name, or the destination when that is a bare name
  std::u16string path;
  // The parent folders must be created (installation-folder kinds and every destination);
  // the system and fonts folders and the shared folder by kind are never created.
  bool createsParentFolder = false;
};

// `storedName` is the item's name as wide text; `expandedDestination` its destination with
// the path variables already expanded (empty when it has none).
FileTarget fileTarget(std::u16string_view storedName, std::u16string_view destination,
                      std::u16string_view expandedDestination, uint32_t destinationKind,
                      bool toUninstallDataFolder, const TargetFolders& folders);

}  // namespace tessaron
