// The background window: a borderless window of the class "RUR Window Class" over the
// work area, behind every dialog of an interactive installation or uninstallation. One per
// process; it lives until the exit routine minimises and destroys it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "format/install_project.h"
#include "run/command_line.h"
#include "ui/background_settings.h"

namespace tessaron {

constexpr char16_t kBackgroundWindowClass[] = u"RUR Window Class";

// Creates the background window (replacing one this process already has), shows it
// maximised or over the work area, minimised when `minimized`, makes it the active window
// and paints it at once. The icons default to the program's own. Registers its tear-down
// with the exit routine. Returns null when no window could be made; the run then goes on
// without a background.
HWND createBackgroundWindow(const BackgroundSettings& settings, bool minimized, HICON largeIcon = nullptr,
                            HICON smallIcon = nullptr);

// The background window, or null when there is none (dialogs are then centred over the
// work area).
HWND backgroundWindow();

// Brings the background window to the front, as after the language page.
void bringBackgroundForward();

// Minimises and destroys the background window; nothing when there is none.
void destroyBackgroundWindow();

// The installer's background, while its settings are read: none for a silent run or when
// the product switches it off, minimised with /min.
void showInstallerBackground(const InstallProject& project, const RunSwitches& switches);

// Reads a picture file such as "Installer Background.bmp" for BackgroundSettings::picture;
// empty when it cannot be read or is implausibly large.
std::vector<uint8_t> readBackgroundPictureFile(const std::u16string& path);

}  // namespace tessaron
