// Adding the .setup section to a copy of the engine image, the writer's side of
// findPeSection and cutEngineImage. The new section's header goes after the last one,
// its raw data at the aligned end of the file, its virtual address after the last
// section; the section count, SizeOfImage and SizeOfInitializedData grow with it, and the
// PE checksum is computed over the finished file.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "format/byte_source.h"

namespace tessaron {

// Offsets from the PE signature of the fields the writer and the image cutter change.
constexpr uint32_t kPeSectionCountOffset = 6;
constexpr uint32_t kPeOptionalHeaderSizeOffset = 20;
constexpr uint32_t kPeInitializedDataSizeOffset = 0x20;
constexpr uint32_t kPeSectionAlignmentOffset = 0x38;
constexpr uint32_t kPeFileAlignmentOffset = 0x3C;
constexpr uint32_t kPeImageSizeOffset = 0x50;
constexpr uint32_t kPeHeadersSizeOffset = 0x54;
constexpr uint32_t kPeChecksumOffset = 0x58;
constexpr uint32_t kSetupSectionCharacteristics = 0x40000040;  // initialized data, readable

struct SectionPlan {
  uint32_t peOffset = 0;
  uint32_t headerOffset = 0;      // where the new 40-byte section header goes
  uint32_t rawDataOffset = 0;     // aligned end of the engine image
  uint32_t virtualAddress = 0;
  uint32_t alignment = 0;         // raw and virtual sizes are multiples of this
};

// Checks that `image` is a 32-bit PE image with 4..98 sections, no .setup section and room
// for one more section header before its first section data; plans the new section.
// Returns the plan or a sentence saying what is wrong.
std::variant<SectionPlan, std::string> planSetupSection(const std::vector<uint8_t>& image);

// Writes the section header into `headers` (the image bytes ahead of the section data,
// at least plan.rawDataOffset long) and grows the section count, SizeOfImage and
// SizeOfInitializedData by `rawSize`, which must be a multiple of plan.alignment.
void addSetupSectionHeader(std::vector<uint8_t>& headers, const SectionPlan& plan, uint32_t rawSize);

// The same for a section of another name (at most 8 characters), with the same
// characteristics: initialized, readable data.
void addSectionHeader(std::vector<uint8_t>& headers, const SectionPlan& plan, uint32_t rawSize, const char* name);

// The PE checksum of a whole file (16-bit sums with the carry folded in, the checksum
// field counted as zero, plus the file length). False when the file cannot be read.
bool peChecksum(ByteSource& file, uint32_t peOffset, uint32_t& checksum);

inline uint64_t alignUp(uint64_t value, uint64_t alignment) {
  return (value + alignment - 1) / alignment * alignment;
}

}  // namespace tessaron
