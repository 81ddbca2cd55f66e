// An icon file turned into the resources of an executable: one icon resource per image and
// the icon group that lists them (the 14-byte group entry carries the resource id where the
// file's 16-byte entry carries the image offset).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace tessaron {

struct IconEntryHeader {
  uint8_t width = 0;
  uint8_t height = 0;
  uint8_t colorCount = 0;
  uint8_t reserved = 0;
  uint16_t planes = 0;
  uint16_t bitCount = 0;
  uint32_t bytesInResource = 0;
  uint32_t imageOffset = 0;
};

struct IconResources {
  std::vector<IconEntryHeader> entries;
  std::vector<std::vector<uint8_t>> images;  // image i becomes icon resource i + 1
};

// Reads an icon file; nothing when its header is not an icon directory or an image lies
// outside the file.
std::optional<IconResources> parseIconFile(const std::vector<uint8_t>& file);

// The icon-group resource for the first `count` images: reserved 0, type 1, count, then a
// group entry per image with resource id i + 1.
std::vector<uint8_t> iconGroupResource(const IconResources& icons, size_t count);

}  // namespace tessaron
