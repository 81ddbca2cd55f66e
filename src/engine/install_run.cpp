#include "engine/install_run.h"

namespace tessaron {

InstallRun& currentRun() {
  static InstallRun run;
  return run;
}

}  // namespace tessaron
