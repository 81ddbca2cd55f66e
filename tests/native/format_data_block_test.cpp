// The data block header and what precedes it: PE headers and section, header fields and
// the settings block, each numbered check triggered by a copy damaged in that one item.
#include <gtest/gtest.h>

#include <functional>

#include "format/corrupt_codes.h"
#include "format/data_block.h"
#include "format/installer_reader.h"
#include "format/pe_append.h"
#include "format/stream_codec.h"
#include "format_fixtures.h"

namespace tessaron {
namespace {

using fixtures::buildInstaller;
using fixtures::putU32;
using fixtures::u32At;

// Header field offsets after "39.0.1" and its NUL.
constexpr size_t kAfterVersion = 4 + sizeof kArchiveEngineVersion;
// Each offset counts from the start of the header, which opens with four bytes (the ones the
// "magic" case damages) and then the version string. Flags2 is at +0, the settings length at +4,
// the settings key at +8, the data length at +16, the file count at +20, the payload length at
// +24, and one 32-bit size per file from +32. The +28 word is the payload checksum that withChunks
// in the installer tests rewrites.
constexpr size_t kFlags2At = kAfterVersion;
constexpr size_t kSettingsLengthAt = kAfterVersion + 4;
constexpr size_t kSettingsKeyAt = kAfterVersion + 8;
constexpr size_t kDataLengthAt = kAfterVersion + 16;
constexpr size_t kFileCountAt = kAfterVersion + 20;
constexpr size_t kPayloadLengthAt = kAfterVersion + 24;
constexpr size_t kFileSizesAt = kAfterVersion + 32;

// What opening the installer ends with: "ok", "none" (no data), "version", or the code.
std::string openOutcome(const std::vector<uint8_t>& installer) {
  // Every outcome becomes one string, so each case below compares a single value: a corruption as
  // its code number, and a version mismatch as "version".
  MemoryByteSource source(installer);
  InstallerReader reader(source);
  try {
    // open returning false means no data block was found, which is the outcome the "no .setup
    // section" case expects.
    return reader.open(kArchiveEngineVersion) ? "ok" : "none";
  } catch (const CorruptInstaller& corrupt) {
    return std::to_string(corrupt.number());
  } catch (const EngineVersionMismatch&) {
    return "version";
  }
}

// One header is written and read back twice. The second pass keeps the first pass's fields and
// adds the enciphered flag and an 8-byte cipher key, so the stored length is checked both with and
// without the key. The size 0x40000000 is the largest file size accepted, since 0x40000001 is
// rejected below.
TEST(FormatDataBlock, HeaderRoundTripsWithAndWithoutCipherKey) {
  SetupArchiveHeader header;
  header.engineVersion = kArchiveEngineVersion;
  header.productFlags2 = 0x20;
  header.settingsLength = 1234;
  header.settingsKey = 0xCAFEBABE;
  header.imageChecksum = 0x01020304;
  header.dataLength = 99999;
  header.fileCount = 3;
  header.payloadLength = 5555;
  header.payloadChecksum = 0xFEEDFACE;
  header.fileSizes = {0, 1, 0x40000000};
  for (bool cipher : {false, true}) {
    if (cipher) {
      header.productFlags2 |= kFlags2Enciphered;
      header.cipherKey = std::array<uint8_t, 8>{1, 2, 3, 4, 5, 6, 7, 8};
    }
    std::vector<uint8_t> bytes = writeArchiveHeader(header);
    // storedLength must agree with the bytes actually written, because readers add it to the
    // header offset to find the settings that follow.
    EXPECT_EQ(bytes.size(), header.storedLength());
    MemoryByteSource source(bytes);
    EXPECT_TRUE(readArchiveHeader(source, kArchiveEngineVersion) == header) << cipher;
  }
}

// Only settingsLength changes between passes; 1 and 0x31FFFFF must pass, and 0, -1 and 0x3200000
// must each fail with code 22.
TEST(FormatDataBlock, SettingsLengthLimitsAreInclusive) {
  SetupArchiveHeader header;
  header.engineVersion = kArchiveEngineVersion;
  for (int32_t length : {1, 0x31FFFFF}) {
    header.settingsLength = length;
    std::vector<uint8_t> bytes = writeArchiveHeader(header);
    MemoryByteSource source(bytes);
    EXPECT_NO_THROW(readArchiveHeader(source, kArchiveEngineVersion)) << length;
  }
  for (int32_t length : {0, -1, 0x3200000}) {
    header.settingsLength = length;
    std::vector<uint8_t> bytes = writeArchiveHeader(header);
    MemoryByteSource source(bytes);
    try {
      readArchiveHeader(source, kArchiveEngineVersion);
      // Reached only if no exception was thrown; ADD_FAILURE records that length and lets the loop
      // try the rest.
      ADD_FAILURE() << length;
    } catch (const CorruptInstaller& corrupt) {
      EXPECT_EQ(corrupt.number(), 22) << length;
    }
  }
}

// The "untouched" case shows that each base copy opens cleanly, so every other outcome comes from
// that case's single edit.
TEST(FormatDataBlock, EachHeaderCheckRejectsItsDamage) {
  // One small file gives the header a one-entry size table and a payload. The enciphered copy
  // below has no files.
  const std::vector<uint8_t> plain = buildInstaller(fixtures::minimalProject(), {fixtures::fileWithContent("f", {1, 2}, 0)});
  const PeSectionLocation section = fixtures::setupSectionOf(plain);
  // The data block header starts at the section's raw data, so every header edit below is made
  // relative to this offset.
  const size_t header = section.rawDataOffset;
  WriterOptions cipherOptions;
  cipherOptions.cipherKey = std::array<uint8_t, 8>{1, 1, 2, 3, 5, 8, 13, 21};
  const std::vector<uint8_t> enciphered = buildInstaller(fixtures::minimalProject(), {}, cipherOptions);

  using Edit = std::function<void(std::vector<uint8_t>&)>;
  struct Case {
    const char* what;
    const std::vector<uint8_t>* base;
    Edit damage;
    std::string outcome;
  };
  // Byte 60 holds the PE header offset that the fixture image wrote, and only its low 16 bits are
  // changed. A resize to 61 bytes cuts that value short. peOffset + 6 holds the section count.
  // headerOffset + 20 holds the section's raw data offset, and headerOffset + 1 is the second
  // character of its name. header + 4 + 5 is the last character of "39.0.1". The plain settings
  // start after the one 4-byte size entry.
  const Case cases[] = {
      {"untouched", &plain, [](std::vector<uint8_t>&) {}, "ok"},
      {"no .setup section", &plain, [&](std::vector<uint8_t>& b) { b[section.headerOffset + 1] = 'S'; }, "none"},
      {"PE offset below 0x40", &plain, [](std::vector<uint8_t>& b) { writeU16Le(&b[60], 0x3F); }, "43"},
      {"PE offset above 0x1000", &plain, [](std::vector<uint8_t>& b) { writeU16Le(&b[60], 0x1001); }, "43"},
      {"file too short for the PE offset", &plain, [](std::vector<uint8_t>& b) { b.resize(61); }, "43"},
      {"3 sections", &plain, [&](std::vector<uint8_t>& b) { writeU16Le(&b[section.peOffset + 6], 3); }, "44"},
      {"100 sections", &plain, [&](std::vector<uint8_t>& b) { writeU16Le(&b[section.peOffset + 6], 100); }, "44"},
      {"raw data offset 0", &plain, [&](std::vector<uint8_t>& b) { putU32(b, section.headerOffset + 20, 0); }, "9"},
      {"raw data past the end", &plain, [&](std::vector<uint8_t>& b) { putU32(b, section.headerOffset + 20, uint32_t(b.size() + 1)); }, "10"},
      {"magic", &plain, [&](std::vector<uint8_t>& b) { b[header + 3] ^= 0x01; }, "20"},
      {"another engine version", &plain, [&](std::vector<uint8_t>& b) { b[header + 4 + 5] = '2'; }, "version"},
      {"settings length 0", &plain, [&](std::vector<uint8_t>& b) { putU32(b, header + kSettingsLengthAt, 0); }, "22"},
      {"settings length 0x3200000", &plain, [&](std::vector<uint8_t>& b) { putU32(b, header + kSettingsLengthAt, 0x3200000); }, "22"},
      {"negative data length", &plain, [&](std::vector<uint8_t>& b) { putU32(b, header + kDataLengthAt, 0xFFFFFFFF); }, "45"},
      {"negative file count", &plain, [&](std::vector<uint8_t>& b) { putU32(b, header + kFileCountAt, 0x80000000); }, "27"},
      {"negative payload length", &plain, [&](std::vector<uint8_t>& b) { putU32(b, header + kPayloadLengthAt, 0xFFFFFFFE); }, "29"},
      {"file size above 1 GiB", &plain, [&](std::vector<uint8_t>& b) { putU32(b, header + kFileSizesAt, 0x40000001); }, "28"},
      {"negative file size", &plain, [&](std::vector<uint8_t>& b) { putU32(b, header + kFileSizesAt, 0xFFFFFFFF); }, "28"},
      {"size table longer than the section", &plain, [&](std::vector<uint8_t>& b) { putU32(b, header + kFileCountAt, 0x7FFFFFFF); }, "28"},
      {"settings byte", &plain, [&](std::vector<uint8_t>& b) { b[header + kFileSizesAt + 4 + 20] ^= 0x01; }, "47"},
      {"settings length one short", &plain, [&](std::vector<uint8_t>& b) { putU32(b, header + kSettingsLengthAt, u32At(b, header + kSettingsLengthAt) - 1); }, "47"},
      {"cipher flag without a cipher", &plain, [&](std::vector<uint8_t>& b) { putU32(b, header + kFlags2At, kFlags2Enciphered); }, "47"},
      {"enciphered settings byte", &enciphered, [&](std::vector<uint8_t>& b) { b[header + kFileSizesAt + 8 + 3] ^= 0x01; }, "47"},
      {"settings checksum", &enciphered, [&](std::vector<uint8_t>& b) { putU32(b, header + kSettingsKeyAt, u32At(b, header + kSettingsKeyAt) + 1); }, "25"},
  };
  // Each case copies its base afresh, so edits never carry over from one case to the next.
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = *c.base;
    c.damage(bytes);
    EXPECT_EQ(openOutcome(bytes), c.outcome) << c.what;
  }
}

// "39.00.1" differs from kArchiveEngineVersion as text, but the reader's version comparison treats
// it as equal and accepts it; the header keeps the string exactly as written.
TEST(FormatDataBlock, AnEqualVersionByTheComparisonIsAccepted) {
  SetupArchiveHeader header;
  header.engineVersion = "39.00.1";
  header.settingsLength = 1;
  std::vector<uint8_t> bytes = writeArchiveHeader(header);
  MemoryByteSource source(bytes);
  EXPECT_EQ(readArchiveHeader(source, kArchiveEngineVersion).engineVersion, "39.00.1");
}

// The input is only the four leading bytes and the version with its NUL. The test expects fields
// past the end to read as zero, so the settings length check fails before any end-of-data error.
TEST(FormatDataBlock, AHeaderInAShortSectionReadsZerosAndFailsACheck) {
  std::vector<uint8_t> bytes = {0xE5, 0x3D, 0xF2, 0xA4, '3', '9', '.', '0', '.', '1', 0};
  MemoryByteSource source(bytes);
  try {
    readArchiveHeader(source, kArchiveEngineVersion);
    ADD_FAILURE();
  } catch (const CorruptInstaller& corrupt) {
    EXPECT_EQ(corrupt.number(), 22);  // the settings length read as zero
  }
}

}  // namespace
}  // namespace tessaron
