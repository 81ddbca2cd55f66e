// The recorded items and the folders: files, registry values and keys, the recorded
// folders with their empty parents, the Start-menu folder, the installation tree and the
// shared folder.
#include <windows.h>
#include <shlobj.h>

#include "core/path_text.h"
#include "platform/file_system_win.h"
#include "platform/registry_paths_win.h"
#include "platform/win_text_win.h"
#include "scripting/special_folders_win.h"
#include "run/localized_message.h"
#include "run/progress_positions.h"
#include "run/progress_report.h"
#include "uninstall/deferred_files_win.h"
#include "uninstall/pending_renames.h"
#include "uninstall/uninstall_closing.h"
#include "uninstall/uninstall_folder_rules.h"
#include "uninstall/uninstall_record_lines.h"
#include "uninstall/uninstall_steps_win.h"

namespace tessaron {
namespace {

std::u16string userProfileFolder() {
  wchar_t path[MAX_PATH];
  if (SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_PROFILE, nullptr, SHGFP_TYPE_CURRENT, path))) return fromWide(path);
  DWORD length = GetEnvironmentVariableW(L"USERPROFILE", path, MAX_PATH);
  return length && length < MAX_PATH ? fromWide(path, length) : std::u16string();
}

// The folders no uninstallation removes: those of the system, and for the walk up from a
// recorded folder also the shell's folders that an installation puts its own folders in.
ProtectedFolders systemFolders() {
  return ProtectedFolders{{windowsDir(), systemDir(), programsDir32(), programsDir64(), commonDir32(), commonDir64(),
                           userProfileFolder()}};
}

ProtectedFolders walkProtectedFolders() {
  ProtectedFolders folders = systemFolders();
  for (std::u16string folder : {smProgramsDir(), smProgramsAllDir(), startMenuDir(), startMenuAllDir(), startupDir(),
                                startupAllDir(), desktopDir(), desktopAllDir(), appDataDir(), appDataAllDir(),
                                documentDir(), documentAllDir(), fontDir(), tempDir()}) {
    folders.folders.push_back(std::move(folder));
  }
  return folders;
}

// Explorer leaves these in folders it has shown; they do not keep a folder alive.
bool isShellClutter(std::u16string_view name) {
  return equalsIgnoreCase(name, u"thumbs.db") || equalsIgnoreCase(name, u"desktop.ini");
}

// Removes a folder that holds nothing but Explorer's clutter files. True when it is gone
// afterwards (also when it was not there).
bool removeEmptyFolder(const std::u16string& folder) {
  if (!folderExists(folder)) return true;
  std::vector<std::u16string> clutter;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(wide(joinPath(folder, u"*")), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      std::u16string name = fromWide(found.cFileName);
      if (name == u"." || name == u"..") continue;
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !isShellClutter(name)) {
        FindClose(search);
        return false;
      }
      clutter.push_back(joinPath(folder, name));
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  for (const std::u16string& file : clutter) removeFile(file, kRemoveMissingIsDone);
  return RemoveDirectoryW(wide(folder)) || !folderExists(folder);
}

// Deletes a folder with everything in it, depth first. Junctions and symbolic links are
// removed as links, never followed. `spared` files stay (with their folders).
void deleteTree(const std::u16string& folder, const std::vector<std::u16string>& spared) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(wide(joinPath(folder, u"*")), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      std::u16string name = fromWide(found.cFileName);
      if (name == u"." || name == u"..") continue;
      std::u16string path = joinPath(folder, name);
      bool isLink = found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT;
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !isLink) {
        deleteTree(path, spared);
        continue;
      }
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveDirectoryW(wide(path));
        continue;
      }
      bool keep = false;
      for (const std::u16string& file : spared) keep = keep || equalsIgnoreCase(file, path);
      if (!keep) removeFile(path, kRemoveMissingIsDone);
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  RemoveDirectoryW(wide(folder));
}

void reportUndeleted(UninstallRun& run, const UninstallItem& item) {
  run.addFailure(undeletedFileText(localizedMessage(kUninstallMessageCannotDelete), item.path));
  run.data.items.recordItem(item.marked, item.kind);
}

void removeRegistryItem(UninstallRun& run, const UninstallItem& item) {
  // A recorded key that would take a whole hive or a vendor's key with it is left alone: it
  // cannot be the product's alone, and it is not kept as a failure that would keep the
  // product from ever being removed.
  bool wholeKey = item.kind == UninstallItemKind::RegistryKey || item.kind == UninstallItemKind::RegistryKey64;
  if (wholeKey && isTooBroadToDelete(item.path)) return;
  RegDeleteResult result = RegDeleteResult::Failed;
  switch (item.kind) {
    case UninstallItemKind::RegistryValue: result = deleteValuePath(item.path, 0); break;
    case UninstallItemKind::RegistryKey: result = deletePath(item.path, 0, 0); break;
    case UninstallItemKind::RegistryKey64: result = deletePath(item.path, 0, kRegView64); break;
    default: return;
  }
  // A value or key that cannot be deleted stays listed, so that a later run can finish it.
  if (result == RegDeleteResult::Failed) reportUndeleted(run, item);
}

void removeRecordedFile(UninstallRun& run, const UninstallItem& item) {
  if (!run.settings.has(kUninstallHideFileNames)) statusText(item.path);
  if (!fileExists(item.path)) return;
  if (removeFile(item.path, 0)) {
    run.removedFiles.insert(comparablePendingPath(utf16ToAnsi(item.path)));
    return;
  }
  reportUndeleted(run, item);
}

}  // namespace

void removeItems(UninstallRun& run) {
  progress(kProgressItemsStart);
  std::vector<std::string> lines = run.data.items.takeLines();
  size_t done = 0;
  for (const std::string& line : lines) {
    ++done;
    std::optional<UninstallItem> item = readItemLine(line, ansiToUtf16);
    if (!item) continue;
    switch (item->kind) {
      case UninstallItemKind::Folder: run.recordedFolders.push_back(item->path); break;
      case UninstallItemKind::File: removeRecordedFile(run, *item); break;
      default: removeRegistryItem(run, *item); break;
    }
    progress(itemProgressPosition(done, lines.size()));
    pumpProgressMessages();
  }
}

void removeRecordedFolders(UninstallRun& run) {
  ProtectedFolders protectedFolders = walkProtectedFolders();
  for (const std::u16string& folder : longestFirst(run.recordedFolders)) {
    for (const std::u16string& step : folderWalk(folder, run.settings.installLocation, protectedFolders)) {
      if (!removeEmptyFolder(step)) break;
    }
  }
  // A folder that still holds something stays listed for the next run.
  for (const std::u16string& folder : run.recordedFolders) {
    if (folderExists(folder)) run.data.items.recordItemWide(folder, UninstallItemKind::Folder);
  }
}

void removeStartMenuFolder(const UninstallRun& run) {
  std::u16string programs = run.settings.shortcutMode == 1 ? smProgramsAllDir() : smProgramsDir();
  for (const std::u16string& folder : startMenuWalk(programs, run.settings.productStartMenu)) {
    if (!removeEmptyFolder(folder)) break;
  }
}

void removeInstallationTree(const UninstallRun& run) {
  if (!run.settings.has(kUninstallRemoveInstallFolder)) return;
  if (!folderExists(run.settings.installLocation)) return;
  // Compared in the form the system resolves, so that "C:\\Windows\\.", an 8.3 name, forward
  // slashes or a junction cannot pass for another folder.
  std::u16string folder = resolvedFolderPath(run.settings.installLocation);
  ProtectedFolders guarded = walkProtectedFolders();
  for (std::u16string& protectedFolder : guarded.folders) {
    if (!protectedFolder.empty()) protectedFolder = resolvedFolderPath(protectedFolder);
  }
  std::vector<std::u16string> created;
  for (const std::u16string& createdFolder : run.data.createdFolders) created.push_back(resolvedFolderPath(createdFolder));
  if (wholeFolderRemoval(folder, guarded, created) != WholeFolderRemoval::Allowed) return;
  // Uninstall.DAT stays until the run knows it is complete, and the running uninstaller
  // goes with the self-delete script.
  deleteTree(folder, {resolvedFolderPath(run.dataPath), resolvedFolderPath(ownModulePath())});
}

void removeSharedFolder(const UninstallRun& run) {
  const std::u16string& folder = run.settings.sharedPath;
  if (isBlank(folder) || isProtectedFolder(folder, walkProtectedFolders())) return;
  removeEmptyFolder(folder);
}

}  // namespace tessaron
