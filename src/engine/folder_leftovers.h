// The end of an installation removes the shared, uninstall and installation folders when
// nothing was put into them. The shell may have left its view files there ("thumbs.db",
// "desktop.ini"); they count as nothing, but only in a folder that holds nothing else:
// beside anything else they are the user's or the product's and stay.
#pragma once

#include <string>
#include <vector>

namespace tessaron {

// Whether a folder with these entries (names without "." and "..") is empty but for the
// shell's view files, so that they may be deleted together with the folder.
bool holdsOnlyShellViewFiles(const std::vector<std::u16string>& entryNames);

// The shell's view files, in the order they are deleted.
inline constexpr const char16_t* kShellViewFiles[] = {u"thumbs.db", u"desktop.ini"};

}  // namespace tessaron
