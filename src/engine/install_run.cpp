/*
 * Each accessor returns a function-local static, built on first call.
 */
#include "engine/install_run.h"

namespace tessaron {

InstallRun& currentRun() {
  static InstallRun run;
  return run;
}

UninstallData& runUninstallData() {
  static UninstallData data;
  return data;
}

}  // namespace tessaron
