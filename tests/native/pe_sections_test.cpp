/*
 * Checks that findPeSection picks a section out of a hand-built header block by its exact name,
 * and that damaged headers throw CorruptInstaller with a code number. peHeaders writes only the
 * fields the lookup reads. corruptCodeOf turns each outcome into a number, 0 when nothing was
 * thrown.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "format/corrupt_codes.h"
#include "format/pe_sections.h"

namespace tessaron {
namespace {

// A minimal PE header block: "MZ", the PE offset at 60, a file header with the section
// count and the optional-header size, then the section headers.
std::vector<uint8_t> peHeaders(uint16_t peOffset, uint16_t sectionCount, std::vector<const char*> names) {
  const uint16_t optionalSize = 0xE0;
  // With four names at offset 0x80 this is 0x80 + 24 + 0xE0 + 160 = 536 bytes, and nothing lies
  // beyond the section headers.
  std::vector<uint8_t> file(peOffset + 24 + optionalSize + 40 * names.size(), 0);
  file[0] = 'M';
  file[1] = 'Z';
  file[60] = peOffset & 0xFF;
  file[61] = peOffset >> 8;
  std::memcpy(&file[peOffset], "PE\0\0", 4);
  // The count is written apart from the names, so a case can claim more headers than the file
  // holds.
  file[peOffset + 6] = sectionCount & 0xFF;
  file[peOffset + 7] = sectionCount >> 8;
  file[peOffset + 20] = optionalSize;
  for (size_t i = 0; i < names.size(); ++i) {
    uint8_t* header = &file[peOffset + 24 + optionalSize + 40 * i];
    std::memcpy(header, names[i], std::strlen(names[i]));
    header[12] = static_cast<uint8_t>(0x10 * (i + 1));  // virtual address
    header[16] = 0x22;                                  // raw size
    // Byte 21 is the second byte of the raw-offset field at 20, so the fourth section gets 0x400.
    header[21] = static_cast<uint8_t>(i + 1);           // raw offset (i+1) * 0x100
  }
  return file;
}

int corruptCodeOf(const std::vector<uint8_t>& file) {
  MemoryByteSource source(file);
  try {
    findPeSection(source, kSetupSectionName);
  } catch (const CorruptInstaller& corrupt) {
    return corrupt.number();
  }
  return 0;
}

TEST(PeSections, FindsTheSetupSectionByItsFullName) {
  // ".setupx" comes first, so a prefix match would pick the wrong section; the expected 0x40 and
  // 0x400 belong to the entry at index 3.
  std::vector<uint8_t> file = peHeaders(0x80, 5, {".text", ".setupx", ".data", ".setup", ".rsrc"});
  MemoryByteSource source(file);
  std::optional<PeSectionLocation> found = findPeSection(source, kSetupSectionName);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->virtualAddress, 0x40u);
  EXPECT_EQ(found->rawDataSize, 0x22u);
  EXPECT_EQ(found->rawDataOffset, 0x400u);
  EXPECT_EQ(found->headerOffset, 0x80u + 24 + 0xE0 + 3 * 40);
}

TEST(PeSections, NoSetupSectionIsNotAnError) {
  std::vector<uint8_t> file = peHeaders(0x80, 4, {".text", ".data", ".rdata", ".rsrc"});
  MemoryByteSource source(file);
  EXPECT_FALSE(findPeSection(source, kSetupSectionName));
}

TEST(PeSections, DamagedHeadersGiveTheirCodes) {
  struct Case {
    std::vector<uint8_t> file;
    int code;
  };
  // PE offsets 0x3F and 0x1001 are refused while 0x1000 is read. Code 44 covers a count beyond the
  // headers present, and also the three-header file, which ends at 496 bytes, before .setup's raw
  // data at 0x300.
  const Case cases[] = {
      {std::vector<uint8_t>(40, 0), 43},                       // too short for the PE offset
      {peHeaders(0x3F, 4, {"a", "b", "c", "d"}), 43},
      {peHeaders(0x1001, 4, {"a", "b", "c", "d"}), 43},
      {peHeaders(0x1000, 4, {"a", "b", "c", ".setup"}), 0},
      {peHeaders(0x80, 3, {"a", "b", ".setup"}), 44},
      {peHeaders(0x80, 100, {"a", "b", "c", "d"}), 44},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(corruptCodeOf(cases[i].file), cases[i].code) << "case " << i;
  }
}

}  // namespace
}  // namespace tessaron
