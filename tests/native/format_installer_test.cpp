// Installers written and read back whole: settings, files, placements and coding options;
// the engine image cut from them; and the payload's numbered checks, each triggered by a
// copy damaged in exactly that item.
#include <gtest/gtest.h>

#include <functional>

#include "format/checksum.h"
#include "format/corrupt_codes.h"
#include "format/engine_image.h"
#include "format/installer_reader.h"
#include "format/payload.h"
#include "format/pe_append.h"
#include "format/stream_codec.h"
#include "format_fixtures.h"

namespace tessaron {
namespace {

using fixtures::buildInstaller;
using fixtures::fileWithContent;
using fixtures::noiseBytes;

// Everything readAll decodes, kept together so that the tests can compare the project, the header
// and each file.
struct ReadBack {
  InstallProject project;
  SetupArchiveHeader header;
  std::vector<FileRecord> files;
};

// The calls must come in this order: open, then the project and header, then preparePayload, then
// nextFileRecord until it returns nothing. A CorruptInstaller thrown anywhere passes on to the
// caller.
ReadBack readAll(const std::vector<uint8_t>& installer) {
  MemoryByteSource source(installer);
  InstallerReader reader(source);
  EXPECT_TRUE(reader.open(kArchiveEngineVersion));
  ReadBack back;
  back.project = reader.project();
  back.header = reader.header();
  reader.preparePayload();
  while (std::optional<FileRecord> record = reader.nextFileRecord()) back.files.push_back(std::move(*record));
  return back;
}

// The numbered code that reading the whole installer stops with; 0 when it reads cleanly.
int codeOfReading(const std::vector<uint8_t>& installer) {
  // Only CorruptInstaller becomes a code; any other exception still fails the test.
  try {
    readAll(installer);
  } catch (const CorruptInstaller& corrupt) {
    return corrupt.number();
  }
  return 0;
}

// The four files cover a small text, 20000 incompressible bytes under a name with a "|" prefix and
// a backslash, an empty file, and 70000 repeated bytes that compress well. Indexes 0 to 3 also
// vary the entry fields through fileWithContent.
std::vector<InstallerFile> sampleFiles() {
  return {fileWithContent("readme.txt", {'h', 'e', 'l', 'l', 'o'}, 0),
          fileWithContent("|\xe6\x97\xa5\xe6\x9c\xac\\data.bin", noiseBytes(20000, 1), 1),
          fileWithContent("empty.dat", {}, 2),
          fileWithContent("setup.msi", std::vector<uint8_t>(70000, 'm'), 3)};
}

// The expected bytes come through the item's own readAt callback, which is the same source the
// writer reads.
std::vector<uint8_t> contentOf(const InstallerFile& file) {
  std::vector<uint8_t> bytes(file.content.size);
  file.content.readAt(0, bytes.data(), bytes.size());
  return bytes;
}

TEST(FormatInstaller, EveryCombinationOfOptionsReadsBackTheSameProjectAndFiles) {
  const std::vector<InstallerFile> files = sampleFiles();
  struct Case {
    const char* what;
    bool compress;
    PayloadPlacement placement;
    bool cipher;
    uint32_t chunkSize;
  };
  // Chunks of 64 and 65 bytes are smaller than one file record, so records span many chunks. 65 is
  // also not a multiple of 8, and it is used here with the cipher.
  const Case cases[] = {
      {"default", true, PayloadPlacement::InSection, false, 1u << 20},
      {"after the section", true, PayloadPlacement::AfterSection, false, 1u << 20},
      {"enciphered", true, PayloadPlacement::InSection, true, 1u << 20},
      {"stored, enciphered, after", false, PayloadPlacement::AfterSection, true, 1u << 20},
      {"tiny chunks: records span many", true, PayloadPlacement::InSection, false, 64},
      {"tiny stored chunks", false, PayloadPlacement::InSection, true, 65},
  };
  for (const Case& c : cases) {
    WriterOptions options;
    options.compressPayload = c.compress;
    options.placement = c.placement;
    options.chunkSize = c.chunkSize;
    if (c.cipher) options.cipherKey = std::array<uint8_t, 8>{9, 8, 7, 6, 5, 4, 3, 2};
    ReadBack back = readAll(buildInstaller(fixtures::fullProject(), files, options));

    // The writer sets the compressed-chunks bit, the enciphered flag and payloadInFile from its
    // options, so the expected project is adjusted the same way. Every other field must equal
    // fullProject unchanged.
    InstallProject expected = fixtures::fullProject();
    uint32_t first = expected.firstOptionWord();
    // With compress false the bit is cleared even where fullProject set it; with compress true it
    // is set.
    first = c.compress ? first | kFirstCompressedChunks : first & ~kFirstCompressedChunks;
    expected.productFlags = combineOptionWords(first, expected.secondOptionWord());
    if (c.cipher) expected.productFlags2 |= kFlags2Enciphered;
    expected.payloadInFile = c.placement == PayloadPlacement::AfterSection ? 1 : 0;
    EXPECT_TRUE(back.project == expected) << c.what;
    // The header carries a cipher key exactly when one was given to the writer.
    EXPECT_EQ(back.header.cipherKey.has_value(), c.cipher) << c.what;

    ASSERT_EQ(back.files.size(), files.size()) << c.what;
    for (size_t i = 0; i < files.size(); ++i) {
      EXPECT_TRUE(back.files[i].entry == files[i].entry) << c.what << " file " << i;
      EXPECT_EQ(back.files[i].content, contentOf(files[i])) << c.what << " file " << i;
    }
  }
}

// A chunk size of 4096 splits the content into many chunks, so three threads have work to share.
// The output must still match a one-thread build byte for byte, and two one-thread builds must
// match each other.
TEST(FormatInstaller, SameInputsGiveTheSameBytesWithAnyThreadCount) {
  WriterOptions one;
  one.chunkSize = 4096;
  WriterOptions three = one;
  three.threads = 3;
  std::vector<uint8_t> a = buildInstaller(fixtures::fullProject(), sampleFiles(), one);
  std::vector<uint8_t> b = buildInstaller(fixtures::fullProject(), sampleFiles(), one);
  std::vector<uint8_t> c = buildInstaller(fixtures::fullProject(), sampleFiles(), three);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a, c);
}

// With no files, both the file count and the payload length are zero, and the reader yields no
// records.
TEST(FormatInstaller, AnInstallerWithoutFilesHasAnEmptyPayload) {
  std::vector<uint8_t> installer = buildInstaller(fixtures::minimalProject(), {});
  ReadBack back = readAll(installer);
  EXPECT_EQ(back.header.fileCount, 0);
  EXPECT_EQ(back.header.payloadLength, 0);
  EXPECT_TRUE(back.files.empty());
}

// The section's raw data starts where the 0xC00-byte engine image ended and runs to the end of the
// file. Its size is a multiple of 0x1000 and at least dataLength. The size table lists the sample
// contents in order.
TEST(FormatInstaller, HeaderAndPeFieldsAreConsistent) {
  std::vector<uint8_t> installer = buildInstaller(fixtures::minimalProject(), sampleFiles());
  PeSectionLocation section = fixtures::setupSectionOf(installer);
  ReadBack back = readAll(installer);
  EXPECT_EQ(section.rawDataOffset, fixtures::smallEngineImage().size());
  EXPECT_EQ(section.rawDataOffset + section.rawDataSize, installer.size());
  EXPECT_EQ(section.rawDataSize % 0x1000, 0u);
  EXPECT_GE(section.rawDataSize, uint32_t(back.header.dataLength));
  EXPECT_EQ(back.header.fileSizes, (std::vector<int32_t>{5, 20000, 0, 70000}));
  EXPECT_EQ(back.header.engineVersion, "39.0.1");

  MemoryByteSource source(installer);
  uint32_t expectedPeChecksum = 0;
  // The PE checksum recomputed over the finished installer must equal the value stored in the
  // header.
  ASSERT_TRUE(peChecksum(source, section.peOffset, expectedPeChecksum));
  EXPECT_EQ(fixtures::u32At(installer, section.peOffset + kPeChecksumOffset), expectedPeChecksum);
}

// Each write is expected to fail on one problem only: the project, a file item, the engine image,
// an option, or reading content.
TEST(FormatInstaller, WriterRefusesWhatAReaderWouldReject) {
  std::vector<uint8_t> out;
  InstallProject tooManyLanguages = fixtures::minimalProject();
  // The language list is left empty.
  tooManyLanguages.languages.clear();
  EXPECT_FALSE(writeInstallerToMemory(fixtures::smallEngineImage(), tooManyLanguages, {}, {}, out).ok);

  std::vector<InstallerFile> unnamed = {fileWithContent("", {1}, 0)};
  WriteOutcome outcome = writeInstallerToMemory(fixtures::smallEngineImage(), fixtures::minimalProject(), unnamed, {}, out);
  EXPECT_FALSE(outcome.ok);
  // The error text must not be empty, because buildInstaller prints it when a write fails.
  EXPECT_NE(outcome.error, "");

  std::vector<InstallerFile> badKind = {fileWithContent("x", {1}, 0)};
  // fileWithContent only uses kinds 0 and 11; kind 3 is refused.
  badKind[0].entry.destinationKind = 3;
  EXPECT_FALSE(writeInstallerToMemory(fixtures::smallEngineImage(), fixtures::minimalProject(), badKind, {}, out).ok);

  // 4096 zero bytes have no MZ header, so the input is not an image.
  std::vector<uint8_t> notAnImage(4096, 0);
  EXPECT_FALSE(writeInstallerToMemory(notAnImage, fixtures::minimalProject(), {}, {}, out).ok);
  // An installer that already has a .setup section is refused as an engine image.
  std::vector<uint8_t> twice = buildInstaller(fixtures::minimalProject(), {});
  EXPECT_FALSE(writeInstallerToMemory(twice, fixtures::minimalProject(), {}, {}, out).ok);

  WriterOptions badPreset;
  // Preset 10 is refused; the large-file test uses 0.
  badPreset.xzPreset = 10;
  EXPECT_FALSE(writeInstallerToMemory(fixtures::smallEngineImage(), fixtures::minimalProject(), {}, badPreset, out).ok);

  std::vector<InstallerFile> unreadable = {fileWithContent("x", {1}, 0)};
  // A content source that cannot be read must fail the write.
  unreadable[0].content.readAt = [](uint64_t, void*, size_t) { return false; };
  EXPECT_FALSE(writeInstallerToMemory(fixtures::smallEngineImage(), fixtures::minimalProject(), unreadable, {}, out).ok);
}

// ---- the engine image ----

TEST(FormatEngineImage, TheBareImageIsTheEngineAgainWithTrailingBytesKept) {
  // With kFlags2BareEngineImage set, cutting with a final argument of true returns a kept image.
  // That image is the engine plus the appended trailer, except for the two ranges excluded in the
  // loop below.
  InstallProject project = fixtures::minimalProject();
  project.productFlags2 = kFlags2BareEngineImage;
  std::vector<uint8_t> installer = buildInstaller(project, sampleFiles());
  const std::vector<uint8_t> trailer = {'s', 'i', 'g', 'n'};
  installer.insert(installer.end(), trailer.begin(), trailer.end());  // as a signature would be
  PeSectionLocation section = fixtures::setupSectionOf(installer);

  MemoryByteSource source(installer);
  EngineImage image = cutEngineImage(source, section, 0, false, true);
  ASSERT_TRUE(image.kept);
  std::vector<uint8_t> expected = fixtures::smallEngineImage();
  expected.insert(expected.end(), trailer.begin(), trailer.end());
  ASSERT_EQ(image.bytes.size(), expected.size());
  // The stale section header slot and the PE checksum field are the only differences.
  for (size_t i = 0; i < expected.size(); ++i) {
    bool staleSlot = i >= section.headerOffset && i < section.headerOffset + kSectionHeaderSize;
    bool peChecksumField = i >= section.peOffset + kPeChecksumOffset && i < section.peOffset + kPeChecksumOffset + 4;
    if (!staleSlot && !peChecksumField) {
      ASSERT_EQ(image.bytes[i], expected[i]) << "offset " << i;
    }
  }
  // The cut image no longer contains a .setup section that findPeSection can find.
  MemoryByteSource bare(image.bytes);
  EXPECT_FALSE(findPeSection(bare, kSetupSectionName));

  // With a final argument of false nothing is kept, and the length is the whole installer, trailer
  // included.
  EngineImage whole = cutEngineImage(source, section, 0, false, false);
  EXPECT_FALSE(whole.kept);
  EXPECT_EQ(whole.length, installer.size());
}

// kSecondCheckImageChecksum makes the reader's cutEngineImage check an image checksum. The open
// call only sets up the reader, so its result is ignored and only the code counts.
TEST(FormatEngineImage, ImageChecksumCoversWhatFollowsThePeChecksumField) {
  InstallProject project = fixtures::minimalProject();
  project.productFlags = combineOptionWords(0, kSecondCheckImageChecksum);
  const std::vector<uint8_t> installer = buildInstaller(project, {});
  PeSectionLocation section = fixtures::setupSectionOf(installer);
  auto cut = [&](const std::vector<uint8_t>& bytes) {
    MemoryByteSource source(bytes);
    InstallerReader reader(source);
    reader.open(kArchiveEngineVersion);
    try {
      reader.cutEngineImage();
      return 0;
    } catch (const CorruptInstaller& corrupt) {
      return corrupt.number();
    }
  };
  EXPECT_EQ(cut(installer), 0);
  std::vector<uint8_t> changedAhead = installer;
  changedAhead[section.peOffset + kPeChecksumOffset] ^= 1;  // skipped: the PE checksum itself
  EXPECT_EQ(cut(changedAhead), 0);
  std::vector<uint8_t> changedCode = installer;
  // rawDataOffset - 1 is the last byte of the engine's final section; the checksum covers it, so
  // the change gives code 40.
  changedCode[section.rawDataOffset - 1] ^= 1;
  EXPECT_EQ(cut(changedCode), 40);
}

// A source whose reads beyond a limit fail, for the image's read failures.
class FailingSource : public ByteSource {
 public:
  // A read fails when it would go past the limit, but a read ending exactly at it succeeds. With
  // limit rawDataOffset - 1, any read that includes the engine's last byte fails.
  FailingSource(const std::vector<uint8_t>& bytes, uint64_t readableUpTo) : inner_(bytes), limit_(readableUpTo) {}
  bool readAt(uint64_t offset, void* destination, size_t length) override {
    if (offset + length > limit_) return false;
    return inner_.readAt(offset, destination, length);
  }
  uint64_t size() const override { return inner_.size(); }

 private:
  MemoryByteSource inner_;
  uint64_t limit_;
};

TEST(FormatEngineImage, ReadFailuresHaveTheirCodes) {
  std::vector<uint8_t> installer = buildInstaller(fixtures::minimalProject(), {});
  PeSectionLocation section = fixtures::setupSectionOf(installer);
  // The extra byte after the section plays the part of a trailer, which a cut that keeps the image
  // has to read.
  installer.push_back(0x42);
  // The engine part cannot be read, which gives code 35.
  FailingSource headOnly(installer, section.rawDataOffset - 1);
  try {
    cutEngineImage(headOnly, section, 0, false, true);
    ADD_FAILURE();
  } catch (const CorruptInstaller& corrupt) {
    EXPECT_EQ(corrupt.number(), 35);
  }
  // Only the final pushed byte is unreadable, so the failure comes when the trailer is read: code
  // 42.
  FailingSource noTail(installer, installer.size() - 1);
  try {
    cutEngineImage(noTail, section, 0, false, true);
    ADD_FAILURE();
  } catch (const CorruptInstaller& corrupt) {
    EXPECT_EQ(corrupt.number(), 42);
  }
}

// ---- damaged payloads: stored chunks after the section, so that they can be edited ----

struct Chunk {
  // Signed, so the cases can store zero and negative lengths. On disk each chunk is this length
  // and the checksum as 32-bit little-endian words, followed by the bytes.
  int32_t length;
  uint32_t checksum;
  std::vector<uint8_t> bytes;
};

// Offsets into the installer, plus the chunks as found, which the damage cases edit.
struct PayloadView {
  size_t headerAt;   // file offset of the data block header
  size_t areaAt;     // file offset of the payload area
  std::vector<Chunk> chunks;
};

// This parse only works for stored chunks placed after the section. There they run from the
// payload area to the end of the file, each as an 8-byte header followed by length bytes.
PayloadView viewPayload(const std::vector<uint8_t>& installer) {
  MemoryByteSource source(installer);
  InstallerReader reader(source);
  EXPECT_TRUE(reader.open(kArchiveEngineVersion));
  PayloadView view;
  view.headerAt = reader.section().rawDataOffset;
  // The payload area follows the header's stored length and then the settings.
  view.areaAt = view.headerAt + reader.header().storedLength() + size_t(reader.header().settingsLength);
  for (size_t at = view.areaAt; at < installer.size();) {
    Chunk chunk;
    chunk.length = int32_t(fixtures::u32At(installer, at));
    chunk.checksum = fixtures::u32At(installer, at + 4);
    // The length is taken as stored, so this must only be used on undamaged installers.
    chunk.bytes.assign(installer.begin() + at + 8, installer.begin() + at + 8 + chunk.length);
    at += 8 + size_t(chunk.length);
    view.chunks.push_back(std::move(chunk));
  }
  return view;
}

// The installer with `chunks` as its payload; the header's lengths and payload checksum
// follow, so that only the damage made to the chunks remains.
std::vector<uint8_t> withChunks(std::vector<uint8_t> installer, const PayloadView& view, const std::vector<Chunk>& chunks) {
  // The payload is cut off and the given chunks appended as given. Chunk checksums are not
  // recomputed here, so each case decides whether a damaged chunk also gets a matching checksum,
  // and that choice selects which check fires.
  installer.resize(view.areaAt);
  for (const Chunk& chunk : chunks) {
    size_t at = installer.size();
    installer.resize(at + 8);
    fixtures::putU32(installer, at, uint32_t(chunk.length));
    fixtures::putU32(installer, at + 4, chunk.checksum);
    installer.insert(installer.end(), chunk.bytes.begin(), chunk.bytes.end());
  }
  const size_t versionEnd = view.headerAt + 4 + sizeof kArchiveEngineVersion;
  const size_t payloadLength = installer.size() - view.areaAt;
  // Data length counts from the header start to the end of the payload. For example, an area 300
  // bytes after the header with 5000 payload bytes gives 5300.
  fixtures::putU32(installer, versionEnd + 16, uint32_t(view.areaAt - view.headerAt + payloadLength));  // DataLength
  fixtures::putU32(installer, versionEnd + 24, uint32_t(payloadLength));
  // The whole-payload checksum is recomputed, so only the chunk-level damage remains.
  fixtures::putU32(installer, versionEnd + 28, setupChecksum(&installer[view.areaAt], payloadLength));
  return installer;
}

uint32_t checksumOf(const std::vector<uint8_t>& bytes) { return setupChecksum(bytes.data(), bytes.size()); }

// Each case builds its damaged copy on demand. The expected code is the first check that the
// reader reaches.
TEST(FormatPayload, EachNumberedCheckRejectsItsDamage) {
  WriterOptions stored;
  stored.compressPayload = false;
  stored.placement = PayloadPlacement::AfterSection;
  // Stored 1024-byte chunks after the section can be parsed and rebuilt here, and 6000 content
  // bytes yield more than three of them.
  stored.chunkSize = 1024;
  const std::vector<InstallerFile> files = {fileWithContent("first.bin", noiseBytes(3000, 7), 0),
                                            fileWithContent("second.bin", noiseBytes(3000, 8), 2)};
  const std::vector<uint8_t> plain = buildInstaller(fixtures::minimalProject(), files, stored);
  const PayloadView view = viewPayload(plain);
  ASSERT_GT(view.chunks.size(), 3u);
  // Rebuilding the unchanged chunks must read cleanly, which shows that withChunks adds no damage
  // of its own.
  ASSERT_EQ(codeOfReading(withChunks(plain, view, view.chunks)), 0);

  WriterOptions packed = stored;
  packed.compressPayload = true;
  packed.chunkSize = 1u << 20;
  // A single large chunk gives one compressed chunk; the same options with 1024-byte chunks give
  // many.
  const std::vector<uint8_t> compressed = buildInstaller(fixtures::minimalProject(),
                                                         {fileWithContent("big.bin", noiseBytes(9000, 9), 0)}, packed);
  const PayloadView packedView = viewPayload(compressed);
  // Chunks are read and decoded ahead of the records: damage further on must still
  // surface only where the reader reaches it.
  packed.chunkSize = 1024;
  const std::vector<uint8_t> manyPacked = buildInstaller(fixtures::minimalProject(), files, packed);
  const PayloadView manyView = viewPayload(manyPacked);
  ASSERT_GT(manyView.chunks.size(), 3u);

  using Edit = std::function<std::vector<uint8_t>()>;
  struct Case {
    const char* what;
    Edit damaged;
    int code;
  };
  const Case cases[] = {
      {"payload length in the header", [&] {
         // The header claims one byte more than the area holds; a file cut short by one byte gives
         // the same code, 46.
         std::vector<uint8_t> bytes = plain;
         fixtures::putU32(bytes, view.headerAt + 4 + sizeof kArchiveEngineVersion + 24,
                          fixtures::u32At(bytes, view.headerAt + 4 + sizeof kArchiveEngineVersion + 24) + 1);
         return bytes;
       }, 46},
      {"file cut short", [&] { return std::vector<uint8_t>(plain.begin(), plain.end() - 1); }, 46},
      {"payload byte without checksum repair", [&] {
         // The last payload byte changes while the whole-payload checksum is left as it was, so
         // code 55 fires before any chunk check.
         std::vector<uint8_t> bytes = plain;
         bytes.back() ^= 1;
         return bytes;
       }, 55},
      {"chunk length 0", [&] {
         // A zero length gives code 61, the same as the negative length in the next case.
         std::vector<Chunk> chunks = view.chunks;
         chunks[1].length = 0;
         return withChunks(plain, view, chunks);
       }, 61},
      {"chunk length negative", [&] {
         std::vector<Chunk> chunks = view.chunks;
         chunks[0].length = -8;
         return withChunks(plain, view, chunks);
       }, 61},
      {"chunk longer than what remains", [&] {
         // The last chunk claims one byte more than is stored. withChunks measures the header
         // lengths from the real bytes, so only the chunk header is wrong: code 63.
         std::vector<Chunk> chunks = view.chunks;
         chunks.back().length += 1;
         return withChunks(plain, view, chunks);
       }, 63},
      {"chunk byte changed", [&] {
         // The bytes change but the old chunk checksum stays, so code 62 fires although the
         // payload checksum was recomputed.
         std::vector<Chunk> chunks = view.chunks;
         chunks[2].bytes[10] ^= 1;
         return withChunks(plain, view, chunks);
       }, 62},
      {"file name emptied", [&] {
         // The chunk checksum is recomputed, so the record parser reads the empty name and gives
         // code 70.
         std::vector<Chunk> chunks = view.chunks;
         chunks[0].bytes[4] = 0;  // the name starts after the record length
         chunks[0].checksum = checksumOf(chunks[0].bytes);
         return withChunks(plain, view, chunks);
       }, 70},
      {"content byte changed", [&] {
         // With a matching chunk checksum, the change gets past the chunk checks and is caught
         // only by the file's content check, code 100.
         std::vector<Chunk> chunks = view.chunks;
         chunks[1].bytes[100] ^= 1;
         chunks[1].checksum = checksumOf(chunks[1].bytes);
         return withChunks(plain, view, chunks);
       }, 100},
      {"a chunk after the last record", [&] {
         // A valid extra chunk and a damaged one both give 80, so the reader rejects any chunk
         // after the last record before checking that chunk's checksum.
         std::vector<Chunk> chunks = view.chunks;
         chunks.push_back(Chunk{3, checksumOf({1, 2, 3}), {1, 2, 3}});
         return withChunks(plain, view, chunks);
       }, 80},
      {"a damaged chunk after the last record", [&] {
         std::vector<Chunk> chunks = view.chunks;
         chunks.push_back(Chunk{3, 12345, {1, 2, 3}});
         return withChunks(plain, view, chunks);
       }, 80},
      {"the last of many compressed chunks does not decode", [&] {
         // The checksum matches but the last compressed chunk fails to decode, giving code 60 even
         // though decoding runs ahead of the records.
         std::vector<Chunk> chunks = manyView.chunks;
         chunks.back().bytes[chunks.back().bytes.size() / 2] ^= 0x10;
         chunks.back().checksum = checksumOf(chunks.back().bytes);
         return withChunks(manyPacked, manyView, chunks);
       }, 60},
      {"a compressed chunk with a damaged check at its end", [&] {
         std::vector<Chunk> chunks = manyView.chunks;
         chunks[1].bytes[chunks[1].bytes.size() - 1] ^= 0x01;  // the stream footer's magic
         chunks[1].checksum = checksumOf(chunks[1].bytes);
         return withChunks(manyPacked, manyView, chunks);
       }, 60},
      {"decoded bytes after the last record", [&] {
         // One extra decoded byte in the last chunk gives 83, which is distinct from a whole extra
         // chunk (80).
         std::vector<Chunk> chunks = view.chunks;
         chunks.back().bytes.push_back(0xEE);
         chunks.back().length += 1;
         chunks.back().checksum = checksumOf(chunks.back().bytes);
         return withChunks(plain, view, chunks);
       }, 83},
      {"compressed chunk byte changed", [&] {
         // Without a matching checksum a compressed chunk gives 62, as a stored one does, so the
         // checksum is checked before decoding.
         std::vector<Chunk> chunks = manyView.chunks;
         chunks[2].bytes[chunks[2].bytes.size() / 2] ^= 0x10;
         return withChunks(manyPacked, manyView, chunks);
       }, 62},
      {"compressed chunk that does not decode", [&] {
         // The same decoding failure, 60, with the only chunk of a one-chunk payload.
         std::vector<Chunk> chunks = packedView.chunks;
         chunks[0].bytes[chunks[0].bytes.size() / 2] ^= 0x10;
         chunks[0].checksum = checksumOf(chunks[0].bytes);
         return withChunks(compressed, packedView, chunks);
       }, 60},
  };
  for (const Case& c : cases) EXPECT_EQ(codeOfReading(c.damaged()), c.code) << c.what;
}

TEST(FormatPayload, LargeFilesReadBackWholeAcrossChunksOfEverySize) {
  // A chunk whose decoded bytes exceed what may wait in memory, many small ones, and
  // stored ones: the reader's decoding ahead must hand every byte over in order.
  std::vector<uint8_t> large(9u << 20);
  // The pattern (i * 7) ^ (i >> 11), cut to 8 bits, changes its mix every 2048 bytes, so it
  // compresses without being constant.
  for (size_t i = 0; i < large.size(); ++i) large[i] = uint8_t((i * 7) ^ (i >> 11));
  const std::vector<std::vector<uint8_t>> contents = {large, noiseBytes(300000, 4), {}};
  const std::vector<InstallerFile> files = {fileWithContent("large.bin", contents[0], 0),
                                            fileWithContent("noise.bin", contents[1], 1),
                                            fileWithContent("empty.bin", contents[2], 2)};
  struct Case {
    uint32_t chunkSize;
    bool compressed;
  };
  // A 16 MiB chunk holds the whole 9 MiB file at once, 4096-byte chunks make many small ones, and
  // 65536-byte stored chunks skip decoding.
  for (Case c : {Case{16u << 20, true}, Case{4096, true}, Case{65536, false}}) {
    WriterOptions options;
    options.xzPreset = 0;
    options.chunkSize = c.chunkSize;
    options.compressPayload = c.compressed;
    options.threads = 2;
    std::vector<uint8_t> installer = buildInstaller(fixtures::minimalProject(), files, options);
    MemoryByteSource source(installer);
    InstallerReader reader(source);
    ASSERT_TRUE(reader.open(kArchiveEngineVersion));
    reader.preparePayload();
    FileEntry entry;
    // Files come back in the order they were written; after the last one, nextFile returns false.
    for (size_t i = 0; i < files.size(); ++i) {
      std::vector<uint8_t> content;
      ASSERT_TRUE(reader.nextFile(entry, [&](const uint8_t* data, size_t length) {
        content.insert(content.end(), data, data + length);
      })) << c.chunkSize;
      EXPECT_EQ(entry.name, files[i].entry.name);
      EXPECT_TRUE(content == contents[i]) << entry.name << " with chunks of " << c.chunkSize;
    }
    EXPECT_FALSE(reader.nextFile(entry, nullptr));
  }
}

// A source whose reads fail once `goodReads` of them have been answered.
class SourceFailingAfter : public ByteSource {
 public:
  SourceFailingAfter(ByteSource& inner, int goodReads) : inner_(inner), goodReads_(goodReads) {}
  bool readAt(uint64_t offset, void* destination, size_t length) override {
    // The counter decrements on every call, so with goodReads 3 the first three reads pass and
    // every later read fails.
    return goodReads_-- > 0 && inner_.readAt(offset, destination, length);
  }
  uint64_t size() const override { return inner_.size(); }

 private:
  ByteSource& inner_;
  int goodReads_;
};

// One compressed chunk is decoded from an area that starts at position 1000. The source fails
// after the checksum pass, either at once or after two reads by the decoder.
TEST(FormatPayload, AReadThatFailsWhileAChunkDecodesIsAReadFailure) {
  // A compressed chunk is checked whole, then read again piece by piece as it decodes: a
  // failure of those later reads is the installer that cannot be read (not a damaged chunk,
  // and never an exception lost on a decoding thread).
  const std::vector<uint8_t> raw = noiseBytes(400000, 6);
  // value() throws if encodeChunk returns nothing.
  const std::vector<uint8_t> stored = encodeChunk(raw, 6, nullptr).value();
  std::vector<uint8_t> area = chunkHeader(stored);
  area.insert(area.end(), stored.begin(), stored.end());
  MemoryByteSource whole(area);
  // One read for the chunk header, then the checksum reads the data in 65536-byte pieces. For
  // example, 400100 stored bytes take 7 pieces, so checkReads is 8.
  const int checkReads = 1 + int((stored.size() + 65535) / 65536);  // the header, then the checksum's pieces
  for (int decoderReads : {0, 2}) {
    SourceFailingAfter source(whole, checkReads + decoderReads);
    PayloadReader reader(source, PayloadCoding{true, nullptr}, 1000);
    std::vector<uint8_t> out(raw.size());
    try {
      reader.read(out.data(), out.size());
      ADD_FAILURE() << "read all with " << decoderReads << " reads for the decoder";
    } catch (const ArchiveReadFailed& failed) {
      // The failure is reported at the piece the decoder could not read: 1000 plus the header for
      // the first piece, and two 65536-byte pieces further for decoderReads 2.
      EXPECT_EQ(failed.position(), 1000 + int64_t(kChunkHeaderSize) + decoderReads * 65536) << decoderReads;
    }
  }
}

// fileContentSize is known before any content is read. Calling beginFile again without reading
// skips the first file's content after checking it.
TEST(FormatPayload, ABegunFileNotReadIsCheckedAndSkipped) {
  const std::vector<InstallerFile> files = {fileWithContent("first.bin", noiseBytes(5000, 1), 0),
                                            fileWithContent("second.bin", noiseBytes(7000, 2), 1)};
  std::vector<uint8_t> installer = buildInstaller(fixtures::minimalProject(), files, WriterOptions{});
  MemoryByteSource source(installer);
  InstallerReader reader(source);
  ASSERT_TRUE(reader.open(kArchiveEngineVersion));
  reader.preparePayload();
  FileEntry entry;
  ASSERT_TRUE(reader.beginFile(entry));
  EXPECT_EQ(reader.fileContentSize(), 5000);
  ASSERT_TRUE(reader.beginFile(entry));
  EXPECT_EQ(entry.name, "second.bin");
  std::vector<uint8_t> content;
  reader.readFileContent([&](const uint8_t* data, size_t length) { content.insert(content.end(), data, data + length); });
  EXPECT_EQ(content, noiseBytes(7000, 2));
  // Once both files have begun, there is no third to begin.
  EXPECT_FALSE(reader.beginFile(entry));
}

// With 1000-byte chunks the 600000 bytes arrive in several callbacks, each no larger than
// kFileContentPiece. nextFile returns true only after the checksum passes.
TEST(FormatPayload, ContentArrivesInPiecesAndTheChecksumIsCheckedAfterIt) {
  WriterOptions options;
  options.chunkSize = 1000;
  std::vector<uint8_t> installer = buildInstaller(fixtures::minimalProject(),
                                                  {fileWithContent("a.bin", noiseBytes(600000, 2), 0)}, options);
  MemoryByteSource source(installer);
  InstallerReader reader(source);
  ASSERT_TRUE(reader.open(kArchiveEngineVersion));
  reader.preparePayload();
  FileEntry entry;
  size_t pieces = 0, largest = 0;
  std::vector<uint8_t> content;
  ASSERT_TRUE(reader.nextFile(entry, [&](const uint8_t* data, size_t length) {
    ++pieces;
    largest = std::max(largest, length);
    content.insert(content.end(), data, data + length);
  }));
  EXPECT_EQ(content, noiseBytes(600000, 2));
  EXPECT_GT(pieces, 1u);
  EXPECT_LE(largest, kFileContentPiece);
  EXPECT_FALSE(reader.nextFile(entry, nullptr));
  EXPECT_FALSE(reader.nextFile(entry, nullptr));  // and stays at the end
}

}  // namespace
}  // namespace tessaron
