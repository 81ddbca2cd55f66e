// The decisions of the installation sequence that depend only on texts and numbers: the run
// kind from the two versions, the must-uninstall and downgrade rules, the installation
// folder taken from a registry value, and the command that restarts this installer after
// the older version has been uninstalled.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/install_run.h"

namespace tessaron {

// 4, 5 or 6 from comparing the installed with the new version; 3 when versions are not
// compared or either is empty.
RunKind decideRunKind(std::u16string_view oldVersion, std::u16string_view newVersion, bool compareVersions);

// The log's install type: "Reinstall" for a run over the same version, or over an
// installation whose version was not compared; upgrades and downgrades are not reinstalls.
bool logsAsReinstall(RunKind kind);

// The older version must be uninstalled first: with the option on, when the limit is empty
// (any installed version) or the installed version compares below it.
bool mustUninstallFirst(bool optionOn, std::u16string_view mustUninstallBelow, std::u16string_view oldVersion);

// The registration's downgrade limit refuses the new version when it compares below it.
bool refusedByDowngradeLimit(std::u16string_view noDowngradeBelow, std::u16string_view newVersion);

// A default installation folder that names a registry value: "HKLM\Software\X\Path" or
// "HKCU\...". Gives the root ("HKLM"/"HKCU"), the key path and the value name.
struct RegistryFolderReference {
  std::u16string root;
  std::u16string keyPath;
  std::u16string valueName;
};
std::optional<RegistryFolderReference> registryFolderReference(std::u16string_view defaultInstallDir);

// The command that uninstalls the older version and then restarts this installer:
// the uninstall command, " /r:\"", this installer's command line with every double quote
// turned into a backquote, and a closing double quote.
std::u16string uninstallThenRestartCommand(std::u16string_view uninstallCommand,
                                           std::u16string_view ownCommandLine);

// The description of a restore point: the product name, and its version after a blank
// when there is one.
std::u16string restorePointDescription(std::u16string_view productName, std::u16string_view version);

// True when a drive type (GetDriveType) makes the installation portable: removable, CD-ROM
// or RAM disk.
bool isPortableDriveType(unsigned driveType);

}  // namespace tessaron
