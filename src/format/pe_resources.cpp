/*
 * Reads, edits and rebuilds the resource tree of a 32-bit PE image. readPeResources walks the tree
 * three levels deep (type, name, language) into a flat list of items, each carrying its own copy
 * of the data bytes. setResource replaces or adds an item by its three keys. buildResourceTree
 * groups and sorts the items and lays out directories, name strings, data entries and bytes for a
 * section at a given virtual address. withPeResources appends that tree as a new ".rsrc2" section,
 * points the resource data directory at it, and recomputes the PE checksum.
 */
#include "format/pe_resources.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "format/byte_source.h"
#include "format/pe_append.h"
#include "format/pe_sections.h"
#include "format/stream_codec.h"

namespace tessaron {
namespace {

constexpr uint32_t kOptionalHeaderStart = 24;
// The resource entry is the third 8-byte data directory, after the 96 fixed bytes of the PE32
// optional header.
constexpr uint32_t kResourceEntryOffset = kOptionalHeaderStart + 96 + 2 * 8;
// In a directory entry, the high bit marks a name-string offset or a subdirectory offset.
constexpr uint32_t kHighBit = 0x80000000u;
constexpr uint32_t kDirectorySize = 16;
constexpr uint32_t kEntrySize = 8;
constexpr uint32_t kDataEntrySize = 16;
constexpr char kResourceSectionName[] = ".rsrc2";
// A tree with more data entries than this is treated as damaged.
constexpr size_t kMaxResources = 100000;

// Holds a reference, so a view is only usable while the image it was made from lives.
struct ImageView {
  const std::vector<uint8_t>& image;
  uint32_t peOffset = 0;
  uint32_t firstHeader = 0;
  uint32_t sectionCount = 0;

  // Written as a subtraction so offset + length cannot overflow.
  bool has(uint64_t offset, uint64_t length) const {
    return offset <= image.size() && length <= image.size() - offset;
  }
  // The file offset of `length` bytes at `rva`, when one section's raw data holds them all.
  bool fileOffset(uint32_t rva, uint32_t length, uint64_t& offset) const {
    // With VirtualAddress 0x3000, raw offset 0x1400 and raw size 0x800, rva 0x3100 with length
    // 0x10 maps to file offset 0x1500.
    for (uint32_t i = 0; i < sectionCount; ++i) {
      const uint8_t* h = &image[firstHeader + i * kSectionHeaderSize];
      uint32_t va = readU32Le(h + 12), rawSize = readU32Le(h + 16), raw = readU32Le(h + 20);
      // Only the raw size counts, so bytes in a section's zero-filled virtual tail are not found.
      if (rva < va || uint64_t(rva) + length > uint64_t(va) + rawSize) continue;
      offset = uint64_t(raw) + (rva - va);
      // The first section whose range holds the span decides; later sections are not tried.
      return has(offset, length);
    }
    return false;
  }
};

// Offsets are relative to the start of the resource tree and are checked against its size before
// every read.
class TreeReader {
 public:
  TreeReader(const ImageView& view, uint64_t start, uint32_t size) : view_(view), start_(start), size_(size) {}

  bool readDirectory(uint32_t offset, int level, ResourceItem& path, std::vector<ResourceItem>& out) {
    // Depth is capped at three levels, so a directory that points back at itself cannot recurse
    // without end.
    if (level > 2 || !inside(offset, kDirectorySize)) return false;
    const uint8_t* d = at(offset);
    // Named and id entries are stored together, named ones first.
    uint32_t count = uint32_t(readU16Le(d + 12)) + readU16Le(d + 14);
    if (!inside(offset + kDirectorySize, uint64_t(count) * kEntrySize)) return false;
    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t* e = at(offset + kDirectorySize + i * kEntrySize);
      ResourceName name;
      uint32_t nameField = readU32Le(e), target = readU32Le(e + 4);
      if (nameField & kHighBit) {
        if (!readName(nameField & ~kHighBit, name.text)) return false;
      } else {
        name.id = nameField;
      }
      // `path` is shared across the walk and overwritten level by level; readData takes a copy, so
      // each item keeps the keys that held when it was reached.
      if (level == 0) path.type = name;
      if (level == 1) path.name = name;
      if (level == 2) path.language = name.id;
      if (target & kHighBit) {
        // A subdirectory under a language entry, or a data entry above the language level, fails
        // the read.
        if (level == 2 || !readDirectory(target & ~kHighBit, level + 1, path, out)) return false;
      } else {
        if (level != 2 || !readData(target, path, out)) return false;
      }
    }
    return true;
  }

 private:
  bool inside(uint64_t offset, uint64_t length) const { return offset <= size_ && length <= size_ - offset; }
  const uint8_t* at(uint64_t offset) const { return &view_.image[start_ + offset]; }

  bool readName(uint32_t offset, std::u16string& text) {
    if (!inside(offset, 2)) return false;
    uint32_t length = readU16Le(at(offset));
    // Empty names are rejected, as is a string running past the tree.
    if (length == 0 || !inside(offset + 2, uint64_t(length) * 2)) return false;
    for (uint32_t i = 0; i < length; ++i) text.push_back(char16_t(readU16Le(at(offset + 2 + i * 2))));
    return true;
  }

  bool readData(uint32_t offset, ResourceItem path, std::vector<ResourceItem>& out) {
    // Reaching kMaxResources fails the whole read rather than cutting the list short.
    if (!inside(offset, kDataEntrySize) || out.size() >= kMaxResources) return false;
    const uint8_t* d = at(offset);
    uint32_t rva = readU32Le(d), size = readU32Le(d + 4);
    uint64_t file = 0;
    // The data's RVA is mapped through the section table, not the tree, and must lie in one
    // section's raw data.
    if (!view_.fileOffset(rva, size, file)) return false;
    // The code page sits at +8; the reserved field at +12 is ignored.
    path.codePage = readU32Le(d + 8);
    path.data.assign(view_.image.begin() + file, view_.image.begin() + file + size);
    out.push_back(std::move(path));
    return true;
  }

  const ImageView& view_;
  uint64_t start_;
  uint32_t size_;
};

std::variant<ImageView, std::string> viewOf(const std::vector<uint8_t>& image) {
  ImageView view{image};
  if (!view.has(0, 64) || image[0] != 'M' || image[1] != 'Z') return std::string("not a Windows program");
  view.peOffset = readU16Le(&image[60]);
  // Bytes up to the end of the resource data directory must be present.
  if (!view.has(view.peOffset, kResourceEntryOffset + 8) || std::memcmp(&image[view.peOffset], "PE\0\0", 4) != 0 ||
      readU16Le(&image[view.peOffset + kOptionalHeaderStart]) != 0x10B) {
    return std::string("not a 32-bit PE image");
  }
  view.sectionCount = readU16Le(&image[view.peOffset + kPeSectionCountOffset]);
  view.firstHeader = view.peOffset + kOptionalHeaderStart + readU16Le(&image[view.peOffset + kPeOptionalHeaderSizeOffset]);
  if (!view.has(view.firstHeader, uint64_t(view.sectionCount) * kSectionHeaderSize)) {
    return std::string("the section table is truncated");
  }
  return view;
}

// The loader searches each directory by halves: named entries first, sorted by their
// text, then ids in ascending order.
bool lessName(const ResourceName& a, const ResourceName& b) {
  // Named entries sort before ids; names compare by UTF-16 code unit, and ids by value.
  if (a.text.empty() != b.text.empty()) return !a.text.empty();
  if (!a.text.empty()) return a.text < b.text;
  return a.id < b.id;
}

// The tree as nested ordered groups: type -> name -> language -> item index.
struct NameGroup {
  ResourceName name;
  // Each pair is a language id and the item's index in the input list.
  std::vector<std::pair<uint32_t, size_t>> languages;
};
struct TypeGroup {
  ResourceName type;
  std::vector<NameGroup> names;
};

// A linear search by the field that `member` points to; a missing group is appended, so groups
// start in first-seen order.
template <typename T, typename Key>
T& groupFor(std::vector<T>& groups, const ResourceName& key, Key member) {
  for (T& g : groups) {
    if (g.*member == key) return g;
  }
  groups.push_back(T{key, {}});
  return groups.back();
}

void put(std::vector<uint8_t>& out, size_t at, uint32_t value) { writeU32Le(&out[at], value); }

}  // namespace

std::variant<std::vector<ResourceItem>, std::string> readPeResources(const std::vector<uint8_t>& image) {
  auto viewed = viewOf(image);
  if (auto* problem = std::get_if<std::string>(&viewed)) return *problem;
  const ImageView& view = std::get<ImageView>(viewed);
  const uint8_t* entry = &image[view.peOffset + kResourceEntryOffset];
  uint32_t rva = readU32Le(entry), size = readU32Le(entry + 4);
  std::vector<ResourceItem> items;
  // A missing resource directory yields an empty list, not an error.
  if (rva == 0 || size == 0) return items;
  uint64_t start = 0;
  // The whole tree must lie in one section's raw data.
  if (!view.fileOffset(rva, size, start)) return std::string("the resources lie outside the sections");
  TreeReader reader(view, start, size);
  ResourceItem path;
  // Any damage fails the whole read; no partial list is returned.
  if (!reader.readDirectory(0, 0, path, items)) return std::string("the resource tree is damaged");
  return items;
}

// Only the first item with the same type, name and language is replaced, in place, so its position
// in the list is kept.
void setResource(std::vector<ResourceItem>& items, ResourceItem item) {
  for (ResourceItem& existing : items) {
    if (existing.type == item.type && existing.name == item.name && existing.language == item.language) {
      existing = std::move(item);
      return;
    }
  }
  items.push_back(std::move(item));
}

std::vector<uint8_t> buildResourceTree(const std::vector<ResourceItem>& items, uint32_t virtualAddress) {
  std::vector<TypeGroup> types;
  for (size_t i = 0; i < items.size(); ++i) {
    TypeGroup& type = groupFor(types, items[i].type, &TypeGroup::type);
    NameGroup& name = groupFor(type.names, items[i].name, &NameGroup::name);
    name.languages.emplace_back(items[i].language, i);
  }
  std::stable_sort(types.begin(), types.end(), [](auto& a, auto& b) { return lessName(a.type, b.type); });
  for (TypeGroup& type : types) {
    std::stable_sort(type.names.begin(), type.names.end(), [](auto& a, auto& b) { return lessName(a.name, b.name); });
    // Languages sort by id, and equal ids by item index, so duplicates keep their input order.
    for (NameGroup& name : type.names) std::stable_sort(name.languages.begin(), name.languages.end());
  }

  // Sizes first: directories, then names, then data entries, then the bytes.
  uint32_t directories = kDirectorySize + uint32_t(types.size()) * kEntrySize;
  // Two types (one with three single-language names, one with a name of two languages) need 32 +
  // 40 + 72 + 24 + 32 = 200 directory bytes.
  for (const TypeGroup& type : types) {
    directories += kDirectorySize + uint32_t(type.names.size()) * kEntrySize;
    for (const NameGroup& name : type.names) directories += kDirectorySize + uint32_t(name.languages.size()) * kEntrySize;
  }
  // Directories come first and zero-filled; name strings are appended after them as they are first
  // used.
  std::vector<uint8_t> out(directories);
  std::map<std::u16string, uint32_t> nameOffsets;
  // Each distinct string is stored once, as a 16-bit length and UTF-16 units with no terminator,
  // and its offset is reused with the high bit set.
  auto nameField = [&](const ResourceName& name) -> uint32_t {
    if (name.text.empty()) return name.id;
    auto found = nameOffsets.find(name.text);
    if (found != nameOffsets.end()) return found->second | kHighBit;
    uint32_t offset = uint32_t(out.size());
    out.resize(out.size() + 2 + name.text.size() * 2);
    writeU16Le(&out[offset], uint16_t(name.text.size()));
    for (size_t i = 0; i < name.text.size(); ++i) writeU16Le(&out[offset + 2 + i * 2], name.text[i]);
    nameOffsets.emplace(name.text, offset);
    return offset | kHighBit;
  };
  auto writeDirectory = [&](uint32_t at, const std::vector<ResourceName>& names) {
    // The counts at 12 and 14 hold only because the entries are already sorted named-first; only
    // name fields are written here, offsets are set by the caller.
    uint16_t named = uint16_t(std::count_if(names.begin(), names.end(), [](auto& n) { return !n.text.empty(); }));
    writeU16Le(&out[at + 12], named);
    writeU16Le(&out[at + 14], uint16_t(names.size() - named));
    for (size_t i = 0; i < names.size(); ++i) put(out, at + kDirectorySize + i * kEntrySize, nameField(names[i]));
  };

  // Directory offsets in a fixed walk: root, each type, each name.
  std::vector<std::pair<uint32_t, size_t>> dataEntryFields;  // where an entry's offset goes, item
  // Directories are placed in the same walk as the size sum above: each type's directory, then its
  // names' directories, then the next type.
  uint32_t next = kDirectorySize + uint32_t(types.size()) * kEntrySize;
  std::vector<ResourceName> typeNames;
  for (const TypeGroup& type : types) typeNames.push_back(type.type);
  writeDirectory(0, typeNames);
  for (size_t t = 0; t < types.size(); ++t) {
    uint32_t typeDirectory = next;
    put(out, kDirectorySize + t * kEntrySize + 4, typeDirectory | kHighBit);
    next += kDirectorySize + uint32_t(types[t].names.size()) * kEntrySize;
    std::vector<ResourceName> names;
    for (const NameGroup& name : types[t].names) names.push_back(name.name);
    writeDirectory(typeDirectory, names);
    for (size_t n = 0; n < types[t].names.size(); ++n) {
      const NameGroup& name = types[t].names[n];
      uint32_t nameDirectory = next;
      put(out, typeDirectory + kDirectorySize + n * kEntrySize + 4, nameDirectory | kHighBit);
      next += kDirectorySize + uint32_t(name.languages.size()) * kEntrySize;
      // Language entries are always counted as ids, so the named count stays zero.
      writeU16Le(&out[nameDirectory + 14], uint16_t(name.languages.size()));
      for (size_t l = 0; l < name.languages.size(); ++l) {
        uint32_t entry = nameDirectory + kDirectorySize + uint32_t(l) * kEntrySize;
        put(out, entry, name.languages[l].first);
        // The data entry's offset is not known yet, so the field's position is kept for later.
        dataEntryFields.emplace_back(entry + 4, name.languages[l].second);
      }
    }
  }
  // Data entries start on a 4-byte boundary after the name strings.
  out.resize(alignUp(out.size(), 4));
  uint32_t dataEntries = uint32_t(out.size());
  out.resize(out.size() + dataEntryFields.size() * kDataEntrySize);
  for (size_t i = 0; i < dataEntryFields.size(); ++i) {
    uint32_t entry = dataEntries + uint32_t(i) * kDataEntrySize;
    const ResourceItem& item = items[dataEntryFields[i].second];
    // A leaf's offset has no high bit, which marks it as a data entry.
    put(out, dataEntryFields[i].first, entry);
    // Each item's bytes start on an 8-byte boundary.
    out.resize(alignUp(out.size(), 8));
    uint32_t bytes = uint32_t(out.size());
    out.insert(out.end(), item.data.begin(), item.data.end());
    // The data RVA is virtualAddress plus the offset in the tree, so the tree must be loaded at
    // exactly that address.
    put(out, entry, virtualAddress + bytes);
    put(out, entry + 4, uint32_t(item.data.size()));
    put(out, entry + 8, item.codePage);
  }
  return out;
}

// planSetupSection's checks apply, so an image that already holds a .setup section is refused.
std::variant<std::vector<uint8_t>, std::string> withPeResources(const std::vector<uint8_t>& image,
                                                                const std::vector<ResourceItem>& items) {
  auto planned = planSetupSection(image);
  if (auto* problem = std::get_if<std::string>(&planned)) return *problem;
  const SectionPlan& plan = std::get<SectionPlan>(planned);
  std::vector<uint8_t> tree = buildResourceTree(items, plan.virtualAddress);
  // A tree of 0x1234 bytes with alignment 0x1000 takes 0x2000 raw bytes.
  uint32_t rawSize = uint32_t(alignUp(tree.size(), plan.alignment));
  std::vector<uint8_t> out(image);
  // Zero padding up to rawDataOffset places the tree at the file offset the plan gave.
  out.resize(plan.rawDataOffset, 0);
  addSectionHeader(out, plan, rawSize, kResourceSectionName);
  const uint32_t treeSize = uint32_t(tree.size());
  tree.resize(rawSize, 0);
  out.insert(out.end(), tree.begin(), tree.end());
  // The data directory gets the unpadded tree size; the old resource bytes stay in the file but
  // are no longer referenced.
  uint8_t* entry = &out[plan.peOffset + kResourceEntryOffset];
  writeU32Le(entry, plan.virtualAddress);
  writeU32Le(entry + 4, treeSize);
  uint32_t checksum = 0;
  MemoryByteSource source(out);
  // The checksum is taken after every other edit; if peChecksum returns false, the field keeps its
  // old value.
  if (peChecksum(source, plan.peOffset, checksum)) writeU32Le(&out[plan.peOffset + kPeChecksumOffset], checksum);
  return out;
}

}  // namespace tessaron
