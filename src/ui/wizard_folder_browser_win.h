// The system's folder browser for the folder and Start-menu pages.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace tessaron {

// Lets the user pick a file-system folder, starting at `start` (when it exists); the
// chosen folder, or nothing when the user cancels.
std::optional<std::u16string> browseForFolder(HWND owner, const std::u16string& prompt, const std::u16string& start);

// The Start-menu mode: rooted at the Programs menu (the all-users one when `allUsers`),
// starting at `current` below it; the chosen folder relative to the Programs menu (empty
// for the menu itself), or nothing when the user cancels.
std::optional<std::u16string> browseForStartMenuFolder(HWND owner, const std::u16string& prompt,
                                                       const std::u16string& current, bool allUsers);

}  // namespace tessaron
