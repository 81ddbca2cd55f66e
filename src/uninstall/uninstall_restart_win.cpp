/*
 * Restarts Windows after an uninstallation: it enables the shutdown privilege of the process
 * token, asks Windows to reboot, then disables the privilege again whatever the answer.
 */
#include "uninstall/uninstall_restart_win.h"

#include <windows.h>

namespace tessaron {
namespace {

// Planned, application, installation.
constexpr DWORD kRestartReason = 0x80040002;

// Switches the shutdown privilege of the process token on or off.
void setShutdownPrivilege(bool enabled) {
  HANDLE token = nullptr;
  // Failures while setting the privilege are not reported; only ExitWindowsEx's answer reaches the
  // caller.
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) return;
  TOKEN_PRIVILEGES privileges = {};
  privileges.PrivilegeCount = 1;
  privileges.Privileges[0].Attributes = enabled ? SE_PRIVILEGE_ENABLED : 0;
  if (LookupPrivilegeValueW(nullptr, L"SeShutdownPrivilege", &privileges.Privileges[0].Luid)) {
    AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr);
  }
  CloseHandle(token);
}

}  // namespace

bool restartAfterUninstall() {
  setShutdownPrivilege(true);
  bool restarting = ExitWindowsEx(EWX_REBOOT | EWX_FORCEIFHUNG, kRestartReason) != FALSE;
  setShutdownPrivilege(false);
  return restarting;
}

}  // namespace tessaron
