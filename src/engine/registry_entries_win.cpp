/*
 * Carries out the product's registry work during a run: its own key, the entries text and the
 * merge file. writeRegistryEntries creates the product key, passes each entry line to carryOut,
 * which parses it and dispatches to createKey, deleteValue or writeValue, and then appends the
 * legal lines to the uninstall data as CSV. Every key is opened through entryKeyTargets in the
 * product's registry view, so an entry under "\HKAU\" is repeated under each loaded user hive.
 * Failures go to the install log's failure text and never stop the remaining entries.
 */
#include "engine/registry_entries_win.h"

#include <windows.h>

#include <vector>

#include "core/format_text.h"
#include "core/path_text.h"
#include "core/text.h"
#include "engine/install_run.h"
#include "engine/install_sequence_win.h"
#include "engine/registry_entries.h"
#include "format/csv.h"
#include "log/install_log_win.h"
#include "platform/file_system_win.h"
#include "platform/registry_key_win.h"
#include "platform/registry_path.h"
#include "platform/registry_paths_win.h"
#include "platform/win_text_win.h"
#include "run/session.h"
#include "run/setup_archive_win.h"
#include "scripting/run_process_win.h"
#include "scripting/special_folders_win.h"
#include "uninstall/deferred_files_win.h"

namespace tessaron {
namespace {

constexpr uint32_t kFlags2NoRegistryOnRemovable = 0x8000;
constexpr char16_t kInvalidBinaryText[] = u"the binary data is not pairs of hexadecimal digits";

const InstallProject& project() { return currentProject(); }
// Bitness 1 opens keys in the 64-bit view; any other value passes no view flag.
REGSAM productView() { return project().bitness == 1 ? kRegView64 : 0; }

// The key below `root`, or below the loaded hive of each user profile for "\HKAU\".
struct EntryKeyTarget {
  HKEY root;
  std::u16string subPath;
};
std::vector<EntryKeyTarget> entryKeyTargets(const RegistryPath& path) {
  // Any other root gives a single target, while "\HKAU\" gives one per profile whose hive is
  // loaded. With no hive loaded there are no targets, and callers then write and report nothing.
  if (path.root != RegistryRoot::AllUsers) return {{registryRootHandle(path.root), path.subPath}};
  std::vector<std::u16string> profiles;
  listUserProfiles(profiles);
  std::vector<EntryKeyTarget> targets;
  for (const std::u16string& profile : profiles) {
    if (!keyExists(HKEY_USERS, profile, kRegExistsForReading)) continue;  // hive not loaded: nobody to write for
    targets.push_back({HKEY_USERS, profile + u"\\" + path.subPath});
  }
  return targets;
}

bool openEntryKey(RegKey& key, const EntryKeyTarget& target, unsigned options) {
  // Only a Failed result counts as failure; any other open result is taken as a usable key.
  return key.open(target.root, target.subPath, options, kRegAccessReadWrite | productView()) != RegOpenResult::Failed;
}

void createProductKey() {
  // With no name there is no product key, but the entries are still carried out.
  if (project().productRegistry.empty()) return;
  std::u16string subPath = u"Software\\" + project().productRegistry;
  RegKey key;
  // Only the local machine key's failure is reported; the per-user keys below are opened with
  // their results ignored.
  if (key.open(HKEY_LOCAL_MACHINE, subPath, 0, kRegAccessReadWrite | productView()) == RegOpenResult::Failed) {
    DWORD error = GetLastError();
    installLog().addFailureText(formatText(u"Error creating registry keys at \\Software\\%s\r\nCode %d: %s\r\n\r\n",
                                           {project().productRegistry, static_cast<int64_t>(error), systemErrorText(error)}));
  }
  // Reuses the per-user fan-out, so each loaded profile also gets Software\<name>.
  for (const EntryKeyTarget& target : entryKeyTargets({RegistryRoot::AllUsers, subPath})) {
    RegKey user;
    openEntryKey(user, target, 0);
  }
}

void addKeyFailure(const std::u16string& keyPath) {
  installLog().addFailureText(u"Failed to create registry key: " + keyPath + u"\r\n");
}

void addValueFailure(const std::u16string& valueName, const std::u16string& reason) {
  installLog().addFailureText(u"Failed to create registry value \"" + valueName + u"\": " + reason + u"\r\n");
}

// An unparsable path is reported once; otherwise each failing target is reported, so one "\HKAU\"
// line can add several failures.
void createKey(const std::u16string& keyPath) {
  std::optional<RegistryPath> path = parseRegistryPath(keyPath);
  if (!path) {
    addKeyFailure(keyPath);
    return;
  }
  for (const EntryKeyTarget& target : entryKeyTargets(*path)) {
    RegKey key;
    if (!openEntryKey(key, target, 0)) addKeyFailure(keyPath);
  }
}

void deleteValue(const RegistryEntry& entry, const RegistryPath& path) {
  for (const EntryKeyTarget& target : entryKeyTargets(path)) {
    RegKey key;
    // Opened with kRegOpenOnly, so a delete never creates the key; a missing key or value passes
    // silently.
    if (openEntryKey(key, target, kRegOpenOnly)) key.deleteValue(entry.valueName);
  }
}

void writeValue(const RegistryEntry& entry, const RegistryPath& path) {
  // Only type 1 has path variables expanded here; type 2 is stored as written.
  std::u16string data = entry.type == kEntryTypeText ? expandPathVariables(entry.data) : entry.data;
  // The bytes are made once before the targets, so bad binary data is reported once and no key is
  // opened for it.
  std::optional<std::vector<uint8_t>> bytes = entryDataBytes(entry.type, data);
  if (!bytes) {
    addValueFailure(entry.valueName, kInvalidBinaryText);
    return;
  }
  for (const EntryKeyTarget& target : entryKeyTargets(path)) {
    RegKey key;
    if (!openEntryKey(key, target, 0)) {
      addKeyFailure(entry.keyPath);
      continue;
    }
    // Write-if-missing is checked per target, so one user may get the value while another keeps
    // their own.
    if (entry.action == EntryAction::WriteIfMissing && key.valueExists(entry.valueName)) continue;
    LONG status = RegSetValueExW(key.handle(), wide(entry.valueName), 0, entry.type, bytes->data(),
                                 static_cast<DWORD>(bytes->size()));
    if (status != ERROR_SUCCESS) addValueFailure(entry.valueName, systemErrorText(static_cast<DWORD>(status)));
  }
}

void carryOut(const EntryLine& line) {
  RegistryEntry entry = parseRegistryEntry(line.text);
  // Only wrong field counts land here; a line with an unknown operation parses as a value and is
  // skipped below without a report.
  if (entry.shape == EntryShape::Illegal) {
    installLog().addFailureText(u"Illegal registry entry: " + line.text + u"\r\n");
    return;
  }
  if (entry.shape == EntryShape::CreateKey) {
    // A single field that trims to nothing is skipped without a report.
    if (!entry.keyPath.empty()) createKey(entry.keyPath);
    return;
  }
  if (entry.action == EntryAction::Nothing) return;
  std::optional<RegistryPath> path = parseRegistryPath(entry.keyPath);
  if (!path) {
    // A delete under an unknown root has nothing to remove, so only writes report it.
    if (entry.action != EntryAction::DeleteValue) addKeyFailure(entry.keyPath);
    return;
  }
  if (entry.action == EntryAction::DeleteValue) deleteValue(entry, *path);
  else writeValue(entry, *path);
}

// The entries as the uninstaller reads them back: one CSV record each, blanks dropped the
// way the installer dropped them, so that the names it deletes are the names written.
std::string entriesForUninstaller(const std::vector<EntryLine>& lines) {
  std::string text;
  for (const EntryLine& line : lines) {
    std::vector<EntryField> fields = splitRegistryEntryFields(line.text);
    // Lines that carryOut rejected as illegal are left out, but lines with an unknown operation
    // are kept.
    if (fields.size() != 1 && fields.size() != 5) continue;
    std::vector<std::string> record;
    for (const EntryField& field : fields) record.push_back(utf16ToUtf8(field.text));
    text += writeCsvRecord(record) + "\r\n";
  }
  return text;
}

}  // namespace

void writeRegistryEntries() {
  // Skipping needs both the flag and a portable run; then the product key, the entries and the
  // uninstaller's copy are all left out.
  if ((project().productFlags2 & kFlags2NoRegistryOnRemovable) && currentRun().paths.portable) return;
  createProductKey();
  std::vector<EntryLine> lines = registryEntryLines(project().extra.registryEntriesText);
  for (const EntryLine& line : lines) carryOut(line);
  std::string kept = entriesForUninstaller(lines);
  // The records are appended, so text already in registryMergeText stays ahead of them.
  if (!kept.empty()) runUninstallData().registryMergeText += kept;
}

void mergeRegistryFile() {
  const std::u16string& text = project().registryMergeText;
  if (text.empty()) return;
  // The file is written only when makeTempFile gave a name; an empty name falls through to the
  // failure report, which uses the last system error.
  std::u16string file = makeTempFile(tempDir(), u"reg");
  bool written = false;
  if (!file.empty()) {
    HANDLE handle = CreateFileW(wide(file), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      // The editor reads a file with the UTF-16 byte-order mark as Unicode.
      std::u16string content = text[0] == u'\xFEFF' ? text : u"\xFEFF" + text;
      DWORD size = static_cast<DWORD>(content.size() * sizeof(char16_t));
      DWORD done = 0;
      written = WriteFile(handle, content.data(), size, &done, nullptr) && done == size;
      // CloseHandle may change the last error, so the error is saved and restored for the failure
      // report below.
      DWORD error = GetLastError();
      CloseHandle(handle);
      SetLastError(error);
    }
  }
  if (!written) {
    installLog().addFailureText(u"Failed to create the registry merge file: " + systemErrorText(GetLastError()) + u"\r\n");
    // A file that was not fully written is deleted at once, since the editor never reads it.
    if (!file.empty()) DeleteFileW(wide(file));
    return;
  }
  installLog().LogText("Merging registry file...");
  // By its full path: a regedit.exe planted in the current folder must never run instead.
  std::u16string command = u"\"" + joinPath(windowsDir(), u"regedit.exe") + u"\" /s \"" + file + u"\"";
  // Success here is RunProcess returning kRunProcessNoExitCode; the editor's own import result is
  // not read.
  if (RunProcess(command, 0) == kRunProcessNoExitCode) {
    installLog().LogText("OK\r\n");
  } else {
    std::u16string reason = systemErrorText(GetLastError());
    installLog().LogWidePieces({u"FAILED!\r\n", reason});
    installLog().addFailureText(u"Failed to import the registry merge file: " + reason + u"\r\n");
  }
  // Removal waits for the next restart because the editor may still be reading the file.
  removeFile(file, kRemoveAtReboot);
}

}  // namespace tessaron
