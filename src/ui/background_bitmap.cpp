/*
 * Checks a Windows bitmap file held in memory and splits it into the information block (header,
 * masks, palette) and the pixel block the painter draws, refusing it with a BitmapProblem at the
 * first inconsistency. parseBackgroundBitmap reads the fields little-endian, checks signature,
 * sizes, dimensions and format in that order, and only then copies both blocks into a
 * BackgroundBitmap. hasTransparentIndex and informationWithPalette then work on that result: the
 * first decides whether a palette entry can be made transparent, the second returns a recoloured
 * copy of the information block.
 */
#include "ui/background_bitmap.h"

namespace tessaron {
namespace {

// Sizes in bytes of the file header, the BITMAPINFOHEADER, the three 4-byte colour masks and one
// RGBQUAD palette entry.
constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kColorMasksSize = 12;
constexpr uint32_t kPaletteEntrySize = 4;
// The information header's compression codes BI_RGB, BI_RLE8, BI_RLE4 and BI_BITFIELDS.
constexpr uint32_t kCompressionRgb = 0;
constexpr uint32_t kCompressionRle8 = 1;
constexpr uint32_t kCompressionRle4 = 2;
constexpr uint32_t kCompressionBitfields = 3;

// operator[] does no bounds check; every call in parseBackgroundBitmap comes after checks that
// guarantee its bytes lie inside the file.
uint16_t u16At(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }
uint32_t u32At(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

BitmapParse refused(BitmapProblem problem) { return {std::nullopt, problem}; }

// Uncompressed data is taken at 1, 4, 8, 16, 24 or 32 bits. RLE8 is taken only at 8 bits and RLE4
// only at 4 bits, both with a positive stored height. Bitfields are taken at 16 or 32 bits, and
// any other compression code is refused.
bool formatSupported(int bitCount, uint32_t compression, int32_t storedHeight) {
  switch (compression) {
    case kCompressionRgb:
      return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 || bitCount == 32;
    case kCompressionRle8:
      return bitCount == 8 && storedHeight > 0;  // run-length pictures are always bottom-up
    case kCompressionRle4:
      return bitCount == 4 && storedHeight > 0;
    case kCompressionBitfields:
      return bitCount == 16 || bitCount == 32;
    default:
      return false;
  }
}

}  // namespace

BitmapParse parseBackgroundBitmap(const std::vector<uint8_t>& file) {
  if (file.size() < kFileHeaderSize || file[0] != 'B' || file[1] != 'M') return refused(BitmapProblem::NoSignature);
  // Sizes are held in 64 bits so the sums below cannot overflow.
  uint64_t fileSize = u32At(file, 2);
  if (fileSize > file.size()) return refused(BitmapProblem::SizeBeyondFile);
  // At least 54 bytes, so every header field read below lies inside the file.
  if (fileSize < kFileHeaderSize + kInfoHeaderSize) return refused(BitmapProblem::InformationTooShort);
  uint64_t headerSize = u32At(file, kFileHeaderSize);
  // Longer headers are accepted; only the first 40 bytes are read, but the whole header is kept in
  // `information`.
  if (headerSize < kInfoHeaderSize || kFileHeaderSize + headerSize > fileSize) {
    return refused(BitmapProblem::UnsupportedHeader);
  }

  const size_t h = kFileHeaderSize;
  int32_t width = static_cast<int32_t>(u32At(file, h + 4));
  int32_t storedHeight = static_cast<int32_t>(u32At(file, h + 8));
  uint16_t planes = u16At(file, h + 12);
  int bitCount = u16At(file, h + 14);
  uint32_t compression = u32At(file, h + 16);
  uint32_t imageSize = u32At(file, h + 20);
  uint32_t colorsUsed = u32At(file, h + 32);

  // A negative stored height marks a top-down picture; taking the magnitude in 64 bits lets
  // INT32_MIN negate without overflow.
  int64_t height = storedHeight < 0 ? -int64_t(storedHeight) : int64_t(storedHeight);
  // Example: 16384 x 16384 passes the side limits but is 268,435,456 pixels, above
  // kMaxBitmapPixels, so it is refused.
  if (width <= 0 || height == 0 || width > kMaxBitmapSide || height > kMaxBitmapSide ||
      int64_t(width) * height > kMaxBitmapPixels) {
    return refused(BitmapProblem::BadDimensions);
  }
  if (planes != 1 || !formatSupported(bitCount, compression, storedHeight)) {
    return refused(BitmapProblem::UnsupportedFormat);
  }

  // Separate mask bytes are counted only after a 40-byte header with BI_BITFIELDS.
  uint64_t masks = compression == kCompressionBitfields && headerSize == kInfoHeaderSize ? kColorMasksSize : 0;
  // At 8 bits or fewer, colorsUsed 0 means the full table of 2^bitCount entries (2 at 1 bit, 256
  // at 8 bits). More than that is refused. Above 8 bits the optional table is capped at 256
  // entries.
  uint64_t entries = colorsUsed;
  if (bitCount <= 8) {
    uint32_t full = 1u << bitCount;
    if (entries == 0) entries = full;
    if (entries > full) return refused(BitmapProblem::UnsupportedFormat);
  } else if (entries > 256) {
    return refused(BitmapProblem::UnsupportedFormat);
  }
  // Example: a 40-byte header at 8 bits with colorsUsed 0 gives 40 + 256 * 4 = 1064, so the stored
  // size must be at least 1078.
  uint64_t informationSize = headerSize + masks + entries * kPaletteEntrySize;
  if (kFileHeaderSize + informationSize > fileSize) return refused(BitmapProblem::PaletteBeyondFile);

  // The stored offset is used only when it lies past the information block and before the stored
  // end. Either way pixelOffset ends at most fileSize, so `available` cannot underflow.
  uint64_t pixelOffset = u32At(file, 10);
  if (pixelOffset < kFileHeaderSize + informationSize || pixelOffset >= fileSize) {
    pixelOffset = kFileHeaderSize + informationSize;
  }
  uint64_t available = fileSize - pixelOffset;
  uint64_t pixelBytes;
  if (compression == kCompressionRle8 || compression == kCompressionRle4) {
    // Compressed pixels have no size derivable from the dimensions, so the stored image size is
    // required.
    pixelBytes = imageSize;
    if (pixelBytes == 0) return refused(BitmapProblem::PixelsBeyondFile);
  } else {
    // Rows are padded to 4 bytes: width 3 at 24 bits gives (72 + 31) / 32 * 4 = 12 bytes a row.
    uint64_t stride = (uint64_t(width) * bitCount + 31) / 32 * 4;
    pixelBytes = stride * uint64_t(height);
  }
  if (pixelBytes > available) return refused(BitmapProblem::PixelsBeyondFile);

  BackgroundBitmap bitmap;
  bitmap.information.assign(file.begin() + kFileHeaderSize, file.begin() + kFileHeaderSize + informationSize);
  bitmap.pixels.assign(file.begin() + pixelOffset, file.begin() + pixelOffset + pixelBytes);
  bitmap.width = width;
  bitmap.height = static_cast<int32_t>(height);
  bitmap.bitCount = bitCount;
  bitmap.paletteOffset = static_cast<uint32_t>(headerSize + masks);
  // Pictures above 8 bits report no palette entries, so no index is transparent for them and
  // informationWithPalette leaves their information unchanged.
  bitmap.paletteEntries = bitCount <= 8 ? static_cast<uint32_t>(entries) : 0;
  return {std::move(bitmap), BitmapProblem::None};
}

bool hasTransparentIndex(const BackgroundBitmap& bitmap, int32_t transparentIndex) {
  return transparentIndex >= 0 && uint32_t(transparentIndex) < bitmap.paletteEntries;
}

std::vector<uint8_t> informationWithPalette(const BackgroundBitmap& bitmap, int32_t transparentIndex,
                                            RgbColor transparent, std::optional<RgbColor> others) {
  std::vector<uint8_t> information = bitmap.information;
  for (uint32_t i = 0; i < bitmap.paletteEntries; ++i) {
    // Comparing in 64 bits keeps a negative index from matching any entry.
    bool isTransparent = int64_t(i) == transparentIndex;
    // Without `others`, only the transparent entry changes.
    if (!isTransparent && !others) continue;
    RgbColor color = isTransparent ? transparent : *others;
    uint8_t* entry = information.data() + bitmap.paletteOffset + i * kPaletteEntrySize;
    entry[0] = color.blue;  // RGBQUAD order
    entry[1] = color.green;
    entry[2] = color.red;
    entry[3] = 0;
  }
  return information;
}

}  // namespace tessaron
