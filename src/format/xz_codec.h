// xz through liblzma: whole-buffer decoding for the settings block, an incremental decoder
// for payload chunks (so a chunk's decoded bytes never have to be in memory at once), and
// the encoder the writer uses. Decoders accept concatenated streams, have no memory
// limit, and treat every error return as a failure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tessaron {

// Input is handed to the decoder, and output collected from it, in steps of this size.
constexpr size_t kXzStepSize = 16384;
// Input read through an XzInputReader arrives in pieces of this size.
constexpr size_t kXzReadPieceSize = 65536;

// Called at most every 200 ms with (input bytes handed over, total input, output bytes x 8);
// returning true aborts the decode.
using XzProgress = std::function<bool(uint64_t inputDone, uint64_t inputTotal, uint64_t outputBits)>;

// Replaces `buffer` by its decoded contents; false (buffer unchanged) on any failure.
bool decodeXz(std::vector<uint8_t>& buffer, const XzProgress& progress = nullptr);

// Encodes `data` as one xz stream with `preset` (0..9, optionally | 0x80000000 for the
// extreme variant). Nothing on failure.
std::optional<std::vector<uint8_t>> encodeXz(const uint8_t* data, size_t length, uint32_t preset);

// Copies `length` bytes of compressed input, starting `offset` bytes into it, to `out`;
// throws when they cannot be read (the exception reaches the decoder's caller).
using XzInputReader = std::function<void(uint64_t offset, uint8_t* out, size_t length)>;

// Decodes one xz input piece by piece on demand: an input that is all present, or one read
// through an XzInputReader a piece at a time, so that it is never whole in memory.
class XzIncrementalDecoder {
 public:
  // `input` must stay valid while the decoder is used.
  XzIncrementalDecoder(const uint8_t* input, size_t length);
  XzIncrementalDecoder(XzInputReader reader, uint64_t length);
  ~XzIncrementalDecoder();
  XzIncrementalDecoder(const XzIncrementalDecoder&) = delete;
  XzIncrementalDecoder& operator=(const XzIncrementalDecoder&) = delete;

  // Starts over on another input, keeping the memory the last one needed (a dictionary of
  // the same size is not allocated again).
  void restart(const uint8_t* input, size_t length);
  void restart(XzInputReader reader, uint64_t length);

  // Writes up to `capacity` decoded bytes to `out`. Returns the count (0 at the end of the
  // data), or nothing when the data is damaged or the decoder cannot be created.
  std::optional<size_t> read(uint8_t* out, size_t capacity);
  bool finished() const { return finished_; }

 private:
  struct State;
  std::unique_ptr<State> state_;
  bool finished_ = false;
  bool failed_ = false;
};

}  // namespace tessaron
