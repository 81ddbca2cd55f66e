/*
 * Finds a named section using only the PE headers, read through a ByteSource. It takes the PE
 * header offset from file offset 60, then the section count and optional-header size from the COFF
 * header, then reads each 40-byte section header in turn. A bad offset or count throws. A short
 * read, or a name that no header has, gives no location.
 */
#include "format/pe_sections.h"

#include <cstring>

#include "format/corrupt_codes.h"

namespace tessaron {
namespace {

bool readU16(ByteSource& file, uint64_t offset, uint32_t& value) {
  uint8_t bytes[2];
  if (!file.readAt(offset, bytes, 2)) return false;
  value = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8;
  return true;
}

uint32_t u32At(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

std::optional<PeSectionLocation> findPeSection(ByteSource& file, std::string_view name) {
  uint32_t peOffset = 0;
  if (!readU16(file, 60, peOffset) || peOffset < 0x40 || peOffset > 0x1000) {
    throw CorruptInstaller(CorruptCode::BadPeHeaderOffset);
  }
  uint32_t sectionCount = 0;
  if (!readU16(file, peOffset + 6, sectionCount) || sectionCount < 4 || sectionCount > 99) {
    throw CorruptInstaller(CorruptCode::BadSectionCount);
  }
  uint32_t optionalHeaderSize = 0;
  // If the optional-header size cannot be read, the function returns no location instead of
  // throwing.
  if (!readU16(file, peOffset + 20, optionalHeaderSize)) return std::nullopt;

  // Section headers follow the 4-byte PE signature and the 20-byte COFF header, hence 24, and then
  // the optional header.
  uint32_t headerOffset = peOffset + 24 + optionalHeaderSize;
  for (uint32_t i = 0; i < sectionCount; ++i, headerOffset += kSectionHeaderSize) {
    uint8_t header[kSectionHeaderSize];
    if (!file.readAt(headerOffset, header, sizeof header)) return std::nullopt;
    // Nine zeroed bytes give an 8-byte name a terminator even when it has no NUL of its own, so a
    // name of full length still compares correctly.
    char sectionName[9] = {};
    std::memcpy(sectionName, header, 8);
    if (name != sectionName) continue;
    PeSectionLocation location;
    location.peOffset = peOffset;
    location.headerOffset = headerOffset;
    location.virtualSize = u32At(header + 8);
    location.virtualAddress = u32At(header + 12);
    location.rawDataSize = u32At(header + 16);
    location.rawDataOffset = u32At(header + 20);
    return location;
  }
  return std::nullopt;
}

}  // namespace tessaron
