// Reading the uninstaller's settings from the product's registration key.
#pragma once

#include <string>

#include "platform/registry_key_win.h"
#include "uninstall/uninstall_settings.h"

namespace tessaron {

// Every value the uninstaller reads, with its default when missing; DisplayName falls back
// to `registrationName` when blank. InstallLocation is handed back as stored (the caller
// refuses a blank one).
UninstallSettings readUninstallSettings(const RegKey& registration, const std::u16string& registrationName);

}  // namespace tessaron
