// Putting the product's uninstaller icon into the uninstaller executable.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tessaron {

enum class IconReplacement { Replaced, OpenFailed, UpdateFailed };

// Writes the images of `iconFile` as icon resources 1..n and the group as icon-group 1
// (US English), keeping the executable's other resources; the update is committed only
// when every resource was written.
IconReplacement replaceIcon(const std::u16string& executable, const std::vector<uint8_t>& iconFile);

}  // namespace tessaron
