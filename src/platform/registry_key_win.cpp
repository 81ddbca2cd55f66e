/*
 * Implements RegKey's stack of opened keys. openBelow is the one place that opens or creates a
 * key, pushes or closes the previous one and records the display path; close pops the stack. Every
 * failure goes the same way: an optional error box, SetLastError with the Windows status, then a
 * Failed result. deleteSubkey recurses through RegKey instances of its own, each opened below the
 * current handle, and deletes in the caller's view through RegDeleteKeyExW when the system has it.
 */
#include "platform/registry_key_win.h"

#include "platform/registry_paths_win.h"
#include "platform/registry_report_win.h"
#include "platform/security_key_descriptor_win.h"
#include "platform/win_text_win.h"

namespace tessaron {
namespace {

// Registry key names are at most 255 characters.
constexpr DWORD kLongestKeyName = 256;

using DeleteKeyExFunction = LONG(WINAPI*)(HKEY, const wchar_t*, REGSAM, DWORD);

// RegDeleteKeyExW deletes in a chosen view; systems before Vista lack it and have only
// the one view, where RegDeleteKeyW does the same.
LONG deleteKeyInView(HKEY parent, const std::u16string& name, REGSAM view) {
  // Looked up once, on the first delete in the process.
  static const auto deleteKeyEx = reinterpret_cast<DeleteKeyExFunction>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"advapi32.dll"), "RegDeleteKeyExW")));
  // Only the view bits of `view` are passed on; any other access bits in it are dropped.
  if (deleteKeyEx) return deleteKeyEx(parent, wide(name), view & kRegViewMask, 0);
  return RegDeleteKeyW(parent, wide(name));
}

RegDeleteResult failedDelete(LONG status, unsigned flags) {
  // SetLastError runs after the report, so GetLastError holds the delete's status when this
  // returns.
  if (flags & kRegDeleteReportFailure) reportRegistryError(static_cast<DWORD>(status));
  SetLastError(static_cast<DWORD>(status));
  return RegDeleteResult::Failed;
}

}  // namespace

RegKey::~RegKey() { closeAll(); }

RegOpenResult RegKey::open(HKEY root, const std::u16string& subPath, unsigned options, REGSAM access) {
  // The display path starts from the root's long name; openSub extends the current path instead of
  // rebuilding it.
  return openBelow(root, subPath, registryKeyPathText(registryRootLongNameOf(root), subPath), options, access);
}

RegOpenResult RegKey::open(HKEY root, std::string_view subPathAnsi, unsigned options, REGSAM access) {
  return open(root, ansiToUtf16(subPathAnsi), options, access);
}

RegOpenResult RegKey::openSub(const std::u16string& subPath, unsigned options, REGSAM access) {
  std::u16string pathText = pathText_ + subPath;
  // Keeps the path ending in a backslash: "HKEY_CURRENT_USER\Software\" plus "Product" gives
  // "HKEY_CURRENT_USER\Software\Product\".
  if (!subPath.empty()) pathText.push_back(u'\\');
  return openBelow(handle_, subPath, std::move(pathText), options, access);
}

RegOpenResult RegKey::openPath(std::u16string_view path, unsigned options, REGSAM access) {
  std::optional<RegistryPath> parsed = parseRegistryPath(path);
  // AllUsers has no single root handle, so it fails with error 161, the same as an unparsable
  // path.
  if (!parsed || parsed->root == RegistryRoot::AllUsers) {
    if (options & kRegReportFailure) reportRegistryError(kRegErrorBadPath);
    SetLastError(kRegErrorBadPath);
    return RegOpenResult::Failed;
  }
  return open(registryRootHandle(parsed->root), parsed->subPath, options, access);
}

RegOpenResult RegKey::openPath(std::string_view pathAnsi, unsigned options, REGSAM access) {
  return openPath(ansiToUtf16(pathAnsi), options, access);
}

RegOpenResult RegKey::openBelow(HKEY base, const std::u16string& subPath, std::u16string pathText,
                                unsigned options, REGSAM access) {
  // With a null base neither branch runs, so the open fails with ERROR_INVALID_HANDLE and no
  // system call is made.
  LONG status = ERROR_INVALID_HANDLE;
  HKEY opened = nullptr;
  // Plain opens keep this value and so report Opened.
  DWORD disposition = REG_OPENED_EXISTING_KEY;
  if (base && (options & kRegOpenOnly)) {
    status = RegOpenKeyExW(base, wide(subPath), 0, access, &opened);
  } else if (base) {
    SECURITY_ATTRIBUTES* security = nullptr;
    KeySecurityDescriptor descriptor;
    // The descriptor lives in this scope, so it outlasts both create attempts and the apply.
    if (!(options & kRegDefaultSecurity)) security = descriptor.attributes();
    status = RegCreateKeyExW(base, wide(subPath), 0, const_cast<wchar_t*>(L""), REG_OPTION_NON_VOLATILE, access,
                             security, &opened, &disposition);
    // Only a newly created key receives the descriptor; an existing key keeps its security.
    if (status == ERROR_SUCCESS && security && disposition == REG_CREATED_NEW_KEY) {
      descriptor.applyTo(opened);
    } else if (status != ERROR_SUCCESS && security) {
      status = RegCreateKeyExW(base, wide(subPath), 0, const_cast<wchar_t*>(L""), REG_OPTION_NON_VOLATILE,
                               access, nullptr, &opened, &disposition);
    }
  }
  if (status != ERROR_SUCCESS) {
    if (options & kRegReportFailure) reportRegistryError(static_cast<DWORD>(status));
    SetLastError(static_cast<DWORD>(status));
    return RegOpenResult::Failed;
  }
  // Reached only after success, so a failed open leaves the current key and the stack as they
  // were.
  if (handle_) {
    if (options & kRegReplaceCurrent) {
      RegCloseKey(handle_);
    } else {
      parents_.push_back(Frame{handle_, std::move(pathText_)});
    }
  }
  handle_ = opened;
  pathText_ = std::move(pathText);
  return disposition == REG_CREATED_NEW_KEY ? RegOpenResult::Created : RegOpenResult::Opened;
}

// Closing with nothing open and no parents only clears the path text.
void RegKey::close() {
  if (handle_) RegCloseKey(handle_);
  handle_ = nullptr;
  pathText_.clear();
  if (!parents_.empty()) {
    handle_ = parents_.back().handle;
    pathText_ = std::move(parents_.back().pathText);
    parents_.pop_back();
  }
}

// Parents are pushed only while a handle is open, so each popped handle is non-null and the loop
// ends once the stack is empty.
void RegKey::closeAll() {
  while (handle_) close();
}

int RegKey::enumSubkeys(std::vector<std::u16string>& names) const {
  if (!handle_) return 0;
  int appended = 0;
  for (DWORD index = 0;; ++index) {
    // 255 name characters plus the terminator; length goes in as the capacity and comes back as
    // the name length.
    wchar_t name[kLongestKeyName];
    DWORD length = kLongestKeyName;
    LONG status = RegEnumKeyExW(handle_, index, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_NO_MORE_ITEMS) break;
    // Any other error stops the walk, keeps the names already appended and leaves the status in
    // GetLastError.
    if (status != ERROR_SUCCESS) {
      SetLastError(static_cast<DWORD>(status));
      break;
    }
    names.push_back(fromWide(name, length));
    ++appended;
  }
  return appended;
}

int RegKey::subkeyCount() const {
  DWORD subkeys = 0;
  LONG status = handle_ ? RegQueryInfoKeyW(handle_, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr,
                                           nullptr, nullptr, nullptr, nullptr)
                        : ERROR_INVALID_HANDLE;
  if (status != ERROR_SUCCESS) {
    SetLastError(static_cast<DWORD>(status));
    return -1;
  }
  return static_cast<int>(subkeys);
}

bool RegKey::isEmpty() const {
  DWORD subkeys = 0;
  DWORD values = 0;
  LONG status = handle_ ? RegQueryInfoKeyW(handle_, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values,
                                           nullptr, nullptr, nullptr, nullptr)
                        : ERROR_INVALID_HANDLE;
  if (status != ERROR_SUCCESS) {
    SetLastError(static_cast<DWORD>(status));
    // An error also returns false, which only GetLastError tells apart from a key that holds
    // something.
    return false;
  }
  return subkeys == 0 && values == 0;
}

RegDeleteResult RegKey::deleteSubkey(const std::u16string& name, unsigned flags, REGSAM view) {
  // No open key counts as NotFound and leaves the last error untouched.
  if (!handle_) return RegDeleteResult::NotFound;
  if (name.empty()) {
    SetLastError(kRegErrorBadPath);
    return RegDeleteResult::BadPath;
  }
  bool childFailed = false;
  if (flags & kRegDeleteOnlyIfEmpty) {
    RegKey subkey;
    // Opened for reading in the requested view; a missing subkey is NotFound, and any other open
    // failure is treated as NotEmpty.
    if (subkey.openBelow(handle_, name, {}, kRegOpenOnly, kRegAccessRead | (view & kRegViewMask)) ==
        RegOpenResult::Failed) {
      if (GetLastError() == ERROR_FILE_NOT_FOUND) return RegDeleteResult::NotFound;
      SetLastError(kRegErrorNotEmpty);
      return RegDeleteResult::NotEmpty;
    }
    if (!subkey.isEmpty()) {
      SetLastError(kRegErrorNotEmpty);
      return RegDeleteResult::NotEmpty;
    }
  } else {
    RegKey subkey;
    // A failed open here is not an error: the delete below decides between NotFound and Failed.
    if (subkey.openBelow(handle_, name, {}, kRegOpenOnly, kRegAccessDelete | (view & kRegViewMask)) !=
        RegOpenResult::Failed) {
      // Names first, deletes after: deleting while enumerating would skip every other key.
      std::vector<std::u16string> children;
      subkey.enumSubkeys(children);
      for (const std::u16string& child : children) {
        // The same flags pass down, so children are removed depth first; a failing child does not
        // stop its siblings, and the parent delete is still attempted.
        if (subkey.deleteSubkey(child, flags, view) == RegDeleteResult::Failed) childFailed = true;
      }
    }
  }
  LONG status = deleteKeyInView(handle_, name, view);
  // A key that is already gone is not reported in the error box.
  if (status == ERROR_FILE_NOT_FOUND) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return RegDeleteResult::NotFound;
  }
  if (status != ERROR_SUCCESS) return failedDelete(status, flags);
  // A parent that is removed after a child reported Failed still returns Failed.
  return childFailed ? RegDeleteResult::Failed : RegDeleteResult::Deleted;
}

}  // namespace tessaron
