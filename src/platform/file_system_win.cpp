/*
 * Answers questions about files and folders and creates them. Existence tests use
 * GetFileAttributesW. It creates a folder together with its missing parents and resolves a folder
 * to its long, final form. It also chooses temporary folders and names. Win32 calls that fill
 * buffers go through filledPath, which grows the buffer to the size asked. makeTempFile creates a
 * file, and when it cannot, it falls back to makeTempName, which only picks a free name.
 */
#include "platform/file_system_win.h"

#include <windows.h>

#include <vector>

#include "core/path_text.h"
#include "platform/file_temp_names.h"
#include "platform/win_text_win.h"

namespace tessaron {
namespace {

// A parent this short is a drive root ("C:\") or a drive alone; it is never created.
constexpr size_t kLongestDriveRoot = 3;

// Any failure of GetFileAttributesW counts as free, not just a missing name; the name is checked,
// not reserved.
bool nameIsFree(const std::u16string& path) {
  return GetFileAttributesW(wide(path)) == INVALID_FILE_ATTRIBUTES;
}

}  // namespace

bool fileExists(const std::u16string& path) {
  if (path.empty()) return false;
  DWORD attributes = GetFileAttributesW(wide(path));
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool folderExists(const std::u16string& path) {
  if (isBlank(path)) return false;
  DWORD attributes = GetFileAttributesW(wide(path));
  // A folder whose attributes are denied still counts as existing, so ensureFolder does not try to
  // create it.
  if (attributes == INVALID_FILE_ATTRIBUTES) return GetLastError() == ERROR_ACCESS_DENIED;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool ensureFolder(const std::u16string& path) {
  std::vector<std::u16string> created;
  return ensureFolder(path, created);
}

// Example: for C:\a\b\c with C:\a present, missing is [C:\a\b\c, C:\a\b]; C:\a\b is made first,
// and created gains C:\a\b\c then C:\a\b, deepest first. Folders made before a failure stay and
// are still reported.
bool ensureFolder(const std::u16string& path, std::vector<std::u16string>& created) {
  if (isBlank(path)) {
    SetLastError(ERROR_DIRECTORY);
    return false;
  }
  if (folderExists(path)) return true;
  // Walked up as a list rather than by recursion, so a path of thousands of levels cannot
  // exhaust the stack.
  std::vector<std::u16string> missing{path};
  // Stops at the first parent that exists or at one of three units or fewer, a drive root.
  for (std::u16string parent = parentFolderOf(path); parent.size() > kLongestDriveRoot && !folderExists(parent);
       parent = parentFolderOf(parent)) {
    missing.push_back(parent);
  }
  std::vector<std::u16string> made;
  bool ok = true;
  for (auto folder = missing.rbegin(); folder != missing.rend(); ++folder) {
    bool madeHere = CreateDirectoryW(wide(*folder), nullptr) != FALSE;
    // Kept now because folderExists may change the last error before it is restored.
    DWORD error = GetLastError();
    if (madeHere) made.insert(made.begin(), *folder);
    // Checked on disk rather than by CreateDirectoryW's result, so a folder made elsewhere in the
    // meantime still counts as success.
    if (!folderExists(*folder)) {
      SetLastError(error);
      ok = false;
      break;
    }
  }
  created.insert(created.end(), made.begin(), made.end());
  return ok;
}

namespace {

// Calls a Win32 "fill this buffer" function until the buffer is large enough.
template <typename Fill>
std::u16string filledPath(Fill fill) {
  // A fitting result returns its length without the terminator, a short buffer the size needed
  // with it, so length < size means it fit. Three tries allow the size to change between calls; 0
  // or three misses give an empty string.
  std::vector<wchar_t> buffer(MAX_PATH + 1, L'\0');
  for (int attempt = 0; attempt < 3; ++attempt) {
    DWORD length = fill(buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    if (length < buffer.size()) return fromWide(buffer.data(), length);
    buffer.assign(length + 1, L'\0');
  }
  return {};
}

std::u16string withoutVerbatimPrefix(std::u16string path) {
  // "\\?\UNC\server\share" becomes "\\server\share", and "\\?\C:\x" becomes "C:\x".
  if (path.rfind(u"\\\\?\\UNC\\", 0) == 0) return u"\\\\" + path.substr(8);
  if (path.rfind(u"\\\\?\\", 0) == 0) return path.substr(4);
  return path;
}

}  // namespace

// Three steps, each kept only when it succeeds: full path, long names, then the final name through
// a handle. Opening a folder handle needs FILE_FLAG_BACKUP_SEMANTICS, and the handle step is
// skipped where GetFinalPathNameByHandleW is absent. Trailing backslashes are trimmed, except in a
// root such as "C:\".
std::u16string resolvedFolderPath(const std::u16string& path) {
  std::u16string resolved = filledPath([&](wchar_t* buffer, DWORD size) {
    return GetFullPathNameW(wide(path), size, buffer, nullptr);
  });
  if (resolved.empty()) resolved = path;
  std::u16string longForm = filledPath([&](wchar_t* buffer, DWORD size) {
    return GetLongPathNameW(wide(resolved), buffer, size);
  });
  if (!longForm.empty()) resolved = longForm;
  using FinalPathFn = DWORD(WINAPI*)(HANDLE, LPWSTR, DWORD, DWORD);
  auto finalPath = reinterpret_cast<FinalPathFn>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetFinalPathNameByHandleW")));
  HANDLE folder = finalPath ? CreateFileW(wide(resolved), FILE_READ_ATTRIBUTES,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)
                            : INVALID_HANDLE_VALUE;
  if (folder != INVALID_HANDLE_VALUE) {
    std::u16string target = filledPath([&](wchar_t* buffer, DWORD size) { return finalPath(folder, buffer, size, 0); });
    CloseHandle(folder);
    if (!target.empty()) resolved = withoutVerbatimPrefix(std::move(target));
  }
  while (resolved.size() > 3 && resolved.back() == u'\\') resolved.pop_back();
  return resolved;
}

std::u16string shortPathName(const std::u16string& path) {
  if (isBlank(path)) return {};
  return filledPath([&](wchar_t* buffer, DWORD size) { return GetShortPathNameW(wide(path), buffer, size); });
}

std::u16string temporaryFolder() {
  wchar_t buffer[MAX_PATH + 1];
  DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
  // A length over MAX_PATH is the size the path would need, so it gives an empty string rather
  // than a cut path; a result keeps GetTempPathW's trailing backslash.
  if (length == 0 || length > MAX_PATH) return {};
  return fromWide(buffer, length);
}

std::u16string settledTemporaryFolder() {
  // Worked out once per process. Falls back to the Windows folder's "temp", then to
  // kFallbackTempFolder, which is created without checking the result. One trailing backslash is
  // then dropped.
  static const std::u16string settled = [] {
    std::u16string folder = temporaryFolder();
    if (folder.empty() || !folderExists(folder)) {
      wchar_t windows[MAX_PATH + 1] = {};
      UINT length = GetWindowsDirectoryW(windows, MAX_PATH + 1);
      folder = length == 0 || length > MAX_PATH ? std::u16string() : joinPath(fromWide(windows, length), u"temp");
      if (folder.empty() || !folderExists(folder)) {
        folder = kFallbackTempFolder;
        CreateDirectoryW(wide(folder), nullptr);
      }
    }
    if (!folder.empty() && folder.back() == u'\\') folder.pop_back();
    return folder;
  }();
  return settled;
}

std::u16string makeTempFile(const std::u16string& folder, std::u16string_view extension, unsigned flags) {
  // A named folder that does not exist gives an empty result; an empty folder means the temporary
  // folder.
  if (!folder.empty() && !folderExists(folder)) return {};
  std::u16string directory = folder.empty() ? temporaryFolder() : folder;
  std::u16string_view bareExtension = tempExtensionWithoutDot(extension);
  for (int attempt = 0; attempt < kTempFileCreateAttempts; ++attempt) {
    wchar_t created[MAX_PATH];
    // With a zero unique number, GetTempFileNameW creates the empty file itself, so a name from it
    // is already taken on disk.
    if (!GetTempFileNameW(wide(directory), wide(std::u16string(kTempFilePrefix)), 0, created)) break;
    std::u16string createdPath = fromWide(created);
    if (bareExtension.empty()) return createdPath;
    std::u16string renamed = changeExtension(createdPath, bareExtension);
    if (MoveFileW(created, wide(renamed))) return renamed;
    // The name with the extension is taken: give back this file and ask for another.
    DeleteFileW(created);
  }
  // Reached when GetTempFileNameW fails or every rename collides; the result is only a free name,
  // with no file created.
  return makeTempName(directory, bareExtension, flags);
}

std::u16string makeTempName(const std::u16string& folder, std::u16string_view extension, unsigned flags) {
  std::u16string directory = folder.empty() ? temporaryFolder() : folder;
  std::u16string_view bareExtension = tempExtensionWithoutDot(extension);
  TempNameNumbers numbers(GetTickCount() ^ (GetCurrentProcessId() << 16));
  for (int attempt = 0; attempt < kTempNameFallbackAttempts; ++attempt) {
    // Each attempt may move to another folder, as fallbackFolderSwitch decides from the attempt
    // number and flags; the fallback folder is used only if it exists.
    switch (fallbackFolderSwitch(attempt, flags)) {
      case TempFolderSwitch::ToTemporaryFolder:
        directory = temporaryFolder();
        break;
      case TempFolderSwitch::ToFallbackFolder:
        if (folderExists(kFallbackTempFolder)) directory = kFallbackTempFolder;
        break;
      case TempFolderSwitch::Keep:
        break;
    }
    std::u16string candidate = joinPath(directory, fallbackTempName(numbers.next(), bareExtension));
    if (nameIsFree(candidate)) return candidate;
  }
  // Every candidate was taken, so the caller gets an empty string.
  return {};
}

}  // namespace tessaron
