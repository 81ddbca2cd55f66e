// The registry operations that take whole paths in the engine's notation, and those that
// apply a sub-path to every user profile ("\HKAU\"). Result numbers and options are in
// platform/registry_options.h; failures leave the Windows error in GetLastError.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/registry_options.h"
#include "platform/registry_path.h"

namespace tessaron {

// The predefined handle of a root; HKEY_USERS for AllUsers.
HKEY registryRootHandle(RegistryRoot root);
// The long name of a predefined handle ("HKEY_CURRENT_USER"), empty for any other handle.
std::u16string_view registryRootLongNameOf(HKEY root);

// Deletes `subPath` below `root` and everything under it, in `view`: the parent is opened
// with delete access and RegKey::deleteSubkey does the rest. An empty sub-path is BadPath.
RegDeleteResult deleteTree(HKEY root, std::u16string_view subPath, unsigned flags, REGSAM view);

// The same for a marked or named path; "\HKAU\" deletes below every user profile.
RegDeleteResult deletePath(std::u16string_view path, unsigned flags, REGSAM view);

// Deletes the value named after the last backslash of a named path: BadPath for an
// unknown root, NotFound when the key is missing, Failed when it cannot be opened.
RegDeleteResult deleteValuePath(std::u16string_view valuePath, REGSAM view = 0);

// Creates or opens the key of a marked value path (read-write) and writes the value named
// after its last backslash; a path without one fails with error 161.
bool writeTextPath(std::u16string_view valuePath, std::u16string_view text, unsigned options = 0);
bool writeTextPath(std::u16string_view valuePath, std::string_view textAnsi, unsigned options = 0);

// Whether the key can be opened with full access, or with read access under
// kRegExistsForReading; a view may be or-ed into `flags`. A key that exists but may not be
// opened so reports false with ERROR_ACCESS_DENIED in GetLastError.
bool keyExists(HKEY root, std::u16string_view subPath, unsigned flags = 0);

// Appends the user profiles: the subkeys of the machine's ProfileList, or, when that
// cannot be read, the loaded hives below HKEY_USERS except ".DEFAULT" and the "_Classes"
// ones. False when neither could be read.
bool listUserProfiles(std::vector<std::u16string>& profiles);

// Deletes `subPath` (or one value of it) below every user profile; false when any
// profile's delete failed. Profiles whose hive is not loaded have nothing to delete.
bool deleteKeyAllUsers(std::u16string_view subPath, unsigned flags, REGSAM view);
bool deleteValueAllUsers(std::u16string_view subPath, const std::u16string& valueName, unsigned flags,
                         REGSAM view);

}  // namespace tessaron
