/*
 * Reads a version text from a Windows PE file through a ByteSource, checking every size and offset
 * it reads before using it. readLayout finds the section table and the resource directory's RVA.
 * versionResource walks the three-level resource tree (type 16, then the first name, then the
 * first language) and copies the raw version block. parseBlock and childrenOf split that block
 * into its length-prefixed nodes. peFileVersion looks for a FileVersion string under
 * StringFileInfo and falls back to the four numbers of the fixed part; a failed read or a bad
 * field at any step gives an empty text.
 */
#include "pe_version.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/text.h"

namespace tessaron::builder {
namespace {

constexpr uint16_t kPe32Magic = 0x10B;
constexpr uint16_t kPe32PlusMagic = 0x20B;
constexpr uint32_t kResourceDirectoryIndex = 2;
constexpr uint32_t kVersionResourceType = 16;  // RT_VERSION
constexpr uint32_t kSubdirectoryBit = 0x80000000;
constexpr uint32_t kFixedInfoSignature = 0xFEEF04BD;
// Counts read from the file drive the section and entry loops, so these caps bound how many reads
// a damaged count can cause.
constexpr uint32_t kMaxSections = 96;
constexpr uint32_t kMaxDirectoryEntries = 4096;
constexpr uint32_t kMaxVersionResource = 0x10000;  // its length field is 16 bits
// A block starts with three 16-bit fields (length, value length, type); the key follows them.
constexpr size_t kBlockHeaderSize = 6;

// Reads are little-endian, and a short or failed read becomes nullopt, which every caller checks
// before use.
std::optional<uint16_t> read16(ByteSource& file, uint64_t offset) {
  uint8_t b[2];
  if (!file.readAt(offset, b, 2)) return std::nullopt;
  return static_cast<uint16_t>(b[0] | b[1] << 8);
}

std::optional<uint32_t> read32(ByteSource& file, uint64_t offset) {
  uint8_t b[4];
  if (!file.readAt(offset, b, 4)) return std::nullopt;
  return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

struct Section {
  uint32_t virtualAddress, virtualSize, rawSize, rawOffset;
};

// The parts of a PE file needed to reach its resources.
struct PeLayout {
  std::vector<Section> sections;
  uint32_t resourceRva = 0;

  // Uses the first section whose span (the larger of virtual and raw size) covers the RVA.
  // Example: VA 0x2000, raw offset 0x600, raw size 0x200, virtual size 0x400: RVA 0x2100 maps to
  // 0x700, while RVA 0x2300 lies past the raw data and gives nullopt.
  std::optional<uint64_t> fileOffset(uint32_t rva) const {
    for (const Section& s : sections) {
      uint32_t span = std::max(s.virtualSize, s.rawSize);
      if (rva >= s.virtualAddress && rva - s.virtualAddress < span) {
        uint32_t into = rva - s.virtualAddress;
        if (into >= s.rawSize) return std::nullopt;  // uninitialised data, not in the file
        return uint64_t(s.rawOffset) + into;
      }
    }
    return std::nullopt;
  }
};

// Checks the MZ mark and follows the 32-bit offset at 60 to the PE signature. It then reads the
// COFF header's section count at +2 and optional-header size at +16.
std::optional<PeLayout> readLayout(ByteSource& file) {
  uint8_t mz[2];
  if (!file.readAt(0, mz, 2) || mz[0] != 'M' || mz[1] != 'Z') return std::nullopt;
  auto peOffset = read32(file, 60);
  auto signature = peOffset ? read32(file, *peOffset) : std::nullopt;
  if (!signature || *signature != 0x00004550) return std::nullopt;  // "PE\0\0"
  uint64_t coff = uint64_t(*peOffset) + 4;
  auto sectionCount = read16(file, coff + 2);
  auto optionalSize = read16(file, coff + 16);
  if (!sectionCount || !optionalSize || *sectionCount > kMaxSections) return std::nullopt;
  // The optional header follows the 20-byte COFF header, and its magic decides where the directory
  // count and the directories sit, 16 bytes further in PE32+.
  uint64_t optional = coff + 20;
  auto magic = read16(file, optional);
  if (!magic) return std::nullopt;
  uint64_t directories;
  uint64_t directoryCountAt;
  if (*magic == kPe32Magic) {
    directoryCountAt = optional + 92;
    directories = optional + 96;
  } else if (*magic == kPe32PlusMagic) {
    directoryCountAt = optional + 108;
    directories = optional + 112;
  } else {
    return std::nullopt;
  }
  auto directoryCount = read32(file, directoryCountAt);
  // The resource directory is index 2, so at least three directories must be declared. The third
  // one's 8 bytes must also end inside the optional header as sized by the COFF header.
  if (!directoryCount || *directoryCount <= kResourceDirectoryIndex) return std::nullopt;
  if (directories + 8 * (kResourceDirectoryIndex + 1) > optional + *optionalSize) return std::nullopt;
  PeLayout layout;
  auto rva = read32(file, directories + 8 * kResourceDirectoryIndex);
  // A zero RVA means the file declares no resources.
  if (!rva || *rva == 0) return std::nullopt;
  layout.resourceRva = *rva;
  // Section headers of 40 bytes each follow the optional header; offsets 8, 12, 16 and 20 hold
  // virtual size, virtual address, raw size and raw-data pointer.
  uint64_t header = optional + *optionalSize;
  for (uint16_t i = 0; i < *sectionCount; ++i, header += 40) {
    auto virtualSize = read32(file, header + 8), virtualAddress = read32(file, header + 12);
    auto rawSize = read32(file, header + 16), rawOffset = read32(file, header + 20);
    if (!virtualSize || !virtualAddress || !rawSize || !rawOffset) return std::nullopt;
    layout.sections.push_back({*virtualAddress, *virtualSize, *rawSize, *rawOffset});
  }
  return layout;
}

// The `OffsetToData` of the entry with `id` (or of the first entry when id is empty) in the
// resource directory at `directory`.
std::optional<uint32_t> directoryEntry(ByteSource& file, uint64_t directory,
                                       std::optional<uint32_t> id) {
  // The directory header ends with the named and id entry counts at 12 and 14, and the 8-byte
  // entries start at 16.
  auto named = read16(file, directory + 12), ids = read16(file, directory + 14);
  if (!named || !ids) return std::nullopt;
  uint32_t count = uint32_t(*named) + *ids;
  if (count == 0 || count > kMaxDirectoryEntries) return std::nullopt;
  for (uint32_t i = 0; i < count; ++i) {
    uint64_t entry = directory + 16 + 8 * uint64_t(i);
    auto name = read32(file, entry), offset = read32(file, entry + 4);
    if (!name || !offset) return std::nullopt;
    // With an id, entries whose name field has the high bit set are skipped and the first matching
    // id wins. Without an id, the first entry of either kind is taken.
    if (!id || (!(*name & kSubdirectoryBit) && *name == *id)) return *offset;
  }
  return std::nullopt;
}

std::optional<std::vector<uint8_t>> versionResource(ByteSource& file) {
  auto layout = readLayout(file);
  if (!layout) return std::nullopt;
  auto root = layout->fileOffset(layout->resourceRva);
  if (!root) return std::nullopt;
  // Type, then name, then language; each level's entry must lead one level down, and the
  // last one to a data entry, so a damaged tree cannot send the walk in circles.
  auto typeEntry = directoryEntry(file, *root, kVersionResourceType);
  if (!typeEntry || !(*typeEntry & kSubdirectoryBit)) return std::nullopt;
  // Entry offsets are relative to the root directory, with the high bit marking a subdirectory, so
  // the bit is masked off before adding.
  auto nameEntry = directoryEntry(file, *root + (*typeEntry & ~kSubdirectoryBit), std::nullopt);
  if (!nameEntry || !(*nameEntry & kSubdirectoryBit)) return std::nullopt;
  auto languageEntry = directoryEntry(file, *root + (*nameEntry & ~kSubdirectoryBit), std::nullopt);
  if (!languageEntry || (*languageEntry & kSubdirectoryBit)) return std::nullopt;
  // The language entry leads to a data entry whose RVA and size locate the block; that RVA goes
  // through the sections like the root's.
  uint64_t dataEntry = *root + *languageEntry;
  auto dataRva = read32(file, dataEntry), dataSize = read32(file, dataEntry + 4);
  if (!dataRva || !dataSize || *dataSize < kBlockHeaderSize) return std::nullopt;
  auto dataOffset = layout->fileOffset(*dataRva);
  if (!dataOffset) return std::nullopt;
  // A declared size above 64 KiB is cut to 64 KiB; a smaller one is read whole, and the read fails
  // if it runs past the file.
  std::vector<uint8_t> bytes(std::min(*dataSize, kMaxVersionResource));
  if (!file.readAt(*dataOffset, bytes.data(), bytes.size())) return std::nullopt;
  return bytes;
}

// One node of the version resource tree: length, value length, type, key, value, children.
struct VersionBlock {
  // Offsets into the copied bytes; end is start plus the block's own length field.
  size_t start = 0, end = 0;
  std::u16string key;
  size_t valueStart = 0;
  uint16_t valueLength = 0;
  uint16_t type = 0;
  size_t childrenStart = 0;
};

// Rounds up to a multiple of 4, e.g. 13 gives 16 and 16 stays 16.
size_t alignUp4(size_t offset) { return (offset + 3) & ~size_t(3); }

// Does no bounds check, so callers must have checked that at + 2 is within the data.
uint16_t get16(const std::vector<uint8_t>& data, size_t at) {
  return static_cast<uint16_t>(data[at] | data[at + 1] << 8);
}

// Needs the header and the whole declared length to fit before limit, and reads the
// zero-terminated UTF-16 key without passing end. The value starts at the 4-byte boundary after
// the terminator, its length counting UTF-16 units for type 1 and bytes otherwise. Children follow
// at the next boundary, clamped to end. Example: key "ab" at 6–9 with terminator at 10 puts the
// value at 12; a text length of 3 takes 6 bytes, so children start at 20.
std::optional<VersionBlock> parseBlock(const std::vector<uint8_t>& data, size_t start, size_t limit) {
  if (start + kBlockHeaderSize > limit) return std::nullopt;
  uint16_t length = get16(data, start);
  if (length < kBlockHeaderSize || start + length > limit) return std::nullopt;
  VersionBlock block;
  block.start = start;
  block.end = start + length;
  block.valueLength = get16(data, start + 2);
  block.type = get16(data, start + 4);
  size_t at = start + kBlockHeaderSize;
  for (;; at += 2) {
    if (at + 2 > block.end) return std::nullopt;
    char16_t c = get16(data, at);
    if (c == 0) break;
    block.key += c;
  }
  block.valueStart = alignUp4(at + 2);
  size_t valueBytes = block.type == 1 ? size_t(block.valueLength) * 2 : block.valueLength;
  block.childrenStart = std::min(alignUp4(block.valueStart + valueBytes), block.end);
  return block;
}

// The children of `parent`, in order; stops quietly at the first damaged one.
std::vector<VersionBlock> childrenOf(const std::vector<uint8_t>& data, const VersionBlock& parent) {
  std::vector<VersionBlock> children;
  // Each sibling starts at the 4-byte boundary after the previous one's end.
  for (size_t at = parent.childrenStart; at < parent.end;) {
    auto child = parseBlock(data, at, parent.end);
    if (!child) break;
    children.push_back(*child);
    at = alignUp4(child->end);
  }
  return children;
}

// Reads up to the first zero unit or the block's end, without using valueLength.
std::u16string stringValue(const std::vector<uint8_t>& data, const VersionBlock& block) {
  std::u16string value;
  for (size_t at = block.valueStart; at + 2 <= block.end; at += 2) {
    char16_t c = get16(data, at);
    if (c == 0) break;
    value += c;
  }
  return value;
}

std::string fixedFileVersion(const std::vector<uint8_t>& data, const VersionBlock& root) {
  constexpr size_t kFixedInfoSize = 52;
  // The fixed part is used only when at least 52 bytes are both declared and present.
  if (root.valueLength < kFixedInfoSize || root.valueStart + kFixedInfoSize > root.end) return {};
  auto word = [&](size_t field) {
    size_t at = root.valueStart + 4 * field;
    return uint32_t(get16(data, at)) | uint32_t(get16(data, at + 2)) << 16;
  };
  if (word(0) != kFixedInfoSignature) return {};
  uint32_t high = word(2), low = word(3);
  return std::to_string(high >> 16) + "." + std::to_string(high & 0xFFFF) + "." +
         std::to_string(low >> 16) + "." + std::to_string(low & 0xFFFF);
}

}  // namespace

std::string normalizeVersionText(std::string_view text) {
  std::string normalized;
  for (char c : text) {
    if (c == ' ' || c == '\r' || c == '\n' || c == '\t') continue;
    normalized += c == ',' ? '.' : c;
  }
  return normalized;
}

std::string peFileVersion(ByteSource& file) {
  auto data = versionResource(file);
  if (!data) return {};
  auto root = parseBlock(*data, 0, data->size());
  if (!root || root->key != u"VS_VERSION_INFO") return {};
  // Every StringFileInfo child and every table in it is searched in order. The first FileVersion
  // that is still non-empty after normalising wins.
  for (const VersionBlock& info : childrenOf(*data, *root)) {
    if (info.key != u"StringFileInfo") continue;
    for (const VersionBlock& table : childrenOf(*data, info)) {
      for (const VersionBlock& entry : childrenOf(*data, table)) {
        if (entry.key != u"FileVersion") continue;
        std::string version = normalizeVersionText(utf16ToUtf8(stringValue(*data, entry)));
        if (!version.empty()) return version;
      }
    }
  }
  // Reached when no usable string exists; gives the fixed version, or empty.
  return fixedFileVersion(*data, *root);
}

}  // namespace tessaron::builder
