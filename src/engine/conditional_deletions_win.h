// The installation's conditional deletions; the rules themselves are shared with the
// uninstaller in uninstall/conditional_deletions_win.h.
#pragma once

#include <vector>

#include "format/install_project.h"
#include "uninstall/conditional_deletions_win.h"

namespace tessaron {

// Applies the orders of the phase against this installation's folders (path variables of
// the run, relative patterns below the installation folder); a file registered for deletion
// at the next start makes the run ask for a reboot.
std::vector<ConditionalDeletion> applyFileDeletions(const std::vector<ConditionalDeletion>& orders,
                                                    DeletionPhase phase);

// The installation's own orders.
void applyFileDeletions(DeletionPhase phase);

}  // namespace tessaron
