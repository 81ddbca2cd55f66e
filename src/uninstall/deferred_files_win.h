// Removing and moving files, with deferral to the next system start for what is in use,
// and the clean-up of the system's pending operations after a run.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace tessaron {

// removeFile options.
constexpr unsigned kRemoveKeepAttributes = 0x1;   // leave the read-only attribute alone
constexpr unsigned kRemoveAtReboot = 0x2;         // register for deletion at the next start
constexpr unsigned kRemoveRebootFallback = 0x10;  // deferred when deleting now fails (not 2, 3)
constexpr unsigned kRemoveToRecycleBin = 0x80;
constexpr unsigned kRemoveOnlyIfEmpty = 0x100;    // only an existing file of 0 bytes
constexpr unsigned kRemoveMissingIsDone = 0x800;  // errors 2 and 3 count as success

// moveFile options.
constexpr unsigned kMoveDestinationMustExist = 0x1;
constexpr unsigned kMoveDestinationMustNotExist = 0x2;
constexpr unsigned kMoveCreateFolder = 0x4;
constexpr unsigned kMoveAtReboot = 0x8;           // success leaves ERROR_BUSY as last error
constexpr unsigned kMoveRefuseProtected = 0x40;
constexpr unsigned kMoveIntoFolder = 0x80;
constexpr unsigned kMoveRelativeToSource = 0x200;

bool removeFile(const std::u16string& path, unsigned options);
bool moveFile(const std::u16string& source, const std::u16string& destination, unsigned options);

// Adds name=value to the "[rename]" section of wininit.ini in the Windows folder.
bool addWininitEntry(const std::string& name, const std::string& value);

// Drops the pending moves onto, and pending deletions of, the files in `files` (8-bit
// paths, ASCII letters in lower case) from PendingFileRenameOperations. At installation the
// removals are logged.
void forgetPendingDeletions(const std::set<std::string>& files, bool atInstallation);

// reboot.dat in the installation folder, deleted again at the next system start.
bool writeRebootMarker(const std::u16string& installFolder);

// What the self-delete script removes once the uninstaller has ended.
struct SelfDeleteRequest {
  std::u16string uninstallerPath;  // the registered uninstaller (selfDeletedUninstaller), or empty
  std::u16string installLocation;
  std::u16string uninstallSubdir;
  std::vector<std::u16string> createdParentFolders;  // the deepest first
};

// Writes delunins.bat (or, while another uninstaller's script holds that name, the next
// free selfDeleteScriptName) into the temporary folder and starts it hidden; it removes the
// registered uninstaller and the emptied folders once the uninstaller has ended.
bool writeSelfDeleteScript(const SelfDeleteRequest& request);

}  // namespace tessaron
