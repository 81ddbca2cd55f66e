// Where the background picture goes in the client area for each StretchMode.
#pragma once

#include "ui/paint_geometry.h"

namespace tessaron {

enum class StretchMode : int {
  Stretch = 0,           // stretched to the target area
  Fit = 1,               // the target area shrunk to the picture's proportions
  WholeMultiple = 2,     // enlarged by the largest whole number that fits
  Tile = 3,              // at its own size in rows and columns from the top-left corner
};

// Stored values outside 0..3 stretch, as mode 0 does.
StretchMode stretchModeFrom(int stored);

struct PictureLayout {
  bool drawn = false;
  // The picture's rectangle; in Tile mode the first tile, repeated `columns` times to the
  // right and `rows` times downwards.
  PaintRect target;
  int columns = 1;
  int rows = 1;
};

// `percent` is BitmapSize: the size of the picture's area relative to the client (0: no
// picture; values above 100 count as 100). Tile mode ignores it apart from 0. An empty
// client or picture draws nothing.
PictureLayout layoutPicture(PaintSize client, PaintSize picture, StretchMode mode, int percent);

// Tiling a tiny picture one copy at a time would take hundreds of thousands of copies per
// repaint; the painter first repeats it into a block at least this many pixels wide and
// high. Returns how many copies of a picture side make one block side.
constexpr int kTileBlockPixels = 64;
int tileBlockRepeat(int pictureSide);

}  // namespace tessaron
