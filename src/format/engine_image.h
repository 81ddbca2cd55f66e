// The bare engine image: the installer without its installer data, which becomes the
// product's uninstaller. Portable: it works on any ByteSource holding an installer.
#pragma once

#include <cstdint>
#include <vector>

#include "format/byte_source.h"
#include "format/pe_sections.h"

namespace tessaron {

struct EngineImage {
  // Kept only when ProductFlags2 has 0x20; otherwise the uninstaller is a copy of the whole
  // installer and `length` is the file's size.
  std::vector<uint8_t> bytes;
  uint64_t length = 0;
  bool kept = false;
};

// Offset of the first byte the image checksum covers: just past the PE checksum field.
constexpr uint32_t kImageChecksumSkip = 92;

// Reads everything ahead of the .setup section's raw data (35), checks its checksum from
// PE offset + 92 against `imageChecksum` when `checkChecksum` (40), and with `keepImage`
// (ProductFlags2 0x20) appends the bytes after the section (42) and removes the section
// from the PE headers. Throws CorruptInstaller.
EngineImage cutEngineImage(ByteSource& file, const PeSectionLocation& section,
                           uint32_t imageChecksum, bool checkChecksum, bool keepImage);

// The certificate-table entry of a 32-bit PE image's data directory (offset from the PE
// signature), which signing fills in after the data block is written.
constexpr uint32_t kCertificateTableEntryOffset = 24 + 96 + 4 * 8;
constexpr uint16_t kPe32OptionalMagic = 0x10B;

// The image checksum over the bytes ahead of the section data, as the writer stores it;
// the certificate-table entry counts as zero, so signing keeps the checksum valid.
uint32_t engineImageChecksum(const std::vector<uint8_t>& bytesAheadOfSection, uint32_t peOffset);

}  // namespace tessaron
