// The uninstall sequence for one installed product: the start checks, the confirmation,
// the removal steps in their fixed order, the rewrite of Uninstall.DAT with what is left,
// and the closing messages.
#pragma once

#include <string>

namespace tessaron {

struct UninstallOutcome {
  bool removed = false;  // nothing was left behind: the registration is gone
  // What the caller needs after a complete removal: the folders the self-delete script
  // empties, and the address notified.
  std::u16string installLocation;
  std::u16string uninstallSubdir;
  std::u16string notifyUrl;
};

// Removes the product registered under `productName`. A refusal at the start leaves the
// product untouched; a run with failures leaves the registration, Uninstall.DAT (listing
// what is left) and the uninstaller, so that it can be run again. Answering No to the
// confirmation, or cancelling the closing of a program, ends the process with exit code 1.
UninstallOutcome runUninstall(const std::u16string& productName);

}  // namespace tessaron
