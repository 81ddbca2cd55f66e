/*
 * Reads an icon file's little-endian directory into entry headers and copies each image's bytes
 * out, then builds the group resource from those headers. parseIconFile fills entries and images
 * in step, so index i of both vectors describes the same image. iconGroupResource relies on that
 * order to give image i the resource id i + 1.
 */
#include "engine/icon_resources.h"

namespace tessaron {
namespace {

// Little-endian reads; parseIconFile's size checks keep every offset it passes inside the buffer.
uint16_t u16At(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }
uint32_t u32At(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
void putU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void putU32(std::vector<uint8_t>& out, uint32_t v) {
  putU16(out, uint16_t(v));
  putU16(out, uint16_t(v >> 16));
}

constexpr size_t kDirectoryHeaderSize = 6;
constexpr size_t kFileEntrySize = 16;

}  // namespace

std::optional<IconResources> parseIconFile(const std::vector<uint8_t>& file) {
  if (file.size() < kDirectoryHeaderSize || u16At(file, 0) != 0 || u16At(file, 2) != 1) return std::nullopt;
  size_t count = u16At(file, 4);
  // The whole directory must fit in the file: two images need at least 6 + 2 × 16 = 38 bytes.
  if (count == 0 || file.size() < kDirectoryHeaderSize + count * kFileEntrySize) return std::nullopt;
  IconResources icons;
  for (size_t i = 0; i < count; ++i) {
    size_t at = kDirectoryHeaderSize + i * kFileEntrySize;
    IconEntryHeader entry;
    entry.width = file[at];
    entry.height = file[at + 1];
    entry.colorCount = file[at + 2];
    entry.reserved = file[at + 3];
    entry.planes = u16At(file, at + 4);
    entry.bitCount = u16At(file, at + 6);
    entry.bytesInResource = u32At(file, at + 8);
    entry.imageOffset = u32At(file, at + 12);
    // The offset is checked first, then the length against the bytes left, so offset plus length
    // is never summed and cannot wrap. For example, in a 1000-byte file, offset 900 with 200 bytes
    // fails.
    if (entry.imageOffset > file.size() || entry.bytesInResource > file.size() - entry.imageOffset) {
      return std::nullopt;
    }
    icons.entries.push_back(entry);
    icons.images.emplace_back(file.begin() + entry.imageOffset,
                              file.begin() + entry.imageOffset + entry.bytesInResource);
  }
  return icons;
}

std::vector<uint8_t> iconGroupResource(const IconResources& icons, size_t count) {
  std::vector<uint8_t> group;
  putU16(group, 0);
  putU16(group, 1);
  putU16(group, static_cast<uint16_t>(count));
  // Each group entry takes 14 bytes: four single bytes, two u16 values, one u32 and a u16 id. A
  // count of 2 therefore gives 6 + 28 = 34 bytes.
  for (size_t i = 0; i < count && i < icons.entries.size(); ++i) {
    const IconEntryHeader& entry = icons.entries[i];
    group.push_back(entry.width);
    group.push_back(entry.height);
    group.push_back(entry.colorCount);
    group.push_back(entry.reserved);
    putU16(group, entry.planes);
    putU16(group, entry.bitCount);
    putU32(group, entry.bytesInResource);
    putU16(group, static_cast<uint16_t>(i + 1));
  }
  return group;
}

}  // namespace tessaron
