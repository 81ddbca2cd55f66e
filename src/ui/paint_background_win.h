// Paints the background window's client area: the gradient or single colour, the picture
// and the two texts, into any DC (the window's own, a memory bitmap, a print request).
#pragma once

#include <windows.h>

#include <optional>

#include "ui/background_bitmap.h"
#include "ui/background_settings.h"
#include "ui/paint_geometry.h"

namespace tessaron {

class BackgroundPainter {
 public:
  explicit BackgroundPainter(BackgroundSettings settings);

  void paint(HDC dc, PaintSize client);

  // True once a gradient could not be drawn: the single colour is used from then on.
  static bool gradientSwitchedOff();

 private:
  void fill(HDC dc, PaintSize client);
  void drawPicture(HDC dc, PaintSize client);
  void drawTiles(HDC dc, PaintSize client, const std::vector<uint8_t>& pictureInfo,
                 const std::vector<uint8_t>* maskInfo);
  void drawText(HDC dc, PaintSize client, const std::u16string& text, int position, double startPoints,
                COLORREF color, int shadowStrength, const std::u16string& face);

  BackgroundSettings settings_;
  std::optional<BackgroundBitmap> picture_;
};

}  // namespace tessaron
