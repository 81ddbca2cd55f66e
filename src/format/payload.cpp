#include "format/payload.h"

#include "format/checksum.h"
#include "format/corrupt_codes.h"
#include "format/stream_codec.h"

namespace tessaron {

bool ByteWindow::readAt(uint64_t offset, void* destination, size_t length) {
  if (offset > length_ || length > length_ - offset) return false;
  return inner_.readAt(offset_ + offset, destination, length);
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
