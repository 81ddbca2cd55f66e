// Restarting Windows when the uninstallation asks for it.
#pragma once

namespace tessaron {

// Restarts Windows (not forced: programs that hang are ended), with the shutdown
// privilege held only for the call. False when Windows refused.
bool restartAfterUninstall();

}  // namespace tessaron
