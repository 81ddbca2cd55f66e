/*
 * Wraps liblzma for two ways of decoding. decodeXz feeds a whole buffer in kXzStepSize input
 * slices, drains output through a fixed stack window into a separate vector, and swaps that vector
 * into the caller's buffer only on success. XzIncrementalDecoder keeps one lzma_stream in heap
 * state across read calls and feeds it either from a memory pointer or through a reader callback
 * and a reusable buffer. restart reinitialises that same stream instead of creating a new one, and
 * the finished_ and failed_ flags stay set until the next restart.
 */
#include "format/xz_codec.h"

#include <lzma.h>

#include <chrono>

namespace tessaron {
namespace {

// Throttles the progress callback so that it is not called on every step.
constexpr auto kProgressInterval = std::chrono::milliseconds(200);

// The decoder's lifetime: lzma_end on every path out.
class LzmaStream {
 public:
  LzmaStream() = default;
  ~LzmaStream() { lzma_end(&stream_); }
  LzmaStream(const LzmaStream&) = delete;
  LzmaStream& operator=(const LzmaStream&) = delete;
  lzma_stream* get() { return &stream_; }

 private:
  // LZMA_STREAM_INIT gives a state on which lzma_end is harmless even if the decoder was never
  // started.
  lzma_stream stream_ = LZMA_STREAM_INIT;
};

bool startDecoder(lzma_stream* stream) {
  // UINT64_MAX removes the memory limit. LZMA_CONCATENATED accepts back-to-back streams, and the
  // decoder then reports the end only after LZMA_FINISH; this is why both loops switch to FINISH
  // once all input has been handed over.
  return lzma_stream_decoder(stream, UINT64_MAX, LZMA_CONCATENATED) == LZMA_OK;
}

}  // namespace

bool decodeXz(std::vector<uint8_t>& buffer, const XzProgress& progress) {
  std::vector<uint8_t> output;
  // A size hint only: three times the input plus 1 KiB, to cut down on reallocation.
  output.reserve(buffer.size() * 3 + 1024);
  LzmaStream holder;
  lzma_stream* stream = holder.get();
  if (!startDecoder(stream)) return false;

  uint8_t window[kXzStepSize];
  size_t handedOver = 0;
  auto lastProgress = std::chrono::steady_clock::now();
  stream->next_out = window;
  stream->avail_out = sizeof window;
  for (;;) {
    // A new slice is handed over only after the decoder has taken all of the previous one.
    if (stream->avail_in == 0 && handedOver < buffer.size()) {
      size_t piece = buffer.size() - handedOver < kXzStepSize ? buffer.size() - handedOver : kXzStepSize;
      stream->next_in = buffer.data() + handedOver;
      stream->avail_in = piece;
      handedOver += piece;
    }
    lzma_action action = handedOver < buffer.size() ? LZMA_RUN : LZMA_FINISH;
    lzma_ret result = lzma_code(stream, action);
    // Any other return fails the decode; the caller's buffer is untouched because the output goes
    // to a separate vector.
    if (result != LZMA_OK && result != LZMA_STREAM_END) return false;
    if (stream->avail_out == 0 || result == LZMA_STREAM_END) {
      // Copies only the filled part of the window: a final partial window with 4000 bytes of
      // avail_out left adds 16384 - 4000 = 12384 bytes.
      output.insert(output.end(), window, window + (sizeof window - stream->avail_out));
      stream->next_out = window;
      stream->avail_out = sizeof window;
    }
    if (result == LZMA_STREAM_END) break;
    if (progress) {
      auto now = std::chrono::steady_clock::now();
      if (now - lastProgress > kProgressInterval) {
        lastProgress = now;
        if (progress(handedOver, buffer.size(), uint64_t(output.size()) * 8)) return false;
      }
    }
  }
  // After the swap, buffer holds the decoded bytes; the compressed bytes are freed when output
  // goes out of scope.
  buffer.swap(output);
  return true;
}

struct XzIncrementalDecoder::State {
  LzmaStream stream;
  const uint8_t* input = nullptr;  // the whole input, or null when it is read piece by piece
  XzInputReader reader;
  std::vector<uint8_t> readBuffer;  // kept for the next input
  uint64_t length = 0;
  // Counts input bytes given to the decoder, which may not all be consumed yet.
  uint64_t handedOver = 0;
  bool started = false;
};

XzIncrementalDecoder::XzIncrementalDecoder(const uint8_t* input, size_t length)
    : state_(std::make_unique<State>()) {
  restart(input, length);
}

XzIncrementalDecoder::XzIncrementalDecoder(XzInputReader reader, uint64_t length)
    : state_(std::make_unique<State>()) {
  restart(std::move(reader), length);
}

void XzIncrementalDecoder::restart(const uint8_t* input, size_t length) {
  state_->input = input;
  state_->reader = nullptr;
  state_->length = length;
  state_->handedOver = 0;
  lzma_stream* stream = state_->stream.get();
  stream->next_in = nullptr;
  stream->avail_in = 0;
  // If the decoder cannot start, failed_ is set so that every read returns nothing.
  state_->started = startDecoder(stream);
  finished_ = false;
  failed_ = !state_->started;
}

void XzIncrementalDecoder::restart(XzInputReader reader, uint64_t length) {
  // Runs the pointer form first because it clears reader and length; only then are they replaced.
  restart(static_cast<const uint8_t*>(nullptr), 0);
  state_->reader = std::move(reader);
  state_->length = length;
  // Allocated once and kept across restarts.
  if (state_->readBuffer.empty()) state_->readBuffer.resize(kXzReadPieceSize);
}

XzIncrementalDecoder::~XzIncrementalDecoder() = default;

std::optional<size_t> XzIncrementalDecoder::read(uint8_t* out, size_t capacity) {
  if (failed_) return std::nullopt;
  if (finished_ || capacity == 0) return size_t(0);
  lzma_stream* stream = state_->stream.get();
  stream->next_out = out;
  // Limits each call to one step: with a capacity of 100000, at most 16384 bytes are produced.
  stream->avail_out = capacity < kXzStepSize ? capacity : kXzStepSize;
  const size_t window = stream->avail_out;
  while (stream->avail_out > 0) {
    if (stream->avail_in == 0 && state_->handedOver < state_->length) {
      uint64_t left = state_->length - state_->handedOver;
      if (state_->reader) {
        size_t piece = left < state_->readBuffer.size() ? size_t(left) : state_->readBuffer.size();
        // Whatever the reader throws leaves read here, before handedOver counts the piece.
        state_->reader(state_->handedOver, state_->readBuffer.data(), piece);
        stream->next_in = state_->readBuffer.data();
        stream->avail_in = piece;
        state_->handedOver += piece;
      } else {
        size_t piece = left < kXzStepSize ? size_t(left) : kXzStepSize;
        stream->next_in = state_->input + state_->handedOver;
        stream->avail_in = piece;
        state_->handedOver += piece;
      }
    }
    lzma_action action = state_->handedOver < state_->length ? LZMA_RUN : LZMA_FINISH;
    lzma_ret result = lzma_code(stream, action);
    // The end can come while the window is partly filled; those bytes still count in the returned
    // size.
    if (result == LZMA_STREAM_END) {
      finished_ = true;
      break;
    }
    if (result != LZMA_OK) {
      failed_ = true;
      return std::nullopt;
    }
  }
  // Outside the end case, the loop exits only with a full window, so 0 is returned only when the
  // end came before any output in this call.
  return window - stream->avail_out;
}

}  // namespace tessaron
