#include "uninstall/uninstall_sequence_win.h"

#include <windows.h>

#include "platform/user_message_win.h"
#include "platform/win_text_win.h"
#include "startup/session.h"
#include "startup/startup_texts.h"
#include "uninstall/uninstall_start_texts.h"

namespace tessaron {
namespace {

// Opens the registration key with full access, as the removal will need it; the error
// tells a missing product apart from a user without administrator rights.
LONG probeRegistrationKey(const std::u16string& productName) {
  HKEY key = nullptr;
  LONG result = RegOpenKeyExW(HKEY_LOCAL_MACHINE, wide(uninstallKeyPath(productName)), 0,
                              KEY_ALL_ACCESS, &key);
  if (result == ERROR_SUCCESS) RegCloseKey(key);
  return result;
}

}  // namespace

bool runUninstall(const std::u16string& productName) {
  bool silent = currentSession().switches.silent;
  LONG result = probeRegistrationKey(productName);
  if (result != ERROR_SUCCESS) {
    std::u16string text = result == ERROR_ACCESS_DENIED ? std::u16string(kUninstallPermissionDenied)
                                                        : productNotInstalledText(productName);
    tellUser(text, kEngineDisplayName, MB_OK | MB_ICONERROR, silent);
    return false;
  }
  // The removal steps that follow the registration check are not part of this engine yet;
  // a registered product is left untouched.
  return false;
}

}  // namespace tessaron
