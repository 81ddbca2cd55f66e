// FileEntry: one file item of the payload, as stored at the start of its record. The record
// framing (length, content, content checksum) is format/file_record.h's.
#pragma once

#include <cstdint>
#include <string>

#include "format/stored_time.h"

namespace tessaron {

// Where a file goes and which later phase takes it. 2, 3 and anything above 12 are not
// kinds: a record carrying one is corrupt (code 110, reported by the file phase).
enum class DestinationKind : uint32_t {
  InstallFolder = 0,
  SharedFolder = 1,
  FontsFolder = 4,
  InstallFolderStartup = 5,
  SystemFolder = 6,
  SystemComServer = 7,
  SystemTypeLibrary = 8,
  InstallFolderVersioned = 9,
  DriverPackage = 10,
  MsiPackage = 11,
  ControlPanelApplet = 12,
};

// True for the values that name a kind above.
bool isKnownDestinationKind(uint32_t value);

// True when the stored kind value `stored` is `kind`.
inline bool isDestinationKind(uint32_t stored, DestinationKind kind) {
  return stored == static_cast<uint32_t>(kind);
}

// FileEntry::flags bits.
constexpr uint32_t kFileDesktopShortcut = 0x01;
constexpr uint32_t kFileStartMenuShortcut = 0x02;
constexpr uint32_t kFileOverwriteModeMask = 0x1C;  // (flags >> 2) & 7
constexpr uint32_t kFileKeepOnUninstall = 0x20;
constexpr uint32_t kFileToUninstallDataFolder = 0x40;
constexpr uint32_t kFileMsiRecordForUninstall = 0x80;

// FileEntry::attributes value that leaves the attributes as the write left them.
constexpr uint32_t kKeepWrittenAttributes = 0xFFFFFFFF;

inline uint32_t overwriteMode(uint32_t flags) { return (flags >> 2) & 7; }
inline bool hasShortcutIcon(uint32_t flags) { return (flags & 3) != 0; }

struct FileEntry {
  // Stored file name, may hold sub-folders; marked text (a leading "|" means UTF-8 follows,
  // otherwise the ANSI code page). Never empty in a valid installer.
  std::string name;
  uint32_t destinationKind = 0;  // a DestinationKind value as stored
  uint32_t flags = 0;
  uint32_t attributes = kKeepWrittenAttributes;
  StoredTime modifiedTime;
  // Shortcut caption (kinds 0, 5), version text (6..9), font face (4), applet name (12).
  std::string label;
  // Stored only when flags & 3 is non-zero; the writer drops it otherwise.
  std::u16string shortcutIcon;
  std::string shortcutArguments;   // for kind 12 the applet's open-command arguments
  std::u16string destination;      // empty, a new file name, or a folder or path
  std::string shortcutWorkingDir;  // for kind 12 the applet's class identifier
  // Stored only when destinationKind is 11 (MsiPackage).
  uint32_t msiUiLevel = 0;

  bool operator==(const FileEntry& other) const;
  bool operator!=(const FileEntry& other) const { return !(*this == other); }
};

}  // namespace tessaron
