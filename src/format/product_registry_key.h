// The product's own registry key, "Vendor\Product" below "HKxx\Software\". The uninstaller
// deletes it with everything in it, so a key of one level ("Vendor"), which every product of
// the vendor shares, is not a product key: the builder refuses it and the uninstaller
// deletes nothing for it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tessaron {

// The key names of a backslash-separated path, empty names (doubled or outer backslashes)
// dropped.
std::vector<std::u16string> registryKeyNames(std::u16string_view path);

// True when `productRegistry` names at least two keys, the product's own below its vendor's.
bool isProductOwnRegistryKey(std::u16string_view productRegistry);

}  // namespace tessaron
