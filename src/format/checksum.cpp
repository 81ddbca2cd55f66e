/*
 * Computes the additive setup checksum, possibly over data fed in pieces. add sums whole
 * little-endian words as they arrive and carries up to three leftover bytes between calls. finish
 * folds in the seed, the leftovers and the total length.
 */
#include "format/checksum.h"

namespace tessaron {
namespace {

uint32_t wordAt(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

void SetupChecksumAccumulator::add(const void* data, size_t length) {
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  length_ += length;
  // Leftover bytes from earlier pieces are completed first, so word boundaries follow the
  // concatenation and not each piece.
  while (length > 0 && pendingCount_ > 0) {
    pending_[pendingCount_++] = *bytes++;
    --length;
    if (pendingCount_ == 4) {
      sum_ += wordAt(pending_);
      pendingCount_ = 0;
    }
  }
  while (length >= 4) {
    sum_ += wordAt(bytes);
    bytes += 4;
    length -= 4;
  }
  while (length > 0) {
    pending_[pendingCount_++] = *bytes++;
    --length;
  }
}

uint32_t SetupChecksumAccumulator::finish() const {
  if (length_ < 1 || length_ > 0x7FFFFFFF) return kSetupChecksumSeed;
  uint32_t sum = kSetupChecksumSeed + sum_;
  for (size_t i = 0; i < pendingCount_; ++i) {
    // Each trailing byte is sign-extended, so 0xFF adds -1.
    sum += static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(pending_[i])));
  }
  return sum + static_cast<uint32_t>(length_);
}

uint32_t setupChecksum(const void* data, size_t length) {
  if (data == nullptr) return kSetupChecksumSeed;
  SetupChecksumAccumulator accumulator;
  accumulator.add(data, length);
  return accumulator.finish();
}

}  // namespace tessaron
