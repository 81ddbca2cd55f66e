// Reading the background picture file: what is accepted, where its parts are found, every
// refusal, and the palettes that draw the transparent colour.
#include <gtest/gtest.h>

#include <optional>

#include "ui/background_bitmap.h"

namespace tessaron {
namespace {

// Appends v as two bytes, low byte first, which is the little-endian layout of bitmap headers;
// bits above 16 are dropped.
void put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
// Writes the low half and then the high half, so the four bytes come out least significant first.
void put32(std::vector<uint8_t>& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// A bitmap file with every header field settable; by default a 3 x 2 picture with a
// palette of two colours and 8-bit pixels (stride 4).
struct BmpFile {
  // Written as the header's first field unless storedHeaderSize overrides it. It is also the
  // length the header is padded to before masks and palette, so the two can be made to disagree.
  uint32_t headerSize = 40;
  // Cast to uint32_t when written, so a negative width keeps its two's-complement bits.
  int32_t width = 3;
  // A negative value stores a top-down picture, which the parser reports with a positive height.
  int32_t height = 2;
  uint16_t planes = 1;
  // At width 3, an 8-bit row is 3 bytes padded to a 4-byte stride, so the default 8 pixel bytes
  // make two rows.
  uint16_t bitCount = 8;
  uint32_t compression = 0;
  // Only written into the header; the run-length cases set it to the count of compressed bytes.
  uint32_t imageSize = 0;
  // The palette count the header claims. By the bitmap format, 0 means the full count for the bit
  // depth, which here lies past the two stored entries.
  uint32_t colorsUsed = 2;
  // Three 4-byte colour masks, used with bitfield compression and placed between the 40-byte
  // header and the palette.
  std::vector<uint8_t> masks;                                  // after a 40-byte header
  // Two 4-byte entries, each stored blue, green, red and then a zero.
  std::vector<uint8_t> palette = {0x10, 0x20, 0x30, 0, 0xFF, 0xEE, 0xDD, 0};
  // Bytes placed between the palette and the pixels; the default pixel offset skips past them.
  std::vector<uint8_t> gap;                                    // between palette and pixels
  // Row one is 1,0,1 plus a pad byte, and row two is 0,1,0 plus a pad byte.
  std::vector<uint8_t> pixels = {1, 0, 1, 0, 0, 1, 0, 0};
  // When set, replaces the real pixel offset, so the parser can be handed one that is wrong.
  std::optional<uint32_t> pixelOffset;                         // default: where they are
  std::optional<uint32_t> storedSize;                          // default: the real size
  std::optional<uint32_t> storedHeaderSize;                    // default: headerSize
  // Only its first two characters are written.
  const char* signature = "BM";

  // Builds the information part first so its length is known, then the 14-byte file header in
  // front of it. For the default file the offset is 14 + 40 + 8 = 62 and the total is 70.
  std::vector<uint8_t> bytes() const {
    std::vector<uint8_t> info;
    put32(info, storedHeaderSize.value_or(headerSize));
    put32(info, uint32_t(width));
    put32(info, uint32_t(height));
    put16(info, planes);
    put16(info, bitCount);
    put32(info, compression);
    put32(info, imageSize);
    put32(info, 2835);
    put32(info, 2835);
    put32(info, colorsUsed);
    put32(info, 0);
    // Pads or cuts the header to headerSize; fields past the 40 bytes written become zero.
    info.resize(headerSize, 0);
    info.insert(info.end(), masks.begin(), masks.end());
    info.insert(info.end(), palette.begin(), palette.end());
    // 14 is the file header: signature 2, file size 4, reserved 4, pixel offset 4.
    uint32_t realOffset = uint32_t(14 + info.size() + gap.size());
    uint32_t total = realOffset + uint32_t(pixels.size());
    std::vector<uint8_t> file = {uint8_t(signature[0]), uint8_t(signature[1])};
    put32(file, storedSize.value_or(total));
    put32(file, 0);
    put32(file, pixelOffset.value_or(realOffset));
    file.insert(file.end(), info.begin(), info.end());
    file.insert(file.end(), gap.begin(), gap.end());
    file.insert(file.end(), pixels.begin(), pixels.end());
    return file;
  }
};

TEST(BackgroundBitmap, PalettePictureSplitsIntoInformationAndPixels) {
  // The information is 40 header bytes plus 8 palette bytes, 48 in all, and paletteOffset counts
  // from its start, not from the start of the file.
  BitmapParse parse = parseBackgroundBitmap(BmpFile{}.bytes());
  ASSERT_TRUE(parse.bitmap);
  EXPECT_EQ(parse.problem, BitmapProblem::None);
  const BackgroundBitmap& b = *parse.bitmap;
  EXPECT_EQ(b.width, 3);
  EXPECT_EQ(b.height, 2);
  EXPECT_EQ(b.bitCount, 8);
  EXPECT_EQ(b.paletteOffset, 40u);
  EXPECT_EQ(b.paletteEntries, 2u);
  EXPECT_EQ(b.information.size(), 48u);
  EXPECT_EQ(b.pixels, (std::vector<uint8_t>{1, 0, 1, 0, 0, 1, 0, 0}));
}

TEST(BackgroundBitmap, PixelsAreFoundAtTheirOffsetOrRightAfterThePalette) {
  // The six-byte gap would be read first if the parser took the pixels right after the palette, so
  // a first pixel of 1 shows it used the stored offset.
  BmpFile gapped;
  gapped.gap = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
  BitmapParse parse = parseBackgroundBitmap(gapped.bytes());
  ASSERT_TRUE(parse.bitmap);
  EXPECT_EQ(parse.bitmap->pixels.front(), 1);

  // An offset that points into the header (here 0) means the pixels follow the palette.
  BmpFile packed;
  // Offset 0 lies inside the headers, so the parser falls back to the end of the palette and finds
  // exactly the default pixels.
  packed.pixelOffset = 0;
  parse = parseBackgroundBitmap(packed.bytes());
  ASSERT_TRUE(parse.bitmap);
  EXPECT_EQ(parse.bitmap->pixels, BmpFile{}.pixels);
}

TEST(BackgroundBitmap, TrueColourTopDownAndBitfieldPictures) {
  // For 24 bits at width 2, a row is 6 bytes padded to 8, so 16 bytes make two rows.
  BmpFile topDown;
  topDown.bitCount = 24;
  topDown.colorsUsed = 0;
  topDown.palette.clear();
  topDown.height = -2;
  topDown.width = 2;
  topDown.pixels.assign(16, 0x7F);  // stride 8
  BitmapParse parse = parseBackgroundBitmap(topDown.bytes());
  ASSERT_TRUE(parse.bitmap);
  EXPECT_EQ(parse.bitmap->height, 2);
  // information[8] is the low byte of the stored height, and 0xFE is the low byte of -2.
  EXPECT_EQ(parse.bitmap->information[8], 0xFE);  // the stored height keeps its sign
  EXPECT_EQ(parse.bitmap->paletteEntries, 0u);

  BmpFile fields;
  fields.bitCount = 32;
  fields.compression = 3;
  fields.colorsUsed = 0;
  fields.palette.clear();
  // Read as little-endian words, the masks are 0x00FF0000, 0x0000FF00 and 0x000000FF.
  fields.masks = {0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0};
  // At 32 bits, width 3 needs 12 bytes a row, so two rows take 24.
  fields.pixels.assign(24, 0x40);
  parse = parseBackgroundBitmap(fields.bytes());
  ASSERT_TRUE(parse.bitmap);
  // 40 header bytes plus 12 mask bytes.
  EXPECT_EQ(parse.bitmap->information.size(), 52u);  // header and its three masks

  BmpFile rle;
  rle.compression = 1;
  // Pairs of count and value: three pixels of 1, then 0,0, then three pixels of 0, then 0,1. The
  // imageSize of 8 covers all of them.
  rle.pixels = {3, 1, 0, 0, 3, 0, 0, 1};  // two runs, end of line, end of picture
  rle.imageSize = 8;
  EXPECT_TRUE(parseBackgroundBitmap(rle.bytes()).bitmap);
}

TEST(BackgroundBitmap, DamagedFilesAreRefusedWithTheirReason) {
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    BitmapProblem problem;
  };
  // Builds a default file with one change applied, so each row differs from a valid file only in
  // the field named.
  auto with = [](auto change) {
    BmpFile f;
    change(f);
    return f.bytes();
  };
  // Cut to 20 bytes, the stored size of 70 now lies beyond the bytes present.
  std::vector<uint8_t> truncated = BmpFile{}.bytes();
  truncated.resize(20);
  // Examples of the limits: a stored size of 40 leaves no room for 14 file bytes plus a 40-byte
  // header, 16000 by 16000 is too many pixels in total, 300 colours exceed the 256 an 8-bit index
  // reaches, and a run-length size of 9 is one byte past the 8 present.
  const Case cases[] = {
      {"empty", {}, BitmapProblem::NoSignature},
      {"shorter than the file header", {'B', 'M', 1, 2}, BitmapProblem::NoSignature},
      {"wrong signature", with([](BmpFile& f) { f.signature = "MB"; }), BitmapProblem::NoSignature},
      {"stored size beyond the file", with([](BmpFile& f) { f.storedSize = 500; }), BitmapProblem::SizeBeyondFile},
      {"cut after the file header", truncated, BitmapProblem::SizeBeyondFile},
      {"stored size without room for a header", with([](BmpFile& f) { f.storedSize = 40; }), BitmapProblem::InformationTooShort},
      {"old 12-byte header", with([](BmpFile& f) { f.storedHeaderSize = 12; }), BitmapProblem::UnsupportedHeader},
      {"header beyond the stored size", with([](BmpFile& f) { f.storedHeaderSize = 4000; }), BitmapProblem::UnsupportedHeader},
      {"width 0", with([](BmpFile& f) { f.width = 0; }), BitmapProblem::BadDimensions},
      {"negative width", with([](BmpFile& f) { f.width = -3; }), BitmapProblem::BadDimensions},
      {"height 0", with([](BmpFile& f) { f.height = 0; }), BitmapProblem::BadDimensions},
      {"too wide", with([](BmpFile& f) { f.width = kMaxBitmapSide + 1; }), BitmapProblem::BadDimensions},
      {"too many pixels", with([](BmpFile& f) { f.width = 16000; f.height = -16000; }), BitmapProblem::BadDimensions},
      {"two planes", with([](BmpFile& f) { f.planes = 2; }), BitmapProblem::UnsupportedFormat},
      {"7 bits a pixel", with([](BmpFile& f) { f.bitCount = 7; }), BitmapProblem::UnsupportedFormat},
      {"embedded JPEG", with([](BmpFile& f) { f.compression = 4; }), BitmapProblem::UnsupportedFormat},
      {"run-length top-down", with([](BmpFile& f) { f.compression = 1; f.height = -2; f.imageSize = 8; }), BitmapProblem::UnsupportedFormat},
      {"run-length with 24 bits", with([](BmpFile& f) { f.compression = 1; f.bitCount = 24; }), BitmapProblem::UnsupportedFormat},
      {"more colours than 8 bits hold", with([](BmpFile& f) { f.colorsUsed = 300; }), BitmapProblem::UnsupportedFormat},
      {"palette beyond the file", with([](BmpFile& f) { f.colorsUsed = 0; }), BitmapProblem::PaletteBeyondFile},
      {"pixels cut short", with([](BmpFile& f) { f.pixels.resize(7); }), BitmapProblem::PixelsBeyondFile},
      {"run-length without a size", with([](BmpFile& f) { f.compression = 1; }), BitmapProblem::PixelsBeyondFile},
      {"run-length size beyond the file", with([](BmpFile& f) { f.compression = 1; f.imageSize = 9; }), BitmapProblem::PixelsBeyondFile},
  };
  for (const Case& c : cases) {
    BitmapParse parse = parseBackgroundBitmap(c.file);
    // A refused file must carry no bitmap as well as its reason.
    EXPECT_FALSE(parse.bitmap) << c.what;
    EXPECT_EQ(parse.problem, c.problem) << c.what;
  }
}

// An index counts as transparent only when it names an existing palette entry. With two entries, 0
// and 1 pass while 2 and -1 do not. A true-colour picture has no palette, so it has no such index.
TEST(BackgroundBitmap, TransparentIndexNeedsAPaletteEntry) {
  BackgroundBitmap palette = *parseBackgroundBitmap(BmpFile{}.bytes()).bitmap;
  EXPECT_FALSE(hasTransparentIndex(palette, -1));  // BitmapTPI -1: opaque
  EXPECT_TRUE(hasTransparentIndex(palette, 0));
  EXPECT_TRUE(hasTransparentIndex(palette, 1));
  EXPECT_FALSE(hasTransparentIndex(palette, 2));

  BmpFile trueColour;
  trueColour.bitCount = 24;
  trueColour.colorsUsed = 0;
  trueColour.palette.clear();
  trueColour.pixels.assign(16, 0);
  EXPECT_FALSE(hasTransparentIndex(*parseBackgroundBitmap(trueColour.bytes()).bitmap, 0));
}

TEST(BackgroundBitmap, MaskAndPicturePalettes) {
  // informationWithPalette keeps the 40-byte header and rewrites the palette. The chosen index
  // gets the given colour, and every other entry gets the optional fill colour or else keeps its
  // own. So the mask has index 0 black and index 1 white, while the picture keeps 0x10, 0x20, 0x30
  // at index 0.
  BackgroundBitmap b = *parseBackgroundBitmap(BmpFile{}.bytes()).bitmap;
  std::vector<uint8_t> mask = informationWithPalette(b, 1, {255, 255, 255}, RgbColor{0, 0, 0});
  EXPECT_EQ(std::vector<uint8_t>(mask.begin() + 40, mask.end()),
            (std::vector<uint8_t>{0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0}));
  std::vector<uint8_t> picture = informationWithPalette(b, 1, {0, 0, 0}, std::nullopt);
  EXPECT_EQ(std::vector<uint8_t>(picture.begin() + 40, picture.end()),
            (std::vector<uint8_t>{0x10, 0x20, 0x30, 0, 0, 0, 0, 0}));
  // Palette entries are stored blue, green, red.
  std::vector<uint8_t> coloured = informationWithPalette(b, 0, {1, 2, 3}, std::nullopt);
  // Index 0 was given red 1, green 2, blue 3, so its first stored byte is blue (3) and its third
  // is red (1).
  EXPECT_EQ(coloured[40], 3);
  EXPECT_EQ(coloured[42], 1);
  // The header bytes match between the copies, so only the palette differs.
  EXPECT_EQ(std::vector<uint8_t>(b.information.begin(), b.information.begin() + 40),
            std::vector<uint8_t>(mask.begin(), mask.begin() + 40));
}

}  // namespace
}  // namespace tessaron
