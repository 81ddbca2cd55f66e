/*
 * Cuts file records into chunks of a fixed size, encodes full chunks in batches of up to `threads`
 * at once, and writes them to the sink in order. append fills `current_`, and closeChunk moves
 * each full chunk to `pending_`. Once `pending_` holds a chunk per thread, writePending compresses
 * and enciphers them side by side, then writes header and stored bytes one after another while the
 * running length and checksum grow. addFile may be called any number of times, and finish must
 * follow the last of them to flush the partial chunk and any pending ones.
 */
#include "format/payload_writer.h"

#include <thread>

#include "format/checksum.h"
#include "format/file_record.h"
#include "format/payload.h"
#include "format/stream_codec.h"

namespace tessaron {

// The chunk encoding is here rather than beside the reader, so that an engine, which only
// reads, does not carry the encoder.
std::optional<std::vector<uint8_t>> encodeChunk(const std::vector<uint8_t>& raw,
                                                std::optional<uint32_t> preset, const Blowfish* cipher) {
  // The raw bytes pass through unchanged unless a preset asks for xz or a cipher is given; a
  // failed compression yields nullopt and no enciphering happens.
  std::vector<uint8_t> stored = raw;
  if (preset) {
    std::optional<std::vector<uint8_t>> compressed = encodeXz(raw.data(), raw.size(), *preset);
    if (!compressed) return std::nullopt;
    stored = std::move(*compressed);
  }
  if (cipher != nullptr) stored = encipherWithLength(*cipher, stored.data(), stored.size());
  return stored;
}

// The header's first 8 bytes are the stored (compressed, enciphered) size and the setup checksum
// of those same stored bytes, both little-endian.
std::vector<uint8_t> chunkHeader(const std::vector<uint8_t>& stored) {
  std::vector<uint8_t> header(kChunkHeaderSize);
  writeU32Le(&header[0], static_cast<uint32_t>(stored.size()));
  writeU32Le(&header[4], setupChecksum(stored.data(), stored.size()));
  return header;
}

PayloadWriter::PayloadWriter(OutputSink& sink, uint64_t startOffset, const WriterOptions& options,
                             const Blowfish* cipher, uint64_t inputBytesTotal)
    : sink_(sink), offset_(startOffset), options_(options), cipher_(cipher),
      chunkSize_(options.chunkSize) {
  progress_.inputBytesTotal = inputBytesTotal;
  // Reserving the whole chunk keeps appends up to chunkSize_ from reallocating.
  current_.reserve(chunkSize_);
}

std::optional<std::string> PayloadWriter::append(const uint8_t* data, size_t length) {
  while (length > 0) {
    // Takes the smaller of the room left and the input left: with chunkSize 4096, 4000 bytes held
    // and 200 given, 96 fill the chunk, it is closed, and the other 104 start the next one.
    size_t piece = roomInChunk() < length ? roomInChunk() : length;
    current_.insert(current_.end(), data, data + piece);
    data += piece;
    length -= piece;
    if (roomInChunk() == 0) {
      if (auto error = closeChunk()) return error;
    }
  }
  return std::nullopt;
}

std::optional<std::string> PayloadWriter::addFile(const InstallerFile& file) {
  std::vector<uint8_t> fields = writeFileEntryFields(file.entry);
  // The record length counts the entry fields, the content and the 4-byte trailing checksum, but
  // not the length field itself.
  uint64_t recordLength = fields.size() + file.content.size + 4;
  // A record's length field must lie within one chunk.
  if (roomInChunk() < kRecordLengthSize) {
    if (auto error = closeChunk()) return error;
  }
  uint8_t lengthBytes[kRecordLengthSize];
  writeU32Le(lengthBytes, static_cast<uint32_t>(recordLength));
  if (auto error = append(lengthBytes, sizeof lengthBytes)) return error;
  if (auto error = append(fields.data(), fields.size())) return error;

  SetupChecksumAccumulator contentSum;
  // Content is read at most one chunk's worth at a time, so memory stays bounded however large the
  // file is.
  std::vector<uint8_t> piece(chunkSize_);
  for (uint64_t done = 0; done < file.content.size;) {
    size_t count = file.content.size - done < piece.size() ? size_t(file.content.size - done) : piece.size();
    // An absent reader counts as a read failure, and the error names the file.
    if (!file.content.readAt || !file.content.readAt(done, piece.data(), count)) {
      return "cannot read the content of " + file.entry.name;
    }
    // The per-file checksum covers only the content bytes, not the length or entry fields.
    contentSum.add(piece.data(), count);
    if (auto error = append(piece.data(), count)) return error;
    done += count;
    // Progress counts content bytes only, which is what inputBytesTotal is compared against.
    progress_.inputBytesDone += count;
  }
  uint8_t checksumBytes[4];
  writeU32Le(checksumBytes, contentSum.finish());
  // These checksum bytes may spill into the next chunk; only the length field is kept whole.
  return append(checksumBytes, sizeof checksumBytes);
}

std::optional<std::string> PayloadWriter::closeChunk() {
  if (current_.empty()) return std::nullopt;
  pending_.push_back(std::move(current_));
  // The moved-from vector is replaced by a fresh one so the next chunk starts empty with its
  // capacity reserved.
  current_ = std::vector<uint8_t>();
  current_.reserve(chunkSize_);
  // Zero threads means one, so every closed chunk is encoded and written at once.
  unsigned threads = options_.threads == 0 ? 1 : options_.threads;
  if (pending_.size() >= threads) return writePending();
  return std::nullopt;
}

std::optional<std::string> PayloadWriter::writePending() {
  const size_t count = pending_.size();
  std::vector<std::optional<std::vector<uint8_t>>> stored(count);
  std::optional<uint32_t> preset;
  if (options_.compressPayload) preset = options_.xzPreset;
  // Each call writes only its own slot of `stored`, and `pending_` is not changed until every
  // worker is joined.
  auto encode = [&](size_t i) { stored[i] = encodeChunk(pending_[i], preset, cipher_); };
  // A single chunk is encoded on the calling thread, with no thread started.
  if (count == 1) {
    encode(0);
  } else {
    std::vector<std::thread> workers;
    for (size_t i = 0; i < count; ++i) workers.emplace_back(encode, i);
    for (std::thread& worker : workers) worker.join();
  }
  // Writing in index order keeps chunk order equal to input order whichever thread finishes first;
  // on an error, chunks before i in this batch are already written.
  for (size_t i = 0; i < count; ++i) {
    if (!stored[i]) return std::string("the payload could not be compressed");
    if (stored[i]->size() > 0x7FFFFFF0u) return std::string("a payload chunk is too large");
    std::vector<uint8_t> header = chunkHeader(*stored[i]);
    // The header and the stored bytes sit back to back at the current end of the payload.
    if (!sink_.writeAt(offset_ + written_, header.data(), header.size()) ||
        !sink_.writeAt(offset_ + written_ + header.size(), stored[i]->data(), stored[i]->size())) {
      return std::string("the installer could not be written");
    }
    // The payload checksum covers headers and stored bytes in write order.
    checksum_.add(header.data(), header.size());
    checksum_.add(stored[i]->data(), stored[i]->size());
    written_ += header.size() + stored[i]->size();
  }
  pending_.clear();
  // outputBytes is the absolute sink position, startOffset included.
  progress_.outputBytes = offset_ + written_;
  // A progress callback that returns true stops the writer with a "cancelled" error.
  if (options_.progress && options_.progress(progress_)) return std::string("cancelled");
  return std::nullopt;
}

std::optional<std::string> PayloadWriter::finish() {
  // closeChunk may itself write the batch, in which case nothing is left pending.
  if (auto error = closeChunk()) return error;
  if (pending_.empty()) return std::nullopt;
  return writePending();
}

}  // namespace tessaron
