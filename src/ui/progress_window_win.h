// The progress dialog of the "ProgressDlg" family: a bar, a status line and Cancel,
// modeless and owned by the background window. While it is open it is the run's
// ProgressView (run/progress_report.h), so statusMessage, statusText and progress show
// in it, and it refuses requests to end the Windows session.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "format/install_project.h"
#include "run/command_line.h"
#include "ui/progress_layout.h"

namespace tessaron {

struct ProgressWindowOptions {
  bool uninstalling = false;        // messages 55 and 71, Cancel disabled
  PageStyle style = PageStyle::Plain;
  bool cancelAllowed = true;        // the product lets the user cancel an installation
  // Style 2's header title when message 114 is empty.
  std::u16string headerTitle;
  uint32_t headerTextColor = 0;
  HWND owner = nullptr;             // the background window, or null
  HMODULE resources = nullptr;      // the module holding the templates; null: this program
  // Runs when the user confirms Cancel; the installer's abort path does not return.
  std::function<void()> cancelConfirmed;
};

// Opens the dialog (closing one that is already open), centred over the owner or the work
// area, and registers it as the ProgressView and as the exit routine's dialog step.
// Returns false, leaving nothing registered, when the dialog cannot be created.
bool openProgressWindow(ProgressWindowOptions options);

// Closes the dialog and unregisters it; nothing when none is open.
void closeProgressWindow();

HWND progressWindow();

// The installer's progress window at the start of the installation phases: none for a
// silent run or a product without it; Cancel asks and then cancels the installation.
void openInstallerProgressWindow(const InstallProject& project, const RunSwitches& switches);

// The uninstaller's, unless it runs silently: owned by the background window when there
// is one, Cancel disabled.
void openUninstallerProgressWindow(bool silent);

}  // namespace tessaron
