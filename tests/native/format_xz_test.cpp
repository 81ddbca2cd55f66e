// xz decoding as the installer data needs it: concatenated streams, every damage a failure.
#include <gtest/gtest.h>

#include "format/xz_codec.h"
#include "format_fixtures.h"

namespace tessaron {
namespace {

// Compresses at preset 6. `value()` throws if encoding fails, so a fixture that cannot be packed
// fails the test instead of producing an empty buffer.
std::vector<uint8_t> xz(const std::vector<uint8_t>& data) {
  return encodeXz(data.data(), data.size(), 6).value();
}

// `decodeXz` works in place: on success the input vector is replaced by the decoded bytes. That is
// why the result is compared through `input` itself.
TEST(FormatXz, DecodesConcatenatedStreamsAndStreamPadding) {
  std::vector<uint8_t> first(40000, 'a'), second = fixtures::noiseBytes(30000, 3);
  std::vector<uint8_t> input = xz(first);
  std::vector<uint8_t> tail = xz(second);
  // xz stream padding comes in multiples of four zero bytes, so four is the smallest amount the
  // decoder must accept between streams.
  input.insert(input.end(), 4, 0);  // stream padding between streams
  input.insert(input.end(), tail.begin(), tail.end());
  ASSERT_TRUE(decodeXz(input));
  std::vector<uint8_t> expected = first;
  expected.insert(expected.end(), second.begin(), second.end());
  // 40000 'a' bytes followed by the 30000 noise bytes, i.e. both streams' contents joined in
  // order.
  EXPECT_EQ(input, expected);
}

// Each damaged buffer must make `decodeXz` return false and also stay byte-for-byte unchanged. A
// failed decode never leaves half-decoded output behind.
TEST(FormatXz, EveryKindOfDamageFailsAndLeavesTheInput) {
  const std::vector<uint8_t> good = xz(fixtures::noiseBytes(50000, 4));
  std::vector<std::vector<uint8_t>> damaged;
  damaged.push_back({});                                                  // nothing
  damaged.push_back(std::vector<uint8_t>(good.begin(), good.end() - 1));  // truncated
  damaged.push_back(good);
  damaged.back()[good.size() / 2] ^= 0x40;                               // flipped bit
  damaged.push_back(good);
  // A nonzero byte after the stream is not padding, so the whole input is refused rather than
  // decoded up to the garbage.
  damaged.back().push_back(0x01);                                         // trailing garbage
  damaged.push_back({'n', 'o', 't', ' ', 'x', 'z'});
  for (size_t i = 0; i < damaged.size(); ++i) {
    std::vector<uint8_t> buffer = damaged[i];
    // Streaming `i` names the failing kind of damage in the test output.
    EXPECT_FALSE(decodeXz(buffer)) << i;
    EXPECT_EQ(buffer, damaged[i]) << i;
  }
}

// `read` returns the number of bytes written, 0 at the end, or nothing on failure. A 777-byte
// buffer does not divide 100000, so the last non-empty read is a partial one.
TEST(FormatXz, IncrementalDecoderGivesTheSameBytesInSmallPieces) {
  const std::vector<uint8_t> plain = fixtures::noiseBytes(100000, 5);
  const std::vector<uint8_t> packed = xz(plain);
  // The decoder reads from `packed`'s storage, so `packed` must outlive it.
  XzIncrementalDecoder decoder(packed.data(), packed.size());
  std::vector<uint8_t> out;
  uint8_t piece[777];
  for (;;) {
    std::optional<size_t> got = decoder.read(piece, sizeof piece);
    ASSERT_TRUE(got);
    if (*got == 0) break;
    out.insert(out.end(), piece, piece + *got);
  }
  EXPECT_TRUE(decoder.finished());
  EXPECT_EQ(out, plain);

  std::vector<uint8_t> broken = packed;
  // A byte near the end of the stream is damaged. The loop below stops on either end or failure,
  // and only failure may be the outcome.
  broken[broken.size() - 10] ^= 0xFF;
  XzIncrementalDecoder failing(broken.data(), broken.size());
  std::optional<size_t> got;
  do {
    got = failing.read(piece, sizeof piece);
  } while (got && *got != 0);
  EXPECT_FALSE(got);
}

}  // namespace
}  // namespace tessaron
