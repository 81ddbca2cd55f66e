// The project's conditional deletions: files matching a pattern, deleted at installation
// or uninstallation when their version or size condition holds, or at the next start when
// they are in use. The installer applies its orders before the files; the uninstaller
// applies those Uninstall.DAT kept for it after the recorded files.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "format/install_project.h"

namespace tessaron {

enum class DeletionPhase { Installation = 4, Uninstallation = 8 };

struct FileDeletionContext {
  // The pattern to search for an order's decoded pattern: path variables expanded and made
  // absolute against the installation folder.
  std::function<std::u16string(const std::u16string&)> resolvePattern;
  // A matching file was registered for deletion at the next start.
  std::function<void()> rebootRegistered;
};

// Applies the orders of the phase (in `orders` order). At installation the outcome is
// logged and failures reported; at uninstallation nothing is logged. Returns the orders
// that did not finish without a failure, and those of the other phase (the uninstaller
// keeps them). A version condition that cannot be parsed ends an installation with the
// corrupt-installer error 65; an uninstallation skips that order with a log line.
std::vector<ConditionalDeletion> applyFileDeletions(const std::vector<ConditionalDeletion>& orders,
                                                    DeletionPhase phase, const FileDeletionContext& context);

}  // namespace tessaron
