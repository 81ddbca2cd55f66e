// Gathers what the folder rules need to know about a folder from the machine, without
// leaving anything behind: the folder page may not change the machine before the user
// has gone through every page.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ui/wizard_folder_rules.h"

namespace tessaron {

// `folder` has passed the text checks. The write test creates and removes a scratch item
// in the folder or in its nearest existing parent; its error is left in `writeError`.
FolderFacts gatherFolderFacts(const std::u16string& folder, uint64_t requiredBytes, unsigned long& writeError);

// The free space of the drive that holds `path` (or its nearest existing parent).
std::optional<uint64_t> freeSpaceOf(const std::u16string& path);

}  // namespace tessaron
