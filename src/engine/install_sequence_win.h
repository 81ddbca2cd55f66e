// The installation: one fixed sequence from the wizard to the last batch, ending the
// process through the exit routine with exit code 1 (also after a successful installation).
#pragma once

#include <functional>
#include <string>

#include "format/install_project.h"
#include "run/command_line.h"

namespace tessaron {

// The installer's windows, which the user-interface layer above provides: the background
// (shown while the settings are read), bringing it forward after the language page, and
// the progress window at the start of the installation phases. Any of them may be empty;
// the run then goes on without that window.
struct InstallerWindows {
  std::function<void(const InstallProject&, const RunSwitches&)> showBackground;
  std::function<void()> bringBackgroundForward;
  std::function<void(const InstallProject&, const RunSwitches&)> openProgress;
};

[[noreturn]] void runInstaller(const InstallerWindows& windows = {});

// Sends the cancel notification and ends the run with exit code 1.
[[noreturn]] void cancelInstallation();

// Expands the path variables of the run in `text`.
std::u16string expandPathVariables(std::u16string text);

}  // namespace tessaron
