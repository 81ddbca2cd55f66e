// SetupChecksum: the additive 32-bit checksum of the installer data (settings, payload,
// chunks, file contents, engine image).
#pragma once

#include <cstddef>
#include <cstdint>

namespace tessaron {

constexpr uint32_t kSetupChecksumSeed = 0x79E2BC9D;

// Seed, plus every complete little-endian 32-bit word, plus each of the 0..3 trailing bytes
// as a sign-extended 8-bit value, plus the length. Absent data or a length outside
// 1..0x7FFFFFFF gives the seed alone.
uint32_t setupChecksum(const void* data, size_t length);

// The same sum fed piece by piece, for data that is never whole in memory. Pieces may have
// any length; the result equals setupChecksum over their concatenation.
class SetupChecksumAccumulator {
 public:
  void add(const void* data, size_t length);
  uint32_t finish() const;

 private:
  uint32_t sum_ = 0;
  uint64_t length_ = 0;
  uint8_t pending_[4] = {};
  size_t pendingCount_ = 0;
};

}  // namespace tessaron
