// The records of the payload's decoded stream. Record i:
//
//   i32      RecordLength       bytes that follow
//   ZText    name               not empty (70)
//   u32      destinationKind
//   u32      flags
//   u32      attributes
//   6 x i32  modifiedTime
//   ZText    label
//   ZWide    shortcutIcon       only when flags & 3
//   ZText    shortcutArguments
//   ZWide    destination
//   ZText    shortcutWorkingDir
//   u32      msiUiLevel         only when destinationKind is 11
//   ...      content            FileSizes[i] bytes (71 below 0, 72 above 0x40000000)
//   u32      SetupChecksum of the content (100)
//
// Bytes of a record beyond its checksum are skipped.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "format/file_entry.h"

namespace tessaron {

constexpr uint32_t kMsiPackageKind = 11;

// The entry's fields as stored at the start of its record (without the length prefix).
std::vector<uint8_t> writeFileEntryFields(const FileEntry& entry);

// Pulls the next bytes of the record; bytes past the record's end arrive as zeros.
using RecordPull = std::function<void(uint8_t* out, size_t length)>;

// Reads the fields in order through `pull`. Throws CorruptInstaller 70 for an empty name.
FileEntry readFileEntryFields(const RecordPull& pull);

}  // namespace tessaron
