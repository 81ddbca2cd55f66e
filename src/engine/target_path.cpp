/*
 * Maps a file entry's stored name, destination and kind to the path where it is installed, and
 * resolves relative paths against a base folder. fileTarget chooses between an explicit
 * destination, the uninstall data folder and the folder of the entry's kind. resolveAgainst
 * handles absolute, root-relative and "..\"-prefixed paths, with driveOf giving the root that
 * "..\" cannot climb above. Paths are plain backslash text, and nothing here touches the file
 * system.
 */
#include "engine/target_path.h"

#include "core/path_text.h"
#include "format/file_entry.h"

namespace tessaron {

bool isAbsolutePath(std::u16string_view path) {
  // "C:\x" and "\\srv\x" are absolute, while "C:x" and "\x" are not.
  bool driveRooted = path.size() >= 3 && path[1] == u':' && path[2] == u'\\';
  bool unc = path.size() >= 2 && path[0] == u'\\' && path[1] == u'\\';
  return driveRooted || unc;
}

std::u16string driveOf(std::u16string_view path) {
  if (path.size() >= 2 && path[1] == u':') return std::u16string(path.substr(0, 2));
  // For a UNC path, "\\srv\share\dir" gives "\\srv\share". A path with no further backslash, such
  // as "\\srv" or "\\srv\share", is returned whole.
  if (path.size() >= 2 && path[0] == u'\\' && path[1] == u'\\') {
    size_t serverEnd = path.find(u'\\', 2);
    if (serverEnd == std::u16string_view::npos) return std::u16string(path);
    size_t shareEnd = path.find(u'\\', serverEnd + 1);
    return std::u16string(path.substr(0, shareEnd));
  }
  return {};
}

std::u16string resolveAgainst(std::u16string_view base, std::u16string_view path) {
  if (isAbsolutePath(path)) return std::u16string(path);
  // A root-relative path takes the drive of the base, so "\tools" against "D:\App" gives
  // "D:\tools".
  if (!path.empty() && path.front() == u'\\') return driveOf(base) + std::u16string(path);
  std::u16string folder(base);
  std::u16string drive = driveOf(base);
  // Each leading "..\" climbs one folder. Once the parent is no longer than the drive part, the
  // folder becomes the drive root plus "\" and climbing stops there. A ".." without a following
  // backslash is passed to joinPath as it is.
  while (path.substr(0, 3) == u"..\\") {
    path.remove_prefix(3);
    std::u16string parent = parentFolderOf(folder);
    folder = parent.size() <= drive.size() ? drive + u"\\" : parent;
  }
  return joinPath(folder, path);
}

namespace {

bool sharedDestinationCounts(std::u16string_view destination, const TargetFolders& folders) {
  if (!folders.removableWithSharedSubfolder) return true;
  // The find test runs first, so front() is reached only on non-empty text. "Data\x.dll" counts,
  // while "x.dll", "\x.dll" and "%VAR%\x.dll" do not.
  return destination.find(u'\\') != std::u16string_view::npos && !isAbsolutePath(destination) &&
         destination.front() != u'\\' && destination.front() != u'%';
}

using Kind = DestinationKind;

// The kinds whose files go to the installation folder when no destination is given.
bool isInstallFolderKind(uint32_t stored) {
  // The stored value is cast straight to the enum, so an unknown number falls into default.
  switch (static_cast<Kind>(stored)) {
    case Kind::InstallFolder:
    case Kind::InstallFolderStartup:
    case Kind::InstallFolderVersioned:
    case Kind::DriverPackage:
    case Kind::MsiPackage:
    case Kind::ControlPanelApplet:
      return true;
    default:
      return false;
  }
}

}  // namespace

FileTarget fileTarget(std::u16string_view storedName, std::u16string_view destination,
                      std::u16string_view expandedDestination, uint32_t destinationKind,
                      bool toUninstallDataFolder, const TargetFolders& folders) {
  FileTarget target;
  // A destination without a backslash is only a new file name; for example, "new.dll" installs the
  // entry as new.dll.
  bool destinationIsName = !destination.empty() && destination.find(u'\\') == std::u16string_view::npos;
  target.fileName = destinationIsName ? std::u16string(destination) : std::u16string(storedName);

  // For a shared-folder entry, the destination is used only when sharedDestinationCounts accepts
  // it. Otherwise the entry falls through to the folder-of-kind choices below.
  bool useDestination = !destination.empty() &&
                        (!isDestinationKind(destinationKind, Kind::SharedFolder) || sharedDestinationCounts(destination, folders));
  if (useDestination) {
    const std::u16string& base = isDestinationKind(destinationKind, Kind::SharedFolder) ? folders.sharedFolder : folders.installFolder;
    target.path = resolveAgainst(base, expandedDestination);
    // A destination that ends in a backslash names a folder, so the file name is appended to it.
    if (!target.path.empty() && target.path.back() == u'\\') target.path += target.fileName;
    target.createsParentFolder = true;
    return target;
  }
  // The uninstall data folder overrides the entry's kind, but an explicit destination still takes
  // priority over it.
  if (toUninstallDataFolder) {
    target.path = folders.uninstallDataFolder + u"\\" + target.fileName;
    return target;
  }
  if (isInstallFolderKind(destinationKind)) {
    target.path = folders.installFolder + u"\\" + target.fileName;
    target.createsParentFolder = true;
  } else if (isDestinationKind(destinationKind, Kind::SharedFolder)) {
    target.path = folders.sharedFolder + u"\\" + target.fileName;
  } else if (isDestinationKind(destinationKind, Kind::FontsFolder)) {
    target.path = folders.fontsFolder + u"\\" + target.fileName;
  } else {
    // Every remaining kind goes to the system folder, and no parent folder is created for it.
    target.path = folders.systemFolder + u"\\" + target.fileName;
  }
  return target;
}

}  // namespace tessaron
