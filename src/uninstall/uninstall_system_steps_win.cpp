// What the installation registered with Windows itself: installed packages, firewall
// exceptions and driver packages.
#include <windows.h>
#include <msi.h>
#include <netfw.h>

#include "core/path_text.h"
#include "platform/firewall_session_win.h"
#include "platform/win_text_win.h"
#include "scripting/path_variables_win.h"
#include "run/localized_message.h"
#include "run/progress_positions.h"
#include "run/progress_report.h"
#include "uninstall/uninstall_folder_rules.h"
#include "uninstall/uninstall_record_lines.h"
#include "uninstall/uninstall_start_texts.h"
#include "uninstall/uninstall_steps_win.h"

namespace tessaron {
namespace {

// The command line given to MsiInstallProductW: REMOVE=ALL removes every feature of the package,
// and REBOOT=R keeps the package from restarting the machine itself.
constexpr wchar_t kPackageRemovalCommand[] = L"REBOOT=R REMOVE=ALL";
constexpr DWORD kForceDeleteInf = 1;  // SUOI_FORCEDELETE

// Owns a loaded library.
class LoadedLibrary {
 public:
  // A failed load leaves module_ null; the object stays usable, and function then returns null for
  // every name.
  explicit LoadedLibrary(const wchar_t* name) : module_(LoadLibraryW(name)) {}
  ~LoadedLibrary() {
    if (module_) FreeLibrary(module_);
  }
  // Copying is deleted so that the module is freed exactly once, by the destructor.
  LoadedLibrary(const LoadedLibrary&) = delete;
  LoadedLibrary& operator=(const LoadedLibrary&) = delete;
  template <typename Function>
  Function function(const char* name) const {
    // The cast goes through void* to turn the FARPROC into the requested function pointer type.
    return module_ ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module_, name))) : nullptr;
  }

 private:
  HMODULE module_;
};

void removeFirewallException(FirewallSession& firewall, const FirewallRemoval& removal,
                             const std::u16string& installLocation, const PathVariables& variables) {
  // A port row removes the port for TCP, UDP or both; a program row expands its path variables and
  // resolves the result against the installation folder.
  if (removal.isPort) {
    if (removal.tcp) firewall.removePort(removal.port, NET_FW_IP_PROTOCOL_TCP);
    if (removal.udp) firewall.removePort(removal.port, NET_FW_IP_PROTOCOL_UDP);
    return;
  }
  std::u16string program = removal.program;
  variables.expand(program);
  firewall.removeApplication(absoluteAgainst(installLocation, program));
}

}  // namespace

void removePackages(UninstallRun& run) {
  // With no package lines there is neither the stage pause nor the status message.
  if (run.data.msiLines.empty()) return;
  if (!run.silent) statusWait(kUninstallStageMilliseconds);
  statusMessage(kUninstallMessagePackages);
  LoadedLibrary msi(L"msi.dll");
  using SetUiFn = INSTALLUILEVEL(WINAPI*)(INSTALLUILEVEL, HWND*);
  using InstallFn = UINT(WINAPI*)(LPCWSTR, LPCWSTR);
  auto setUi = msi.function<SetUiFn>("MsiSetInternalUI");
  auto install = msi.function<InstallFn>("MsiInstallProductW");
  for (const std::string& line : run.data.msiLines) {
    std::optional<MsiRemoval> removal = readMsiLine(line, ansiToUtf16);
    if (!removal) continue;
    // Because the result starts as ERROR_PROC_NOT_FOUND, a missing MsiInstallProductW reports
    // every package as failed.
    UINT result = ERROR_PROC_NOT_FOUND;
    if (install) {
      // A silent run shows no package dialog, whatever level the installation used.
      int32_t level = run.silent ? INSTALLUILEVEL_NONE : removal->uiLevel;
      // The UI level is set again before each package, since each line carries its own level.
      if (setUi) setUi(static_cast<INSTALLUILEVEL>(level), nullptr);
      result = install(wide(removal->package), kPackageRemovalCommand);
    }
    PackageRemoval outcome = packageRemovalOutcome(result);
    // A removal that needs a restart counts as done and marks the run for a restart afterwards.
    if (outcome == PackageRemoval::RemovedAfterRestart) run.settings.productFlags |= kUninstallRebootAfter;
    if (outcome != PackageRemoval::Failed) continue;
    // The package stays listed and the run incomplete, so that a later run can remove it.
    run.addFailure(packageRemovalFailureText(removal->package, static_cast<long>(result), systemErrorText(result)));
    run.data.msiText += line + "\r\n";
  }
}

void removeFirewallExceptions(const UninstallRun& run) {
  // The progress position moves even when there is nothing to remove.
  progress(kProgressUninstallFirewall);
  if (run.data.firewallLines.empty()) return;
  FirewallSession& firewall = firewallSession();
  // Without a firewall connection the exceptions stay and no failure is reported.
  if (firewall.connect() != firewall_code::kOk) return;
  PathVariables variables(run.paths);
  for (const std::string& line : run.data.firewallLines) {
    std::optional<FirewallRemoval> removal = readFirewallLine(line, ansiToUtf16);
    if (removal) removeFirewallException(firewall, *removal, run.settings.installLocation, variables);
  }
}

void removeDriverPackages(const UninstallRun& run) {
  progress(kProgressUninstallDrivers);
  if (run.data.driverLines.empty()) return;
  LoadedLibrary setupApi(L"Setupapi.dll");
  using UninstallInfFn = BOOL(WINAPI*)(PCWSTR, DWORD, PVOID);
  auto uninstallInf = setupApi.function<UninstallInfFn>("SetupUninstallOEMInfW");
  // Without SetupUninstallOEMInfW every driver package stays in place, unreported.
  if (!uninstallInf) return;
  for (const std::string& line : run.data.driverLines) {
    std::u16string path = fromMarkedText(line, ansiToUtf16);
    DWORD attributes = GetFileAttributesW(wide(path));
    // The read-only flag is cleared first; a path whose attributes cannot be read still goes on to
    // the uninstall call.
    if (attributes != INVALID_FILE_ATTRIBUTES) SetFileAttributesW(wide(path), attributes & ~FILE_ATTRIBUTE_READONLY);
    // Only the file name is passed, as SetupUninstallOEMInfW names an INF in the system's INF
    // folder; the force flag removes it even while a device still uses it.
    std::u16string name(lastPathComponent(path));
    uninstallInf(wide(name), kForceDeleteInf, nullptr);
  }
}

}  // namespace tessaron
