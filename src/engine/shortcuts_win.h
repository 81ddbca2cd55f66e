// The shortcut phase: the links of the file items, the project's own shortcuts and the
// sequence's (uninstaller, log) on the desktop, in the Start-menu group, in Startup and in
// explicit folders; then the root shortcut on removable media and the taskbar pin.
#pragma once

namespace tessaron {

// Creates every shortcut of the run, records what it made for the uninstaller, reports
// failures to the log and the failure summary; ends with message 78 and 97 %.
void createShortcuts();

}  // namespace tessaron
