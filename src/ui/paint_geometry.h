// Plain rectangles and sizes for the window layouts, in pixels (or dialog units where a
// caller says so), so that every placement rule is computed and tested without a window.
#pragma once

namespace tessaron {

struct PaintSize {
  int width = 0;
  int height = 0;
  bool operator==(const PaintSize& o) const { return width == o.width && height == o.height; }
};

// Left and top inclusive, right and bottom exclusive, as Win32's RECT.
struct PaintRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool isEmpty() const { return right <= left || bottom <= top; }
  bool operator==(const PaintRect& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
};

// A rectangle of `size` centred in `area`; a size larger than the area keeps the area's
// top-left corner, so a dialog never starts above or left of what it is centred over.
PaintRect centredIn(const PaintRect& area, PaintSize size);

}  // namespace tessaron
