// Texts the uninstaller gives when it cannot start on a product.
#pragma once

#include <string>
#include <string_view>

namespace tessaron {

inline constexpr char16_t kUninstallKeyPath[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// The registration key of a product below HKEY_LOCAL_MACHINE.
std::u16string uninstallKeyPath(std::u16string_view productName);

std::u16string productNotInstalledText(std::u16string_view productName);
inline constexpr char16_t kUninstallPermissionDenied[] =
    u"Permission denied.  Please run the uninstaller with administrator rights.";

}  // namespace tessaron
