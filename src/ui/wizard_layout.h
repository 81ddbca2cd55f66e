// Where things go on screen: the summary page's check boxes, placed from the top in the
// order the page lists them, and a dialog centred over the window it belongs to.
#pragma once

#include <array>
#include <vector>

#include "ui/wizard_style.h"

namespace tessaron {

// The summary page's boxes from top to bottom: start the program, open the document, open
// the second document, view the installation log.
constexpr size_t kSummaryBoxCount = 4;
extern const std::array<int, kSummaryBoxCount> kSummaryBoxControls;

// A rectangle in dialog units (placement) or pixels (centring).
struct Box {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Box& o) const {
    return x == o.x && y == o.y && width == o.width && height == o.height;
  }
};

// The places of the shown boxes, in dialog units, in list order (a hidden box gets no
// place). Each box is 9 units high, reaches to x = 275 and sits 14 units below the one
// before; the first starts at (98, 72) in styles 1 and 3, at (20, 98) in style 2, and at
// (12, 64) in style 0, moved down 7 units for every hidden box there.
std::vector<Box> summaryBoxPlaces(PageStyle style, const std::array<bool, kSummaryBoxCount>& shown);

// The top-left corner that centres a window of `width` x `height` over `area`, kept inside
// `screen` when it would stick out of it.
Box centredIn(const Box& area, int width, int height, const Box& screen);

}  // namespace tessaron
