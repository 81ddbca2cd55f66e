// The state of one run. Start-up fills the switches from the command line; the project and
// the installation sequence add to it as they go.
#pragma once

#include <string>

#include "run/command_line.h"
#include "run/exit_codes.h"

namespace tessaron {

struct InstallSession {
  RunSwitches switches;
  std::u16string exeFileName;  // the own executable's file name, for the usage text
  // From the project (installation) or the registration (uninstallation), once known.
  ExitCodeStyle exitCodeStyle = ExitCodeStyle::Classic;
};

// The one session of this process.
InstallSession& currentSession();

}  // namespace tessaron
