/*
 * Binds the shared deletion rules to this installation. Each pattern is expanded with the run's
 * path variables and resolved against the installation folder. A deletion deferred to the next
 * start sets the run's rebootRequired flag.
 */
#include "engine/conditional_deletions_win.h"

#include "engine/install_run.h"
#include "engine/install_sequence_win.h"
#include "engine/target_path.h"
#include "run/setup_archive_win.h"

namespace tessaron {

std::vector<ConditionalDeletion> applyFileDeletions(const std::vector<ConditionalDeletion>& orders,
                                                    DeletionPhase phase) {
  FileDeletionContext context;
  context.resolvePattern = [](const std::u16string& pattern) {
    return resolveAgainst(currentRun().paths.installDir, expandPathVariables(pattern));
  };
  context.rebootRegistered = [] { currentRun().rebootRequired = true; };
  return applyFileDeletions(orders, phase, context);
}

void applyFileDeletions(DeletionPhase phase) { applyFileDeletions(currentProject().conditionalDeletions, phase); }

}  // namespace tessaron
