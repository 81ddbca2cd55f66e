// Texts the uninstaller gives when it cannot start on a product, and the fixed lines of its
// failure text.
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

// The key exists but cannot be opened for reading and writing.
std::u16string registrationInaccessibleText(std::u16string_view keyPath);

// The registration has no InstallLocation.
std::u16string registrationCorruptText(std::u16string_view displayName);

inline constexpr char16_t kRedirectionOffFailed[] = u"Wow64DisableWow64FsRedirection() failed";

// Failure-text lines of the removal steps.
inline constexpr char16_t kSharedCountsRegistryError[] =
    u"REGISTRY ERROR:  Unable to adjust shared file reference counts.\r\n\r\n";
std::u16string packageRemovalFailureText(std::u16string_view package, long code, std::u16string_view codeText);

}  // namespace tessaron
