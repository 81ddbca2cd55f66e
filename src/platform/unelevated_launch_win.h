// Starting a program as the logged-on user from an installer that runs elevated: the
// desktop shell (its folder view's Application object) is asked to execute it, so the
// program inherits the shell's rights, not the installer's.
#pragma once

#include <string>

namespace tessaron {

// Asks the desktop shell to start `program` with `arguments` in `folder`. False, with
// nothing started, when there is no desktop shell to ask or it refuses.
bool startThroughDesktopShell(const std::u16string& program, const std::u16string& arguments,
                              const std::u16string& folder);

}  // namespace tessaron
