/*
 * Walks every product key below the system's uninstall key in HKEY_LOCAL_MACHINE and returns the
 * ExitCodes value of the first key whose UninstallString starts this running program. When the
 * parent key cannot be opened, or no key matches, the result is 0.
 */
#include "uninstall/own_registration_win.h"

#include <windows.h>

#include <string>
#include <vector>

#include "platform/registry_key_win.h"
#include "platform/win_text_win.h"
#include "uninstall/product_registration.h"
#include "uninstall/uninstall_start_texts.h"

namespace tessaron {

uint32_t ownRegistrationExitCodeStyle() {
  std::u16string self = ownModulePath();
  RegKey products;
  if (products.open(HKEY_LOCAL_MACHINE, std::u16string(kUninstallKeyPath), kRegOpenOnly, kRegAccessRead) ==
      RegOpenResult::Failed) {
    return 0;
  }
  std::vector<std::u16string> names;
  products.enumSubkeys(names);
  for (const std::u16string& name : names) {
    RegKey product;
    if (product.open(HKEY_LOCAL_MACHINE, uninstallKeyPath(name), kRegOpenOnly, kRegAccessRead) ==
        RegOpenResult::Failed) {
      continue;
    }
    // An empty own path or a missing UninstallString never matches, so such keys are passed over.
    if (commandStartsUninstaller(product.readWideText(kUninstallStringValue, u""), self)) {
      return static_cast<uint32_t>(product.readInt(kExitCodesValue, 0));
    }
  }
  return 0;
}

}  // namespace tessaron
