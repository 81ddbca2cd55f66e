#include "format/engine_image.h"

#include <cstring>

#include "format/checksum.h"
#include "format/corrupt_codes.h"
#include "format/pe_append.h"
#include "format/stream_codec.h"

namespace tessaron {
namespace {

// Patches that would land outside the image (damaged headers) are skipped: the image is
// then not a usable program, but nothing is written out of bounds.
bool fits(const std::vector<uint8_t>& image, uint64_t offset, uint64_t length) {
  return offset <= image.size() && length <= image.size() - offset;
}

void subtractU32(std::vector<uint8_t>& image, uint64_t offset, uint32_t amount) {
  if (fits(image, offset, 4)) writeU32Le(&image[offset], readU32Le(&image[offset]) - amount);
}

void removeSetupSectionHeader(std::vector<uint8_t>& image, const PeSectionLocation& section) {
  const uint64_t pe = section.peOffset;
  if (!fits(image, pe + kPeOptionalHeaderSizeOffset, 2)) return;
  uint32_t count = readU16Le(&image[pe + kPeSectionCountOffset]);
  uint32_t optionalSize = readU16Le(&image[pe + kPeOptionalHeaderSizeOffset]);
  writeU16Le(&image[pe + kPeSectionCountOffset], uint16_t(count - 1));
  subtractU32(image, pe + kPeInitializedDataSizeOffset, section.rawDataSize);
  subtractU32(image, pe + kPeImageSizeOffset, section.rawDataSize);

  const uint64_t headersEnd = pe + 24 + optionalSize + uint64_t(count) * kSectionHeaderSize;
  const uint64_t moveFrom = uint64_t(section.headerOffset) + kSectionHeaderSize;
  if (moveFrom > headersEnd || !fits(image, section.headerOffset, headersEnd - section.headerOffset)) return;
  std::memmove(&image[section.headerOffset], &image[moveFrom], headersEnd - moveFrom);
  for (uint64_t header = section.headerOffset; header + kSectionHeaderSize <= headersEnd - kSectionHeaderSize;
       header += kSectionHeaderSize) {
    subtractU32(image, header + 20, section.rawDataSize);
  }
}

}  // namespace

uint32_t engineImageChecksum(const std::vector<uint8_t>& bytes, uint32_t peOffset) {
  uint64_t start = uint64_t(peOffset) + kImageChecksumSkip;
  if (start >= bytes.size()) return setupChecksum(nullptr, 0);
  uint32_t sum = setupChecksum(bytes.data() + start, bytes.size() - start);
  // Signing the finished installer fills the certificate-table entry, which lies inside the
  // checked bytes; the entry counts as zero (as it is before signing). The checksum adds
  // whole words from `start`, and the entry sits on a word boundary from there.
  const uint64_t entry = uint64_t(peOffset) + kCertificateTableEntryOffset;
  if (fits(bytes, peOffset + 24, 2) && readU16Le(&bytes[peOffset + 24]) == kPe32OptionalMagic &&
      fits(bytes, entry, 8)) {
    sum -= readU32Le(&bytes[entry]) + readU32Le(&bytes[entry + 4]);
  }
  return sum;
}

EngineImage cutEngineImage(ByteSource& file, const PeSectionLocation& section, uint32_t imageChecksum,
                           bool checkChecksum, bool keepImage) {
  std::vector<uint8_t> ahead;
  if (section.rawDataOffset > file.size()) throw CorruptInstaller(CorruptCode::ImageReadFailed);
  ahead.resize(section.rawDataOffset);
  if (!file.readAt(0, ahead.data(), ahead.size())) throw CorruptInstaller(CorruptCode::ImageReadFailed);
  if (checkChecksum && engineImageChecksum(ahead, section.peOffset) != imageChecksum) {
    throw CorruptInstaller(CorruptCode::ImageChecksumMismatch);
  }

  EngineImage image;
  if (!keepImage) {
    image.length = file.size();
    return image;
  }
  const uint64_t sectionEnd = uint64_t(section.rawDataOffset) + section.rawDataSize;
  if (file.size() > sectionEnd) {
    size_t extra = size_t(file.size() - sectionEnd);
    size_t at = ahead.size();
    ahead.resize(at + extra);
    if (!file.readAt(sectionEnd, &ahead[at], extra)) throw CorruptInstaller(CorruptCode::TrailingBytesReadFailed);
  }
  removeSetupSectionHeader(ahead, section);
  image.bytes = std::move(ahead);
  image.length = image.bytes.size();
  image.kept = true;
  return image;
}

}  // namespace tessaron
