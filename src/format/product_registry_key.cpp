/*
 * Splits registry paths on backslashes and decides whether a path reaches a product's own key,
 * which needs at least two non-blank levels.
 */
#include "format/product_registry_key.h"

namespace tessaron {

std::vector<std::u16string> registryKeyNames(std::u16string_view path) {
  std::vector<std::u16string> names;
  size_t pos = 0;
  while (pos <= path.size()) {
    size_t end = path.find(u'\\', pos);
    if (end == std::u16string_view::npos) end = path.size();
    std::u16string_view name = path.substr(pos, end - pos);
    // Names made only of spaces or tabs are dropped too, but the names that are kept are not
    // trimmed.
    if (name.find_first_not_of(u" \t") != std::u16string_view::npos) names.emplace_back(name);
    pos = end + 1;
  }
  return names;
}

bool isProductOwnRegistryKey(std::u16string_view productRegistry) {
  return registryKeyNames(productRegistry).size() >= 2;
}

}  // namespace tessaron
