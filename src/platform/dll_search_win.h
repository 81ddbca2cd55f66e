// Start-up hygiene: libraries loaded by name come from the system folder only, so a DLL
// planted beside a downloaded installer is never loaded.
#pragma once

namespace tessaron {

// Restricts the DLL search path; call before anything loads a library by name. Systems
// without SetDefaultDllDirectories at least drop the current folder from the search.
void restrictDllSearchToSystemFolder();

}  // namespace tessaron
