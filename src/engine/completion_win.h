// The end of an installation: the uninstaller, readme and licence files, PATH additions,
// the registration and the uninstall data, the last batches, the log and its summary, the
// reboot question and what is launched on exit.
#pragma once

#include <string>
#include <string_view>

namespace tessaron {

// The uninstaller's path in the uninstall folder, and its icon file written beside it.
// Called before the shortcuts, which point at it.
void placeUninstaller();
const std::u16string& uninstallerPath();

// Everything after the shortcut, registry and firewall phases, up to the launch on exit.
void finishInstallation();

// Writes Install.log after a crash: the crash note in the failure summary, no question.
void finishLogAfterCrashOfRun(std::u16string_view crashReport);

}  // namespace tessaron
