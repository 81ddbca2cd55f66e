/*
 * Wraps System Restore's SRSetRestorePointW, bound at run time from srclient.dll, to open and
 * close one restore point around an installation, and carries out Windows restarts and suspends.
 * open first sets the process-wide COM security, then sends a begin-change request and keeps the
 * returned sequence number in a RestorePointState. commit sends the matching end-change request
 * through that state, which clears the number so that a second commit does nothing. restartWindows
 * uses the rules in restore_restart to choose between SetSuspendState and ExitWindowsEx.
 */
#include "platform/restore_point_win.h"

#include <windows.h>
#include <aclapi.h>
#include <objbase.h>
#include <powrprof.h>

#include <array>

#include "core/format_text.h"
#include "platform/win_text_win.h"

namespace tessaron {
namespace {

// System Restore's structures, packed as its header declares them.
#pragma pack(push, 1)
struct RestorePointInfo {
  DWORD eventType;
  DWORD restorePointType;
  INT64 sequenceNumber;
  // The callers zero-fill the structure, so a description of at most 255 characters keeps a
  // terminating zero in the last element.
  WCHAR description[256];
};
struct RestoreManagerStatus {
  // Set by the service when the call fails; open turns it into the reason text.
  DWORD status;
  // Set on success to the number that identifies the point; open stores it, and commit's
  // end-change request passes it back.
  INT64 sequenceNumber;
};
#pragma pack(pop)

// Values for RestorePointInfo::eventType: open sends the begin value and commit sends the end
// value for the same point.
constexpr DWORD kBeginSystemChange = 100;
constexpr DWORD kEndSystemChange = 101;
constexpr DWORD kApplicationInstall = 0;

using SetRestorePointFn = BOOL(WINAPI*)(RestorePointInfo*, RestoreManagerStatus*);

// Bound once; the library stays loaded for the process.
SetRestorePointFn restorePointEntry(std::u16string& message) {
  // A function-local static, so LoadLibraryW runs on the first call only; a failed load stays
  // null, and every later call reports the same message.
  static HMODULE library = LoadLibraryW(L"srclient.dll");
  if (!library) {
    message = u"System Restore is not present.";
    return nullptr;
  }
  // The cast goes through void* because FARPROC and the typed pointer are unrelated function
  // pointer types.
  auto entry = reinterpret_cast<SetRestorePointFn>(reinterpret_cast<void*>(GetProcAddress(library, "SRSetRestorePointW")));
  if (!entry) message = u"SRSetRestorePointW is not present.";
  return entry;
}

// The process-wide COM security that System Restore needs to call back into the process:
// execute rights for administrators, the service accounts, self and the system.
bool setComSecurity(std::u16string& message) {
  // Each account is paired with the message reported when its SID cannot be built; the order
  // matters because sids[0], the administrators SID, later becomes the descriptor's owner and
  // group.
  const std::array<std::pair<WELL_KNOWN_SID_TYPE, const char16_t*>, 5> accounts = {{
      {WinBuiltinAdministratorsSid, u"Unable to create admin SID."},
      {WinLocalServiceSid, u"Unable to create local service SID."},
      {WinNetworkServiceSid, u"Unable to create network service SID."},
      {WinSelfSid, u"Unable to create self SID."},
      {WinLocalSystemSid, u"Unable to create local system SID."},
  }};
  // These buffers must stay alive until CoInitializeSecurity, because the entries and the
  // descriptor's owner and group point into them.
  std::array<std::array<BYTE, SECURITY_MAX_SID_SIZE>, 5> sids{};
  std::array<EXPLICIT_ACCESSW, 5> entries{};
  for (size_t i = 0; i < accounts.size(); ++i) {
    // Reset for every account, since CreateWellKnownSid writes the used size back into it.
    DWORD size = SECURITY_MAX_SID_SIZE;
    if (!CreateWellKnownSid(accounts[i].first, nullptr, sids[i].data(), &size)) {
      message = accounts[i].second;
      return false;
    }
    entries[i].grfAccessPermissions = 3;  // COM execute and execute-local
    entries[i].grfAccessMode = SET_ACCESS;
    entries[i].grfInheritance = NO_INHERITANCE;
    entries[i].Trustee.TrusteeForm = TRUSTEE_IS_SID;
    entries[i].Trustee.TrusteeType = TRUSTEE_IS_UNKNOWN;
    // With TRUSTEE_IS_SID the name field carries a SID pointer, not text; the cast only satisfies
    // the field's type.
    entries[i].Trustee.ptstrName = reinterpret_cast<LPWSTR>(sids[i].data());
  }
  PACL acl = nullptr;
  // Builds a new ACL from the five entries, with no existing ACL to merge. The system allocates
  // it, so it is released with LocalFree on every path that gets past this point.
  if (SetEntriesInAclW(static_cast<ULONG>(entries.size()), entries.data(), nullptr, &acl) != ERROR_SUCCESS) {
    message = u"Unable to create ACL.";
    return false;
  }
  // An absolute descriptor on the stack, filled step by step; a failing step sets its own message
  // and leaves ok false.
  SECURITY_DESCRIPTOR descriptor;
  bool ok = false;
  PSID admin = sids[0].data();
  if (!InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION)) {
    message = u"Unable to create security descriptor.";
  } else if (!SetSecurityDescriptorOwner(&descriptor, admin, FALSE)) {
    message = u"Unable to set owner.";
  } else if (!SetSecurityDescriptorGroup(&descriptor, admin, FALSE)) {
    message = u"Unable to set group.";
  } else if (!SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE)) {
    message = u"Unable to set ACL.";
  } else {
    // -1 lets COM choose the authentication services. The authentication level asks for encrypted
    // packets, and the impersonation level lets servers identify this process but not impersonate
    // it.
    HRESULT result = CoInitializeSecurity(&descriptor, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_PKT_PRIVACY,
                                          RPC_C_IMP_LEVEL_IDENTIFY, nullptr, 0x3000, nullptr);
    ok = SUCCEEDED(result);
    if (!ok) {
      // The HRESULT is shown in hexadecimal, followed by the system text looked up for the same
      // number.
      message = formatText(u"Error 0x%X: %s", {static_cast<unsigned long>(result),
                                                systemErrorText(static_cast<DWORD>(result))});
    }
  }
  LocalFree(acl);
  return ok;
}

// Turns SeShutdownPrivilege on or off in the process token. ok is true only when the lookup and
// the adjustment call both report success; false also when the token cannot be opened.
bool setShutdownPrivilege(bool enable) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) return false;
  TOKEN_PRIVILEGES privileges = {};
  privileges.PrivilegeCount = 1;
  // An attribute of 0 disables the privilege again, as restartWindows does after ExitWindowsEx.
  privileges.Privileges[0].Attributes = enable ? SE_PRIVILEGE_ENABLED : 0;
  bool ok = LookupPrivilegeValueW(nullptr, L"SeShutdownPrivilege", &privileges.Privileges[0].Luid) &&
            AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr);
  CloseHandle(token);
  return ok;
}

}  // namespace

bool RestorePoint::open(const std::u16string& description, std::u16string& message) {
  try {
    if (!setComSecurity(message)) {
      // The step's own message stays after this prefix, for example "Failed to initialize COM
      // security: Unable to create ACL.".
      message = u"Failed to initialize COM security: " + message;
      return false;
    }
    SetRestorePointFn entry = restorePointEntry(message);
    if (!entry) return false;
    // Zeroed, so the description is terminated and the sequence number, unused when a change
    // begins, is 0.
    RestorePointInfo info = {};
    info.eventType = kBeginSystemChange;
    info.restorePointType = kApplicationInstall;
    // Cut to at most 255 characters, so the copy below always fits the 256-element array and
    // leaves its last element zero.
    std::u16string text = restorePointDescriptionText(description);
    std::copy(text.begin(), text.end(), reinterpret_cast<char16_t*>(info.description));
    RestoreManagerStatus status = {};
    if (entry(&info, &status)) {
      state_.opened(status.sequenceNumber);
      return true;
    }
    // A status of 1058 gives "System Restore is turned off."; any other status gives "Failed, code
    // N: " followed by the system text.
    message = restorePointFailureText(status.status, systemErrorText(status.status));
    return false;
  } catch (...) {
    message = kRestorePointCrashedText;
    return false;
  }
}

bool RestorePoint::commit() {
  std::u16string ignored;
  // The entry is looked up only while a point is open. When binding fails, endChange stays empty,
  // and state_.commit then clears the number and returns false.
  SetRestorePointFn entry = state_.isOpen() ? restorePointEntry(ignored) : nullptr;
  std::function<bool(int64_t)> endChange;
  if (entry) {
    // Captures the bound function by value. The end-change request needs only the event type, the
    // point type and the stored sequence number, and the returned status is not read.
    endChange = [entry](int64_t sequenceNumber) {
      RestorePointInfo info = {};
      info.eventType = kEndSystemChange;
      info.restorePointType = kApplicationInstall;
      info.sequenceNumber = sequenceNumber;
      RestoreManagerStatus status = {};
      return entry(&info, &status) != FALSE;
    };
  }
  return state_.commit(endChange);
}

// A function-local static, created on first use and shared by every caller, so open and a later
// commit see the same state.
RestorePoint& runRestorePoint() {
  static RestorePoint point;
  return point;
}

bool restartWindows(RestartKind kind, unsigned force, uint32_t reason) {
  // Suspend and hibernate go to SetSuspendState, bound from powrprof.dll at run time; every other
  // kind goes to ExitWindowsEx.
  if (std::optional<SuspendArguments> suspend = suspendArguments(kind, force)) {
    HMODULE powrprof = LoadLibraryW(L"powrprof.dll");
    using SuspendFn = BOOLEAN(WINAPI*)(BOOLEAN, BOOLEAN, BOOLEAN);
    auto setSuspendState = powrprof ? reinterpret_cast<SuspendFn>(
                                          reinterpret_cast<void*>(GetProcAddress(powrprof, "SetSuspendState")))
                                    : nullptr;
    // False when the library or the export is missing, or when SetSuspendState itself fails.
    return setSuspendState && setSuspendState(suspend->hibernate, suspend->force, suspend->wakeEventsDisabled);
  }
  OSVERSIONINFOW version = {sizeof version};
  GetVersionExW(&version);
  // Only the major version is passed on, and it only decides the flag of the reopening restart;
  // only bit 0 of force counts here.
  std::optional<uint32_t> flags = exitWindowsFlags(kind, (force & 1) != 0, version.dwMajorVersion);
  if (!flags) return false;
  // The privilege is held only around the call. The ExitWindowsEx result alone decides the return
  // value.
  setShutdownPrivilege(true);
  bool ok = ExitWindowsEx(*flags, reason) != FALSE;
  setShutdownPrivilege(false);
  return ok;
}

}  // namespace tessaron
