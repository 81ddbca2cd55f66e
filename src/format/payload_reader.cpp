#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <system_error>
#include <thread>

#include "format/checksum.h"
#include "format/corrupt_codes.h"
#include "format/payload.h"
#include "format/stream_codec.h"

namespace tessaron {
namespace {

// Decoded bytes travel to the caller in blocks of kBlockSize. A chunk's decoding runs at
// most kQueueLimit bytes ahead of the caller, and further chunks are loaded while fewer
// than kChunksAhead wait, fewer than kDecodersInFlight of them are still decoding (one
// dictionary each; two cores keep two busy), and the stored bytes held stay under
// kStoredAheadLimit. Compressed chunks are not held: their decoders read the stored bytes
// from the installer a piece at a time, so memory stays flat whatever the chunk size.
constexpr size_t kBlockSize = 256 * 1024;
constexpr size_t kQueueLimit = 1024 * 1024;
constexpr size_t kChunksAhead = 3;
constexpr size_t kDecodersInFlight = 2;
constexpr size_t kStoredAheadLimit = 16 * 1024 * 1024;
// The loader checks each chunk's checksum over pieces of this size before its decoding starts.
constexpr size_t kChecksumPieceSize = 64 * 1024;
// Buffers and decoders are kept for the next chunk rather than freed: allocating them anew
// for every chunk fragments the heap, and the process grows with the payload.
constexpr size_t kSpareBlocks = 16;

template <typename T>
T takeSpare(std::vector<T>& spares) {
  if (spares.empty()) return T();
  T taken = std::move(spares.back());
  spares.pop_back();
  return taken;
}

template <typename T>
void keepSpare(std::vector<T>& spares, T& item, size_t limit) {
  if (spares.size() < limit) spares.push_back(std::move(item));
  item = T();
}

unsigned decodingThreadCount() { return std::thread::hardware_concurrency() >= 2 ? 2 : 1; }

}  // namespace

struct PayloadReader::Chunk {
  uint64_t areaEnd = 0;
  std::exception_ptr loadFailure;  // thrown when the caller reaches this chunk
  std::exception_ptr readFailure;  // a read for its decoder failed; thrown after the queued bytes
  // Deciphered; a chunk that is not compressed is read from here. Empty for a compressed
  // chunk that is not enciphered: its decoder reads the installer itself.
  std::vector<uint8_t> stored;
  size_t storedPosition = 0;
  std::unique_ptr<XzIncrementalDecoder> decoder;
  std::deque<std::vector<uint8_t>> blocks;
  size_t frontBlockPosition = 0;
  size_t queuedBytes = 0;
  bool entered = false;   // the caller has reached it
  bool decoding = false;  // a thread is producing its next block
  bool ended = false;     // every byte it has is queued (or it has no decoder)
  bool damaged = false;   // its xz data fails after the queued bytes
};

struct PayloadReader::Pipeline {
  std::mutex mutex;
  std::condition_variable work;   // the decoding threads wait here
  std::condition_variable ready;  // the caller waits here
  std::deque<std::unique_ptr<Chunk>> chunks;  // the front is the chunk the caller reads
  uint64_t loadPosition = 0;
  size_t storedAhead = 0;
  bool loading = false;
  bool loadEnded = false;  // no chunk follows, or the last one failed to load
  bool stopping = false;
  std::vector<std::vector<uint8_t>> spareBlocks;
  std::vector<std::vector<uint8_t>> spareStored;
  std::vector<std::unique_ptr<XzIncrementalDecoder>> spareDecoders;
  std::vector<uint8_t> checksumPiece;  // used by the one loading thread
  std::mutex areaMutex;                // the area is read by one thread at a time
  std::vector<std::thread> threads;
};

PayloadReader::PayloadReader(ByteSource& area, PayloadCoding coding, int64_t areaOffsetInFile)
    : area_(area), coding_(coding), areaOffsetInFile_(areaOffsetInFile), pipeline_(std::make_unique<Pipeline>()) {
  pipeline_->loadEnded = area_.size() == 0;
  try {
    for (unsigned i = decodingThreadCount(); i > 0; --i) pipeline_->threads.emplace_back([this] { decodeThread(); });
  } catch (const std::system_error&) {
    // Fewer threads, or none: the caller then decodes itself (waitForProgress).
  }
}

PayloadReader::~PayloadReader() {
  {
    std::lock_guard<std::mutex> lock(pipeline_->mutex);
    pipeline_->stopping = true;
  }
  pipeline_->work.notify_all();
  for (std::thread& thread : pipeline_->threads) thread.join();
}

void PayloadReader::decodeThread() {
  Pipeline& p = *pipeline_;
  std::unique_lock<std::mutex> lock(p.mutex);
  while (!p.stopping) {
    if (Chunk* chunk = chunkToDecode()) {
      decodeBlock(*chunk, lock);
    } else if (mayLoad()) {
      loadChunk(lock);
    } else {
      p.work.wait(lock);
    }
  }
}

PayloadReader::Chunk* PayloadReader::chunkToDecode() {
  for (const std::unique_ptr<Chunk>& chunk : pipeline_->chunks) {
    if (!chunk->ended && !chunk->decoding && chunk->queuedBytes < kQueueLimit) return chunk.get();
  }
  return nullptr;
}

bool PayloadReader::mayLoad() const {
  const Pipeline& p = *pipeline_;
  if (p.loading || p.loadEnded) return false;
  if (p.chunks.empty()) return true;
  size_t decoding = 0;
  for (const std::unique_ptr<Chunk>& chunk : p.chunks) decoding += chunk->decoder != nullptr;
  return p.chunks.size() < kChunksAhead && decoding < kDecodersInFlight && p.storedAhead < kStoredAheadLimit;
}

void PayloadReader::readArea(uint64_t position, uint8_t* out, size_t length) {
  std::lock_guard<std::mutex> lock(pipeline_->areaMutex);
  if (!area_.readAt(position, out, length)) throw ArchiveReadFailed(int64_t(length), areaOffsetInFile_ + int64_t(position));
}

// Chunks are loaded one at a time, in order: each one's position follows from the last.
void PayloadReader::loadChunk(std::unique_lock<std::mutex>& lock) {
  Pipeline& p = *pipeline_;
  p.loading = true;
  uint64_t position = p.loadPosition;
  auto chunk = std::make_unique<Chunk>();
  chunk->stored = takeSpare(p.spareStored);
  chunk->decoder = takeSpare(p.spareDecoders);
  lock.unlock();
  try {
    position = readChunk(position, *chunk);
  } catch (...) {
    chunk->loadFailure = std::current_exception();
  }
  lock.lock();
  p.loading = false;
  p.loadPosition = position;
  p.loadEnded = chunk->loadFailure != nullptr || position >= area_.size();
  chunk->areaEnd = position;
  if (chunk->loadFailure) {
    keepSpare(p.spareDecoders, chunk->decoder, kChunksAhead);
    keepSpare(p.spareStored, chunk->stored, kChunksAhead);
  }
  chunk->ended = chunk->decoder == nullptr;
  p.storedAhead += chunk->stored.size();
  p.chunks.push_back(std::move(chunk));
  p.ready.notify_all();
  p.work.notify_all();
}

uint64_t PayloadReader::readChunk(uint64_t position, Chunk& chunk) {
  const uint64_t left = area_.size() - position;
  if (left < kChunkHeaderSize) throw CorruptInstaller(CorruptCode::ChunkLengthTooLarge);
  uint8_t header[kChunkHeaderSize];
  readArea(position, header, sizeof header);
  int32_t length = static_cast<int32_t>(readU32Le(header));
  uint32_t storedChecksum = readU32Le(header + 4);
  if (length <= 0) throw CorruptInstaller(CorruptCode::ChunkLengthNotPositive);
  if (uint64_t(length) > left - kChunkHeaderSize) throw CorruptInstaller(CorruptCode::ChunkLengthTooLarge);
  position += kChunkHeaderSize;

  chunk.stored.clear();
  if (coding_.compressed && coding_.cipher == nullptr) {
    // Checked whole before any of it is decoded, as a held chunk is, but never held.
    const uint64_t start = position;
    checkStreamedChunk(start, size_t(length), storedChecksum);
    XzInputReader reader = [this, start](uint64_t offset, uint8_t* out, size_t size) {
      readArea(start + offset, out, size);
    };
    if (chunk.decoder) {
      chunk.decoder->restart(std::move(reader), uint64_t(length));
    } else {
      chunk.decoder = std::make_unique<XzIncrementalDecoder>(std::move(reader), uint64_t(length));
    }
    return position + uint64_t(length);
  }
  chunk.stored.resize(size_t(length));
  readArea(position, chunk.stored.data(), chunk.stored.size());
  position += uint64_t(length);
  if (setupChecksum(chunk.stored.data(), chunk.stored.size()) != storedChecksum) {
    throw CorruptInstaller(CorruptCode::ChunkChecksumMismatch);
  }
  if (coding_.cipher != nullptr) decipherWithLength(*coding_.cipher, chunk.stored);
  if (!coding_.compressed) {
    chunk.decoder.reset();
  } else if (chunk.decoder) {
    chunk.decoder->restart(chunk.stored.data(), chunk.stored.size());
  } else {
    chunk.decoder = std::make_unique<XzIncrementalDecoder>(chunk.stored.data(), chunk.stored.size());
  }
  return position;
}

void PayloadReader::checkStreamedChunk(uint64_t position, size_t length, uint32_t storedChecksum) {
  std::vector<uint8_t>& piece = pipeline_->checksumPiece;
  piece.resize(kChecksumPieceSize);
  SetupChecksumAccumulator sum;
  for (size_t done = 0; done < length;) {
    size_t size = std::min(piece.size(), length - done);
    readArea(position + done, piece.data(), size);
    sum.add(piece.data(), size);
    done += size;
  }
  if (sum.finish() != storedChecksum) throw CorruptInstaller(CorruptCode::ChunkChecksumMismatch);
}

void PayloadReader::decodeBlock(Chunk& chunk, std::unique_lock<std::mutex>& lock) {
  Pipeline& p = *pipeline_;
  chunk.decoding = true;
  std::vector<uint8_t> block = takeSpare(p.spareBlocks);
  lock.unlock();
  block.resize(kBlockSize);
  size_t filled = 0;
  bool end = false;
  bool damaged = false;
  std::exception_ptr readFailure;
  try {
    while (filled < block.size()) {
      std::optional<size_t> got = chunk.decoder->read(block.data() + filled, block.size() - filled);
      if (!got) damaged = true;
      if (!got || *got == 0) break;
      filled += *got;
    }
  } catch (const std::bad_alloc&) {
    damaged = true;  // a dictionary too large to allocate cannot be decoded here
  } catch (...) {
    damaged = true;  // the installer could not be read: that failure, not a damaged chunk
    readFailure = std::current_exception();
  }
  end = damaged || filled < block.size();
  block.resize(filled);
  lock.lock();
  chunk.decoding = false;
  if (filled > 0) {
    chunk.queuedBytes += filled;
    chunk.blocks.push_back(std::move(block));
  }
  if (end) {
    chunk.ended = true;
    chunk.damaged = damaged;
    chunk.readFailure = readFailure;
    keepSpare(p.spareDecoders, chunk.decoder, kChunksAhead);
    p.storedAhead -= chunk.stored.size();
    keepSpare(p.spareStored, chunk.stored, kChunksAhead);
  }
  p.ready.notify_all();
  p.work.notify_all();
}

void PayloadReader::waitForProgress(std::unique_lock<std::mutex>& lock) {
  Pipeline& p = *pipeline_;
  if (!p.threads.empty()) {
    p.ready.wait(lock);
  } else if (Chunk* chunk = chunkToDecode()) {
    decodeBlock(*chunk, lock);
  } else if (mayLoad()) {
    loadChunk(lock);
  }
}

PayloadReader::Chunk* PayloadReader::readableFront(std::unique_lock<std::mutex>& lock) {
  Pipeline& p = *pipeline_;
  for (;;) {
    if (p.chunks.empty()) {
      if (p.loadEnded) return nullptr;
    } else {
      Chunk& front = *p.chunks.front();
      if (front.loadFailure || !front.blocks.empty() || front.ended) return &front;
    }
    waitForProgress(lock);
  }
}

void PayloadReader::read(uint8_t* out, size_t length) {
  readPieces(length, length, [&](const uint8_t* piece, size_t size) {
    std::memcpy(out, piece, size);
    out += size;
  });
}

void PayloadReader::readPieces(uint64_t length, size_t largestPiece, const PieceConsumer& consume) {
  Pipeline& p = *pipeline_;
  std::unique_lock<std::mutex> lock(p.mutex);
  while (length > 0) {
    Chunk* front = readableFront(lock);
    if (front == nullptr) throw CorruptInstaller(CorruptCode::ChunkLengthTooLarge);
    if (front->loadFailure) std::rethrow_exception(front->loadFailure);
    front->entered = true;
    // The piece stays where it is while the caller uses it: only this thread removes
    // blocks, and adding blocks to the deque leaves the others in place.
    const uint8_t* piece = nullptr;
    size_t size = std::min<uint64_t>(length, largestPiece);
    if (!front->blocks.empty()) {
      const std::vector<uint8_t>& block = front->blocks.front();
      size = std::min(size, block.size() - front->frontBlockPosition);
      piece = block.data() + front->frontBlockPosition;
    } else if (!coding_.compressed && front->storedPosition < front->stored.size()) {
      size = std::min(size, front->stored.size() - front->storedPosition);
      piece = front->stored.data() + front->storedPosition;
    } else if (front->damaged) {
      if (front->readFailure) std::rethrow_exception(front->readFailure);
      throw CorruptInstaller(CorruptCode::ChunkDecompressFailed);
    } else {
      // This chunk is used up: the next one continues the stream.
      p.storedAhead -= front->stored.size();
      keepSpare(p.spareStored, front->stored, kChunksAhead);
      p.chunks.pop_front();
      p.work.notify_all();
      continue;
    }
    lock.unlock();
    consume(piece, size);
    lock.lock();
    length -= size;
    if (!front->blocks.empty()) {
      front->frontBlockPosition += size;
      front->queuedBytes -= size;
      if (front->frontBlockPosition == front->blocks.front().size()) {
        keepSpare(p.spareBlocks, front->blocks.front(), kSpareBlocks);
        front->blocks.pop_front();
        front->frontBlockPosition = 0;
        p.work.notify_one();
      }
    } else {
      front->storedPosition += size;
    }
  }
}

void PayloadReader::skip(uint64_t length) {
  readPieces(length, kBlockSize, [](const uint8_t*, size_t) {});
}

bool PayloadReader::payloadBytesRemain() const {
  std::lock_guard<std::mutex> lock(pipeline_->mutex);
  const auto& chunks = pipeline_->chunks;
  uint64_t readerEnd = !chunks.empty() && chunks.front()->entered ? chunks.front()->areaEnd : 0;
  return readerEnd < area_.size();
}

bool PayloadReader::decodedBytesRemain() {
  Pipeline& p = *pipeline_;
  std::unique_lock<std::mutex> lock(p.mutex);
  if (p.chunks.empty() || !p.chunks.front()->entered) return false;
  Chunk* front = readableFront(lock);
  if (!front->blocks.empty()) return true;
  if (front->readFailure) std::rethrow_exception(front->readFailure);
  if (front->damaged) throw CorruptInstaller(CorruptCode::ChunkDecompressFailed);
  return !coding_.compressed && front->storedPosition < front->stored.size();
}

}  // namespace tessaron
