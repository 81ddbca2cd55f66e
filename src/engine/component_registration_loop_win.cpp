// The registrations that the file loop hands over as soon as a file is written: applets,
// packages and fonts.
#include <windows.h>
#include <msi.h>

#include "core/path_text.h"
#include "core/text.h"
#include "engine/component_registration_win.h"
#include "engine/component_texts.h"
#include "engine/crash_guard_win.h"
#include "engine/file_phase_win.h"
#include "engine/install_run.h"
#include "log/install_log_win.h"
#include "platform/os_info_win.h"
#include "platform/registry_key_win.h"
#include "platform/win_text_win.h"
#include "run/fatal_reporting_win.h"
#include "run/localized_message.h"
#include "run/progress_report.h"
#include "run/session.h"

namespace tessaron {
namespace {

constexpr int kMessageRegistering = 77;
// registerFont picks this key or the next one from the platform id; the NT key serves every
// VER_PLATFORM_WIN32_NT system.
constexpr char16_t kFontsKeyNt[] = u"Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";
constexpr char16_t kFontsKey9x[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\Fonts";
// The property string passed to MsiInstallProductW; REBOOT=R tells Windows Installer to suppress
// any restart the package would start itself.
constexpr wchar_t kMsiCommandLine[] = L"REBOOT=R";

// Ends a log line that an applet registration began, adding the system text for `error` and a
// blank line.
void logFailure(DWORD error) {
  installLog().LogWidePieces({u"FAILED!\r\n", systemErrorText(error), u"\r\n\r\n"});
}

// The msi library, loaded on first use and kept for the run.
struct MsiFunctions {
  using SetUiFn = INSTALLUILEVEL(WINAPI*)(INSTALLUILEVEL, HWND*);
  using InstallFn = UINT(WINAPI*)(LPCWSTR, LPCWSTR);
  // Either pointer stays null when MSI.DLL or that export cannot be found. installMsiPackage tests
  // install before calling it and tests setUi separately.
  SetUiFn setUi = nullptr;
  InstallFn install = nullptr;
};

const MsiFunctions& msiFunctions() {
  // Initialised once, on the first call; the library handle is never freed, so the pointers stay
  // usable for the rest of the run.
  static const MsiFunctions functions = [] {
    MsiFunctions f;
    if (HMODULE msi = LoadLibraryW(L"MSI.DLL")) {
      f.setUi = reinterpret_cast<MsiFunctions::SetUiFn>(reinterpret_cast<void*>(GetProcAddress(msi, "MsiSetInternalUI")));
      f.install = reinterpret_cast<MsiFunctions::InstallFn>(reinterpret_cast<void*>(GetProcAddress(msi, "MsiInstallProductW")));
    }
    return f;
  }();
  return functions;
}

}  // namespace

namespace {

// Invisible windows are skipped. The first visible window is stored through `result`, and
// returning FALSE ends the enumeration.
BOOL CALLBACK takeFirstShownWindow(HWND window, LPARAM result) {
  if (!IsWindowVisible(window)) return TRUE;
  *reinterpret_cast<HWND*>(result) = window;
  return FALSE;
}

}  // namespace

HWND installerMainWindow() {
  // The windows are the user interface's; the topmost visible one of this thread is the
  // progress window while it is open, the background window before and after.
  HWND found = nullptr;
  // found stays null when the thread has no visible top-level window.
  EnumThreadWindows(GetCurrentThreadId(), takeFirstShownWindow, reinterpret_cast<LPARAM>(&found));
  return found;
}

// Message 77 with the item in place of "<file>".
void showRegistrationStatus(const std::u16string& item) {
  std::u16string text = localizedMessage(kMessageRegistering);
  size_t at = text.find(u"<file>");
  if (at != std::u16string::npos) text.replace(at, 6, item);
  statusText(text);
}

void registerControlPanelApplet(const FileEntry& entry, const std::u16string& target) {
  // The label is UTF-8 here. An empty label falls back to the file name of target, and when both
  // are empty the installer is reported corrupt.
  std::optional<std::u16string> name = appletName(utf8ToUtf16(entry.label), target);
  if (!name) reportCorruptInstaller(CorruptCode::EmptyAppletName);
  if (entry.shortcutWorkingDir.empty()) reportCorruptInstaller(CorruptCode::EmptyComponentName);
  // For applets, shortcutWorkingDir carries the class id that is appended to both registry key
  // paths.
  std::u16string classId = cp1252ToUtf16(entry.shortcutWorkingDir);
  showRegistrationStatus(appletStatusName(*name));
  installLog().LogWide(appletStartText(*name));

  // Explorer reads applets from the native registry view.
  const REGSAM access = kRegAccessReadWrite | kRegView64;
  std::u16string classKeyPath = kAppletClassesKey + classId;
  RegKey classKey;
  // If the class key cannot be opened, the error is logged and nothing is recorded or written.
  if (classKey.openPath(classKeyPath, 0, access) == RegOpenResult::Failed) return logFailure(GetLastError());
  runUninstallData().items.recordItemWide(classKeyPath, UninstallItemKind::RegistryKey64);
  classKey.writeWideText(u"", *name);
  {
    RegKey icon;
    // A DefaultIcon key that fails to open is ignored, and the applet registers without an icon.
    if (icon.openPath(classKeyPath + u"\\DefaultIcon", 0, access) != RegOpenResult::Failed) icon.writeWideText(u"", target);
  }
  RegKey command;
  // A missing open command ends the registration before the NameSpace key is written. The class
  // key, already recorded above, is still removed on uninstall.
  if (command.openPath(classKeyPath + u"\\Shell\\Open\\Command", 0, access) == RegOpenResult::Failed ||
      !command.writeWideText(u"", appletOpenCommand(target, cp1252ToUtf16(entry.shortcutArguments)))) {
    return logFailure(GetLastError());
  }
  std::u16string namespacePath = kAppletNamespaceKey + classId;
  RegKey namespaceKey;
  if (namespaceKey.openPath(namespacePath, 0, access) == RegOpenResult::Failed ||
      !namespaceKey.writeWideText(u"", *name)) {
    return logFailure(GetLastError());
  }
  // The NameSpace key is recorded for the uninstaller only after its value was written.
  runUninstallData().items.recordItemWide(namespacePath, UninstallItemKind::RegistryKey64);
  installLog().LogWide(kOkLine);
}

void installMsiPackage(const FileEntry& entry, const std::u16string& target) {
  uint32_t level = msiUserInterfaceLevel(entry.msiUiLevel, currentSession().switches.silent);
  showRegistrationStatus(target);
  std::u16string text = msiStartText(target);
  const MsiFunctions& msi = msiFunctions();
  // Stays kMsiLibraryMissing when MSI.DLL or MsiInstallProductW is unavailable, so that case is
  // logged and summarised as a failure.
  uint32_t result = kMsiLibraryMissing;
  if (msi.install) {
    // Passed to MsiSetInternalUI so that the package's dialogs are owned by the installer's
    // window; it is null when no window is shown.
    HWND owner = installerMainWindow();
    UINT installed = kMsiCrashed;
    auto call = [&] {
      if (msi.setUi) msi.setUi(static_cast<INSTALLUILEVEL>(level), &owner);
      installed = msi.install(wide(target), kMsiCommandLine);
    };
    // A non-zero callGuarded result means the package code raised an exception; the result is then
    // kMsiCrashed, whatever installed holds.
    result = callGuarded(call) == 0 ? installed : kMsiCrashed;
  }
  // Only 0 counts as success; every other result goes into the failure summary as well as the log.
  if (result == 0) {
    text += kOkLine;
    // The uninstall line is written only for entries with kFileMsiRecordForUninstall, and it keeps
    // the interface level this run used.
    if (entry.flags & kFileMsiRecordForUninstall) runUninstallData().msiText += msiUninstallLine(target, level);
  } else {
    text += msiFailureText(result, systemErrorText(result));
    installLog().addFailureText(text);
  }
  installLog().LogWide(text);
}

void registerFont(const FileEntry& entry, const std::u16string& target) {
  bool nt = OperatingSystemInfo::get().platformId == VER_PLATFORM_WIN32_NT;
  std::u16string face = cp1252ToUtf16(entry.label);
  // The stored name is the entry's file name decoded from marked text, written as the value data
  // under the face name.
  std::u16string storedName = fromMarkedText(entry.name, ansiToUtf16);
  RegKey fonts;
  // A failure to open the fonts key is ignored: the font is still added for the session and noted
  // as installed.
  if (fonts.open(HKEY_LOCAL_MACHINE, std::u16string(nt ? kFontsKeyNt : kFontsKey9x), 0, kRegAccessReadWrite) !=
      RegOpenResult::Failed) {
    fonts.writeWideText(face, storedName);
  }
  AddFontResourceW(wide(target));
  FilePhaseResults& results = filePhaseResults();
  // fontInstalled is set for every font handed over, even when the registry write failed.
  results.fontInstalled = true;
  // Only fonts placed by their kind (no explicit destination and not in the uninstall data folder)
  // and not kept on uninstall enter fontList. Label Foo with name foo.ttf appends "Foo" "foo.ttf"
  // and a trailing blank.
  bool placedByKind = entry.destination.empty() && !(entry.flags & kFileToUninstallDataFolder);
  if (placedByKind && !(entry.flags & kFileKeepOnUninstall)) results.fontList += "\"" + entry.label + "\" \"" + entry.name + "\" ";
}

}  // namespace tessaron
