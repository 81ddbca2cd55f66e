/*
 * Places the background picture. Tile mode gives the first tile at the top-left corner and
 * ceiling-divided column and row counts. The other modes first centre an area of `percent` of the
 * client, then stretch the picture to it, fit it proportionally or enlarge it by a whole factor. A
 * non-positive percent or size returns the default layout, with drawn false. tileBlockRepeat gives
 * the painter the number of copies that make one tile block.
 */
#include "ui/paint_picture_layout.h"

#include <algorithm>
#include <cstdint>

namespace tessaron {
namespace {

constexpr int kFullPercent = 100;

PaintRect centredSize(const PaintRect& area, int width, int height) {
  return centredIn(area, {width, height});
}

// The largest rectangle with the picture's proportions inside `area`, centred in it.
PaintRect fitted(const PaintRect& area, PaintSize picture) {
  // 64-bit so the cross-products of two sides cannot overflow int.
  int64_t areaWidth = area.width();
  int64_t areaHeight = area.height();
  // Wider than the area in proportion: full width, reduced height; otherwise the reverse.
  if (int64_t(picture.width) * areaHeight > int64_t(picture.height) * areaWidth) {
    // Example: picture 200x100 in a 300x300 area: 200*300 > 100*300, so the height is 300*100/200
    // = 150, centred at top 75.
    int height = static_cast<int>(areaWidth * picture.height / picture.width);
    return centredSize(area, static_cast<int>(areaWidth), height);
  }
  int width = static_cast<int>(areaHeight * picture.width / picture.height);
  return centredSize(area, width, static_cast<int>(areaHeight));
}

}  // namespace

StretchMode stretchModeFrom(int stored) {
  // Any stored value outside 0..3 falls back to Stretch.
  return stored >= 0 && stored <= 3 ? static_cast<StretchMode>(stored) : StretchMode::Stretch;
}

PictureLayout layoutPicture(PaintSize client, PaintSize picture, StretchMode mode, int percent) {
  PictureLayout layout;
  if (percent <= 0 || client.width <= 0 || client.height <= 0 || picture.width <= 0 || picture.height <= 0) {
    return layout;
  }
  if (mode == StretchMode::Tile) {
    layout.drawn = true;
    layout.target = {0, 0, picture.width, picture.height};
    // Ceiling division, so a partial tile still covers the edge: client 250 wide, picture 100
    // gives 3 columns.
    layout.columns = (client.width + picture.width - 1) / picture.width;
    layout.rows = (client.height + picture.height - 1) / picture.height;
    return layout;
  }
  percent = std::min(percent, kFullPercent);
  // Example: client 800x600 at 50 percent gives a 400x300 area, centred at 200,150.
  int areaWidth = static_cast<int>(int64_t(client.width) * percent / kFullPercent);
  int areaHeight = static_cast<int>(int64_t(client.height) * percent / kFullPercent);
  // A tiny client with a small percent can truncate to zero here, and then nothing is drawn.
  if (areaWidth <= 0 || areaHeight <= 0) return layout;
  PaintRect area = centredIn({0, 0, client.width, client.height}, {areaWidth, areaHeight});
  layout.drawn = true;
  switch (mode) {
    case StretchMode::Fit:
      layout.target = fitted(area, picture);
      break;
    case StretchMode::WholeMultiple: {
      // Example: area 250x180, picture 100x50 gives min(2, 3) = 2, so 200x100. A picture larger
      // than the area gives factor 0, and the fitted rectangle is used instead.
      int factor = std::min(areaWidth / picture.width, areaHeight / picture.height);
      layout.target = factor >= 1 ? centredSize(area, picture.width * factor, picture.height * factor)
                                  : fitted(area, picture);
      break;
    }
    default:
      layout.target = area;
      break;
  }
  // Fitting can round one side to zero, for example a picture 1000 wide and 1 high in a 50-wide
  // area.
  if (layout.target.isEmpty()) layout.drawn = false;
  return layout;
}

int tileBlockRepeat(int pictureSide) {
  if (pictureSide <= 0) return 1;
  // Example: side 5 gives (64+4)/5 = 13 copies, 65 pixels, the first multiple of 5 not below 64.
  return pictureSide >= kTileBlockPixels ? 1 : (kTileBlockPixels + pictureSide - 1) / pictureSide;
}

}  // namespace tessaron
