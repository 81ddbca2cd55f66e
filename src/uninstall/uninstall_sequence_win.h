// The uninstall sequence for one installed product: the start checks, the confirmation,
// the removal steps in their fixed order, the rewrite of Uninstall.DAT with what is left,
// and the closing messages.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "run/exit_codes.h"
#include "uninstall/uninstall_settings.h"

namespace tessaron {

// The windows of an uninstallation, which the user-interface layer above provides: the
// background (not in silent runs, nor when the product switches it off) with the
// uninstaller's icons when the uninstall folder has them (else null), and the progress
// window. Any of them may be empty; the run then goes on without that window.
struct UninstallWindows {
  std::function<void(const UninstallAppearance&, HICON largeIcon, HICON smallIcon)> showBackground;
  std::function<void(bool silent)> showProgress;
  std::function<void()> closeProgress;
};

struct UninstallOutcome {
  bool removed = false;  // nothing was left behind: the registration is gone
  RunOutcome result = RunOutcome::Failed;  // what the exit code reports
  // What the caller needs after a complete removal: the folders the self-delete script
  // empties, and the address notified with the version and session number it carries.
  std::u16string installLocation;
  std::u16string uninstallSubdir;
  std::u16string notifyUrl;
  std::u16string displayVersion;
  uint64_t session = 0;
  // The uninstaller the registration names (empty when it names none in the uninstall
  // folder): the only file the self-delete script deletes.
  std::u16string registeredUninstaller;
  // Folders above the installation folder that the installation created, deepest first.
  std::vector<std::u16string> createdParentFolders;
};

// Removes the product registered under `productName`. A refusal at the start leaves the
// product untouched; a run with failures leaves the registration, Uninstall.DAT (listing
// what is left) and the uninstaller, so that it can be run again. Answering No to the
// confirmation, or cancelling the closing of a program, ends the process as cancelled. The
// session's exit-code style is taken from the registration (for a product that is not
// installed: from the registration of this uninstaller's own product, if any).
UninstallOutcome runUninstall(const std::u16string& productName, const UninstallWindows& windows = {});

}  // namespace tessaron
