// The folders of an installation run: what an existing registration of the product says,
// the installation folder by the first rule that applies, and the uninstall and shared
// folders created before the files.
#pragma once

namespace tessaron {

// Reads the product's existing registration into the run (older folder and version,
// shared files, Start-menu folder) when the project keeps uninstall information.
void readExistingRegistration();

// Settles the installation folder: from a registry value, over an existing installation
// (with the must-uninstall, downgrade and run-kind rules and their questions), or from the
// override or the default with the folder page. Ends the run on a refusal or a cancel.
void settleInstallationFolder();

// Portable detection and the Start-menu folder (existing one, or the page).
void settleStartMenuFolder();

// Creates the installation, uninstall and shared folders; failures are logged.
void createRunFolders();

}  // namespace tessaron
