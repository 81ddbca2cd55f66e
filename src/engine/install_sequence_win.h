// The installation: one fixed sequence from the wizard to the last batch, ending the
// process through the exit routine with exit code 1 (also after a successful installation).
#pragma once

#include <string>

namespace tessaron {

[[noreturn]] void runInstaller();

// Sends the cancel notification and ends the run with exit code 1.
[[noreturn]] void cancelInstallation();

// Expands the path variables of the run in `text`.
std::u16string expandPathVariables(std::u16string text);

}  // namespace tessaron
