// Registry paths in the engine's notation: a root named by its long name ("HKEY_CURRENT_USER"),
// its short name ("HKCU") or its marked form ("\HKCU\"), then the sub-path; "\HKAU\" stands
// for the same sub-path below every user profile. Parsing is plain text work; the Win32
// side maps the root to its handle.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tessaron {

enum class RegistryRoot { LocalMachine, CurrentUser, ClassesRoot, Users, CurrentConfig, DynData, AllUsers };

struct RegistryRootNames {
  RegistryRoot root;
  std::u16string_view longName;
  std::u16string_view shortName;
};

// The six real roots in the order they are searched.
const std::array<RegistryRootNames, 6>& registryRoots();

// The root's long name ("HKEY_USERS"); for AllUsers "HKEY_USERS" as well.
std::u16string_view registryRootLongName(RegistryRoot root);

inline constexpr char16_t kAllUsersShortName[] = u"HKAU";

struct RegistryPath {
  RegistryRoot root;
  std::u16string subPath;  // without leading or trailing backslashes; empty for a bare root
};

// Parses a marked or named path. The name is matched without regard to case and must be
// followed by "\" or end the text ("HKLMX\..." names no root); one leading "\" may precede
// it, and "\HKAU\" is only recognised in that marked form. Returns nothing for an unknown
// root (the Win32 side reports error 161).
std::optional<RegistryPath> parseRegistryPath(std::u16string_view path);

// A path cut at its last backslash: for a value path the key and the value name, for a key
// path the parent and the last key name.
struct PathTail {
  std::u16string head;
  std::u16string tail;
};
// Nothing when the text holds no backslash.
std::optional<PathTail> splitAtLastBackslash(std::u16string_view path);

// The text that names a key in messages: the root's long name, "\", the sub-path and a
// closing "\" ("HKEY_CURRENT_USER\Software\Product\").
std::u16string registryKeyPathText(std::u16string_view rootLongName, std::u16string_view subPath);

}  // namespace tessaron
