/*
 * Checks that setupChecksum starts from a fixed value, adds whole little-endian 32-bit words, adds
 * leftover tail bytes as signed values, then adds the length, and that null or zero-length input
 * returns kSetupChecksumSeed. It also checks that SetupChecksumAccumulator, fed in any piece
 * sizes, matches one whole call.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "format/checksum.h"

namespace tessaron {
namespace {

TEST(SetupChecksum, AddsWordsSignedTailBytesAndLength) {
  // 0x79E2BDC6 is 0x79E2BC9D plus 0x61 + 0x62 + 0x63 (0x126) plus the length 3, with 0x79E2BC9D as
  // the starting value the next lines reuse.
  EXPECT_EQ(setupChecksum("abc", 3), 0x79E2BDC6u);
  const unsigned char tail[] = {0x61, 0x62, 0x63, 0xFF};  // one whole word, no tail
  EXPECT_EQ(setupChecksum(tail, 4), 0x79E2BC9Du + 0xFF636261u + 4);
  const unsigned char signedTail[] = {0x61, 0xFF};  // 0xFF adds -1, not 255
  EXPECT_EQ(setupChecksum(signedTail, 2), 0x79E2BC9Du + 0x61 - 1 + 2);
  EXPECT_EQ(setupChecksum(nullptr, 5), kSetupChecksumSeed);
  EXPECT_EQ(setupChecksum("abc", 0), kSetupChecksumSeed);
}

TEST(SetupChecksum, PiecewiseEqualsWhole) {
  std::vector<unsigned char> data(1037);
  std::iota(data.begin(), data.end(), static_cast<unsigned char>(200));
  uint32_t whole = setupChecksum(data.data(), data.size());
  // 1037 is not a multiple of 4, and sizes 1, 3 and 7 split words across calls, so the accumulator
  // must carry partial words and the final tail until finish().
  for (size_t piece : {1u, 3u, 4u, 7u, 64u, 1000u}) {
    SetupChecksumAccumulator accumulator;
    for (size_t at = 0; at < data.size(); at += piece) {
      accumulator.add(data.data() + at, std::min(piece, data.size() - at));
    }
    EXPECT_EQ(accumulator.finish(), whole) << "piece " << piece;
  }
}

}  // namespace
}  // namespace tessaron
