// The engine's entry: process set-up, the command line, then the uninstaller or the
// installer. Nothing here decides anything that a portable function could.
#include <windows.h>
#include <ole2.h>

#include <cstdlib>
#include <exception>

#include "core/fatal.h"
#include "core/path_text.h"
#include "engine/install_sequence_win.h"
#include "net/event_notifications_win.h"
#include "platform/dll_search_win.h"
#include "platform/file_byte_source_win.h"
#include "platform/registry_report_win.h"
#include "platform/user_message_win.h"
#include "platform/win_text_win.h"
#include "run/run_end_win.h"
#include "run/fatal_reporting_win.h"
#include "run/program_icons_win.h"
#include "run/session.h"
#include "run/setup_archive_win.h"
#include "run/startup_texts.h"
#include "ui/background_window_win.h"
#include "ui/progress_window_win.h"
#include "ui/wizard_pages_win.h"
#include "uninstall/deferred_files_win.h"
#include "uninstall/uninstall_sequence_win.h"

namespace tessaron {
namespace {

void enableTakeOwnershipPrivilege() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) return;
  TOKEN_PRIVILEGES privileges = {};
  privileges.PrivilegeCount = 1;
  privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  if (LookupPrivilegeValueW(nullptr, L"SeTakeOwnershipPrivilege", &privileges.Privileges[0].Luid)) {
    AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr);
  }
  CloseHandle(token);
}

// The uninstaller's background and progress windows, dressed from the registration.
UninstallWindows uninstallWindows() {
  UninstallWindows windows;
  windows.showBackground = [](const UninstallAppearance& look, HICON largeIcon, HICON smallIcon) {
    BackgroundSettings settings;
    settings.displayTitle = look.displayTitle;
    settings.titleSize = look.titleSize;
    settings.titleColor = look.titleColor;
    settings.titleShadow = look.titleShadow;
    settings.titlePosition = look.titlePosition;
    settings.titleFont = look.titleFont;
    settings.topColor = look.topColor;
    settings.bottomColor = look.bottomColor;
    settings.monoColor = look.monoColor;
    settings.taskbarText = look.taskbarText;
    settings.copyrightText = look.copyrightText;
    settings.copyrightFont = look.copyrightFont;
    settings.copyrightSize = look.copyrightSize;
    settings.copyrightColor = parseColorText(look.copyrightColor);
    settings.copyrightPosition = look.copyrightPosition;
    if (!look.picturePath.empty()) settings.picture = readBackgroundPictureFile(look.picturePath);
    settings.bitmapTransparentIndex = look.bitmapTransparentIndex;
    settings.stretchMode = look.stretchMode;
    settings.bitmapSize = look.bitmapSize;
    settings.maximized = look.maximized;
    createBackgroundWindow(settings, currentSession().switches.backgroundMinimized, largeIcon, smallIcon);
  };
  windows.showProgress = [](bool silent) { openUninstallerProgressWindow(silent); };
  windows.closeProgress = [] { closeProgressWindow(); };
  return windows;
}

// An uninstallation ends with the code of its outcome in the registration's exit-code style
// (classic: 0 whether or not it removed everything); after a complete one the product's
// address is notified and the uninstaller removes itself.
[[noreturn]] void runUninstallMode() {
  const RunSwitches& switches = currentSession().switches;
  if (switches.uninstallProductName.empty()) showUsageAndExit(u"Product name required");
  UninstallOutcome outcome = runUninstall(switches.uninstallProductName, uninstallWindows());
  if (outcome.removed) {
    setNotificationVersion(outcome.displayVersion);
    useStoredSessionNumber(outcome.session);
    sendNotification(NotificationEvent::Uninstall, outcome.notifyUrl);
    writeSelfDeleteScript(SelfDeleteRequest{outcome.registeredUninstaller, outcome.installLocation,
                                            outcome.uninstallSubdir, outcome.createdParentFolders});
  }
  endRun(outcome.result);
}

// The installer's background and progress windows.
InstallerWindows installerWindows() {
  InstallerWindows windows;
  windows.showBackground = [](const InstallProject& project, const RunSwitches& switches) {
    showInstallerBackground(project, switches);
  };
  windows.bringBackgroundForward = [] { bringBackgroundForward(); };
  windows.openProgress = [](const InstallProject& project, const RunSwitches& switches) {
    openInstallerProgressWindow(project, switches);
  };
  return windows;
}

[[noreturn]] void runInstallMode() {
  if (!openSetupArchive()) fatalMessage(noDataNotice());
  currentSession().exitCodeStyle = exitCodeStyleFromNumber(currentProject().extra.exitCodeStyle);
  useWizardPages();
  runInstaller(installerWindows());
}

}  // namespace

[[noreturn]] void runEngine(HINSTANCE instance) {
  restrictDllSearchToSystemFolder();
  installCrashReporting();
  OleInitialize(nullptr);
  enableTakeOwnershipPrivilege();
  installFatalHook();
  loadProgramIcons(instance);

  InstallSession& session = currentSession();
  session.exeFileName = std::u16string(lastPathComponent(ownModulePath()));
  CommandLineResult parsed = parseCommandLine(fromWide(GetCommandLineW()), utf16ToAnsi);
  session.switches = std::move(parsed.switches);
  if (parsed.usageReason) showUsageAndExit(*parsed.usageReason);
  setRegistryReportsSilent(session.switches.silent);

  if (session.switches.uninstallRequested) runUninstallMode();
  runInstallMode();
}

}  // namespace tessaron

// An exception that nobody catches ends the process as before, with a plain line instead of
// the runtime's own handler, which names the exception's type through a symbol demangler
// of about 45 KB that every installer would otherwise carry.
namespace __gnu_cxx {
void __verbose_terminate_handler() {
  tessaron::writeToStandardError(u"terminate called after an exception that nobody caught");
  std::abort();
}
}  // namespace __gnu_cxx

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  tessaron::runEngine(instance);
}
