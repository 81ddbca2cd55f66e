// The installation's registration among the installed programs, from the run's state.
#pragma once

#include <string>

namespace tessaron {

// Writes the product registration for the uninstaller at `uninstallerPath`; what fails goes
// into the failure summary.
void registerProduct(const std::u16string& uninstallerPath);

}  // namespace tessaron
