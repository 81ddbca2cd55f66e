/*
 * Converts between COLORREF values and RGB channels, and works out the colour of each row of a
 * vertical gradient by clamping the row and blending each channel in integer arithmetic.
 */
#include "ui/paint_gradient.h"

namespace tessaron {
namespace {

// A weighted average that truncates. For top 0, bottom 255, row 1 of 2: (0*1 + 255*1)/2 = 127.
// Clamping keeps row below height, so `bottom` itself is never reached.
uint8_t channelAt(int top, int bottom, int row, int height) {
  return static_cast<uint8_t>((top * (height - row) + bottom * row) / height);
}

}  // namespace

// Red is the low byte, then green, then blue; the casts drop the fourth byte.
RgbColor rgbOf(uint32_t colorRef) {
  return {static_cast<uint8_t>(colorRef), static_cast<uint8_t>(colorRef >> 8), static_cast<uint8_t>(colorRef >> 16)};
}

uint32_t colorRefOf(RgbColor color) {
  return uint32_t(color.red) | uint32_t(color.green) << 8 | uint32_t(color.blue) << 16;
}

RgbColor gradientColorAtRow(RgbColor top, RgbColor bottom, int row, int height) {
  if (height < 1) return top;
  if (row < 0) row = 0;
  if (row >= height) row = height - 1;
  return {channelAt(top.red, bottom.red, row, height), channelAt(top.green, bottom.green, row, height),
          channelAt(top.blue, bottom.blue, row, height)};
}

}  // namespace tessaron
