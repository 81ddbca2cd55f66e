// The project's conditional deletions: files matching a pattern, deleted at installation
// or uninstallation when their version or size condition holds, or at the next start when
// they are in use.
#pragma once

#include <vector>

#include "format/install_project.h"

namespace tessaron {

enum class DeletionPhase { Installation = 4, Uninstallation = 8 };

// Applies the orders of the phase (in `orders` order). At installation the outcome is
// logged and failures reported; at uninstallation nothing is logged. Returns the orders
// that did not finish without a failure (the uninstaller keeps those).
std::vector<ConditionalDeletion> applyFileDeletions(const std::vector<ConditionalDeletion>& orders,
                                                    DeletionPhase phase);

// The installation's own orders.
void applyFileDeletions(DeletionPhase phase);

}  // namespace tessaron
