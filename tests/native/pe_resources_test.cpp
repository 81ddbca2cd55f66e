// Resources written into a new section, and the uninstaller image the builder prepares
// with them for a signed installer.
#include <gtest/gtest.h>

#include <algorithm>
#include <variant>

#include "builder_test_support.h"
#include "engine/icon_resources.h"
#include "format/checksum.h"
#include "format/engine_image.h"
#include "format/pe_append.h"
#include "format/pe_resources.h"
#include "format/stream_codec.h"
#include "uninstaller_image.h"

namespace tessaron {
namespace {

using builder::testing::engineImage;

// Offset of the PE header in the engine image the fixture builds; the header fields checked below
// are read at fixed distances from it.
constexpr uint32_t kPeOffset = 0x80;  // the fixture engine's
// Resource type id of the fixture's version resource, which is the one resource the engine starts
// with.
constexpr uint32_t kVersionType = 16;

std::vector<ResourceItem> resourcesOf(const std::vector<uint8_t>& image) {
  // The reader returns either the resource list or a text saying why the tree could not be read.
  auto read = readPeResources(image);
  // Google Test builds the message after << only when the expectation fails, so
  // std::get<std::string> runs only when read holds the error text.
  EXPECT_TRUE(std::holds_alternative<std::vector<ResourceItem>>(read)) << std::get<std::string>(read);
  // A failed read gives an empty list, so the calling test fails on its own comparison instead of
  // throwing from std::get.
  return std::holds_alternative<std::vector<ResourceItem>>(read) ? std::get<std::vector<ResourceItem>>(read)
                                                                 : std::vector<ResourceItem>{};
}

std::string describe(const ResourceName& name) {
  // A name with text is shown as that text, with each 16-bit unit narrowed to a char, which is
  // enough for the ASCII names used here; a name without text is shown as its numeric id.
  return name.text.empty() ? std::to_string(name.id) : std::string(name.text.begin(), name.text.end());
}

// "type/name/language: bytes" lines, sorted, so two lists compare whatever their order.
std::vector<std::string> lines(const std::vector<ResourceItem>& items) {
  std::vector<std::string> out;
  for (const ResourceItem& item : items) {
    // The code page is part of each line as well, so two items that differ only in code page do
    // not compare equal.
    out.push_back(describe(item.type) + "/" + describe(item.name) + "/" + std::to_string(item.language) + "/" +
                  std::to_string(item.codePage) + ": " + std::string(item.data.begin(), item.data.end()));
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<uint8_t> bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

TEST(PeResources, ATreeWithNamesIdsAndLanguagesReadsBackFromItsNewSection) {
  std::vector<uint8_t> engine = engineImage(u"39.0.1");
  std::vector<ResourceItem> items = resourcesOf(engine);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].type.id, kVersionType);

  setResource(items, {{3, {}}, {2, {}}, 1033, 0, bytes("second image")});
  setResource(items, {{3, {}}, {1, {}}, 1033, 0, bytes("first image")});
  setResource(items, {{5, {}}, {0, u"LICENSEDLG"}, 0, 1252, bytes("dialog")});
  setResource(items, {{0, u"CUSTOM"}, {0, u"B"}, 7, 0, bytes("b")});
  setResource(items, {{0, u"CUSTOM"}, {0, u"A"}, 7, 0, bytes("a")});
  setResource(items, {{0, u"CUSTOM"}, {0, u"A"}, 9, 0, bytes("a in 9")});
  setResource(items, {{0, u"CUSTOM"}, {0, u"A"}, 7, 0, bytes("a again")});  // replaces, adds nothing
  // This replaces "first image" with no bytes at all, so the rebuilt tree must also carry a
  // zero-length data entry.
  setResource(items, {{3, {}}, {1, {}}, 1033, 0, {}});                       // an empty resource
  // The engine's one version resource plus six distinct type/name/language keys make 7; the "a
  // again" item and the empty item replace earlier entries instead of adding new ones.
  ASSERT_EQ(items.size(), 7u);

  auto rebuilt = withPeResources(engine, items);
  ASSERT_TRUE(std::holds_alternative<std::vector<uint8_t>>(rebuilt)) << std::get<std::string>(rebuilt);
  const std::vector<uint8_t>& image = std::get<std::vector<uint8_t>>(rebuilt);
  // The rebuilt image must read back exactly the items that were written; comparing sorted lines
  // keeps the order of the tree out of the check.
  EXPECT_EQ(lines(resourcesOf(image)), lines(items));

  // The section went into the free slot after the others; the old one is left as it was.
  MemoryByteSource source(image);
  std::optional<PeSectionLocation> section = findPeSection(source, ".rsrc2");
  ASSERT_TRUE(section);
  // The header field that the damaged-tree test moves outside the sections must now hold the new
  // section's virtual address.
  EXPECT_EQ(readU32Le(&image[kPeOffset + 24 + 96 + 16]), section->virtualAddress);
  // The header now counts five sections, the new one included.
  EXPECT_EQ(readU16Le(&image[kPeOffset + 6]), 5);
  // The field at 0x50 past the PE offset must end where the new section's virtual range ends, at
  // its virtual address plus its raw size.
  EXPECT_EQ(readU32Le(&image[kPeOffset + 0x50]), section->virtualAddress + section->rawDataSize);
  // Everything from 0x400 to the engine's end must be unchanged byte for byte, the old resource
  // data included, because the new section only follows it.
  EXPECT_TRUE(std::equal(engine.begin() + 0x400, engine.end(), image.begin() + 0x400));
  uint32_t checksum = 0;
  // The checksum is recomputed over the finished image and must equal the stored one, so the
  // builder has to update it after adding the section.
  ASSERT_TRUE(peChecksum(source, kPeOffset, checksum));
  EXPECT_EQ(readU32Le(&image[kPeOffset + kPeChecksumOffset]), checksum);

  // The same resources give the same bytes, whatever order they were set in.
  std::vector<ResourceItem> reversed(items.rbegin(), items.rend());
  // Both calls get the same address 0x6000, so any difference could only come from input order;
  // the builder must make the tree independent of that order.
  EXPECT_TRUE(buildResourceTree(items, 0x6000) == buildResourceTree(reversed, 0x6000));
}

TEST(PeResources, DamagedTreesAreReportedNotFollowed) {
  std::vector<uint8_t> engine = engineImage(u"39.0.1");
  constexpr uint32_t kTree = 0x400 + 3 * 0x200;  // the fixture's .rsrc raw data
  struct Case {
    const char* what;
    uint32_t offset;
    uint32_t value;
    const char* reason;
  };
  // Each case overwrites one 32-bit value. The first is the header's resource entry. The next two
  // use the first directory entry's offset, 20 bytes into the tree, where the high bit marks a
  // subdirectory, so 0x80000000 points back at the root itself. The last two are a data entry
  // field and the entry count at 14.
  const Case cases[] = {
      {"tree outside the sections", kPeOffset + 24 + 96 + 16, 0x9000, "the resources lie outside the sections"},
      {"a directory that names itself", kTree + 20, 0x80000000u, "the resource tree is damaged"},
      {"a directory past the tree's end", kTree + 20, 0x80000000u | 0x7000, "the resource tree is damaged"},
      {"data outside the sections", kTree + 0x48, 0x12345678, "the resource tree is damaged"},
      {"too many entries", kTree + 14, 0xFFFF, "the resource tree is damaged"},
  };
  for (const Case& c : cases) {
    // Every case starts from an untouched copy, so only one field is damaged at a time.
    std::vector<uint8_t> image = engine;
    writeU32Le(&image[c.offset], c.value);
    auto read = readPeResources(image);
    // The ASSERT stops at a case that wrongly reads back a list, before std::get<std::string>
    // would throw on it.
    ASSERT_TRUE(std::holds_alternative<std::string>(read)) << c.what;
    EXPECT_EQ(std::get<std::string>(read), c.reason) << c.what;
  }
  // engineImage() without a version has no resource tree, and that reads as an empty list rather
  // than as an error.
  EXPECT_TRUE(std::get<std::vector<ResourceItem>>(readPeResources(engineImage())).empty());  // no tree at all
  // Bytes that begin with "MZ" but hold no PE header are rejected as a whole.
  EXPECT_EQ(std::get<std::string>(readPeResources(bytes("MZ not a program"))), "not a Windows program");
}

// Builds an icon file in memory: a six-byte header with type 1 and the image count, then one
// 16-byte directory entry per image, then the image bytes in the same order.
std::vector<uint8_t> iconFile(std::initializer_list<std::string> images) {
  std::vector<uint8_t> file = {0, 0, 1, 0, uint8_t(images.size()), 0};
  // The first image's bytes start after the header and all the entries; with two images that is 6
  // + 32 = 38, and the 11-byte "small image" puts the second image at 49.
  uint32_t offset = 6 + 16 * uint32_t(images.size());
  for (const std::string& image : images) {
    std::vector<uint8_t> entry(16, 0);
    // Width and height come from the file's current length, 22 for the first entry and 38 for the
    // second, so each entry has a size of its own.
    entry[0] = entry[1] = uint8_t(16 + file.size());
    entry[4] = 1;
    entry[6] = 32;
    // The data size and offset, little-endian at bytes 8 and 12, let a reader find each image in
    // the trailing bytes.
    writeU32Le(&entry[8], uint32_t(image.size()));
    writeU32Le(&entry[12], offset);
    offset += uint32_t(image.size());
    file.insert(file.end(), entry.begin(), entry.end());
  }
  for (const std::string& image : images) file.insert(file.end(), image.begin(), image.end());
  return file;
}

TEST(UninstallerImage, TheIconReplacesIconOneAndTheGroupAndKeepsTheRest) {
  std::vector<uint8_t> engine = engineImage(u"39.0.1");
  std::vector<uint8_t> icon = iconFile({"small image", "large image"});
  builder::Result<std::vector<uint8_t>> prepared = builder::prepareUninstallerImage(engine, icon);
  ASSERT_TRUE(prepared) << prepared.reason();
  std::vector<ResourceItem> expected = resourcesOf(engine);
  // The expected group is built from the same parsed file, so the test checks where the group is
  // placed, not its byte layout.
  std::vector<uint8_t> group = iconGroupResource(*parseIconFile(icon), 2);
  expected.push_back({{3, {}}, {1, {}}, 1033, 0, bytes("small image")});
  expected.push_back({{3, {}}, {2, {}}, 1033, 0, bytes("large image")});
  // The icons go in as type 3, names 1 and 2 in image order, and the group as type 14, name 1, all
  // in language 1033; the engine's own resources stay alongside them.
  expected.push_back({{14, {}}, {1, {}}, 1033, 0, group});
  EXPECT_EQ(lines(resourcesOf(*prepared)), lines(expected));

  // Without an icon the uninstaller is the engine as it is.
  builder::Result<std::vector<uint8_t>> plain = builder::prepareUninstallerImage(engine, {});
  ASSERT_TRUE(plain);
  // An empty icon leaves the image equal to the engine byte for byte.
  EXPECT_TRUE(*plain == engine);

  // Data that is not an icon file fails with a reason instead of producing an image.
  builder::Result<std::vector<uint8_t>> notIcon = builder::prepareUninstallerImage(engine, bytes("GIF89a"));
  ASSERT_FALSE(notIcon);
  EXPECT_EQ(notIcon.reason(), "the uninstaller icon is not an icon file");
}

TEST(EngineImageChecksum, SigningTheInstallerKeepsItValid) {
  std::vector<uint8_t> headers = engineImage(u"39.0.1");
  headers.resize(0x400);
  // The sum here is taken over the 0x400 header bytes alone.
  const uint32_t unsignedSum = engineImageChecksum(headers, kPeOffset);
  std::vector<uint8_t> signedHeaders = headers;
  writeU32Le(&signedHeaders[kPeOffset + kCertificateTableEntryOffset], 0x00A3F000);  // where the signature lies
  writeU32Le(&signedHeaders[kPeOffset + kCertificateTableEntryOffset + 4], 0x2A08);  // and its size
  writeU32Le(&signedHeaders[kPeOffset + kPeChecksumOffset], 0xDEADBEEF);              // before the covered bytes
  // The stored checksum and the 8-byte certificate table entry are excluded from the sum, so
  // signing afterwards, which fills them, leaves the checksum valid.
  EXPECT_EQ(engineImageChecksum(signedHeaders, kPeOffset), unsignedSum);
  // Any other byte still counts, the debug entry next to it included.
  for (uint32_t offset : {kPeOffset + kCertificateTableEntryOffset - 1, kPeOffset + kCertificateTableEntryOffset + 8,
                          uint32_t(kPeOffset + 24 + 96 + 16), uint32_t(headers.size() - 1)}) {
    std::vector<uint8_t> changed = headers;
    changed[offset] ^= 1;
    EXPECT_NE(engineImageChecksum(changed, kPeOffset), unsignedSum) << offset;
  }
}

}  // namespace
}  // namespace tessaron
