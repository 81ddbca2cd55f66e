#include "uninstall/uninstall_start_texts.h"

#include "core/format_text.h"

namespace tessaron {

std::u16string uninstallKeyPath(std::u16string_view productName) {
  return std::u16string(kUninstallKeyPath) + u"\\" + std::u16string(productName);
}

std::u16string productNotInstalledText(std::u16string_view productName) {
  return formatText(u"No product named '%s' is installed.", {productName});
}

}  // namespace tessaron
