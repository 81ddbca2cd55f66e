// The background picture: a Windows bitmap file as the product ships it ("Installer
// Background.bmp" for the uninstaller). It is checked here, once, so that the painter hands
// the system only a header and pixel block whose sizes agree with each other.
//
// File layout (little-endian):
//   0   2  "BM"
//   2   4  file size; the file must hold at least this many bytes
//   6   4  reserved
//   10  4  offset of the pixels from the start of the file (used when it points past the
//          information block; otherwise the pixels follow the information block directly)
//   14  .. bitmap information: a BITMAPINFOHEADER (40 bytes) or a later, longer version,
//          the three colour masks when a 40-byte header says BI_BITFIELDS, then the palette
//          (4 bytes an entry)
//   ..  .. pixels
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "ui/paint_gradient.h"

namespace tessaron {

enum class BitmapProblem {
  None,
  NoSignature,          // shorter than the file header or not "BM"
  SizeBeyondFile,       // the stored file size is larger than the file
  InformationTooShort,  // the stored size leaves no room for a 40-byte header
  UnsupportedHeader,    // header size below 40 or beyond the stored size
  BadDimensions,        // width or height 0, negative width, or too large
  UnsupportedFormat,    // planes, bit count or compression the painter does not take
  PaletteBeyondFile,
  PixelsBeyondFile,
};

// Pictures above these sizes are refused before any memory is spent on them.
constexpr int32_t kMaxBitmapSide = 16384;
constexpr int64_t kMaxBitmapPixels = 40'000'000;

struct BackgroundBitmap {
  // BITMAPINFO as the system takes it: header, colour masks, palette.
  std::vector<uint8_t> information;
  std::vector<uint8_t> pixels;
  int32_t width = 0;
  int32_t height = 0;  // always positive; a top-down picture keeps its sign in `information`
  int bitCount = 0;
  uint32_t paletteOffset = 0;   // within `information`
  uint32_t paletteEntries = 0;
};

struct BitmapParse {
  std::optional<BackgroundBitmap> bitmap;
  BitmapProblem problem = BitmapProblem::None;
};

BitmapParse parseBackgroundBitmap(const std::vector<uint8_t>& file);

// True when `transparentIndex` (BitmapTPI) names an entry of the picture's palette; pictures
// without a palette and the index -1 are drawn opaque.
bool hasTransparentIndex(const BackgroundBitmap& bitmap, int32_t transparentIndex);

// A copy of the bitmap information whose palette makes the transparent entry
// `transparent` and, when `others` is given, every other entry `others`. Drawing the
// pixels through the mask form (transparent white, others black) with AND, and then through
// the picture form (transparent black) with OR, leaves the background visible exactly where
// the picture has its transparent index.
std::vector<uint8_t> informationWithPalette(const BackgroundBitmap& bitmap, int32_t transparentIndex,
                                            RgbColor transparent, std::optional<RgbColor> others);

}  // namespace tessaron
