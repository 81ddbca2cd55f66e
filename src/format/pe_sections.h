// Finding a named section in a PE file from its headers alone. The engine uses it on its
// own executable to find the installer data; the builder and the tests use it on any file.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "format/byte_source.h"

namespace tessaron {

constexpr char kSetupSectionName[] = ".setup";
constexpr uint32_t kSectionHeaderSize = 40;

struct PeSectionLocation {
  uint32_t peOffset = 0;           // the 16-bit value at file offset 60
  uint32_t headerOffset = 0;       // file offset of the section's 40-byte header
  uint32_t virtualSize = 0;        // header offset 8
  uint32_t virtualAddress = 0;     // header offset 12
  uint32_t rawDataSize = 0;        // header offset 16
  uint32_t rawDataOffset = 0;      // header offset 20
};

// Walks the section headers for `name`. Throws CorruptInstaller 43 when the PE header
// offset is unreadable or outside 0x40..0x1000, 44 when the section count is unreadable
// or outside 4..99. Returns nothing when no header has that name.
std::optional<PeSectionLocation> findPeSection(ByteSource& file, std::string_view name);

}  // namespace tessaron
