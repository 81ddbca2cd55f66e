/*
 * Builds and inspects real installers for Windows tests. testProject and testFile describe a
 * product in code, and writeTestInstaller packs them with the engine executable into an installer
 * file on disk. The other helpers read and reset what an installation leaves behind: file contents
 * and times, folders, the PendingFileRenameOperations value and the product's uninstall key. The
 * three pending-operation helpers share that one registry value. forgetPendingOperationsUnder
 * reads it, drops the pairs that touch one folder, and writes it back only when something was
 * dropped.
 */
#include "test_installers.h"

#include <gtest/gtest.h>
#include <shellapi.h>

#include "core/text.h"
#include "engine_process.h"
#include "format/option_bits.h"
#include "platform/win_text_win.h"
#include "uninstall/uninstall_start_texts.h"

namespace tessaron::testing {

InstallProject testProject(const std::u16string& name, const std::u16string& version, const std::u16string& folder) {
  InstallProject project;
  project.productFlags = combineOptionWords(kFirstCreateUninstaller, kSecondCompareVersions);
  project.displayName = name;
  project.uninstallName = name;
  project.publisher = u"Tessaron Tests";
  project.displayVersion = version;
  project.defaultInstallDir = folder;
  project.uninstallSubdir = u"uninstall";
  project.languages = {u"English"};
  // Only the indexes set below carry text; every other slot stays an empty string, and each slot
  // becomes one message entry in the same order.
  std::vector<std::u16string> texts(120);
  texts[0] = name + u" Setup";
  texts[20] = u"Question";
  texts[25] = u"Unable to create the folder";
  texts[37] = u"Restart Windows now to finish the installation?";
  texts[31] = u"Unable to write";
  texts[54] = u"Installing files...";
  texts[106] = u"This product may not replace version %s.";
  for (const std::u16string& text : texts) project.messages.texts.push_back({text});
  return project;
}

InstallerFile testFile(const std::string& name, const std::string& content, const StoredTime& time) {
  InstallerFile file;
  file.entry.name = name;
  file.entry.modifiedTime = time;
  // The characters of `content` are copied one by one as raw bytes, with no encoding applied.
  file.content = FileContent::fromBytes(std::vector<uint8_t>(content.begin(), content.end()));
  return file;
}

bool writeTestInstaller(const std::u16string& path, const InstallProject& project, const std::vector<InstallerFile>& files) {
  std::vector<unsigned char> engine = readWholeFile(enginePath());
  std::vector<uint8_t> installer;
  WriterOptions options;
  options.xzPreset = 1;
  options.chunkSize = 64 * 1024;
  WriteOutcome outcome = writeInstallerToMemory(engine, project, files, options, installer);
  // EXPECT_TRUE records a non-fatal failure that carries the writer's error text, so the calling
  // test is marked failed but keeps running; the false return lets it stop by itself.
  EXPECT_TRUE(outcome.ok) << outcome.error;
  if (!outcome.ok) return false;
  writeWholeFile(path, installer);
  return true;
}

std::string fileText(const std::u16string& path) {
  // A path with no attributes yields the marker text "<missing>" instead of being read, so tests
  // can compare against it directly.
  if (GetFileAttributesW(wide(path)) == INVALID_FILE_ATTRIBUTES) return "<missing>";
  std::vector<unsigned char> bytes = readWholeFile(path);
  return std::string(bytes.begin(), bytes.end());
}

StoredTime fileTime(const std::u16string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  GetFileAttributesExW(wide(path), GetFileExInfoStandard, &data);
  FILETIME local;
  SYSTEMTIME time = {};
  // The stored last-write time is UTC; it is shifted to local time first and then split into
  // calendar fields, and milliseconds are dropped.
  FileTimeToLocalFileTime(&data.ftLastWriteTime, &local);
  FileTimeToSystemTime(&local, &time);
  return StoredTime{time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond};
}

void removeTree(const std::u16string& folder) {
  // SHFileOperationW expects a list of paths, each ended by a null, with an extra null closing the
  // list. The appended u'\0' plus the string's own terminator give that double null.
  std::u16string from = folder + u'\0';
  SHFILEOPSTRUCTW operation = {};
  operation.wFunc = FO_DELETE;
  operation.pFrom = wide(from);
  // These flags turn off the progress UI, confirmations and error dialogs, so the call cannot wait
  // on a user.
  operation.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI;
  SHFileOperationW(&operation);
}

namespace {
constexpr char16_t kSessionManager[] = u"SYSTEM\\CurrentControlSet\\Control\\Session Manager";
constexpr wchar_t kPendingValue[] = L"PendingFileRenameOperations";
}  // namespace

std::vector<std::u16string> pendingFileOperations() {
  std::vector<std::u16string> entries;
  HKEY key = nullptr;
  // When the key cannot be opened for reading, the result is an empty list.
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, wide(std::u16string(kSessionManager)), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
    return entries;
  }
  DWORD size = 0;
  std::u16string list;
  // The first query asks only for the size in bytes, and one UTF-16 unit is two bytes. A value
  // shorter than 2 bytes is treated as empty.
  if (RegQueryValueExW(key, kPendingValue, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS && size >= 2) {
    list.resize(size / 2);
    RegQueryValueExW(key, kPendingValue, nullptr, nullptr, reinterpret_cast<BYTE*>(list.data()), &size);
  }
  RegCloseKey(key);
  // A REG_MULTI_SZ value ends with two nulls; one is dropped so that the split below yields no
  // extra trailing entry. For example, "A\0\0B\0\0" becomes "A\0\0B\0", which splits into "A", ""
  // and "B".
  if (list.size() >= 2 && list[list.size() - 1] == 0 && list[list.size() - 2] == 0) list.pop_back();
  size_t start = 0;
  while (start < list.size()) {
    // Every null ends one entry, so two nulls in a row keep an empty entry and the source/target
    // pairs stay aligned.
    size_t end = list.find(u'\0', start);
    if (end == std::u16string::npos) end = list.size();
    entries.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return entries;
}

void setPendingFileOperations(const std::vector<std::u16string>& entries) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, wide(std::u16string(kSessionManager)), 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) {
    return;
  }
  // An empty list deletes the value itself rather than writing an empty multi-string.
  if (entries.empty()) {
    RegDeleteValueW(key, kPendingValue);
  } else {
    std::u16string list;
    // Each entry gets its own null, and then one more closes the list. The byte count is units
    // times 2, so {"A", ""} becomes "A\0\0\0", which is 4 units and 8 bytes.
    for (const std::u16string& entry : entries) list += entry + u'\0';
    list += u'\0';
    RegSetValueExW(key, kPendingValue, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(list.data()),
                   static_cast<DWORD>(list.size() * 2));
  }
  RegCloseKey(key);
}

void forgetPendingOperationsUnder(const std::u16string& folder) {
  // This is a case-folded substring match anywhere in the entry, not only at its start. An empty
  // folder matches nothing, so it cannot drop every pair.
  auto under = [&](const std::u16string& entry) {
    std::u16string upperEntry = entry, upperFolder = folder;
    for (char16_t& c : upperEntry) c = foldToUpper(c);
    for (char16_t& c : upperFolder) c = foldToUpper(c);
    return !upperFolder.empty() && upperEntry.find(upperFolder) != std::u16string::npos;
  };
  std::vector<std::u16string> entries = pendingFileOperations();
  // An odd count gets an empty partner, so the pair loop below never reads past the end.
  if (entries.size() % 2) entries.emplace_back();
  std::vector<std::u16string> kept;
  for (size_t i = 0; i < entries.size(); i += 2) {
    // The whole pair is dropped when either its source or its target mentions the folder.
    if (under(entries[i]) || under(entries[i + 1])) continue;
    kept.push_back(entries[i]);
    kept.push_back(entries[i + 1]);
  }
  if (kept.size() != entries.size()) setPendingFileOperations(kept);
}

void forgetProduct(const std::u16string& name) {
  // Neither result is checked, so a product that was never registered passes through quietly.
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, wide(uninstallKeyPath(name)));
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, wide(uninstallKeyPath(name)));
}

}  // namespace tessaron::testing
