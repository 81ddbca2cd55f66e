/*
 * Builds the fixtures the builder tests share. engineImage lays out a 32-bit PE image by hand:
 * headers, four 0x200-byte sections and, when a version is asked for, a resource tree in .rsrc
 * that points at a version resource. versionResource makes that resource by nesting versionBlock
 * nodes, each of which fills in its length header after its key, value and children are appended.
 * ScratchFolder gives each test a uniquely named folder under the temporary directory and removes
 * it when destroyed. readBytes and helloExample read files and locate the example project.
 */
#include "builder_test_support.h"

#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>

namespace tessaron::builder::testing {
namespace fs = std::filesystem;

namespace {

// Little-endian; only the low 16 bits of `value` are stored, and `at + 1` must already be inside
// `bytes`.
void put16(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  bytes[at] = value & 0xFF;
  bytes[at + 1] = value >> 8 & 0xFF;
}

void put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = value >> (8 * i) & 0xFF;
}

// Pads with zero bytes up to the next multiple of 4, so a later insert starts on a 32-bit
// boundary.
void align4(std::vector<uint8_t>& bytes) {
  while (bytes.size() % 4) bytes.push_back(0);
}

// One node of a version resource: header, key, value, children, each 32-bit aligned.
std::vector<uint8_t> versionBlock(const std::u16string& key, const std::vector<uint8_t>& value,
                                  uint16_t valueLength, uint16_t type,
                                  const std::vector<std::vector<uint8_t>>& children) {
  // The six header bytes (total length, value length, type) are reserved now and filled at the
  // end, once the size is known. For example, key u"A" adds 4 bytes (the character and its
  // terminator), giving 10, which align4 pads to 12.
  std::vector<uint8_t> block(6, 0);
  for (char16_t c : key + u'\0') {
    block.push_back(c & 0xFF);
    block.push_back(c >> 8);
  }
  align4(block);
  block.insert(block.end(), value.begin(), value.end());
  for (const auto& child : children) {
    align4(block);
    block.insert(block.end(), child.begin(), child.end());
  }
  // The length covers the header, key, value and every child with the padding between them, but no
  // padding after the last child.
  put16(block, 0, static_cast<uint32_t>(block.size()));
  put16(block, 2, valueLength);
  put16(block, 4, type);
  return block;
}

std::vector<uint8_t> versionResource(const std::u16string& fileVersion, const uint16_t fixed[4],
                                     bool fixedOnly) {
  // The 52-byte fixed part has a signature at 0, a structure version at 4, and the file version at
  // 8 and 12 as high/low 16-bit pairs. For example, {2, 5, 0, 17} gives 0x00020005 and 0x00000011.
  // Left at zero when `fixed` is null.
  std::vector<uint8_t> fixedInfo(52, 0);
  put32(fixedInfo, 0, 0xFEEF04BD);
  put32(fixedInfo, 4, 0x10000);
  if (fixed) {
    put32(fixedInfo, 8, uint32_t(fixed[0]) << 16 | fixed[1]);
    put32(fixedInfo, 12, uint32_t(fixed[2]) << 16 | fixed[3]);
  }
  std::vector<std::vector<uint8_t>> children;
  if (!fixedOnly) {
    std::vector<uint8_t> text;
    for (char16_t c : fileVersion + u'\0') {
      text.push_back(c & 0xFF);
      text.push_back(c >> 8);
    }
    // Value length 2 counts UTF-16 characters ('X' and its terminator), not bytes; type 1 marks
    // text.
    auto product = versionBlock(u"ProductName", {'X', 0, 0, 0}, 2, 1, {});
    // Here too the value length is in characters including the terminator: u"3.1" gives 4.
    auto version = versionBlock(u"FileVersion", text, static_cast<uint16_t>(fileVersion.size() + 1), 1, {});
    auto table = versionBlock(u"040904B0", {}, 0, 1, {product, version});
    children.push_back(versionBlock(u"StringFileInfo", {}, 0, 1, {table}));
  }
  // The root carries the binary fixed part (type 0, 52 bytes) and, unless `fixedOnly`, the string
  // table as its only child.
  return versionBlock(u"VS_VERSION_INFO", fixedInfo, 52, 0, children);
}

}  // namespace

std::vector<uint8_t> engineImage(const std::u16string& fileVersion, const uint16_t fixedVersion[4],
                                 bool fixedOnly) {
  // Headers fill the first 0x400 bytes of the file. Sections are 0x200 bytes on disk and 0x1000
  // apart in memory.
  constexpr uint32_t kPeOffset = 0x80, kOptionalSize = 0xE0, kFileAlign = 0x200, kSectionAlign = 0x1000;
  const char* names[] = {".text", ".rdata", ".data", ".rsrc"};
  // 0x400 header bytes plus four file-aligned sections gives 0xC00 bytes, all zero until written.
  std::vector<uint8_t> image(0x400 + 4 * kFileAlign, 0);
  image[0] = 'M';
  image[1] = 'Z';
  put32(image, 60, kPeOffset);
  std::memcpy(&image[kPeOffset], "PE\0\0", 4);
  // Machine 0x14C (i386), four sections, the optional header size, and characteristics 0x0102.
  put16(image, kPeOffset + 4, 0x14C);
  put16(image, kPeOffset + 6, 4);
  put16(image, kPeOffset + 20, kOptionalSize);
  put16(image, kPeOffset + 22, 0x0102);
  size_t optional = kPeOffset + 24;
  // 0x10B is the PE32 optional-header magic. The offsets below follow that layout.
  put16(image, optional, 0x10B);
  put32(image, optional + 16, 0x1000);        // entry point
  put32(image, optional + 28, 0x400000);      // image base
  put32(image, optional + 32, kSectionAlign);
  put32(image, optional + 36, kFileAlign);
  put16(image, optional + 40, 4);             // operating system version
  put16(image, optional + 48, 4);             // subsystem version
  put32(image, optional + 56, 0x5000);        // size of image
  put32(image, optional + 60, 0x400);         // size of headers
  put16(image, optional + 68, 2);             // GUI subsystem
  // Sixteen data directories, which start at optional + 96, 8 bytes each.
  put32(image, optional + 92, 16);
  // Section i sits at raw offset 0x400 + 0x200*i and virtual address 0x1000*(i+1). .text is
  // flagged as code, executable and readable; the others as initialized, readable data.
  for (uint32_t i = 0; i < 4; ++i) {
    size_t header = optional + kOptionalSize + 40 * i;
    std::memcpy(&image[header], names[i], std::strlen(names[i]));
    put32(image, header + 8, kFileAlign);
    put32(image, header + 12, kSectionAlign * (i + 1));
    put32(image, header + 16, kFileAlign);
    put32(image, header + 20, 0x400 + kFileAlign * i);
    put32(image, header + 36, i == 0 ? 0x60000020 : 0x40000040);
  }
  // The entry point RVA 0x1000 maps to raw offset 0x400, so the entry code is a single return.
  image[0x400] = 0xC3;  // ret

  // A resource tree is written only when a string version or a fixed version is given; a default
  // engineImage() has none.
  if (!fileVersion.empty() || fixedVersion) {
    // .rsrc is the fourth section: RVA 0x1000*4 = 0x4000, raw offset 0x400 + 3*0x200 = 0xA00.
    constexpr uint32_t kRsrcRva = 0x4000, kRsrcRaw = 0x400 + 3 * kFileAlign;
    // 0x58 bytes hold three directories of 0x18 bytes (a 16-byte header plus one 8-byte entry) at
    // 0, 0x18 and 0x30, then a 16-byte data entry at 0x48. Entries with the high bit set point to
    // the next directory; the last points to the data entry.
    std::vector<uint8_t> tree(0x58, 0);
    put16(tree, 14, 1);                          // root: one id entry
    put32(tree, 16, 16);                         //   RT_VERSION
    put32(tree, 20, 0x80000000 | 0x18);
    put16(tree, 0x18 + 14, 1);                   // name level
    put32(tree, 0x18 + 16, 1);
    put32(tree, 0x18 + 20, 0x80000000 | 0x30);
    put16(tree, 0x30 + 14, 1);                   // language level
    put32(tree, 0x30 + 16, 0x409);
    put32(tree, 0x30 + 20, 0x48);                //   data entry
    std::vector<uint8_t> version = versionResource(fileVersion, fixedVersion, fixedOnly);
    // The data's RVA is 0x4000 + 0x58, directly after the tree. Its size is the whole version
    // resource.
    put32(tree, 0x48, kRsrcRva + 0x58);
    put32(tree, 0x4C, static_cast<uint32_t>(version.size()));
    tree.insert(tree.end(), version.begin(), version.end());
    // Clipped to the section's 0x200 raw bytes. The data entry still states the full resource
    // size, and the directory below states the clipped size.
    if (tree.size() > kFileAlign) tree.resize(kFileAlign);
    std::memcpy(&image[kRsrcRaw], tree.data(), tree.size());
    // Data directory index 2 (resources) is given the .rsrc RVA and the tree's size.
    put32(image, optional + 96 + 8 * 2, kRsrcRva);
    put32(image, optional + 96 + 8 * 2 + 4, static_cast<uint32_t>(tree.size()));
  }
  return image;
}

ScratchFolder::ScratchFolder() {
  // The shared counter keeps names distinct within one process; the random number keeps them
  // distinct across processes.
  static std::atomic<int> counter{0};
  std::random_device random;
  path_ = fs::temp_directory_path() /
          ("tessaron-builder-test-" + std::to_string(random()) + "-" + std::to_string(counter++));
  fs::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
  std::error_code error;
  // The error_code overload reports failure in `error` instead of throwing, so a folder that
  // cannot be removed does not make the destructor throw.
  fs::remove_all(path_, error);
}

fs::path ScratchFolder::write(const std::string& relative, const std::string& content) const {
  return write(relative, std::vector<uint8_t>(content.begin(), content.end()));
}

fs::path ScratchFolder::write(const std::string& relative, const std::vector<uint8_t>& content) const {
  fs::path file = path_ / relative;
  // Missing parent folders are created first, so a relative path like "docs/sub/m.txt" works.
  // Whether the write succeeded is not checked.
  fs::create_directories(file.parent_path());
  std::ofstream stream(file, std::ios::binary | std::ios::trunc);
  stream.write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
  return file;
}

std::vector<uint8_t> readBytes(const fs::path& path) {
  std::ifstream stream(path, std::ios::binary);
  // A file that cannot be opened yields an empty vector.
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
}

// TESSARON_SOURCE_DIR is a macro fixed at compile time, so the path does not depend on the working
// directory.
fs::path helloExample() { return fs::path(TESSARON_SOURCE_DIR) / "examples" / "hello"; }

}  // namespace tessaron::builder::testing
