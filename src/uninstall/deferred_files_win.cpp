/*
 * Deletes and moves files, deferring the work to the next system start when asked or when deleting
 * now fails. On the NT family deferral goes through MoveFileExW with MOVEFILE_DELAY_UNTIL_REBOOT;
 * otherwise, or when that call fails, it goes through a "[rename]" entry that addWininitEntry
 * writes to wininit.ini. forgetPendingDeletions edits the Session Manager's
 * PendingFileRenameOperations list, leaving the decisions to forgetPendingOperations and applying
 * its result. writeRebootMarker and writeSelfDeleteScript build on removeFile and the text
 * builders in deferred_texts to leave work for after the run.
 */
#include "uninstall/deferred_files_win.h"

#include <windows.h>
#include <shellapi.h>

#include <vector>

#include "core/path_text.h"
#include "core/text.h"
#include "log/install_log_win.h"
#include "platform/file_system_win.h"
#include "platform/os_info_win.h"
#include "platform/registry_key_win.h"
#include "platform/win_text_win.h"
#include "scripting/batch_text.h"
#include "uninstall/deferred_texts.h"
#include "uninstall/pending_renames.h"

namespace tessaron {
namespace {

constexpr char16_t kSessionManagerKey[] = u"SYSTEM\\CurrentControlSet\\Control\\Session Manager";
constexpr char16_t kPendingRenamesValue[] = u"PendingFileRenameOperations";

// The platform id from OperatingSystemInfo decides which deferral route is taken.
bool isNtFamily() { return OperatingSystemInfo::get().platformId == VER_PLATFORM_WIN32_NT; }

std::u16string windowsFolder() {
  wchar_t buffer[MAX_PATH];
  UINT length = GetWindowsDirectoryW(buffer, MAX_PATH);
  // A zero return means failure, and a value of MAX_PATH or more is the size that would have been
  // needed; both fall back to the fixed folder.
  return length && length < MAX_PATH ? fromWide(buffer, length) : std::u16string(u"C:\\Windows");
}

// wininit.ini takes short 8-bit paths; a path that does not exist (yet) keeps its long form.
std::string shortAnsiPath(const std::u16string& path) {
  wchar_t buffer[MAX_PATH];
  DWORD length = GetShortPathNameW(wide(path), buffer, MAX_PATH);
  // A zero return (a path that does not exist, for example) or an oversized one keeps the long
  // form, converted to the ANSI code page.
  if (length == 0 || length >= MAX_PATH) return utf16ToAnsi(path);
  return utf16ToAnsi(fromWide(buffer, length));
}

// Deferred deletion or move through wininit.ini: on the NT family only where wininit.exe
// exists to carry it out.
bool deferThroughWininit(const std::string& name, const std::string& value, DWORD moveFileError) {
  // On the NT family a wininit.ini entry only takes effect if wininit.exe is present. Without it
  // the MoveFileExW error is restored so the caller sees the real reason.
  if (isNtFamily() && !fileExists(joinPath(windowsFolder(), u"wininit.exe"))) {
    SetLastError(moveFileError);
    return false;
  }
  return addWininitEntry(name, value);
}

bool deleteAtReboot(const std::u16string& path) {
  // ERROR_CALL_NOT_IMPLEMENTED is only a starting value: deferThroughWininit uses the error only
  // on the NT family, where MoveFileExW's error has already replaced it.
  DWORD error = ERROR_CALL_NOT_IMPLEMENTED;
  if (isNtFamily()) {
    if (MoveFileExW(wide(path), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT)) return true;
    error = GetLastError();
  }
  // In wininit.ini, the name "NUL" with a path as value means the file is deleted rather than
  // renamed.
  return deferThroughWininit("NUL", shortAnsiPath(path), error);
}

bool moveToRecycleBin(const std::u16string& path) {
  std::u16string doubleTerminated = path + u'\0';  // the list of names ends with two NULs
  SHFILEOPSTRUCTW operation = {};
  operation.wFunc = FO_DELETE;
  operation.pFrom = wide(doubleTerminated);
  // FOF_ALLOWUNDO sends the file to the Recycle Bin instead of deleting it outright; the other
  // flags suppress progress, confirmation and error UI.
  operation.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_ALLOWUNDO | FOF_NOERRORUI;
  // Only a return of 0 counts as success.
  return SHFileOperationW(&operation) == 0;
}

bool isMissingError(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

bool isProtectedSystemFile(const std::u16string& path) {
  // sfc.dll is loaded and freed on each call; a missing library or export makes the file count as
  // not protected.
  HMODULE sfc = LoadLibraryW(L"sfc.dll");
  if (!sfc) return false;
  using SfcIsFileProtectedFn = BOOL(WINAPI*)(HANDLE, LPCWSTR);
  auto isProtected = reinterpret_cast<SfcIsFileProtectedFn>(
      reinterpret_cast<void*>(GetProcAddress(sfc, "SfcIsFileProtected")));
  bool result = isProtected && isProtected(nullptr, wide(path));
  FreeLibrary(sfc);
  return result;
}

}  // namespace

bool removeFile(const std::u16string& path, unsigned options) {
  // An empty path fails with ERROR_INVALID_PARAMETER before any file call.
  if (path.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  // kRemoveOnlyIfEmpty returns false without touching the file when it is missing, is a folder, or
  // has any bytes; both size halves are checked.
  if (options & kRemoveOnlyIfEmpty) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(wide(path), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || data.nFileSizeLow != 0 || data.nFileSizeHigh != 0) {
      return false;
    }
  }
  // The loop runs at most twice: a retry has kRemoveAtReboot set and returns from the reboot
  // branch.
  for (;;) {
    if (!(options & kRemoveKeepAttributes)) {
      DWORD attributes = GetFileAttributesW(wide(path));
      if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        SetFileAttributesW(wide(path), attributes & ~FILE_ATTRIBUTE_READONLY);
      }
    }
    // Deferral takes precedence over the Recycle Bin when both options are given.
    if (options & kRemoveAtReboot) return deleteAtReboot(path);
    if (options & kRemoveToRecycleBin) return moveToRecycleBin(path);
    if (DeleteFileW(wide(path))) return true;
    DWORD error = GetLastError();
    // kRemoveMissingIsDone is checked before the fallback, so a missing file succeeds without
    // being registered.
    if ((options & kRemoveMissingIsDone) && isMissingError(error)) return true;
    // A missing file is never deferred, since there would be nothing to delete at the next start.
    // For example, ERROR_ACCESS_DENIED with kRemoveRebootFallback leads to a second pass that
    // registers the file, while ERROR_FILE_NOT_FOUND without kRemoveMissingIsDone returns false
    // with error 2.
    if (!(options & kRemoveRebootFallback) || isMissingError(error)) {
      SetLastError(error);
      return false;
    }
    // The retry clears the read-only attribute again before registering.
    options |= kRemoveAtReboot;
  }
}

bool moveFile(const std::u16string& source, const std::u16string& destinationIn, unsigned options) {
  std::u16string destination = destinationIn;
  // Only a destination with no drive colon and no leading backslash is relative. For example,
  // "new.dll" with source "C:\a\old.dll" becomes "C:\a\new.dll".
  if ((options & kMoveRelativeToSource) && !destination.empty() && destination.find(u':') == std::u16string::npos &&
      destination.front() != u'\\') {
    destination = joinPath(parentFolderOf(source), destination);
  }
  // kMoveIntoFolder is applied after relative resolution and appends the source's own file name.
  if (options & kMoveIntoFolder) destination = joinPath(destination, lastPathComponent(source));
  // An identical path, ignoring case, counts as done without touching the file; the comparison is
  // purely textual.
  if (CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, wide(source), -1, wide(destination), -1) == CSTR_EQUAL) {
    return true;
  }
  // Existence is tested once, before any folder is created, and feeds both option checks and the
  // replace step below.
  bool exists = fileExists(destination);
  if ((options & kMoveDestinationMustExist) && !exists) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return false;
  }
  if ((options & kMoveDestinationMustNotExist) && exists) {
    SetLastError(ERROR_FILE_EXISTS);
    return false;
  }
  if ((options & kMoveRefuseProtected) && isProtectedSystemFile(destination)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  if (options & kMoveCreateFolder) ensureFolder(parentFolderOf(destination));
  // A deferred move returns here, so it never reaches the removal of an existing destination;
  // MOVEFILE_REPLACE_EXISTING lets the rename overwrite at the next start instead.
  if (options & kMoveAtReboot) {
    bool deferred = isNtFamily() && MoveFileExW(wide(source), wide(destination),
                                                MOVEFILE_REPLACE_EXISTING | MOVEFILE_DELAY_UNTIL_REBOOT);
    if (!deferred) {
      // wininit.ini entries read destination=source, both as short 8-bit paths.
      deferred = deferThroughWininit(shortAnsiPath(destination), shortAnsiPath(source), GetLastError());
    }
    // ERROR_BUSY is left as the last error so the caller can tell a pending move from one already
    // done.
    if (deferred) SetLastError(ERROR_BUSY);
    return deferred;
  }
  // MoveFileW does not overwrite, so with neither existence option an existing destination is
  // removed first; if that removal fails, MoveFileW reports the failure.
  if (!(options & (kMoveDestinationMustExist | kMoveDestinationMustNotExist)) && exists) {
    removeFile(destination, kRemoveMissingIsDone);
  }
  return MoveFileW(wide(source), wide(destination)) != FALSE;
}

bool addWininitEntry(const std::string& name, const std::string& value) {
  std::u16string path = joinPath(windowsFolder(), u"wininit.ini");
  // Share mode 0 keeps others out while the file is rewritten, and OPEN_ALWAYS creates wininit.ini
  // if it is missing.
  HANDLE file = CreateFileW(wide(path), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  std::string ini;
  LARGE_INTEGER size = {};
  GetFileSizeEx(file, &size);
  ini.resize(static_cast<size_t>(size.QuadPart));
  DWORD done = 0;
  // An empty file skips ReadFile; a short read counts as failure, and nothing is then written.
  bool ok = ini.empty() || (ReadFile(file, ini.data(), static_cast<DWORD>(ini.size()), &done, nullptr) &&
                            done == ini.size());
  // withWininitEntry gives nullopt for an empty name or value, and the function then returns
  // false.
  std::optional<std::string> updated = ok ? withWininitEntry(ini, name, value) : std::nullopt;
  if (updated) {
    // The whole text is written again from the start, and SetEndOfFile trims whatever lies beyond
    // the new end.
    SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    ok = WriteFile(file, updated->data(), static_cast<DWORD>(updated->size()), &done, nullptr) &&
         done == updated->size() && SetEndOfFile(file);
  }
  // The error is saved before CloseHandle so the caller sees the error of the call that failed.
  DWORD error = GetLastError();
  CloseHandle(file);
  SetLastError(error);
  return updated && ok;
}

void forgetPendingDeletions(const std::set<std::string>& files, bool atInstallation) {
  RegKey key;
  // Without query and set access to the Session Manager key, nothing is changed.
  if (key.open(HKEY_LOCAL_MACHINE, std::u16string(kSessionManagerKey), kRegOpenOnly,
               KEY_QUERY_VALUE | KEY_SET_VALUE) != RegOpenResult::Opened) {
    return;
  }
  std::optional<RegistryValue> value = key.readValue(kPendingRenamesValue);
  // A REG_MULTI_SZ value under 2 bytes cannot hold even one UTF-16 character, so there is nothing
  // to clean up.
  if (!value || value->type != kRegTypeMultiSz || value->data.size() < 2) return;
  // The list stays UTF-16 all the way: another program's entry with a name outside the ANSI
  // code page must go back byte for byte, and a "?" from a lossy conversion would be a
  // wildcard for the Recycle Bin step. The comparison works on UTF-8, which keeps every name.
  std::u16string wideList(reinterpret_cast<const char16_t*>(value->data.data()), value->data.size() / 2);
  std::vector<std::string> entries = splitMultiString(utf16ToUtf8(wideList));
  if (entries.empty()) return;
  std::set<std::string> comparable;
  // The caller's 8-bit paths go through UTF-16 to UTF-8 and through comparablePendingPath, so they
  // match the entries in the same form.
  for (const std::string& file : files) comparable.insert(comparablePendingPath(utf16ToUtf8(ansiToUtf16(file))));
  if (atInstallation) installLog().LogText("\r\n");
  // forgetPendingOperations decides what to drop; this function only applies its log lines,
  // recycling and rewrite.
  PendingCleanup cleanup = forgetPendingOperations(std::move(entries), comparable);
  if (atInstallation) {
    for (const std::string& line : cleanup.logLines) installLog().LogWide(utf8ToUtf16(line));
  }
  // Failures to recycle are ignored.
  for (const std::string& source : cleanup.recycledSources) removeFile(utf8ToUtf16(source), kRemoveToRecycleBin);
  // The value is written back only when an entry was dropped.
  if (!cleanup.changed) return;
  std::vector<std::u16string> kept;
  for (const std::string& entry : cleanup.entries) kept.push_back(utf8ToUtf16(entry));
  key.writeStrings(kPendingRenamesValue, kept);
}

bool writeRebootMarker(const std::u16string& installFolder) {
  std::u16string marker = joinPath(installFolder, u"reboot.dat");
  // CREATE_ALWAYS replaces an existing marker. The handle is closed before registration, so only
  // the empty file remains for the next start to delete.
  HANDLE file = CreateFileW(wide(marker), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  // The result is whether registration succeeded; if it fails, the created marker stays where it
  // is.
  return removeFile(marker, kRemoveAtReboot);
}

static std::u16string systemFolder() {
  wchar_t buffer[MAX_PATH];
  UINT length = GetSystemDirectoryW(buffer, MAX_PATH);
  // If the system folder cannot be read, system32 under the Windows folder is used.
  return length && length < MAX_PATH ? fromWide(buffer, length) : joinPath(windowsFolder(), u"system32");
}

bool writeSelfDeleteScript(const SelfDeleteRequest& request) {
  // The name is claimed with CREATE_NEW: a script of another uninstaller that is still
  // running must not be overwritten under it.
  std::u16string scriptPath;
  HANDLE file = INVALID_HANDLE_VALUE;
  // The candidate names are delunins.bat, then delunins2.bat and so on, up to
  // kSelfDeleteScriptAttempts. Any error other than ERROR_FILE_EXISTS ends the search with
  // failure.
  for (unsigned attempt = 1; attempt <= kSelfDeleteScriptAttempts && file == INVALID_HANDLE_VALUE; ++attempt) {
    scriptPath = temporaryFolder() + selfDeleteScriptName(attempt);
    file = CreateFileW(wide(scriptPath), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) return false;
  }
  // Every candidate name was already taken.
  if (file == INVALID_HANDLE_VALUE) return false;
  // Every path in the form cmd.exe can read back whatever code page it reads the file in.
  auto readable = [](const std::u16string& path) { return batchPathText(path, shortPathName(path)); };
  SelfDeleteScriptInput input;
  input.uninstallerPath = readable(request.uninstallerPath);
  input.installLocation = readable(request.installLocation);
  // The sub-folders are joined to the location in the script; in short form they go whole.
  std::u16string subdir = request.uninstallSubdir;
  while (!subdir.empty() && subdir.back() == u'\\') subdir.pop_back();
  std::u16string longSubdirPath = joinPath(request.installLocation, subdir);
  std::u16string shortSubdirPath = readable(longSubdirPath);
  // The short form replaces subdir only when it extends the short install location; the +1 skips
  // the separating backslash. For example, a location of "C:\PROGRA~1\App" and a sub-folder path
  // of "C:\PROGRA~1\App\UNINST~1" give "UNINST~1".
  if (!subdir.empty() && shortSubdirPath != longSubdirPath && shortSubdirPath.size() > input.installLocation.size() &&
      shortSubdirPath.compare(0, input.installLocation.size(), input.installLocation) == 0) {
    subdir = shortSubdirPath.substr(input.installLocation.size() + 1);
  }
  input.uninstallSubdir = subdir;
  for (const std::u16string& folder : request.createdParentFolders) input.createdParentFolders.push_back(readable(folder));
  input.systemFolder = readable(systemFolder());
  input.scriptPath = readable(scriptPath);
  std::u16string text = selfDeleteScriptText(input);
  const OsVersionRecord& os = OperatingSystemInfo::get();
  // The encoding is chosen from the text and the OS version, and the script starts with the
  // code-page line that matches the bytes written.
  std::string bytes = chooseBatchEncoding(text, os.majorVersion, os.minorVersion) == BatchEncoding::Utf8
                          ? utf16ToUtf8(kBatchUtf8CodePageLine + text)
                          : utf16ToCp1252(kBatchCp1252CodePageLine + text);
  DWORD written = 0;
  // A partial write counts as failure.
  bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size();
  CloseHandle(file);
  if (!ok) return false;

  // The interpreter by its full path, with delayed expansion off whatever the registry
  // says, so that a "!" in a path stays a plain character.
  std::u16string commandLine = u"\"" + joinPath(input.systemFolder, u"cmd.exe") + u"\" /v:off /c \"" + scriptPath + u"\"";
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION process = {};
  // The new console is hidden by SW_HIDE, and the script's working folder is the temporary folder,
  // so none of the folders it removes is its current directory.
  if (CreateProcessW(nullptr, reinterpret_cast<wchar_t*>(commandLine.data()), nullptr, nullptr, FALSE,
                     CREATE_NEW_CONSOLE, nullptr, wide(temporaryFolder()), &startup, &process)) {
    // The handles are closed at once because nothing waits for the script; it runs on after the
    // uninstaller ends.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
  }
  // If CreateProcessW fails, the script is opened through the shell instead, where a return value
  // above 32 means success.
  return reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", wide(scriptPath), nullptr, nullptr, SW_HIDE)) > 32;
}

}  // namespace tessaron
