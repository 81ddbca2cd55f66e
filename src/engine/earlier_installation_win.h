// What an earlier installation of the same product recorded for its uninstaller. A file
// that this run leaves as it found it is only recorded for removal when the product itself
// had installed it before: a file of the user or of another product stays.
#pragma once

#include <string>

namespace tessaron {

// True when the Uninstall.DAT of the product's existing installation lists `path` as a file
// (compared without regard to letter case). False when there is no such installation.
bool earlierInstallationRecorded(const std::u16string& path);

}  // namespace tessaron
