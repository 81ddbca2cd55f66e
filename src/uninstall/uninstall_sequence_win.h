// The uninstall sequence for one installed product.
#pragma once

#include <string>

namespace tessaron {

// Removes the product registered under `productName`; true when it was removed completely.
bool runUninstall(const std::u16string& productName);

}  // namespace tessaron
