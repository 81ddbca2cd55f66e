/*
 * Reads and writes the installer data header. A private cursor walks the section from offset 0 and
 * zero-fills anything past its end. readArchiveHeader takes the fields in table order and checks
 * each one as soon as it is read, so the first failure decides the corrupt code.
 * writeArchiveHeader emits the same fields, and storedLength gives their size.
 */
#include "format/data_block.h"

#include <cstring>
#include <tuple>

#include "core/version_compare.h"
#include "format/corrupt_codes.h"
#include "format/option_bits.h"
#include "format/stream_codec.h"

namespace tessaron {
namespace {

// Reads from the section with the zeros a loader gives past its end.
class SectionCursor {
 public:
  explicit SectionCursor(ByteSource& section) : section_(section) {}

  void fixed(void* destination, size_t count) {
    auto* out = static_cast<uint8_t*>(destination);
    uint64_t size = section_.size();
    // Copies only what the section holds, zero-fills the rest and still advances by the full
    // count, so later reads past the end also yield zeros; a failed read is handled the same way.
    size_t available = position_ >= size ? 0 : (size - position_ < count ? size_t(size - position_) : count);
    if (available > 0 && !section_.readAt(position_, out, available)) available = 0;
    std::memset(out + available, 0, count - available);
    position_ += count;
  }
  uint32_t u32() {
    uint8_t b[4];
    fixed(b, 4);
    return readU32Le(b);
  }
  int32_t i32() { return static_cast<int32_t>(u32()); }
  // Reads 256-byte blocks until one holds a NUL, then moves the position just after it. Past the
  // section end the blocks are zeros, so the loop always ends.
  std::string zText() {
    std::string text;
    for (;;) {
      uint8_t block[256];
      uint64_t start = position_;
      fixed(block, sizeof block);
      const void* nul = std::memchr(block, 0, sizeof block);
      if (nul != nullptr) {
        size_t length = static_cast<const uint8_t*>(nul) - block;
        text.append(reinterpret_cast<const char*>(block), length);
        position_ = start + length + 1;
        return text;
      }
      text.append(reinterpret_cast<const char*>(block), sizeof block);
    }
  }
  uint64_t position() const { return position_; }

 private:
  ByteSource& section_;
  uint64_t position_ = 0;
};

void check(bool ok, CorruptCode code) {
  if (!ok) throw CorruptInstaller(code);
}

}  // namespace

size_t SetupArchiveHeader::storedLength() const {
  // Counts the magic, the version text and its NUL, eight 4-byte fields, four bytes per file size
  // and the optional key. For example, version 39.0.1 with 2 files and no key gives 4 + 6 + 1 + 32
  // + 8 = 51.
  return 4 + engineVersion.size() + 1 + 4 * 8 + 4 * fileSizes.size() + (cipherKey ? kCipherKeySize : 0);
}

bool SetupArchiveHeader::operator==(const SetupArchiveHeader& o) const {
  auto fields = [](const SetupArchiveHeader& h) {
    return std::tie(h.magic, h.engineVersion, h.productFlags2, h.settingsLength, h.settingsKey,
                    h.imageChecksum, h.dataLength, h.fileCount, h.payloadLength, h.payloadChecksum,
                    h.fileSizes, h.cipherKey);
  };
  return fields(*this) == fields(o);
}

SetupArchiveHeader readArchiveHeader(ByteSource& section, const std::string& expectedVersion) {
  SectionCursor in(section);
  SetupArchiveHeader h;
  h.magic = in.u32();
  check(h.magic == kArchiveMagic, CorruptCode::BadMagic);
  h.engineVersion = in.zText();
  // The version is checked before any length, so an installer of another engine version reports
  // the mismatch rather than a corrupt code from a later field.
  if (compareVersions(h.engineVersion, expectedVersion) != 0) throw EngineVersionMismatch(h.engineVersion);
  h.productFlags2 = in.u32();
  h.settingsLength = in.i32();
  check(h.settingsLength >= 1 && h.settingsLength <= kMaxSettingsLength, CorruptCode::SettingsLengthOutOfRange);
  h.settingsKey = in.u32();
  h.imageChecksum = in.u32();
  h.dataLength = in.i32();
  check(h.dataLength >= 0, CorruptCode::NegativeDataLength);
  h.fileCount = in.i32();
  check(h.fileCount >= 0, CorruptCode::NegativeFileCount);
  h.payloadLength = in.i32();
  check(h.payloadLength >= 0, CorruptCode::NegativePayloadLength);
  h.payloadChecksum = in.u32();
  // Zeros past the section's end would pass the size check, so a size table that does
  // not fit in the section is rejected before a huge count can be walked.
  check(in.position() + uint64_t(h.fileCount) * 4 <= section.size(), CorruptCode::FileSizeOutOfRange);
  // The reserve is bounded by the check above, which requires the whole size table to fit in the
  // section.
  h.fileSizes.reserve(size_t(h.fileCount));
  for (int32_t i = 0; i < h.fileCount; ++i) {
    int32_t size = in.i32();
    check(size >= 0 && size <= kMaxFileSize, CorruptCode::FileSizeOutOfRange);
    h.fileSizes.push_back(size);
  }
  if (h.productFlags2 & kFlags2Enciphered) {
    std::array<uint8_t, kCipherKeySize> key;
    in.fixed(key.data(), key.size());
    h.cipherKey = key;
  }
  return h;
}

std::vector<uint8_t> writeArchiveHeader(const SetupArchiveHeader& h) {
  StreamWriter out;
  out.u32(h.magic);
  out.zText(h.engineVersion);
  out.u32(h.productFlags2);
  out.i32(h.settingsLength);
  out.u32(h.settingsKey);
  out.u32(h.imageChecksum);
  out.i32(h.dataLength);
  out.i32(h.fileCount);
  out.i32(h.payloadLength);
  out.u32(h.payloadChecksum);
  for (int32_t size : h.fileSizes) out.i32(size);
  // The key is written whenever present, whatever productFlags2 says, while the reader takes it
  // only when kFlags2Enciphered is set, so both must agree for a header to read back equal.
  if (h.cipherKey) out.raw(h.cipherKey->data(), h.cipherKey->size());
  return out.take();
}

}  // namespace tessaron
