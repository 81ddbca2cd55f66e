/*
 * Reads an installer in a fixed order. open() finds the setup section, views it either through the
 * loader's mapping or through the file with zero fill, reads the archive header, deciphers or
 * unscrambles the settings, xz-decodes them and checks their checksum. preparePayload() then picks
 * the payload area (inside the section, or from the settings' end to the file's end), checksums it
 * whole and builds the PayloadReader. beginFile and readFileContent alternate once per file record
 * and share recordLeft_, contentSize_ and contentPending_, so a begun item whose content the
 * caller never reads is still checked and skipped before the next item.
 */
#include "format/installer_reader.h"

#include <cstring>

#include "format/checksum.h"
#include "format/corrupt_codes.h"
#include "format/file_record.h"
#include "format/option_bits.h"
#include "format/scramble.h"
#include "format/settings_stream.h"
#include "format/stream_codec.h"
#include "format/xz_codec.h"

namespace tessaron {
namespace {

// Piece size for the whole-payload checksum pass: 1 MiB, so memory use does not grow with the
// payload.
constexpr size_t kReadPiece = 1 << 20;

// The section as a loader maps it from the file: the raw data (as far as the file has it),
// then zeros up to the mapped length.
class SectionFromFile : public ByteSource {
 public:
  SectionFromFile(ByteSource& file, const PeSectionLocation& section)
      : file_(file), rawOffset_(section.rawDataOffset), length_(mappedSectionLength(section)) {
    // File bytes from the raw offset on, or 0 when the offset is at or past the file's end; e.g. a
    // 1000-byte file with raw offset 1200 gives 0, and the whole section then reads as zeros.
    uint64_t inFile = file.size() > rawOffset_ ? file.size() - rawOffset_ : 0;
    uint64_t raw = section.rawDataSize < inFile ? section.rawDataSize : inFile;
    // present_ is the smallest of the raw size, the bytes the file has and the mapped length; e.g.
    // raw size 0x800 with virtual size 0x500 gives 0x500, so raw bytes past the mapped length are
    // never read.
    present_ = raw < length_ ? raw : length_;
  }
  bool readAt(uint64_t offset, void* destination, size_t length) override {
    // The offset is checked first so that `length_ - offset` cannot wrap around.
    if (offset > length_ || length > length_ - offset) return false;
    auto* out = static_cast<uint8_t*>(destination);
    // Bytes before present_ come from the file and the rest is zeros; e.g. present_ 100, offset
    // 90, length 20 reads 10 bytes from the file and zero-fills 10.
    size_t fromFile = offset >= present_ ? 0 : (present_ - offset < length ? size_t(present_ - offset) : length);
    if (fromFile > 0 && !file_.readAt(rawOffset_ + offset, out, fromFile)) return false;
    std::memset(out + fromFile, 0, length - fromFile);
    return true;
  }
  uint64_t size() const override { return length_; }

 private:
  ByteSource& file_;
  uint64_t rawOffset_;
  uint64_t length_;
  uint64_t present_ = 0;
};

// Copies `length` bytes at `offset` of the section; what lies past its end reads as zeros.
std::vector<uint8_t> copyFromSection(ByteSource& section, uint64_t offset, size_t length) {
  // Zero-initialised so that bytes past the section's end stay zero; a failed read zeroes the
  // whole result, including any part already read.
  std::vector<uint8_t> bytes(length, 0);
  uint64_t size = section.size();
  if (offset < size) {
    size_t available = size - offset < length ? size_t(size - offset) : length;
    if (!section.readAt(offset, bytes.data(), available)) std::fill(bytes.begin(), bytes.end(), 0);
  }
  return bytes;
}

}  // namespace

uint32_t mappedSectionLength(const PeSectionLocation& section) {
  // e.g. virtual size 0 and raw size 0x1000 give 0x1000.
  return section.virtualSize != 0 ? section.virtualSize : section.rawDataSize;
}

InstallerReader::InstallerReader(ByteSource& file, ByteSource* mappedImage)
    : file_(file), mappedImage_(mappedImage) {}

InstallerReader::~InstallerReader() = default;

bool InstallerReader::open(const std::string& engineVersion) {
  // A file without the section is simply not an installer and gives false; a section whose raw
  // offset is 0 or past the file's end is treated as damage and throws.
  std::optional<PeSectionLocation> found = findPeSection(file_, kSetupSectionName);
  if (!found) return false;
  section_ = *found;
  if (section_.rawDataOffset == 0) throw CorruptInstaller(CorruptCode::SectionRawOffsetZero);
  if (section_.rawDataOffset > file_.size()) throw CorruptInstaller(CorruptCode::SectionSeekFailed);
  if (mappedImage_ != nullptr) {
    // The loader mapped what the section header says; a header pointing outside the image
    // leaves a window that reads as zeros past the image's end.
    uint64_t start = section_.virtualAddress < mappedImage_->size() ? section_.virtualAddress : mappedImage_->size();
    uint64_t room = mappedImage_->size() - start;
    uint64_t length = mappedSectionLength(section_) < room ? mappedSectionLength(section_) : room;
    sectionSource_ = std::make_unique<ByteWindow>(*mappedImage_, start, length);
  } else {
    sectionSource_ = std::make_unique<SectionFromFile>(file_, section_);
  }
  ByteSource& section = *sectionSource_;

  header_ = readArchiveHeader(section, engineVersion);
  if (header_.cipherKey) {
    // The same cipher deciphers the settings below and the payload chunks through PayloadCoding in
    // preparePayload.
    cipher_ = std::make_unique<Blowfish>(Blowfish::fromDataKey(header_.cipherKey->data(), kCipherKeySize));
  }
  const uint64_t headerLength = header_.storedLength();
  // settingsEnd_ is where the payload starts within the section; preparePayload uses it for both
  // placements.
  settingsEnd_ = static_cast<uint32_t>(headerLength + uint64_t(header_.settingsLength));

  // A settingsLength reaching past the section yields trailing zeros here, which then fail the xz
  // decode rather than a read.
  std::vector<uint8_t> settings = copyFromSection(section, headerLength, size_t(header_.settingsLength));
  if (cipher_) {
    decipherWithLength(*cipher_, settings);
  } else {
    // The settings key unscrambles the block here and is also the checksum the decoded stream must
    // match below.
    scrambleWithKey(settings.data(), settings.size(), header_.settingsKey);
  }
  if (!decodeXz(settings)) throw CorruptInstaller(CorruptCode::SettingsDecompressFailed);
  decodedSettings_ = std::move(settings);

  project_ = readSettingsStream(decodedSettings_);
  // productFlags2 comes from the header, not the stream, so it is copied in after the stream is
  // read.
  project_.productFlags2 = header_.productFlags2;
  // The checksum covers the decoded stream, not the stored block, so it is checked only after
  // decompression and parsing.
  if (setupChecksum(decodedSettings_.data(), decodedSettings_.size()) != header_.settingsKey) {
    throw CorruptInstaller(CorruptCode::SettingsChecksumMismatch);
  }
  return true;
}

EngineImage InstallerReader::cutEngineImage() const {
  return tessaron::cutEngineImage(file_, section_, header_.imageChecksum,
                                  (project_.secondOptionWord() & kSecondCheckImageChecksum) != 0,
                                  (header_.productFlags2 & kFlags2BareEngineImage) != 0);
}

void InstallerReader::preparePayload() {
  int64_t length = 0;
  int64_t offsetInFile = 0;
  ByteSource* source = nullptr;
  uint64_t start = 0;
  // In-section payload: its length is the header's data length minus the settings end; e.g.
  // dataLength 5000 and settingsEnd_ 1200 give 3800.
  if (project_.payloadInFile == 0) {
    length = int64_t(header_.dataLength) - int64_t(settingsEnd_);
    // An area reaching past the mapped section cannot be the payload the header describes.
    if (length >= 0 && uint64_t(settingsEnd_) + uint64_t(length) > sectionSource_->size()) {
      throw CorruptInstaller(CorruptCode::PayloadLengthMismatch);
    }
    // Read through the file, not the loader's mapping: mapped pages would stay in the
    // working set and make memory grow with the installer's size.
    payloadSection_ = std::make_unique<SectionFromFile>(file_, section_);
    source = payloadSection_.get();
    start = settingsEnd_;
    offsetInFile = int64_t(section_.rawDataOffset) + settingsEnd_;
  } else {
    // Payload after the section: from the section's raw offset plus settingsEnd_ to the file's
    // end; e.g. offset 0x400, settingsEnd_ 0x200, file 0x10000 bytes gives 0xFA00.
    offsetInFile = int64_t(section_.rawDataOffset) + settingsEnd_;
    length = int64_t(file_.size()) - offsetInFile;
    source = &file_;
    start = uint64_t(offsetInFile);
  }
  // Both placements must agree with the header's payload length, which also rejects a negative
  // length before the window is built.
  if (length != header_.payloadLength) throw CorruptInstaller(CorruptCode::PayloadLengthMismatch);
  payloadArea_ = std::make_unique<ByteWindow>(*source, start, uint64_t(length));

  // The whole area is checked before the first chunk is decoded, read in pieces so that a
  // large payload never needs a buffer of its size.
  SetupChecksumAccumulator sum;
  std::vector<uint8_t> piece(kReadPiece);
  for (uint64_t done = 0; done < uint64_t(length);) {
    // Full pieces until the last, which takes what remains.
    size_t count = uint64_t(length) - done < piece.size() ? size_t(uint64_t(length) - done) : piece.size();
    if (!payloadArea_->readAt(done, piece.data(), count)) throw ArchiveReadFailed(length, offsetInFile);
    sum.add(piece.data(), count);
    done += count;
  }
  if (sum.finish() != header_.payloadChecksum) throw CorruptInstaller(CorruptCode::PayloadChecksumMismatch);

  PayloadCoding coding;
  // The compressed flag is the one the writer sets from its options; the cipher, if any, is the
  // one that deciphered the settings.
  coding.compressed = (project_.firstOptionWord() & kFirstCompressedChunks) != 0;
  coding.cipher = cipher_.get();
  payload_ = std::make_unique<PayloadReader>(*payloadArea_, coding, offsetInFile);
}

bool InstallerReader::beginFile(FileEntry& entry) {
  if (!payload_) return false;
  // Content the caller left unread is checked and skipped with no sink, which also advances
  // filesRead_.
  if (contentPending_) readFileContent(nullptr);
  // After the header's file count, no stored or decoded payload byte may remain.
  if (filesRead_ >= header_.fileCount) {
    if (payload_->payloadBytesRemain()) throw CorruptInstaller(CorruptCode::PayloadBytesRemain);
    if (payload_->decodedBytesRemain()) throw CorruptInstaller(CorruptCode::DecodedBytesRemain);
    payload_.reset();  // stops the decoding threads
    return false;
  }

  uint8_t lengthBytes[kRecordLengthSize];
  payload_->read(lengthBytes, sizeof lengthBytes);
  // The 4-byte little-endian length is read as signed, so a stored value above 0x7FFFFFFF is
  // negative and rejected.
  int32_t recordLength = static_cast<int32_t>(readU32Le(lengthBytes));
  // A record too short for what it must hold cannot carry a content that passes its
  // checksum; it is reported as that checksum failure.
  if (recordLength < 0) throw CorruptInstaller(CorruptCode::FileChecksumMismatch);
  recordLeft_ = uint64_t(recordLength);

  // Fields are pulled only from this record: past recordLeft_ they read as zeros, so a short
  // record never consumes the next record's bytes.
  RecordPull pull = [&](uint8_t* out, size_t length) {
    size_t fromRecord = recordLeft_ < length ? size_t(recordLeft_) : length;
    if (fromRecord > 0) payload_->read(out, fromRecord);
    std::memset(out + fromRecord, 0, length - fromRecord);
    recordLeft_ -= fromRecord;
  };
  entry = readFileEntryFields(pull);

  // The content size comes from the header's list, indexed by the item's position, not from the
  // record.
  int32_t size = header_.fileSizes[size_t(filesRead_)];
  if (size < 0) throw CorruptInstaller(CorruptCode::NegativeFileSize);
  if (size > kMaxFileSize) throw CorruptInstaller(CorruptCode::FileSizeTooLarge);
  // The record must still hold the content plus its 4-byte checksum; e.g. 100 bytes left with a
  // size of 97 fails.
  if (uint64_t(size) + 4 > recordLeft_) throw CorruptInstaller(CorruptCode::FileChecksumMismatch);
  contentSize_ = size;
  contentPending_ = true;
  return true;
}

void InstallerReader::readFileContent(const ContentSink& sink) {
  // Runs at most once per begun item; a second call does nothing.
  if (!contentPending_) return;
  contentPending_ = false;
  SetupChecksumAccumulator sum;
  // Each piece is added to the sum before the sink sees it, so the sink receives bytes not yet
  // verified.
  payload_->readPieces(uint64_t(contentSize_), kFileContentPiece, [&](const uint8_t* piece, size_t size) {
    sum.add(piece, size);
    if (sink) sink(piece, size);
  });
  recordLeft_ -= uint64_t(contentSize_);
  uint8_t checksumBytes[4];
  payload_->read(checksumBytes, 4);
  recordLeft_ -= 4;
  if (readU32Le(checksumBytes) != sum.finish()) throw CorruptInstaller(CorruptCode::FileChecksumMismatch);
  // Record bytes after the checksum are skipped, so a record may carry more than the fields read
  // here.
  payload_->skip(recordLeft_);
  // Counted only once the checksum matched.
  ++filesRead_;
}

bool InstallerReader::nextFile(FileEntry& entry, const ContentSink& sink) {
  if (!beginFile(entry)) return false;
  readFileContent(sink);
  return true;
}

std::optional<FileRecord> InstallerReader::nextFileRecord() {
  FileRecord record;
  // The content is appended piece by piece to the record's buffer.
  bool more = nextFile(record.entry, [&](const uint8_t* data, size_t length) {
    record.content.insert(record.content.end(), data, data + length);
  });
  if (!more) return std::nullopt;
  return record;
}

}  // namespace tessaron
