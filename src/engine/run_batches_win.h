// The product's batch scripts at their points of an installation run.
#pragma once

#include "scripting/batch_points.h"

namespace tessaron {

// Runs the batch of one point with the path variables of the run as it stands now.
void runBatchPoint(BatchPoint point);

// The Pre-Installation batch, then the Upgrade batch of an upgrade, then the Reinstall
// batch over an existing installation (when reinstalling, or always unless the product
// keeps it to reinstalls of the same version).
void runBatchesBeforeFiles();

}  // namespace tessaron
