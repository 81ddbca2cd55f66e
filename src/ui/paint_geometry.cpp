/*
 * Centres a size inside an area by halving the surplus on each axis; where the size overflows an
 * axis, that surplus counts as zero.
 */
#include "ui/paint_geometry.h"

namespace tessaron {

PaintRect centredIn(const PaintRect& area, PaintSize size) {
  // Example: area left 10, width 100, size width 30 gives left 10 + 70/2 = 45 and right 75.
  int left = area.left + (area.width() > size.width ? (area.width() - size.width) / 2 : 0);
  int top = area.top + (area.height() > size.height ? (area.height() - size.height) / 2 : 0);
  return {left, top, left + size.width, top + size.height};
}

}  // namespace tessaron
