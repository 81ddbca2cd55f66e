/*
 * Builds the product's registration key path and the uninstaller's start-up error texts; each text
 * fills a fixed English template through formatText, with the given names put in unchanged.
 */
#include "uninstall/uninstall_start_texts.h"

#include "core/format_text.h"

namespace tessaron {

std::u16string uninstallKeyPath(std::u16string_view productName) {
  // For the product "Q" this gives Software\Microsoft\Windows\CurrentVersion\Uninstall\Q.
  return std::u16string(kUninstallKeyPath) + u"\\" + std::u16string(productName);
}

std::u16string productNotInstalledText(std::u16string_view productName) {
  return formatText(u"No product named '%s' is installed.", {productName});
}

std::u16string registrationInaccessibleText(std::u16string_view keyPath) {
  return formatText(u"Unable to access the uninstall information for:\r\n%s\r\n\r\nThe uninstallation cannot be performed.",
                    {keyPath});
}

std::u16string registrationCorruptText(std::u16string_view displayName) {
  return formatText(u"The uninstall information for %s is corrupt.\r\n\r\nThe uninstallation cannot be performed.",
                    {displayName});
}

std::u16string packageRemovalFailureText(std::u16string_view package, long code, std::u16string_view codeText) {
  // The code goes in as int to match %d, and the trailing line break keeps the next failure text
  // on a line of its own.
  return formatText(u"Failed to uninstall %s, code %d: %s\r\n", {package, static_cast<int>(code), codeText});
}

}  // namespace tessaron
