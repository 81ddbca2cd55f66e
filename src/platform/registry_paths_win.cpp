/*
 * Carries out registry deletes, writes and existence checks on paths in the engine's notation,
 * mapping parsed roots to predefined handles through kRootHandles. Path-based calls parse with
 * parseRegistryPath, then either act on one key through RegKey or, for the all-users root, list
 * the profiles with listUserProfiles and repeat the work below HKEY_USERS for each one. Deletes
 * open the parent with openForDeleting and hand the child or value name to RegKey. Results travel
 * back as RegDeleteResult, with the Windows error left in GetLastError.
 */
#include "platform/registry_paths_win.h"

#include "core/text.h"
#include "platform/registry_key_win.h"
#include "platform/registry_report_win.h"
#include "platform/win_text_win.h"

namespace tessaron {
namespace {

constexpr char16_t kProfileListKey[] = u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";
constexpr char16_t kDefaultUserHive[] = u".DEFAULT";
constexpr char16_t kClassesHiveSuffix[] = u"_Classes";

struct RootHandle {
  RegistryRoot root;
  HKEY handle;
};
// Same order as kRoots. AllUsers has no row and is mapped before any lookup.
const RootHandle kRootHandles[] = {
    {RegistryRoot::LocalMachine, HKEY_LOCAL_MACHINE}, {RegistryRoot::CurrentUser, HKEY_CURRENT_USER},
    {RegistryRoot::ClassesRoot, HKEY_CLASSES_ROOT},   {RegistryRoot::Users, HKEY_USERS},
    {RegistryRoot::CurrentConfig, HKEY_CURRENT_CONFIG}, {RegistryRoot::DynData, HKEY_DYN_DATA},
};

// Sets the last error before returning, so callers that only see BadPath can still read the code.
RegDeleteResult badPath() {
  SetLastError(kRegErrorBadPath);
  return RegDeleteResult::BadPath;
}

// Opens an existing key for deleting in it: NotFound when it is missing, Failed when it
// exists but cannot be opened, Deleted (meaning "opened") otherwise.
RegDeleteResult openForDeleting(RegKey& key, HKEY root, const std::u16string& subPath, REGSAM view) {
  // kRegOpenOnly keeps a missing key from being created. Only the view bits of `view` are or-ed
  // into the delete access.
  if (key.open(root, subPath, kRegOpenOnly, kRegAccessDelete | (view & kRegViewMask)) != RegOpenResult::Failed) {
    return RegDeleteResult::Deleted;
  }
  // Depends on the failed open leaving its Windows error in GetLastError. A missing key becomes
  // NotFound, which callers treat as nothing to delete.
  return GetLastError() == ERROR_FILE_NOT_FOUND ? RegDeleteResult::NotFound : RegDeleteResult::Failed;
}

std::u16string profileSubPath(const std::u16string& profile, std::u16string_view subPath) {
  std::u16string path = profile;
  // Profile "P" with "Software\App" gives "P\Software\App". An empty sub-path gives the profile
  // key itself.
  if (!subPath.empty()) path += u"\\" + std::u16string(subPath);
  return path;
}

bool endsWithIgnoreCase(std::u16string_view text, std::u16string_view suffix) {
  return text.size() >= suffix.size() && equalsIgnoreCase(text.substr(text.size() - suffix.size()), suffix);
}

template <typename Write>
bool writeAtValuePath(std::u16string_view valuePath, const Write& write) {
  std::optional<PathTail> split = splitAtLastBackslash(valuePath);
  if (!split) {
    SetLastError(kRegErrorBadPath);
    return false;
  }
  RegKey key;
  // Opened read-write with flags 0 rather than kRegOpenOnly. A Failed open has already set the
  // last error.
  if (key.openPath(std::u16string_view(split->head), 0, kRegAccessReadWrite) == RegOpenResult::Failed) return false;
  return write(key, split->tail);
}

}  // namespace

HKEY registryRootHandle(RegistryRoot root) {
  if (root == RegistryRoot::AllUsers) return HKEY_USERS;
  for (const RootHandle& entry : kRootHandles) {
    if (entry.root == root) return entry.handle;
  }
  return nullptr;
}

std::u16string_view registryRootLongNameOf(HKEY root) {
  for (const RootHandle& entry : kRootHandles) {
    if (entry.handle == root) return registryRootLongName(entry.root);
  }
  return {};
}

RegDeleteResult deleteTree(HKEY root, std::u16string_view subPath, unsigned flags, REGSAM view) {
  while (!subPath.empty() && subPath.back() == u'\\') subPath.remove_suffix(1);
  if (!root) {
    SetLastError(ERROR_INVALID_HANDLE);
    // A null root, as registryRootHandle returns for an unknown root, reports NotFound with
    // ERROR_INVALID_HANDLE.
    return RegDeleteResult::NotFound;
  }
  if (subPath.empty()) return badPath();
  std::optional<PathTail> split = splitAtLastBackslash(subPath);
  // A one-segment path has no parent: "App" opens the root itself and deletes "App", while
  // "Software\App" opens "Software" and deletes "App".
  std::u16string parent = split ? split->head : std::u16string();
  std::u16string name = split ? split->tail : std::u16string(subPath);
  RegKey key;
  RegDeleteResult opened = openForDeleting(key, root, parent, view);
  if (opened != RegDeleteResult::Deleted) {
    // Only an open failure is shown here, and only under kRegDeleteReportFailure. NotFound stays
    // silent, and deleteSubkey receives the flags for its own failures.
    if (opened == RegDeleteResult::Failed && (flags & kRegDeleteReportFailure)) reportRegistryError(GetLastError());
    return opened;
  }
  return key.deleteSubkey(name, flags, view);
}

RegDeleteResult deletePath(std::u16string_view path, unsigned flags, REGSAM view) {
  std::optional<RegistryPath> parsed = parseRegistryPath(path);
  if (!parsed) return badPath();
  if (parsed->root == RegistryRoot::AllUsers) {
    // An empty sub-path here would make deleteTree aim at each profile key itself. It is refused
    // as BadPath instead.
    if (parsed->subPath.empty()) return badPath();
    // Folds the per-profile outcomes into Deleted or Failed, so NotFound is never returned for the
    // all-users root.
    return deleteKeyAllUsers(parsed->subPath, flags, view) ? RegDeleteResult::Deleted : RegDeleteResult::Failed;
  }
  return deleteTree(registryRootHandle(parsed->root), parsed->subPath, flags, view);
}

RegDeleteResult deleteValuePath(std::u16string_view valuePath, REGSAM view) {
  std::optional<PathTail> split = splitAtLastBackslash(valuePath);
  if (!split) return badPath();
  // Only the key part is parsed, so the value name is whatever follows the last backslash.
  std::optional<RegistryPath> parsed = parseRegistryPath(split->head);
  if (!parsed) return badPath();
  if (parsed->root == RegistryRoot::AllUsers) {
    // Flags 0, so per-profile failures are not shown in a box.
    return deleteValueAllUsers(parsed->subPath, split->tail, 0, view) ? RegDeleteResult::Deleted
                                                                      : RegDeleteResult::Failed;
  }
  RegKey key;
  RegDeleteResult opened = openForDeleting(key, registryRootHandle(parsed->root), parsed->subPath, view);
  // NotFound and Failed pass through with the open's error still in GetLastError.
  if (opened != RegDeleteResult::Deleted) return opened;
  return key.deleteValue(split->tail);
}

bool writeTextPath(std::u16string_view valuePath, std::u16string_view text, unsigned options) {
  return writeAtValuePath(valuePath, [&](RegKey& key, const std::u16string& name) {
    return key.writeWideText(name, text, options);
  });
}

bool writeTextPath(std::u16string_view valuePath, std::string_view textAnsi, unsigned options) {
  return writeAtValuePath(valuePath, [&](RegKey& key, const std::u16string& name) {
    return key.writeText(name, textAnsi, options);
  });
}

bool keyExists(HKEY root, std::u16string_view subPath, unsigned flags) {
  // Without kRegExistsForReading full access is asked for, so a key the process may only read
  // reports false.
  REGSAM access = (flags & kRegExistsForReading) ? kRegAccessQuery : kRegAccessAll;
  access |= flags & kRegViewMask;
  HKEY key = nullptr;
  // A null root yields ERROR_INVALID_HANDLE without calling the API. On success the handle is
  // closed at once, because only the open's outcome matters.
  LONG status = root ? RegOpenKeyExW(root, wide(std::u16string(subPath)), 0, access, &key) : ERROR_INVALID_HANDLE;
  if (status != ERROR_SUCCESS) {
    SetLastError(static_cast<DWORD>(status));
    return false;
  }
  RegCloseKey(key);
  return true;
}

bool listUserProfiles(std::vector<std::u16string>& profiles) {
  RegKey key;
  // The profile list is a machine-wide key: read it in the native view.
  if (key.open(HKEY_LOCAL_MACHINE, std::u16string(kProfileListKey), kRegOpenOnly, kRegAccessRead | kRegView64) !=
      RegOpenResult::Failed) {
    // ProfileList may name profiles whose hives are not loaded below HKEY_USERS. Deletes there
    // find nothing, which callers do not count as failure.
    key.enumSubkeys(profiles);
    return true;
  }
  // The fallback reads HKEY_USERS in the default view, where only loaded hives appear.
  if (key.open(HKEY_USERS, std::u16string(), kRegOpenOnly, kRegAccessRead) == RegOpenResult::Failed) return false;
  std::vector<std::u16string> hives;
  key.enumSubkeys(hives);
  for (std::u16string& hive : hives) {
    // Skips ".DEFAULT" and any hive ending in "_Classes", both compared without regard to case, so
    // "X_classes" is skipped too.
    if (equalsIgnoreCase(hive, kDefaultUserHive) || endsWithIgnoreCase(hive, kClassesHiveSuffix)) continue;
    profiles.push_back(std::move(hive));
  }
  return true;
}

bool deleteKeyAllUsers(std::u16string_view subPath, unsigned flags, REGSAM view) {
  std::vector<std::u16string> profiles;
  // The return value is ignored. When neither list can be read, the loop runs zero times and the
  // call reports success.
  listUserProfiles(profiles);
  bool allDone = true;
  for (const std::u16string& profile : profiles) {
    // Only Failed clears allDone. A profile lacking the key gives NotFound and still counts as
    // done.
    if (deleteTree(HKEY_USERS, profileSubPath(profile, subPath), flags, view) == RegDeleteResult::Failed) {
      allDone = false;
    }
  }
  return allDone;
}

bool deleteValueAllUsers(std::u16string_view subPath, const std::u16string& valueName, unsigned flags,
                         REGSAM view) {
  std::vector<std::u16string> profiles;
  listUserProfiles(profiles);
  bool allDone = true;
  for (const std::u16string& profile : profiles) {
    RegKey key;
    RegDeleteResult result = openForDeleting(key, HKEY_USERS, profileSubPath(profile, subPath), view);
    // A NotFound open skips the value delete and stays NotFound, which is not a failure.
    if (result == RegDeleteResult::Deleted) result = key.deleteValue(valueName);
    if (result == RegDeleteResult::Failed) {
      if (flags & kRegDeleteReportFailure) reportRegistryError(GetLastError());
      allDone = false;
    }
  }
  return allDone;
}

}  // namespace tessaron
