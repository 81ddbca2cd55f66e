// The payload area: chunks whose decoded bytes form one stream of file records
// (format/file_record.h).
//
//   repeated PayloadChunk:
//     i32   ChunkLength     > 0 (61); <= payload bytes left after these 8 bytes (63)
//     u32   ChunkChecksum   SetupChecksum of the chunk bytes as stored (62)
//     ...   chunk bytes     enciphered when ProductFlags2 has 0x1000, xz streams when the
//                           first option word has 0x20 (decoding failure: 60)
//
// A record may continue from one chunk into the next, but its 4-byte length always lies
// within one chunk.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "format/blowfish.h"
#include "format/byte_source.h"
#include "format/xz_codec.h"

namespace tessaron {

constexpr size_t kChunkHeaderSize = 8;
constexpr size_t kRecordLengthSize = 4;

struct PayloadCoding {
  bool compressed = false;             // first option word 0x20
  const Blowfish* cipher = nullptr;    // ProductFlags2 0x1000
};

// The payload could not be read from the installer file ("Error code 2").
class ArchiveReadFailed : public std::runtime_error {
 public:
  ArchiveReadFailed(int64_t size, int64_t position)
      : std::runtime_error("failed to read archive data"), size_(size), position_(position) {}
  int64_t size() const { return size_; }
  int64_t position() const { return position_; }

 private:
  int64_t size_;
  int64_t position_;
};

// A ByteSource over `length` bytes of another source starting at `offset`.
class ByteWindow : public ByteSource {
 public:
  ByteWindow(ByteSource& inner, uint64_t offset, uint64_t length)
      : inner_(inner), offset_(offset), length_(length) {}
  bool readAt(uint64_t offset, void* destination, size_t length) override;
  uint64_t size() const override { return length_; }

 private:
  ByteSource& inner_;
  uint64_t offset_;
  uint64_t length_;
};

// Reads the decoded record stream in order, as far as the caller asks. Chunks are read
// and decoded ahead on background threads (each chunk is an xz stream of its own, so two
// decode at once), while the caller writes what it has; how far they run ahead is bounded,
// and compressed chunks are streamed from `area` rather than held, so memory stays flat
// whatever the payload's size. Failures surface in stream order,
// only when the caller reaches them: a read of the payload area that fails throws
// ArchiveReadFailed with `areaOffsetInFile` added to the position (above); damaged chunks
// throw CorruptInstaller. `area` must not be read by anyone else while the reader lives (the
// reader's own threads take turns on it).
class PayloadReader {
 public:
  PayloadReader(ByteSource& area, PayloadCoding coding, int64_t areaOffsetInFile);
  ~PayloadReader();
  PayloadReader(const PayloadReader&) = delete;
  PayloadReader& operator=(const PayloadReader&) = delete;

  // Exactly `length` decoded bytes; 63 when the chunks run out first.
  void read(uint8_t* out, size_t length);
  // Exactly `length` decoded bytes handed to `consume` where they lie, in pieces of at
  // most `largestPiece` bytes, valid only during the call.
  using PieceConsumer = std::function<void(const uint8_t* piece, size_t size)>;
  void readPieces(uint64_t length, size_t largestPiece, const PieceConsumer& consume);
  // Decoded bytes skipped without being kept.
  void skip(uint64_t length);

  // True when stored chunks follow the one being read.
  bool payloadBytesRemain() const;
  // True when the current chunk still has decoded bytes (60 when its tail is damaged).
  bool decodedBytesRemain();

 private:
  struct Chunk;
  struct Pipeline;
  void decodeThread();
  void loadChunk(std::unique_lock<std::mutex>& lock);
  void decodeBlock(Chunk& chunk, std::unique_lock<std::mutex>& lock);
  uint64_t readChunk(uint64_t position, Chunk& chunk);
  // Reads the area under its lock; ArchiveReadFailed when the bytes are not there.
  void readArea(uint64_t position, uint8_t* out, size_t length);
  // The checksum of a chunk that is not held, over its stored bytes read in pieces.
  void checkStreamedChunk(uint64_t position, size_t length, uint32_t storedChecksum);
  Chunk* chunkToDecode();
  bool mayLoad() const;
  // Waits for the decoding threads, or does their next step where none could start.
  void waitForProgress(std::unique_lock<std::mutex>& lock);
  // The chunk the caller reads from, once it has bytes or has ended.
  Chunk* readableFront(std::unique_lock<std::mutex>& lock);

  ByteSource& area_;
  PayloadCoding coding_;
  int64_t areaOffsetInFile_;
  std::unique_ptr<Pipeline> pipeline_;
};

// The stored form of one chunk's raw record bytes: compressed when `preset` is given,
// then enciphered when `cipher` is given. Nothing when the compression fails.
std::optional<std::vector<uint8_t>> encodeChunk(const std::vector<uint8_t>& raw,
                                                std::optional<uint32_t> preset, const Blowfish* cipher);

// The chunk header and bytes as they go into the payload area.
std::vector<uint8_t> chunkHeader(const std::vector<uint8_t>& stored);

}  // namespace tessaron
