// Installers made inside a Windows test: a product described in code, written with the
// engine built beside the tests, and the machine state an installation leaves.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "format/install_project.h"
#include "format/installer_writer.h"

namespace tessaron::testing {

// A project that installs silently into `folder` and registers itself under `name`:
// one language (English), the messages the engine shows in log lines, uninstall data on.
InstallProject testProject(const std::u16string& name, const std::u16string& version, const std::u16string& folder);

// A file item of the installation folder with its content and stored time.
InstallerFile testFile(const std::string& name, const std::string& content, const StoredTime& time = {2024, 5, 1, 12, 0, 0});

// Writes the installer to `path`; fails the calling test (and returns false) on an error.
bool writeTestInstaller(const std::u16string& path, const InstallProject& project, const std::vector<InstallerFile>& files);

// The text of a whole file, or "<missing>".
std::string fileText(const std::u16string& path);

// The local calendar time of a file's last write.
StoredTime fileTime(const std::u16string& path);

// Deletes a folder with everything in it.
void removeTree(const std::u16string& folder);

// The system's pending file operations (PendingFileRenameOperations), empty entries kept.
std::vector<std::u16string> pendingFileOperations();
void setPendingFileOperations(const std::vector<std::u16string>& entries);
// Removes the pending operations whose source or target lies in `folder`; the entries of
// other tests running at the same time stay.
void forgetPendingOperationsUnder(const std::u16string& folder);

// Deletes the product's registration key, if any.
void forgetProduct(const std::u16string& name);

}  // namespace tessaron::testing
