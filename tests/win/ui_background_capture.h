// Pictures of windows for the UI tests: a window copied from its own surface (under Wine
// each top-level window paints into a bitmap of its own, so windows of other tests on the
// same screen do not show in it), pixel access, and PNG files under the build tree's
// screenshots folder for a person to look at.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ui/background_settings.h"
#include "ui/paint_geometry.h"
#include "ui/paint_gradient.h"

namespace tessaron::testing {

struct WindowPicture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // top-down rows of 0x00RRGGBB

  RgbColor at(int x, int y) const {
    uint32_t p = pixels[size_t(y) * size_t(width) + size_t(x)];
    return {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)};
  }
};

// The whole window (frame and child windows included); empty when it cannot be copied.
WindowPicture pictureOfWindow(HWND window);

// The window as it is on the screen, once it has painted (what overlaps it included).
WindowPicture pictureOfScreenWindow(HWND window);

// What the background window paints for `settings` at `size`, drawn by its painter into a
// bitmap without a window.
WindowPicture pictureOfBackground(const BackgroundSettings& settings, PaintSize size);

// Writes <build>\win\screenshots\<name>.png; false when the file cannot be written.
bool saveScreenshot(const WindowPicture& picture, const std::u16string& name);
// Writes the picture as a PNG file at `path`; false when it cannot be written.
bool savePicture(const WindowPicture& picture, const std::u16string& path);

// The bounding box and count of the pixels of exactly `color`.
struct ColorRegion {
  int count = 0;
  int left = 0;
  int top = 0;
  int right = 0;   // exclusive
  int bottom = 0;  // exclusive
};
ColorRegion regionOfColor(const WindowPicture& picture, RgbColor color);

// True when the two colours differ by at most `tolerance` in every channel.
bool nearColor(RgbColor a, RgbColor b, int tolerance = 1);

}  // namespace tessaron::testing
