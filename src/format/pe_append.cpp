/*
 * Checks that an engine image is a 32-bit PE file with a free section-header slot, and plans one
 * new section at its end. planSetupSection only reads the image and returns where the header, the
 * raw data and the virtual address go. addSectionHeader then writes that header into a copy of the
 * image and grows the section count, SizeOfInitializedData and SizeOfImage. peChecksum runs last,
 * over the finished file. The intended order is plan, copy and pad to rawDataOffset, add the
 * header, append the data, then checksum.
 */
#include "format/pe_append.h"

#include <algorithm>
#include <cstring>

#include "format/pe_sections.h"
#include "format/stream_codec.h"

namespace tessaron {
namespace {

// The optional-header magic of a PE32 image.
constexpr uint16_t kPe32Magic = 0x10B;
// The optional header begins after the 4-byte signature and the 20-byte COFF header.
constexpr uint32_t kOptionalHeaderStart = 24;
constexpr uint32_t kMaxSectionCountBeforeAppend = 98;

// Zero is rejected; 512 passes and 0x600 fails.
bool isPowerOfTwo(uint32_t value) { return value != 0 && (value & (value - 1)) == 0; }

}  // namespace

std::variant<SectionPlan, std::string> planSetupSection(const std::vector<uint8_t>& image) {
  // 64 bytes are needed to read the PE header offset at 60.
  if (image.size() < 64 || image[0] != 'M' || image[1] != 'Z') return std::string("the engine image is not an executable (no MZ header)");
  // Only the low 16 bits of the offset field are read; the range check below bounds it to
  // 0x40..0x1000.
  uint32_t peOffset = readU16Le(&image[60]);
  // The signature plus the first 96 optional-header bytes must be present; the sum is taken in 64
  // bits so it cannot wrap.
  if (peOffset < 0x40 || peOffset > 0x1000 || uint64_t(peOffset) + kOptionalHeaderStart + 96 > image.size() ||
      std::memcmp(&image[peOffset], "PE\0\0", 4) != 0) {
    return std::string("the engine image has no PE header");
  }
  if (readU16Le(&image[peOffset + kOptionalHeaderStart]) != kPe32Magic) {
    return std::string("the engine image is not a 32-bit PE image");
  }
  uint32_t sectionCount = readU16Le(&image[peOffset + kPeSectionCountOffset]);
  if (sectionCount < 4 || sectionCount > kMaxSectionCountBeforeAppend) {
    return std::string("the engine image must have 4 to 98 sections");
  }
  uint32_t optionalSize = readU16Le(&image[peOffset + kPeOptionalHeaderSizeOffset]);
  uint32_t fileAlignment = readU32Le(&image[peOffset + kPeFileAlignmentOffset]);
  uint32_t sectionAlignment = readU32Le(&image[peOffset + kPeSectionAlignmentOffset]);
  if (!isPowerOfTwo(fileAlignment) || !isPowerOfTwo(sectionAlignment)) {
    return std::string("the engine image has an invalid alignment");
  }
  // With peOffset 0x80, an optional header of 0xE0 bytes and 5 sections, the table starts at 0x178
  // and the new 40-byte slot at 0x178 + 5 × 40 = 0x240.
  uint32_t firstHeader = peOffset + kOptionalHeaderStart + optionalSize;
  uint32_t newHeader = firstHeader + sectionCount * kSectionHeaderSize;
  if (uint64_t(newHeader) + kSectionHeaderSize > image.size()) return std::string("the engine image is truncated");

  // Starts at the file size and drops to the lowest raw offset of any section that has raw data.
  uint64_t firstRawData = image.size();
  uint64_t virtualEnd = 0;
  for (uint32_t i = 0; i < sectionCount; ++i) {
    const uint8_t* header = &image[firstHeader + i * kSectionHeaderSize];
    char name[9] = {};
    std::memcpy(name, header, 8);
    // The 8 name bytes are copied into a zeroed 9-byte buffer, so a name that fills all 8 still
    // compares as a terminated string.
    if (std::strcmp(name, kSetupSectionName) == 0) return std::string("the engine image already carries installer data");
    uint32_t virtualSize = readU32Le(header + 8), virtualAddress = readU32Le(header + 12);
    uint32_t rawSize = readU32Le(header + 16), rawOffset = readU32Le(header + 20);
    if (rawSize > 0 && rawOffset < firstRawData) firstRawData = rawOffset;
    // A section's end uses its virtual size, or its raw size when that is zero.
    uint64_t end = uint64_t(virtualAddress) + (virtualSize ? virtualSize : rawSize);
    if (end > virtualEnd) virtualEnd = end;
  }
  uint32_t headersSize = readU32Le(&image[peOffset + kPeHeadersSizeOffset]);
  // The new header must end inside SizeOfHeaders and before the first section's raw data, so no
  // section bytes are overwritten.
  if (newHeader + kSectionHeaderSize > headersSize || newHeader + kSectionHeaderSize > firstRawData) {
    return std::string("the engine image has no room for another section header");
  }
  // The slot must be all zeros, so it is not in use for anything else.
  for (uint32_t i = 0; i < kSectionHeaderSize; ++i) {
    if (image[newHeader + i] != 0) return std::string("the engine image has no free section header slot");
  }

  SectionPlan plan;
  plan.peOffset = peOffset;
  plan.headerOffset = newHeader;
  // Using the larger alignment lets one padded size satisfy both file and section alignment.
  plan.alignment = sectionAlignment > fileAlignment ? sectionAlignment : fileAlignment;
  // A file of 0x12345 bytes with FileAlignment 0x200 gets its new data at 0x12400.
  plan.rawDataOffset = static_cast<uint32_t>(alignUp(image.size(), fileAlignment));
  uint64_t imageSize = readU32Le(&image[peOffset + kPeImageSizeOffset]);
  // With sections ending at 0x15800, SizeOfImage 0x16000 and SectionAlignment 0x1000, the new
  // section starts at 0x16000.
  uint64_t virtualAddress = alignUp(virtualEnd > imageSize ? virtualEnd : imageSize, sectionAlignment);
  if (virtualAddress > 0x7FFFFFFF) return std::string("the engine image is too large");
  plan.virtualAddress = static_cast<uint32_t>(virtualAddress);
  return plan;
}

void addSetupSectionHeader(std::vector<uint8_t>& headers, const SectionPlan& plan, uint32_t rawSize) {
  addSectionHeader(headers, plan, rawSize, kSetupSectionName);
}

void addSectionHeader(std::vector<uint8_t>& headers, const SectionPlan& plan, uint32_t rawSize, const char* name) {
  // `headers` must reach at least plan.headerOffset + 40 bytes and cover the PE header fields.
  uint8_t* header = &headers[plan.headerOffset];
  std::memset(header, 0, kSectionHeaderSize);
  // The name is cut to 8 bytes and zero-padded; an 8-byte name has no terminator.
  std::memcpy(header, name, std::min<size_t>(std::strlen(name), 8));
  writeU32Le(header + 8, rawSize);               // virtual size
  writeU32Le(header + 12, plan.virtualAddress);
  writeU32Le(header + 16, rawSize);
  writeU32Le(header + 20, plan.rawDataOffset);
  // Offset 36 of a section header holds its characteristics.
  writeU32Le(header + 36, kSetupSectionCharacteristics);

  uint8_t* pe = &headers[plan.peOffset];
  // The count and the sizes are updated in place from their current values, so calling this twice
  // adds two sections' worth.
  writeU16Le(pe + kPeSectionCountOffset, uint16_t(readU16Le(pe + kPeSectionCountOffset) + 1));
  writeU32Le(pe + kPeInitializedDataSizeOffset, readU32Le(pe + kPeInitializedDataSizeOffset) + rawSize);
  // The image cutter takes rawSize off again, which gives back this virtual address.
  writeU32Le(pe + kPeImageSizeOffset, plan.virtualAddress + rawSize);
}

bool peChecksum(ByteSource& file, uint32_t peOffset, uint32_t& checksum) {
  const uint64_t size = file.size();
  const uint64_t fieldOffset = uint64_t(peOffset) + kPeChecksumOffset;
  uint64_t sum = 0;
  // Blocks of 64 KiB are read through ByteSource, so the whole file need not be in memory.
  std::vector<uint8_t> block(1 << 16);
  for (uint64_t offset = 0; offset < size; offset += block.size()) {
    size_t length = size - offset < block.size() ? size_t(size - offset) : block.size();
    if (!file.readAt(offset, block.data(), length)) return false;
    // Blocks are even-sized, so 16-bit words never straddle them.
    for (size_t i = 0; i < length; i += 2) {
      uint64_t position = offset + i;
      // Skipping the checksum field's 4 bytes is the same as counting them as zero.
      if (position >= fieldOffset && position < fieldOffset + 4) continue;
      // An odd last byte is taken as a word with a zero high byte.
      uint32_t word = block[i] | (i + 1 < length ? uint32_t(block[i + 1]) << 8 : 0);
      sum += word;
      // Folding the carry after every word keeps the running sum from growing.
      sum = (sum & 0xFFFF) + (sum >> 16);
    }
  }
  sum = (sum & 0xFFFF) + (sum >> 16);
  // A folded sum of 0x1234 over a 0x20000-byte file gives 0x21234.
  checksum = static_cast<uint32_t>(sum + size);
  return true;
}

}  // namespace tessaron
