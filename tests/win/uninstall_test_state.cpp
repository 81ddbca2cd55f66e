/*
 * Takes a snapshot of a Windows or Wine machine as sorted text lines, one per registry key,
 * registry value, folder and file, so that two snapshots can be compared. captureKey and
 * captureFolder each walk their tree recursively and add lines to the same std::set, which orders
 * the lines and drops duplicates. captureMachineState runs both walks over fixed roots.
 * stateDifferences compares two snapshots, and isOutsideActivity is a filter it can use. waitUntil
 * and pathExists let tests poll for results.
 */
#include "uninstall_test_state.h"

#include <shlobj.h>

#include <cstdio>
#include <thread>

#include "core/text.h"
#include "platform/win_text_win.h"

namespace tessaron::testing {
namespace {

// Each byte becomes two lowercase hex digits, so {0x0A, 0xFF} gives "0aff"; digits holds the two
// characters plus the null that snprintf writes.
std::string hexOf(const BYTE* data, DWORD size) {
  std::string text;
  char digits[3];
  for (DWORD i = 0; i < size; ++i) {
    std::snprintf(digits, sizeof digits, "%02x", data[i]);
    text += digits;
  }
  return text;
}

// A key that cannot be opened adds no line at all, not even its "key" line. `name` is the printed
// path and grows by "\\child" at each level.
void captureKey(HKEY parent, const std::u16string& subPath, const std::string& name, std::set<std::string>& lines) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(parent, wide(subPath), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  lines.insert("key " + name);
  // Sized from the key's own figures: enumerating until an error is not safe under Wine,
  // which keeps answering past the end of some keys.
  DWORD valueCount = 0;
  DWORD longestName = 0;
  DWORD largestData = 0;
  RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &valueCount, &longestName, &largestData,
                   nullptr, nullptr);
  // RegQueryInfoKeyW counts the longest name without its terminating null, hence the +1.
  std::vector<wchar_t> valueName(longestName + 1);
  std::vector<BYTE> data(largestData + 1);
  for (DWORD index = 0; index < valueCount; ++index) {
    // Both sizes are in/out parameters, so they are reset from the buffers before each call; a
    // value that fails to read is skipped rather than ending the loop.
    DWORD nameLength = static_cast<DWORD>(valueName.size());
    DWORD dataSize = static_cast<DWORD>(data.size());
    DWORD type = 0;
    if (RegEnumValueW(key, index, valueName.data(), &nameLength, nullptr, &type, data.data(), &dataSize) !=
        ERROR_SUCCESS) {
      continue;
    }
    // The type is printed as its decimal number and the data as hex.
    lines.insert("reg " + name + "|" + utf16ToUtf8(fromWide(valueName.data(), nameLength)) + "|" +
                 std::to_string(type) + "|" + hexOf(data.data(), dataSize));
  }
  std::vector<std::u16string> subkeys;
  // Registry key names are at most 255 characters, so 256 holds any name with its null; other
  // failures skip one entry, and only ERROR_NO_MORE_ITEMS ends the loop.
  wchar_t subkey[256];
  for (DWORD index = 0;; ++index) {
    DWORD length = 256;
    LONG status = RegEnumKeyExW(key, index, subkey, &length, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_NO_MORE_ITEMS) break;
    if (status == ERROR_SUCCESS) subkeys.push_back(fromWide(subkey, length));
  }
  // Children are walked after the listing ends, each opened relative to this key, which stays open
  // until all of them are done.
  for (const std::u16string& child : subkeys) {
    // The performance counters' texts are produced on every read, slowly; no installation
    // touches them.
    if (equalsIgnoreCase(child, u"Perflib")) continue;
    captureKey(key, child, name + "\\" + utf16ToUtf8(child), lines);
  }
  RegCloseKey(key);
}

// Case-insensitive and blind to trailing backslashes, so "C:\\Windows\\" matches "c:\\windows".
bool sameFolder(const std::u16string& a, const std::u16string& b) {
  std::u16string x = a, y = b;
  while (!x.empty() && x.back() == u'\\') x.pop_back();
  while (!y.empty() && y.back() == u'\\') y.pop_back();
  return equalsIgnoreCase(x, y);
}

void captureFolder(const std::u16string& folder, const std::vector<std::u16string>& skipped,
                   std::set<std::string>& lines) {
  for (const std::u16string& skip : skipped) {
    // Empty entries, as shellFolder returns on failure, are passed over; a skipped folder gets no
    // "dir" line and nothing below it is listed.
    if (!skip.empty() && sameFolder(folder, skip)) return;
  }
  lines.insert("dir " + utf16ToUtf8(folder));
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(wide(folder + u"\\*"), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    std::u16string name = fromWide(found.cFileName);
    if (name == u"." || name == u"..") continue;
    std::u16string path = folder + u"\\" + name;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      // Reparse points such as junctions are not followed and get no line, which keeps link loops
      // and links leading out of the drive out of the walk.
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) captureFolder(path, skipped, lines);
      continue;
    }
    uint64_t size = (uint64_t(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
    lines.insert("file " + utf16ToUtf8(path) + " " + std::to_string(size));
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

std::u16string temporaryFolder() {
  wchar_t path[MAX_PATH];
  // The path returned ends in a backslash, which sameFolder strips before comparing.
  DWORD length = GetTempPathW(MAX_PATH, path);
  return fromWide(path, length);
}

std::u16string windowsFolder() {
  wchar_t path[MAX_PATH];
  UINT length = GetWindowsDirectoryW(path, MAX_PATH);
  return fromWide(path, length);
}

std::u16string shellFolder(int csidl) {
  wchar_t path[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path))) return {};
  return fromWide(path);
}

// With no backslash, find_last_of gives npos and the whole path comes back unchanged.
std::u16string parentOf(const std::u16string& path) { return path.substr(0, path.find_last_of(u'\\')); }

}  // namespace

std::set<std::string> captureRegistryTree(HKEY root, const std::u16string& subPath, const std::string& name) {
  std::set<std::string> lines;
  captureKey(root, subPath, name, lines);
  return lines;
}

MachineState captureMachineState() {
  MachineState state;
  captureKey(HKEY_LOCAL_MACHINE, u"Software", "HKLM\\Software", state.lines);
  captureKey(HKEY_USERS, u"", "HKU", state.lines);
  captureKey(HKEY_CURRENT_USER, u"", "HKCU", state.lines);
  // Wine links the user's own folders (desktop, documents, pictures, ...) to the Linux home
  // folder, which is not the prefix's to compare and may be large.
  std::vector<std::u16string> skipped = {windowsFolder(), temporaryFolder()};
  for (int folder : {CSIDL_DESKTOPDIRECTORY, CSIDL_PERSONAL, CSIDL_MYMUSIC, CSIDL_MYPICTURES, CSIDL_MYVIDEO}) {
    skipped.push_back(shellFolder(folder));
  }
  skipped.push_back(parentOf(shellFolder(CSIDL_PERSONAL)) + u"\\Downloads");
  // Passed without a backslash so that child paths come out as "C:\\name".
  captureFolder(u"C:", skipped, state.lines);
  return state;
}

std::vector<std::string> stateDifferences(const MachineState& before, const MachineState& after,
                                          const std::function<bool(const std::string&)>& ignored) {
  std::vector<std::string> differences;
  // All removals come first in sorted order, then all additions.
  for (const std::string& line : before.lines) {
    if (!after.lines.count(line) && !ignored(line)) differences.push_back("- " + line);
  }
  for (const std::string& line : after.lines) {
    if (!before.lines.count(line) && !ignored(line)) differences.push_back("+ " + line);
  }
  return differences;
}

bool isOutsideActivity(const std::string& line) {
  for (const char* part : {"CurrentVersion\\Uninstall\\", "Session Manager", "\\tessaron-tests",
                           "\\Temporary System Parameters", "HKCU\\Console", "-1000\\Console"}) {
    // Matches the part anywhere in the line, whether it is a key, value, folder or file line.
    if (line.find(part) != std::string::npos) return true;
  }
  // Only the containers themselves: a package's own keys below them still count.
  for (const char* container : {"\\Classes\\Installer", "\\Classes\\Installer\\Features",
                                "\\Classes\\Installer\\Products", "\\Classes\\Installer\\UpgradeCodes"}) {
    const std::string ending(container);
    // Only "key" lines whose path ends exactly in the container match: "key
    // ...\\Classes\\Installer\\Products" is ignored, but "key ...\\Products\\X" still counts.
    if (line.rfind("key ", 0) == 0 && line.size() >= ending.size() &&
        line.compare(line.size() - ending.size(), ending.size(), ending) == 0) {
      return true;
    }
  }
  return false;
}

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    // A last check after the deadline lets a condition met at the final moment count; the whole
    // wait can run past `limit` by up to one sleep plus one call.
    if (std::chrono::steady_clock::now() >= end) return done();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}

// Any failure to read attributes, including a denied access, counts as absent.
bool pathExists(const std::u16string& path) { return GetFileAttributesW(wide(path)) != INVALID_FILE_ATTRIBUTES; }

}  // namespace tessaron::testing
