// The registration that names this uninstaller as its uninstall command: what the
// uninstaller still knows about its own product when asked for one that is not installed.
#pragma once

#include <cstdint>

namespace tessaron {

// The ExitCodes value of the first registration whose UninstallString starts this very
// program; 0 (the classic style) when none does.
uint32_t ownRegistrationExitCodeStyle();

}  // namespace tessaron
