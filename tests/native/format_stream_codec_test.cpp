// The stream encodings: VarText's three length forms, and reads past the end that give
// zeros or cut texts instead of reading outside the data.
#include <gtest/gtest.h>

#include "format/stream_codec.h"

namespace tessaron {
namespace {

// For each length of 'x' bytes, the output must be exactly the expected prefix followed by the
// payload, and reading it back must consume everything.
TEST(FormatStreamCodec, VarTextUsesTheShortestFormThatReadsBackUnambiguously) {
  struct Case {
    size_t length;
    std::vector<uint8_t> prefix;
  };
  // Lengths up to 254 take one byte. Longer ones take FF and a little-endian u16, for example 256
  // gives FF 00 01. The rest take FF FF and a u32, for example 65536 gives FF FF 00 00 01 00.
  const Case cases[] = {
      {0, {0x00}},
      {254, {0xFE}},
      // 255 and every length whose low byte is FF would read as the four-byte escape in
      // the two-byte form.
      {255, {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00}},
      {256, {0xFF, 0x00, 0x01}},
      {511, {0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00}},
      {512, {0xFF, 0x00, 0x02}},
      {65534, {0xFF, 0xFE, 0xFF}},
      {65536, {0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}},
  };
  for (const Case& c : cases) {
    std::string text(c.length, 'x');
    StreamWriter out;
    out.varTextBytes(text.data(), text.size());
    std::vector<uint8_t> bytes = out.take();
    ASSERT_EQ(bytes.size(), c.prefix.size() + c.length) << c.length;
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + c.prefix.size()), c.prefix) << c.length;
    StreamCursor in(bytes);
    EXPECT_EQ(in.varTextBytes(), text) << c.length;
    EXPECT_TRUE(in.atEnd()) << c.length;
  }
}

TEST(FormatStreamCodec, OverlongOrNegativeVarTextIsEmptyAndConsumesOnlyItsLength) {
  // Lengths above 0x40000000, or with the top bit set so that they read as negative, must yield an
  // empty text. The reader then skips only the six length bytes, so the marker after them still
  // reads intact.
  for (uint32_t length : {0x40000001u, 0x80000000u, 0xFFFFFFFFu}) {
    StreamWriter out;
    out.u8(0xFF);
    out.u8(0xFF);
    out.u32(length);
    out.u32(0xD3E82B97);
    std::vector<uint8_t> bytes = out.take();
    StreamCursor in(bytes);
    EXPECT_EQ(in.varTextBytes(), "") << length;
    EXPECT_EQ(in.u32(), 0xD3E82B97u) << length;
  }
}

TEST(FormatStreamCodec, ReadsPastTheEndGiveZerosAndCutTexts) {
  // The first two bytes are the little-endian u16 0x1234, and 'a' and 'b' are left with no
  // terminator.
  const std::vector<uint8_t> bytes = {0x34, 0x12, 'a', 'b'};
  StreamCursor in(bytes);
  EXPECT_EQ(in.u16(), 0x1234);
  EXPECT_EQ(in.zText(), "ab");  // no NUL before the end
  // Once the data is used up, numeric reads return zero instead of reading outside it.
  EXPECT_EQ(in.u32(), 0u);
  EXPECT_EQ(in.f64(), 0.0);

  StreamWriter out;
  out.i32(0x7FFFFFFF);  // a Text32 that claims 2 GiB
  out.raw("abc", 3);
  std::vector<uint8_t> huge = out.take();
  StreamCursor text32(huge);
  // The cursor hands back only the three bytes that exist and stops at the end.
  EXPECT_EQ(text32.text32(), "abc");
  EXPECT_TRUE(text32.atEnd());

  StreamWriter negative;
  negative.i32(-5);
  negative.u8(7);
  std::vector<uint8_t> negativeBytes = negative.take();
  StreamCursor negativeText(negativeBytes);
  // A negative length gives an empty text and consumes none of the byte after it.
  EXPECT_EQ(negativeText.text32(), "");
  EXPECT_EQ(negativeText.u8(), 7);
}

TEST(FormatStreamCodec, TextsRoundTripInEveryEncoding) {
  // One value of each encoding goes back to back, so any misread length would shift every later
  // read.
  StreamWriter out;
  out.varText(u"Gr\u00fc\u00dfe \U0001F600");
  out.text8("eight");
  out.text16(std::string(300, 's'));
  // The embedded NUL survives because Text32 carries its length instead of relying on a
  // terminator.
  out.text32(std::string("bin\0ary", 7));
  out.zText("zero");
  out.zWide(u"wide \u65e5");
  out.f64(-2.5);
  std::vector<uint8_t> bytes = out.take();
  StreamCursor in(bytes);
  EXPECT_EQ(in.varText(), u"Gr\u00fc\u00dfe \U0001F600");
  EXPECT_EQ(in.text8(), "eight");
  EXPECT_EQ(in.text16(), std::string(300, 's'));
  EXPECT_EQ(in.text32(), std::string("bin\0ary", 7));
  EXPECT_EQ(in.zText(), "zero");
  EXPECT_EQ(in.zWide(), u"wide \u65e5");
  EXPECT_EQ(in.f64(), -2.5);
  EXPECT_TRUE(in.atEnd());
}

}  // namespace
}  // namespace tessaron
