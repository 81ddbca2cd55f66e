/*
 * Makes the three shortcuts that lie outside the per-record pass: a link at the drive root of a
 * portable installation, a taskbar pin made through the shell's "taskbarpin" verb, and the product
 * desktop folder's icon with its Desktop.ini. createRootShortcut and pinToTaskbar first check the
 * project and run settings. They then call their worker inside a catch-all, so any exception
 * becomes a single failure line in the install log. Both workers build the link through
 * createShortcut, report a failed save through addLinkFailure and record what they made in the
 * run's uninstall data. The shortcut pass calls the two desktop icon functions when it makes the
 * product's desktop folder.
 */
#include "engine/shortcut_extras_win.h"

#include <windows.h>
#include <shellapi.h>

#include "core/format_text.h"
#include "core/path_text.h"
#include "engine/install_run.h"
#include "engine/install_sequence_win.h"
#include "engine/shortcut_link_win.h"
#include "engine/shortcut_rules.h"
#include "format/option_bits.h"
#include "log/install_log_win.h"
#include "platform/os_info_win.h"
#include "platform/win_text_win.h"
#include "run/localized_message.h"
#include "run/progress_report.h"
#include "run/session.h"
#include "run/setup_archive_win.h"
#include "scripting/special_folders_win.h"

namespace tessaron {
namespace {

constexpr int kMessageCannotWrite = 31;
// The folder under appDataDir() where pin() expects the pinned copy of its link. pin() records
// that copy for removal but never writes it.
constexpr char16_t kPinnedFolder[] = u"Microsoft\\Internet Explorer\\Quick Launch\\User Pinned\\TaskBar";

const InstallProject& project() { return currentProject(); }

// Adds one failure-summary entry: the cannot-write message and the link path, then the system text
// of `error`, ending with a blank line.
void addLinkFailure(const std::u16string& linkPath, DWORD error) {
  installLog().addFailureText(
      formatText(u"%s %s\r\n%s\r\n\r\n", {localizedMessage(kMessageCannotWrite), linkPath, systemErrorText(error)}));
}

// Windows 7 and 8 pin through the shell verb; later systems refuse it to programs.
bool systemPinsThroughVerb() {
  const OsVersionRecord& os = OperatingSystemInfo::get();
  // The version must be 6.1 or higher. For example, 6.0 gives false, 6.2 gives true, and 10.0
  // gives true here but is excluded by the next line.
  bool atLeast61 = os.majorVersion > 6 || (os.majorVersion == 6 && os.minorVersion >= 1);
  return os.platformId == kPlatformNt && atLeast61 && os.majorVersion < 10;
}

void rootShortcut() {
  const InstallRun& run = currentRun();
  std::u16string command = expandPathVariables(project().extra.rootShortcutCommand);
  std::u16string name = expandPathVariables(project().extra.rootShortcutName);
  // Only the drive letter of the install folder is kept, so an install folder of "E:\App" gives
  // the link "E:\<name>.lnk".
  std::u16string drive = run.paths.installDir.substr(0, 1);
  std::u16string link = drive + u":\\" + name + u".lnk";
  if (!(project().secondOptionWord() & kSecondHideFileNames)) statusText(link);
  // With splitAtBlank set, an unquoted command such as `app.exe /x` gives the program "app.exe"
  // and the arguments "/x".
  ProgramAndArguments parts = splitShortcutCommand(command, true);
  // The link's working folder is the install folder. The empty icon makes createShortcut use the
  // target's own icon.
  if (!createShortcut(link, parts.program, parts.arguments, run.paths.installDir, u"")) {
    addLinkFailure(link, GetLastError());
    return;
  }
  if (project().firstOptionWord() & kFirstLogEveryFile) {
    installLog().LogFormat(u"Root Shortcut(%s) >>> %s\r\n", {name, link});
  }
  // The link is recorded for the uninstaller only after a successful save.
  runUninstallData().items.recordItemWide(link, UninstallItemKind::File);
}

void pin() {
  std::u16string command = expandPathVariables(project().extra.taskbarPinCommand);
  // Without splitting at a blank, an unquoted command is kept whole, so a program path that
  // contains blanks needs no quotes.
  ProgramAndArguments parts = splitShortcutCommand(command, false);
  std::u16string name = expandPathVariables(project().extra.taskbarPinCaption);
  if (name.empty()) name = project().displayName;
  // The link in the temp folder is only a staging copy for the verb. It is deleted once the verb
  // has run.
  std::u16string link = joinPath(tempDir(), name);
  statusText(u"Pin to taskbar");
  if (!createShortcut(link, parts.program, parts.arguments, u"", u"")) {
    addLinkFailure(link, GetLastError());
    return;
  }
  // The verb must open the name as saved, with ".LNK" appended when the caption lacks it.
  std::u16string saved = linkFilePath(link);
  auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, L"taskbarpin", wide(saved), nullptr, nullptr, SW_SHOWNORMAL));
  // When the verb is refused with access denied, the same file is tried once more with the "runas"
  // verb.
  if (result == SE_ERR_ACCESSDENIED) {
    result = reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"runas", wide(saved), nullptr, nullptr, SW_SHOWNORMAL));
  }
  // ShellExecuteW returns a value greater than 32 on success and an error code of 32 or less on
  // failure.
  bool ok = result > 32;
  DWORD error = GetLastError();
  installLog().LogFormat(u"Pin to taskbar(%s): %s\r\n", {parts.program, ok ? u"OK" : u"FAIL"});
  if (!ok) installLog().LogWidePieces({systemErrorText(error), u"\r\n"});
  // The staging link is deleted whether or not the pin succeeded.
  DeleteFileW(wide(saved));
  // The pinned copy's name comes from the caption with ".lnk" and is recorded even when pinning
  // failed.
  runUninstallData().items.recordItemWide(joinPath(joinPath(appDataDir(), kPinnedFolder), name + u".lnk"),
                                          UninstallItemKind::File);
}

}  // namespace

bool writeDesktopFolderIcon(const std::u16string& iconPath, const Bytes& icon) {
  // CREATE_ALWAYS replaces any existing file, and a share mode of 0 keeps the file locked until it
  // is closed.
  HANDLE file = CreateFileW(wide(iconPath), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  // A write that stores fewer bytes than the icon holds counts as a failure.
  bool ok = WriteFile(file, icon.data(), static_cast<DWORD>(icon.size()), &written, nullptr) && written == icon.size();
  // The write's error is saved before CloseHandle and restored after it, so the caller reads the
  // failing write's error rather than the error of the close.
  DWORD error = GetLastError();
  CloseHandle(file);
  SetLastError(error);
  return ok;
}

void writeDesktopIni(const std::u16string& folder, const std::u16string& desktopIni, const std::u16string& iconPath) {
  WritePrivateProfileStringW(L".ShellClassInfo", L"IconFile", wide(iconPath), wide(desktopIni));
  WritePrivateProfileStringW(L".ShellClassInfo", L"IconIndex", L"0", wide(desktopIni));
  WritePrivateProfileStringW(nullptr, nullptr, nullptr, wide(desktopIni));  // flush the profile cache
  DWORD attributes = GetFileAttributesW(wide(folder));
  // The attribute is added to the folder's existing ones, and this step is skipped when they
  // cannot be read.
  if (attributes != INVALID_FILE_ATTRIBUTES) SetFileAttributesW(wide(folder), attributes | FILE_ATTRIBUTE_SYSTEM);
  attributes = GetFileAttributesW(wide(desktopIni));
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    SetFileAttributesW(wide(desktopIni), attributes | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  }
}

void createRootShortcut() {
  // The root shortcut is made only for a portable run whose project gives a root command.
  if (project().extra.rootShortcutCommand.empty() || !currentRun().paths.portable) return;
  try {
    rootShortcut();
  } catch (...) {
    installLog().addFailureText(u"Crash while installing root shortcut.\r\n");
  }
}

void pinToTaskbar() {
  // The pin is skipped when the project gives no command, when the run is portable, or on systems
  // outside 6.1 to 9.x.
  if (project().extra.taskbarPinCommand.empty() || currentRun().paths.portable || !systemPinsThroughVerb()) return;
  try {
    pin();
  } catch (...) {
    installLog().addFailureText(u"Crash while pinning to taskbar.\r\n");
  }
}

}  // namespace tessaron
