// The registration passes after the file loop: shared-file reference counts, COM servers,
// type libraries and driver packages, in that order.
#include <windows.h>
#include <oleauto.h>

#include <vector>

#include "core/path_text.h"
#include "core/text.h"
#include "engine/component_registration_win.h"
#include "engine/component_texts.h"
#include "engine/crash_guard_win.h"
#include "engine/file_phase_win.h"
#include "engine/install_run.h"
#include "format/option_bits.h"
#include "log/install_log_win.h"
#include "platform/registry_key_win.h"
#include "platform/registry_value.h"
#include "platform/system_programs_win.h"
#include "platform/win_text_win.h"
#include "run/progress_positions.h"
#include "run/progress_report.h"
#include "run/setup_archive_win.h"
#include "scripting/run_process_win.h"
#include "scripting/special_folders_win.h"
#include "uninstall/uninstall_record_lines.h"

namespace tessaron {
namespace {

// Under this key each shared file's path is a value that holds its reference count.
constexpr char16_t kSharedDllsKey[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
constexpr DWORD kSpostPath = 1;  // SetupCopyOEMInfW media type: the INF's own path

void countSharedFiles(FilePhaseResults& results) {
  const InstallRun& run = currentRun();
  SharedFilesText& listed = results.sharedFilesText;
  // Nothing is counted for a portable run or for a project that creates no uninstaller.
  if (!(currentProject().firstOptionWord() & kFirstCreateUninstaller) || run.paths.portable) return;
  // Opening creates the key where a machine has none: a product without shared files leaves
  // no empty one behind.
  if (results.sharedFiles.empty()) return;
  RegKey counts;
  // When the key cannot be opened, no file is counted and one entry goes into the failure summary.
  if (counts.open(HKEY_LOCAL_MACHINE, std::u16string(kSharedDllsKey), 0, kRegAccessReadWrite) == RegOpenResult::Failed) {
    installLog().addFailureText(ansiToUtf16(kSharedCountsUnavailable));
    return;
  }
  for (const std::u16string& item : results.sharedFiles) {
    // Items listed by an earlier installation, or earlier in this loop, are skipped, so a
    // duplicate in sharedFiles is counted once.
    if (listed.contains(item)) continue;
    // The registry value name is the path without its marker; the list keeps the full item, marker
    // included.
    std::u16string path = sharedFilePath(item);
    showRegistrationStatus(path);
    // A count that is there but is no number belongs to someone else's idea of the file:
    // it is neither overwritten nor listed, so this product never lowers it.
    std::optional<uint32_t> existing;
    if (counts.valueExists(path)) {
      existing = sharedCountValue(counts.readValue(path));
      if (!existing) {
        installLog().LogWide(sharedCountFailureText(path, u"the existing count is not a number"));
        continue;
      }
    }
    // An existing count of 3 becomes 4, and a missing value becomes 1.
    std::optional<uint32_t> count = incrementedSharedCount(existing);
    if (!count || !counts.writeDword(path, *count)) {
      installLog().LogWide(sharedCountFailureText(path, systemErrorText(GetLastError())));
      continue;
    }
    // Only an item whose count was written is listed, so the list names just the counts this
    // product raised.
    listed.add(item);
  }
}

// regsvr32 first, as the server may expect its own process; its export directly when that
// fails (whatever the export returns, the server is then reported registered).
void registerComServer(const std::u16string& path) {
  installLog().LogWide(comRegistrationStartText(path));
  // The regsvr32 chosen matches the product's bitness.
  std::u16string regsvr32 = systemProgramPath(u"regsvr32.exe", currentRun().paths.product64Bit);
  // /s keeps regsvr32 silent; the call waits for it to finish and runs it hidden from the system
  // folder.
  uint32_t code = RunProcess(u"\"" + regsvr32 + u"\" /s \"" + path + u"\"", kRunWait | kRunHidden | kRunPumpMessages,
                             systemDir());
  bool registered = code == 0;
  if (!registered) {
    auto call = [&] {
      HMODULE server = LoadLibraryExW(wide(path), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
      // LoadLibraryExW returns null on failure, which falls below 32; the lambda then leaves
      // registered false.
      if (reinterpret_cast<uintptr_t>(server) < 32) return;
      using RegisterFn = HRESULT(STDAPICALLTYPE*)();
      auto registerServer =
          reinterpret_cast<RegisterFn>(reinterpret_cast<void*>(GetProcAddress(server, "DllRegisterServer")));
      if (registerServer) {
        registerServer();
        registered = true;
      }
      // The module is freed whether or not the export was found.
      FreeLibrary(server);
    };
    // A crash during loading or in the export writes CRASHED and a summary entry instead of the
    // usual result line.
    if (callGuarded(call) != 0) {
      installLog().LogWide(kCrashedLine);
      installLog().addFailureText(comCrashSummaryText(path));
      return;
    }
  }
  // On failure the logged code is regsvr32's exit code, even when the export fallback also failed.
  installLog().LogWide(registered ? std::u16string(kOkLine) : comRegistrationFailedText(code));
}

void registerTypeLibrary(const std::u16string& path) {
  installLog().LogWide(typeLibraryStartText(path));
  // Loaded on the first call and kept for later type libraries.
  static HMODULE automation = LoadLibraryW(L"oleaut32.dll");
  using LoadFn = HRESULT(WINAPI*)(LPCOLESTR, ITypeLib**);
  using RegisterFn = HRESULT(WINAPI*)(ITypeLib*, LPCOLESTR, LPCOLESTR);
  auto load = reinterpret_cast<LoadFn>(reinterpret_cast<void*>(GetProcAddress(automation, "LoadTypeLib")));
  auto registerLibrary = reinterpret_cast<RegisterFn>(reinterpret_cast<void*>(GetProcAddress(automation, "RegisterTypeLib")));
  HRESULT result = E_NOTIMPL;
  auto call = [&] {
    ITypeLib* library = nullptr;
    result = load(wide(path), &library);
    if (SUCCEEDED(result)) {
      // The library's own path is registered as its full path, without a help folder.
      result = registerLibrary(library, const_cast<LPOLESTR>(wide(path)), nullptr);
      library->Release();
    }
  };
  // When either export is missing, the call is skipped: crash stays 0 and result E_NOTIMPL, which
  // is logged as a failure.
  uint32_t crash = load && registerLibrary ? callGuarded(call) : 0;
  if (crash != 0) {
    installLog().LogWide(kCrashedLine);
    installLog().addFailureText(typeLibraryCrashSummaryText(path));
  } else if (SUCCEEDED(result)) {
    installLog().LogWide(kOkLine);
  } else {
    // The HRESULT is passed to systemErrorText as a DWORD to get the failure text.
    installLog().LogWidePieces({u"FAILED\r\n", systemErrorText(static_cast<DWORD>(result)), u"\r\n"});
  }
}

void installDrivers(const std::vector<std::u16string>& packages) {
  if (packages.empty()) return;
  // Setupapi.dll is loaded only when there is at least one package. If it or SetupCopyOEMInfW is
  // missing, one log line covers all packages.
  HMODULE setupApi = LoadLibraryW(L"Setupapi.dll");
  if (!setupApi) return installLog().LogWide(kSetupApiMissing);
  using CopyOemInfFn = BOOL(WINAPI*)(PCWSTR, PCWSTR, DWORD, DWORD, PWSTR, DWORD, PDWORD, PWSTR*);
  auto copyOemInf = reinterpret_cast<CopyOemInfFn>(reinterpret_cast<void*>(GetProcAddress(setupApi, "SetupCopyOEMInfW")));
  if (!copyOemInf) return installLog().LogWide(kCopyOemInfMissing);
  installLog().LogWide(u"\r\n");
  for (const std::u16string& package : packages) {
    showRegistrationStatus(package);
    installLog().LogWide(driverStartText(package));
    // Zeroed, so that fromWide reads an empty string if the call leaves it unset.
    wchar_t destination[MAX_PATH] = {};
    BOOL copied = FALSE;
    DWORD error = 0;
    auto call = [&] {
      copied = copyOemInf(wide(package), nullptr, kSpostPath, 0, destination, MAX_PATH, nullptr, nullptr);
      // The error is captured right after the call, inside the guard, before any later call can
      // overwrite it.
      error = GetLastError();
    };
    if (callGuarded(call) != 0) {
      installLog().LogWide(kCrashedLine);
      continue;
    }
    if (!copied) {
      installLog().LogWide(driverFailureText(error, systemErrorText(error)));
      continue;
    }
    std::u16string location = fromWide(destination);
    installLog().LogWide(driverInstalledText(location));
    // Only a known final location is recorded for the uninstaller, one marked-text line per
    // driver.
    if (!location.empty()) runUninstallData().driverText += toMarkedText(location) + "\r\n";
  }
}

}  // namespace

void registerComponents() {
  FilePhaseResults& results = filePhaseResults();
  progress(kProgressRegistering);
  // What an earlier installation of the product counted is not counted again.
  if (results.sharedFilesText.text().empty()) results.sharedFilesText = SharedFilesText(utf16ToAnsi(currentRun().existingSharedFiles));
  countSharedFiles(results);
  progress(kProgressRegistered);
  for (const std::u16string& server : results.comServers) {
    showRegistrationStatus(server);
    registerComServer(server);
  }
  for (const std::u16string& library : results.typeLibraries) {
    showRegistrationStatus(library);
    registerTypeLibrary(library);
  }
  // The installer's window is brought back to the foreground only when at least one type library
  // was registered.
  if (!results.typeLibraries.empty()) {
    if (HWND main = installerMainWindow()) SetForegroundWindow(main);
  }
  // Driver packages come last, after the COM servers and type libraries.
  installDrivers(results.driverPackages);
  progress(kProgressAfterRegistration);
}

}  // namespace tessaron
