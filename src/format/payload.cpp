#include "format/payload.h"

#include "format/checksum.h"
#include "format/corrupt_codes.h"
#include "format/stream_codec.h"

namespace tessaron {

bool ByteWindow::readAt(uint64_t offset, void* destination, size_t length) {
  if (offset > length_ || length > length_ - offset) return false;
  return inner_.readAt(offset_ + offset, destination, length);
}

PayloadReader::PayloadReader(ByteSource& area, PayloadCoding coding, int64_t areaOffsetInFile)
    : area_(area), coding_(coding), areaOffsetInFile_(areaOffsetInFile) {}

PayloadReader::~PayloadReader() = default;

void PayloadReader::loadNextChunk() {
  decoder_.reset();
  chunk_.clear();
  chunkPosition_ = 0;
  const uint64_t left = area_.size() - areaPosition_;
  if (left < kChunkHeaderSize) throw CorruptInstaller(CorruptCode::ChunkLengthTooLarge);
  uint8_t header[kChunkHeaderSize];
  if (!area_.readAt(areaPosition_, header, sizeof header)) {
    throw ArchiveReadFailed(kChunkHeaderSize, areaOffsetInFile_ + int64_t(areaPosition_));
  }
  int32_t length = static_cast<int32_t>(readU32Le(header));
  uint32_t storedChecksum = readU32Le(header + 4);
  if (length <= 0) throw CorruptInstaller(CorruptCode::ChunkLengthNotPositive);
  if (uint64_t(length) > left - kChunkHeaderSize) throw CorruptInstaller(CorruptCode::ChunkLengthTooLarge);
  areaPosition_ += kChunkHeaderSize;

  chunk_.resize(size_t(length));
  if (!area_.readAt(areaPosition_, chunk_.data(), chunk_.size())) {
    throw ArchiveReadFailed(length, areaOffsetInFile_ + int64_t(areaPosition_));
  }
  areaPosition_ += uint64_t(length);
  if (setupChecksum(chunk_.data(), chunk_.size()) != storedChecksum) {
    throw CorruptInstaller(CorruptCode::ChunkChecksumMismatch);
  }
  if (coding_.cipher != nullptr) decipherWithLength(*coding_.cipher, chunk_);
  if (coding_.compressed) decoder_ = std::make_unique<XzIncrementalDecoder>(chunk_.data(), chunk_.size());
}

size_t PayloadReader::readFromChunk(uint8_t* out, size_t length) {
  if (decoder_) {
    std::optional<size_t> got = decoder_->read(out, length);
    if (!got) throw CorruptInstaller(CorruptCode::ChunkDecompressFailed);
    return *got;
  }
  size_t available = chunk_.size() - chunkPosition_;
  size_t taken = available < length ? available : length;
  std::copy(chunk_.begin() + chunkPosition_, chunk_.begin() + chunkPosition_ + taken, out);
  chunkPosition_ += taken;
  return taken;
}

void PayloadReader::read(uint8_t* out, size_t length) {
  while (length > 0) {
    size_t got = readFromChunk(out, length);
    if (got == 0) {
      loadNextChunk();
      continue;
    }
    out += got;
    length -= got;
  }
}

void PayloadReader::skip(uint64_t length) {
  uint8_t scratch[kXzStepSize];
  while (length > 0) {
    size_t piece = length < sizeof scratch ? size_t(length) : sizeof scratch;
    read(scratch, piece);
    length -= piece;
  }
}

bool PayloadReader::decodedBytesRemain() {
  uint8_t probe;
  return readFromChunk(&probe, 1) != 0;
}

std::optional<std::vector<uint8_t>> encodeChunk(const std::vector<uint8_t>& raw,
                                                std::optional<uint32_t> preset, const Blowfish* cipher) {
  std::vector<uint8_t> stored = raw;
  if (preset) {
    std::optional<std::vector<uint8_t>> compressed = encodeXz(raw.data(), raw.size(), *preset);
    if (!compressed) return std::nullopt;
    stored = std::move(*compressed);
  }
  if (cipher != nullptr) stored = encipherWithLength(*cipher, stored.data(), stored.size());
  return stored;
}

std::vector<uint8_t> chunkHeader(const std::vector<uint8_t>& stored) {
  std::vector<uint8_t> header(kChunkHeaderSize);
  writeU32Le(&header[0], static_cast<uint32_t>(stored.size()));
  writeU32Le(&header[4], setupChecksum(stored.data(), stored.size()));
  return header;
}

}  // namespace tessaron
