// The colours of the background fill. Colours are stored as Win32 COLORREF values
// (0x00BBGGRR); the high byte, which Win32 uses for palette references, is ignored.
#pragma once

#include <cstdint>

namespace tessaron {

struct RgbColor {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  bool operator==(const RgbColor& o) const { return red == o.red && green == o.green && blue == o.blue; }
  bool operator!=(const RgbColor& o) const { return !(*this == o); }
};

RgbColor rgbOf(uint32_t colorRef);
uint32_t colorRefOf(RgbColor color);

// The colour that a vertical fill from `top` (at row 0) to `bottom` (just below the last
// row) gives row `row` of `height` rows: each channel moves linearly, rounding down, as the
// system's gradient fill does. Rows outside 0..height-1 are clamped; a height below 1
// gives `top`.
RgbColor gradientColorAtRow(RgbColor top, RgbColor bottom, int row, int height);

}  // namespace tessaron
