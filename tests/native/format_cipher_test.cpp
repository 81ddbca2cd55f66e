// Blowfish against the published test vectors, the installer data's key order and length
// trailer, and the scrambling of settings blocks.
#include <gtest/gtest.h>

#include "format/blowfish.h"
#include "format/scramble.h"
#include "format/stream_codec.h"

namespace tessaron {
namespace {

// Reads the text two characters at a time as one hex byte; the loop needs both characters, so an
// odd trailing digit is dropped ("ABC" gives the single byte 0xAB).
std::vector<uint8_t> hexBytes(const char* hex) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; hex[i] && hex[i + 1]; i += 2) {
    bytes.push_back(uint8_t(std::stoul(std::string(hex + i, 2), nullptr, 16)));
  }
  return bytes;
}

// Each vector is enciphered in place and then deciphered again, so one loop checks both directions
// with a key taken in its given byte order.
TEST(FormatCipher, StandardBlowfishMatchesThePublishedVectors) {
  struct Vector {
    const char* key;
    const char* plain;
    const char* cipher;
  };
  const Vector vectors[] = {
      {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
      {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
      {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
      {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
      {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
      {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
  };
  for (const Vector& v : vectors) {
    std::vector<uint8_t> key = hexBytes(v.key);
    // fromStandardKey uses the key bytes in the order given, unlike fromDataKey below.
    Blowfish cipher = Blowfish::fromStandardKey(key.data(), key.size());
    std::vector<uint8_t> block = hexBytes(v.plain);
    // Each vector is one 8-byte block, a whole number of blocks, so the call is expected to
    // succeed.
    ASSERT_TRUE(cipher.encipherBuffer(block.data(), block.size()));
    EXPECT_EQ(block, hexBytes(v.cipher)) << v.key;
    ASSERT_TRUE(cipher.decipherBuffer(block.data(), block.size()));
    EXPECT_EQ(block, hexBytes(v.plain)) << v.key;
  }
}

// Reuses the key, plain block and cipher block of the 0123456789ABCDEF vector above, so any other
// byte order in fromDataKey gives a different cipher block.
TEST(FormatCipher, DataKeyTakesItsWordsLittleEndian) {
  // The data key 67 45 23 01 EF CD AB 89 is the standard key 01 23 45 67 89 AB CD EF.
  const std::vector<uint8_t> dataKey = hexBytes("67452301EFCDAB89");
  Blowfish data = Blowfish::fromDataKey(dataKey.data(), dataKey.size());
  std::vector<uint8_t> block = hexBytes("1111111111111111");
  data.encipherBuffer(block.data(), block.size());
  EXPECT_EQ(block, hexBytes("61F9C3802281B096"));

  // A short key is padded with zero bytes to eight.
  const std::vector<uint8_t> shortKey = {0x01, 0x02, 0x03};
  const std::vector<uint8_t> padded = {0x01, 0x02, 0x03, 0, 0, 0, 0, 0};
  std::vector<uint8_t> a = hexBytes("0011223344556677"), b = a;
  // Both ciphers are temporaries used for one block each; equal output blocks are what show the
  // three-byte key was padded with zeros.
  Blowfish::fromDataKey(shortKey.data(), shortKey.size()).encipherBuffer(a.data(), a.size());
  Blowfish::fromDataKey(padded.data(), padded.size()).encipherBuffer(b.data(), b.size());
  EXPECT_EQ(a, b);
}

// The buffer holds the content, a 4-byte length and padding up to whole 8-byte blocks, so its size
// is length + 4 rounded up to 8: 4 gives 8 (length + 4), 5 gives 16 (length + 11), 0 gives 8.
TEST(FormatCipher, LengthTrailerRoundTripsEveryLengthAndRejectsDamage) {
  const std::vector<uint8_t> key = hexBytes("0102030405060708");
  Blowfish cipher = Blowfish::fromDataKey(key.data(), key.size());
  // The lengths sit around the trailer and block edges: 4 plus the trailer fills one block
  // exactly, and 5 spills into a second block.
  for (size_t length : {0u, 1u, 3u, 4u, 5u, 8u, 12u, 13u, 100u}) {
    std::vector<uint8_t> plain(length);
    // Byte i is i * 13 + 1 cut to 8 bits, so neighbouring bytes differ and a shifted byte changes
    // the result.
    for (size_t i = 0; i < length; ++i) plain[i] = uint8_t(i * 13 + 1);
    std::vector<uint8_t> buffer = encipherWithLength(cipher, plain.data(), plain.size());
    EXPECT_EQ(buffer.size() % 8, 0u);
    EXPECT_GE(buffer.size(), length + 4);
    EXPECT_LE(buffer.size(), length + 11);
    ASSERT_TRUE(decipherWithLength(cipher, buffer)) << length;
    EXPECT_EQ(buffer, plain) << length;
  }

  // Twelve bytes are not whole 8-byte blocks; the test expects a refusal that leaves the buffer
  // empty rather than holding undeciphered bytes.
  std::vector<uint8_t> notWholeBlocks(12, 0x5A);
  EXPECT_FALSE(decipherWithLength(cipher, notWholeBlocks));
  EXPECT_TRUE(notWholeBlocks.empty());
  // Four bytes are less than one block.
  std::vector<uint8_t> tooShort(4, 0x5A);
  EXPECT_FALSE(decipherWithLength(cipher, tooShort));

  // A trailer that claims more than the buffer holds.
  std::vector<uint8_t> lying(16, 0);
  // The trailer is the last 4 bytes of the 16, so at most 12 content bytes precede it; a claim of
  // 13 exceeds that by one.
  writeU32Le(&lying[12], 13);
  // Enciphering first means the reader's deciphering yields exactly the crafted plain block with
  // its false length.
  cipher.encipherBuffer(lying.data(), lying.size());
  EXPECT_FALSE(decipherWithLength(cipher, lying));
  EXPECT_TRUE(lying.empty());
}

// The key is applied in little-endian byte order: 7 zero bytes become one whole word 11 22 33 44,
// then the 3 remaining bytes take the key's low bytes 11 22 33. XOR undoes itself, so a second
// pass restores the zeros.
TEST(FormatCipher, ScramblingXorsWholeWordsThenTheLowKeyBytes) {
  std::vector<uint8_t> data = {0, 0, 0, 0, 0, 0, 0};
  scrambleWithKey(data.data(), data.size(), 0x44332211);
  EXPECT_EQ(data, (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44, 0x11, 0x22, 0x33}));
  scrambleWithKey(data.data(), data.size(), 0x44332211);
  EXPECT_EQ(data, std::vector<uint8_t>(7, 0));
}

}  // namespace
}  // namespace tessaron
