// The resources of a 32-bit PE image, read into a flat list and written back as a new
// section, so that the builder can give a program new resources (an icon) without Windows.
//
// The resource tree, as the image's data directory entry 2 points to it:
//
//   directory   u32 characteristics, u32 time, u16 major, u16 minor,
//               u16 named entry count, u16 id entry count, then the entries (8 bytes):
//                 u32 name    high bit set: offset of a u16 length + UTF-16 name, else an id
//                 u32 target  high bit set: offset of the next directory, else of a data entry
//   levels      type, then name, then language
//   data entry  u32 RVA of the bytes, u32 size, u32 code page, u32 reserved
//
// Offsets are from the start of the tree; the bytes' RVAs are image addresses. A written
// tree lists named entries first (sorted by their text) and ids ascending, and has zero
// times, so the same resources give the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace tessaron {

struct ResourceName {
  uint32_t id = 0;
  std::u16string text;  // not empty: a named entry
  bool operator==(const ResourceName& o) const { return id == o.id && text == o.text; }
};

struct ResourceItem {
  ResourceName type;
  ResourceName name;
  uint32_t language = 0;
  uint32_t codePage = 0;
  std::vector<uint8_t> data;
};

constexpr uint32_t kResourceTypeIcon = 3;
constexpr uint32_t kResourceTypeIconGroup = 14;

// Every resource of `image`, or a sentence saying what is damaged.
std::variant<std::vector<ResourceItem>, std::string> readPeResources(const std::vector<uint8_t>& image);

// Replaces the item with the same type, name and language, or adds it.
void setResource(std::vector<ResourceItem>& items, ResourceItem item);

// The tree holding `items`, laid out for a section at `virtualAddress`.
std::vector<uint8_t> buildResourceTree(const std::vector<ResourceItem>& items, uint32_t virtualAddress);

// A copy of `image` whose resources are `items`: the tree goes into a new section ".rsrc2"
// after the last one (the old tree stays unused), the data directory points at it, and
// the PE checksum is computed again. Needs the free section-header slot an engine image
// has. Returns the image or a sentence saying why it cannot.
std::variant<std::vector<uint8_t>, std::string> withPeResources(const std::vector<uint8_t>& image,
                                                                const std::vector<ResourceItem>& items);

}  // namespace tessaron
