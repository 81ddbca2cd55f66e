// The product's registry data: its own key, the entries text, and the registry merge file
// handed to the system's registry editor.
#pragma once

namespace tessaron {

// Creates the product's key (local machine and every user) and carries out the entries,
// unless the installation is on removable media and the product leaves the registry alone
// there. The entries are kept for the uninstaller.
void writeRegistryEntries();

// Imports the product's merge text through "regedit /s" (by its full path), without waiting;
// the temporary file goes at the next restart.
void mergeRegistryFile();

}  // namespace tessaron
