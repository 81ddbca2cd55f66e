/*
 * Collects, for a folder the user typed, the facts the folder rules judge: whether its drive
 * exists, whether a file blocks the path, the system folders, the free and required space, and
 * whether something can be written there. A folder that does not exist is judged through its
 * nearest existing parent. The write test removes whatever it makes.
 */
#include "ui/wizard_folder_facts_win.h"

#include <windows.h>
#include <shlobj.h>

#include "core/path_text.h"
#include "core/text.h"
#include "platform/file_system_win.h"
#include "platform/win_text_win.h"

namespace tessaron {
namespace {

constexpr char16_t kWriteTestName[] = u"~tessaron-write-test";

// The folder itself when it exists, else its nearest existing parent; empty when none.
std::u16string nearestExisting(const std::u16string& folder) {
  std::u16string path = folder;
  while (!path.empty() && !folderExists(path)) path = parentFolderOf(path);
  // Walking up from D:\Apps\New stops at D:\Apps when that exists; reaching D: gives D:\.
  if (path.size() == 2 && path[1] == u':') path += u'\\';  // "C:" names the current folder there
  return path;
}

bool anyPartIsAFile(const std::u16string& folder) {
  // Every level from the folder up to its root is checked, so an existing file anywhere on the
  // path counts.
  for (std::u16string path = folder; !path.empty(); path = parentFolderOf(path)) {
    if (fileExists(path)) return true;
  }
  return false;
}

std::u16string shellFolder(int csidl) {
  wchar_t path[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path))) return {};
  return fromWide(path);
}

std::u16string systemPath(UINT (WINAPI* query)(LPWSTR, UINT)) {
  wchar_t path[MAX_PATH] = {};
  UINT length = query(path, MAX_PATH);
  // A length of 0 is failure, and MAX_PATH or more means the buffer was too small; both give an
  // empty path.
  return length > 0 && length < MAX_PATH ? fromWide(path) : std::u16string();
}

// Creates and removes a scratch folder (or file, in an existing folder) to learn whether
// the installation could create its folder there.
bool canWriteIn(const std::u16string& existing, bool folderExists, unsigned long& error) {
  // The process id in the probe name keeps two running copies from colliding; CREATE_NEW fails
  // rather than reuse an existing item.
  std::u16string probe = joinPath(existing, kWriteTestName) + u"-" + asciiToUtf16(std::to_string(GetCurrentProcessId()));
  if (folderExists) {
    // FILE_FLAG_DELETE_ON_CLOSE removes the probe file when the handle closes.
    HANDLE file = CreateFileW(wide(probe), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      error = GetLastError();
      return false;
    }
    CloseHandle(file);
    return true;
  }
  // When the folder does not exist yet, a directory is made in the nearest parent, as the
  // installation would make its own folder.
  if (!CreateDirectoryW(wide(probe), nullptr)) {
    error = GetLastError();
    return false;
  }
  RemoveDirectoryW(wide(probe));
  return true;
}

}  // namespace

std::optional<uint64_t> freeSpaceOf(const std::u16string& path) {
  std::u16string existing = nearestExisting(path);
  ULARGE_INTEGER available = {};
  // GetDiskFreeSpaceExW needs an existing directory, hence the nearest existing one; the figure is
  // the space available to this user.
  if (existing.empty() || !GetDiskFreeSpaceExW(wide(existing), &available, nullptr, nullptr)) return std::nullopt;
  return available.QuadPart;
}

FolderFacts gatherFolderFacts(const std::u16string& folder, uint64_t requiredBytes, unsigned long& writeError) {
  FolderFacts facts;
  std::u16string root = folderRoot(folder);
  UINT type = GetDriveTypeW(wide(root));
  facts.rootAvailable = type != DRIVE_UNKNOWN && type != DRIVE_NO_ROOT_DIR;
  // On an unusable drive every other fact keeps its default.
  if (!facts.rootAvailable) return facts;
  facts.fileInTheWay = anyPartIsAFile(folder);
  facts.windowsFolder = systemPath(GetWindowsDirectoryW);
  facts.systemFolders = {facts.windowsFolder,
                         systemPath(GetSystemDirectoryW),
                         shellFolder(CSIDL_PROGRAM_FILES),
                         shellFolder(CSIDL_PROGRAM_FILESX86),
                         shellFolder(CSIDL_PROGRAM_FILES_COMMON),
                         shellFolder(CSIDL_PROGRAM_FILES_COMMONX86),
                         shellFolder(CSIDL_PROFILE),
                         shellFolder(CSIDL_COMMON_APPDATA)};
  facts.freeBytes = freeSpaceOf(folder);
  facts.requiredBytes = requiredBytes;
  facts.exists = folderExists(folder);
  std::u16string existing = nearestExisting(folder);
  // The write test runs only when no file blocks the path and some parent exists. When existing
  // equals folder, the folder itself exists and a file is probed in it. writeError is set only on
  // failure.
  if (!facts.fileInTheWay && !existing.empty()) facts.writable = canWriteIn(existing, existing == folder, writeError);
  return facts;
}

}  // namespace tessaron
