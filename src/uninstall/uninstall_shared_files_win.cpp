// Shared files: the system counts the products that use each one (SharedDLLs); this
// product lets go of its files, and a file no one uses any more is unregistered and
// deleted.
#include <windows.h>
#include <oleauto.h>

#include "core/path_text.h"
#include "platform/file_system_win.h"
#include "platform/registry_paths_win.h"
#include "platform/system_programs_win.h"
#include "platform/user_message_win.h"
#include "platform/win_text_win.h"
#include "scripting/run_process_win.h"
#include "scripting/special_folders_win.h"
#include "run/localized_message.h"
#include "uninstall/deferred_files_win.h"
#include "uninstall/product_registration.h"
#include "uninstall/uninstall_closing.h"
#include "uninstall/uninstall_record_lines.h"
#include "uninstall/uninstall_start_texts.h"
#include "uninstall/uninstall_steps_win.h"

namespace tessaron {
namespace {

constexpr char16_t kSharedDllsKey[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";

// regsvr32 first, as the server may need its own process; the export directly when that
// cannot be started or reports a failure.
void unregisterComServer(const UninstallRun& run, const std::u16string& path) {
  std::u16string regsvr32 = systemProgramPath(u"regsvr32.exe", run.settings.bitness == 1);
  std::u16string command = u"\"" + regsvr32 + u"\" /s /u \"" + path + u"\"";
  uint32_t exitCode = RunProcess(command, kRunWait | kRunHidden | kRunPumpMessages, systemDir());
  if (exitCode == 0) return;
  HMODULE server = LoadLibraryExW(wide(path), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!server) return;
  using UnregisterFn = HRESULT(STDAPICALLTYPE*)();
  auto unregister = reinterpret_cast<UnregisterFn>(reinterpret_cast<void*>(GetProcAddress(server, "DllUnregisterServer")));
  if (unregister) unregister();
  FreeLibrary(server);
}

void unregisterTypeLibrary(const std::u16string& path) {
  ITypeLib* library = nullptr;
  if (FAILED(LoadTypeLibEx(wide(path), REGKIND_NONE, &library)) || !library) return;
  TLIBATTR* attributes = nullptr;
  if (SUCCEEDED(library->GetLibAttr(&attributes)) && attributes) {
    UnRegisterTypeLib(attributes->guid, attributes->wMajorVerNum, attributes->wMinorVerNum, attributes->lcid,
                      attributes->syskind);
    library->ReleaseTLibAttr(attributes);
  }
  library->Release();
}

bool userKeepsFile(const UninstallRun& run, const std::u16string& path) {
  if (run.silent || !run.settings.has(kUninstallAskPerSharedFile)) return false;
  std::u16string question = removalQuestionText(localizedMessage(kUninstallMessageSharedFileBefore), path,
                                                localizedMessage(kUninstallMessageSharedFileAfter));
  return tellUser(question, localizedMessage(kUninstallMessageTitle), MB_YESNO | MB_ICONQUESTION, false) == IDNO;
}

void releaseFile(UninstallRun& run, const SharedFileEntry& entry) {
  if (entry.keep) return;
  if (entry.comServer) unregisterComServer(run, entry.path);
  if (entry.typeLibrary) unregisterTypeLibrary(entry.path);
  if (!fileExists(entry.path) || userKeepsFile(run, entry.path)) return;
  if (removeFile(entry.path, 0)) return;
  // The count is gone already; the file is listed again so that a later run deletes it.
  run.addFailure(undeletedFileText(localizedMessage(kUninstallMessageCannotDelete), entry.path));
  run.undeletedSharedFiles.push_back(entry.path);
}

}  // namespace

void releaseSharedFiles(UninstallRun& run, RegKey& registration) {
  std::vector<SharedFileEntry> entries = readSharedFiles(run.settings.sharedFiles, ansiToUtf16);
  // A machine without the key has no counts to lower: none of the files is counted, so
  // none is released, and the removal goes on.
  bool countsKept = !entries.empty() && (keyExists(HKEY_LOCAL_MACHINE, kSharedDllsKey, kRegExistsForReading) ||
                                         GetLastError() == ERROR_ACCESS_DENIED);
  if (countsKept) {
    RegKey counts;
    if (counts.open(HKEY_LOCAL_MACHINE, std::u16string(kSharedDllsKey), kRegOpenOnly, kRegAccessReadWrite) ==
        RegOpenResult::Failed) {
      run.addFailure(kSharedCountsRegistryError);
      return;
    }
    for (const SharedFileEntry& entry : entries) {
      if (!counts.valueExists(entry.path)) continue;  // not counted: not ours to release
      std::optional<uint32_t> count = sharedCountValue(counts.readValue(entry.path));
      // A count that cannot be read as one is left as it is, and so is its file.
      if (!count) continue;
      SharedCountChange change = sharedCountAfterRelease(count);
      if (change.newCount) counts.writeDword(entry.path, *change.newCount);
      if (change.deleteValue) counts.deleteValue(entry.path);
      if (change.releaseFile) releaseFile(run, entry);
    }
  }
  registration.deleteValue(std::u16string(kSharedFilesValue));
}

}  // namespace tessaron
