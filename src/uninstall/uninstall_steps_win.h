// The removal steps of an uninstallation, in the order the sequence runs them. Each works
// on its own, goes on after individual failures and adds what it could not undo to the
// run's failure text.
#pragma once

#include "platform/registry_key_win.h"
#include "uninstall/uninstall_run.h"

namespace tessaron {

// Shows a stage's status message and position. Unless the run is silent, the previous
// stage first stays on screen for kUninstallStageMilliseconds. (uninstall_sequence_win.cpp)
void beginStage(const UninstallRun& run, int message, int percent);

// File associations of [Associations]: what they replaced is restored from the backup
// values, what they created is deleted. (uninstall_shell_steps_win.cpp)
void removeAssociations(UninstallRun& run);
// Fonts of ProductFonts: the system's font value, the loaded resource and the file; then
// the ProductFonts value. (uninstall_shell_steps_win.cpp)
void removeFonts(UninstallRun& run, RegKey& registration);
// Shortcuts pinned to the taskbar are unpinned where the shell offers the verb.
void unpinTaskbarShortcuts(const UninstallRun& run);

// The shared files of SharedFiles: one reference less each; a file no one uses any more is
// unregistered and deleted. Then the SharedFiles value. (uninstall_shared_files_win.cpp)
void releaseSharedFiles(UninstallRun& run, RegKey& registration);

// The item list: registry values and keys, then files; folders are kept for
// removeRecordedFolders. A file that cannot be deleted is recorded again and reported.
// (uninstall_item_steps_win.cpp)
void removeItems(UninstallRun& run);
// The recorded folders, longest first, each with its empty parents up to the installation
// folder. One that is left behind is recorded again.
void removeRecordedFolders(UninstallRun& run);
// The product's Start-menu folder and its empty parents.
void removeStartMenuFolder(const UninstallRun& run);
// The whole installation folder, unless it is a folder of the system or the user.
void removeInstallationTree(const UninstallRun& run);
// The shared folder when it is empty.
void removeSharedFolder(const UninstallRun& run);

// The product's key below Software, machine-wide and in every user profile, then the
// ProductRegistry value; the rows of [Registry2]. (uninstall_registry_steps_win.cpp)
void removeProductKeys(UninstallRun& run, RegKey& registration);
void removeMergedRegistryEntries(const UninstallRun& run);

// Installed packages of [MSI]; one that cannot be removed stays listed and is reported.
// Firewall exceptions of [Firewall]; driver packages of [INF].
// (uninstall_system_steps_win.cpp)
void removePackages(UninstallRun& run);
void removeFirewallExceptions(const UninstallRun& run);
void removeDriverPackages(const UninstallRun& run);

}  // namespace tessaron
