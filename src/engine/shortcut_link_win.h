// createShortcut: the one way the engine makes a shell link (.lnk) file.
#pragma once

#include <string>

namespace tessaron {

// Saves a link at `linkPath` (".LNK" appended unless it ends with ".lnk") to `target` with
// `arguments` and `workingFolder` when not empty, the icon at index 0 of `icon` (of the
// target when empty), and the application user model id `appId` when not empty. An existing
// file of that name is replaced. False on any failure, with the reason in GetLastError.
bool createShortcut(const std::u16string& linkPath, const std::u16string& target, const std::u16string& arguments,
                    const std::u16string& workingFolder, const std::u16string& icon,
                    const std::u16string& appId = {});

}  // namespace tessaron
