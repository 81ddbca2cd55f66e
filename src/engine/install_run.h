// The state of one installation run beyond the command-line switches: the chosen language
// and folders, what is known of an older installation, the run kind and the facts the
// later phases read. One per process, filled by the installation sequence.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scripting/path_variables.h"
#include "uninstall/uninstall_data.h"

namespace tessaron {

// What this run does to an installation that is already there.
enum class RunKind : int {
  Fresh = 0,
  ReinstallUncompared = 3,  // versions not compared (option off or a version missing)
  Reinstall = 4,            // the same version again
  Upgrade = 5,              // an older version is installed
  Downgrade = 6,            // a newer version is installed
};

struct InstallRun {
  size_t languageIndex = 0;
  // The folders and names every %Name% variable sees: installDir, uninstall sub-folder,
  // sharedDir, desktop and Start-menu folders, product and company, versions.
  PathVariableSession paths;
  std::u16string uninstallDir;  // installDir joined with the uninstall sub-folder
  bool existingInstallation = false;
  std::u16string oldInstallLocation;
  std::u16string existingSharedFiles;
  std::u16string existingStartMenu;
  RunKind runKind = RunKind::Fresh;
  bool redirectionOff = false;
  bool redirectionFailed = false;
  uint64_t estimatedSize = 0;
  bool rebootRequired = false;
  // The uninstaller, its registration and Uninstall.DAT are made (the project asks for them
  // and the run is not a portable one that the project keeps unregistered).
  bool createsUninstaller = false;
  std::u16string titleText;  // message 0 of the chosen language
  // The installation folder and parents of it that this run created, deepest first.
  std::vector<std::u16string> createdInstallFolders;

  bool isUpgrade() const { return runKind == RunKind::Upgrade; }
  bool isReinstall() const { return runKind == RunKind::Reinstall; }
  bool isDowngrade() const { return runKind == RunKind::Downgrade; }
};

InstallRun& currentRun();

// What the run records for the uninstaller, written as Uninstall.DAT at the end.
UninstallData& runUninstallData();

}  // namespace tessaron
