// The uninstaller's reading of the lists it undoes: the item lines and sections of
// Uninstall.DAT and the SharedFiles and ProductFonts values of the registration. Plain
// text rules; the removal steps act on what these return.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/text.h"
#include "platform/registry_value.h"
#include "uninstall/uninstall_data.h"

namespace tessaron {

// One line of the item list with its prefix taken off and its path decoded.
struct UninstallItem {
  UninstallItemKind kind = UninstallItemKind::File;
  std::u16string path;  // a file or folder, a key path, or "<key path>\<value name>"
  std::string marked;   // the path as stored, for recording it again
};

// Nothing for an empty line.
std::optional<UninstallItem> readItemLine(std::string_view line, AnsiDecoder ansi);

// Shortcuts pinned to the taskbar live below this folder; their item lines are unpinned.
inline constexpr char kUserPinnedFolder[] = "\\User Pinned\\";
bool isPinnedShortcutLine(std::string_view line);

// One entry of the registration's SharedFiles value.
struct SharedFileEntry {
  std::u16string path;
  bool comServer = false;    // marker "^": unregistered before it is deleted
  bool keep = false;         // marker " ": the file stays when no one uses it any more
  bool typeLibrary = false;  // marker 0xA9
};

inline constexpr char kComServerMarker = '^';
inline constexpr char kKeepFileMarker = ' ';
inline constexpr char kTypeLibraryMarkerByte = '\xA9';
inline constexpr char16_t kTypeLibraryMarker = u'\u00A9';

// Splits SharedFiles: double-quoted entries separated by ";" (an unquoted entry runs to the
// next ";"). Each entry is a path (marked text) and a marker character; the markers are
// taken off the end in the order "^", " ", 0xA9, each only when it is last at that moment.
// A marked (UTF-8) entry carries 0xA9 as the character U+00A9, which is taken off the
// decoded text. Entries with an empty path are dropped.
std::vector<SharedFileEntry> readSharedFiles(std::string_view value, AnsiDecoder ansi);

// The reference count a SharedDLLs value holds: only a 4-byte REG_DWORD is a count. A value
// that is missing, text, binary or 64-bit gives nothing (the caller tells a missing value
// from an unreadable one, which is never lowered nor overwritten).
std::optional<uint32_t> sharedCountValue(const std::optional<RegistryValue>& value);

// What happens to a shared file's reference count when one product lets go of it.
struct SharedCountChange {
  std::optional<uint32_t> newCount;  // the count to write; nothing: leave or delete the value
  bool deleteValue = false;
  bool releaseFile = false;          // no one uses the file any more: unregister and delete it
};

// `count` is the SharedDLLs value of the path, nothing when there is none (the file is
// then not ours to count and is left alone).
SharedCountChange sharedCountAfterRelease(std::optional<uint32_t> count);

// One font of the registration's ProductFonts value.
struct ProductFont {
  std::u16string title;  // the value name below the system's Fonts key
  std::u16string file;   // the file name in the fonts folder
};

// ProductFonts holds pairs of double-quoted texts: title, then file (marked text). A title
// without its file is dropped.
std::vector<ProductFont> readProductFonts(std::string_view value, AnsiDecoder ansi);

// A [Registry2] row that the uninstaller removes.
struct RegistryMergeRemoval {
  bool isValue = false;
  std::u16string keyPath;    // engine notation; "\HKAU\..." means every user profile
  std::u16string valueName;  // for a value
};

// The value kinds of a five-field [Registry2] row that are deleted at uninstallation.
inline constexpr std::string_view kRemovedMergeValueKinds[] = {"2", "3", "5"};

// The rows of the [Registry2] text (UTF-8 CSV records, one a line; a quoted field may
// span lines) that name something to remove: a one-field row with at least two
// backslashes is a key (deleted when empty), a five-field row whose fifth field is 2, 3 or
// 5 a value. Other rows are ignored.
std::vector<RegistryMergeRemoval> readRegistryMergeRemovals(std::string_view utf8Text);

// A [Firewall] line: a program path or a port, with the protocol bits of a port.
struct FirewallRemoval {
  bool isPort = false;
  std::u16string program;    // marked text decoded; path variables not yet expanded
  uint32_t port = 0;
  bool tcp = false;
  bool udp = false;
};

// Nothing unless the line has exactly four ";"-separated fields (and a port fits 16 bits).
std::optional<FirewallRemoval> readFirewallLine(std::string_view line, AnsiDecoder ansi);

// An [MSI] line: the package (quotes removed, marked text decoded) and the user-interface
// level to remove it with.
struct MsiRemoval {
  std::u16string package;
  int32_t uiLevel = 0;
};

// Nothing for a line without a package.
std::optional<MsiRemoval> readMsiLine(std::string_view line, AnsiDecoder ansi);

// What the result of removing a package means: removed (also when Windows knows no such
// product any more, so a package the user removed by hand does not hold the uninstallation
// up for ever), removed once the system restarts, or failed (the line stays listed).
enum class PackageRemoval { Removed, RemovedAfterRestart, Failed };
PackageRemoval packageRemovalOutcome(uint32_t result);

// The name of the value that keeps what an association replaced: the display name and
// " Backup", without backslashes, CR, LF and tabs.
std::u16string associationBackupValueName(std::u16string_view displayName);

}  // namespace tessaron
