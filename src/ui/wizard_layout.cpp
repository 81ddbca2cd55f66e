/*
 * Computes screen positions. summaryBoxPlaces stacks the shown summary check boxes from a start
 * point that depends on the style. centredIn centres a window over an area and clamps it to the
 * screen.
 */
#include "ui/wizard_layout.h"

#include <algorithm>

#include "ui/wizard_ids.h"

namespace tessaron {

// The entries follow the order of the shown flags passed to summaryBoxPlaces.
const std::array<int, kSummaryBoxCount> kSummaryBoxControls = {wizard::kStartProgram, wizard::kOpenDocument,
                                                               wizard::kOpenSecondDocument, wizard::kViewLog};

namespace {

constexpr int kBoxStep = 14;
constexpr int kBoxHeight = 9;
constexpr int kBoxRightEdge = 275;
constexpr int kPlainStepPerHiddenBox = 7;

}  // namespace

std::vector<Box> summaryBoxPlaces(PageStyle style, const std::array<bool, kSummaryBoxCount>& shown) {
  int x = 12;
  int y = 64;
  switch (style) {
    case PageStyle::PictureStrip:
    case PageStyle::WhitePanel:
      x = 98;
      y = 72;
      break;
    case PageStyle::HeaderBand:
      x = 20;
      y = 98;
      break;
    case PageStyle::Plain:
      // For example, two hidden boxes move the first box to y = 64 + 7 × 2 = 78.
      y += kPlainStepPerHiddenBox * static_cast<int>(std::count(shown.begin(), shown.end(), false));
      break;
  }
  std::vector<Box> places;
  for (bool visible : shown) {
    if (!visible) continue;
    // The width makes every box end at x = 275; for example, x = 98 gives a width of 177.
    places.push_back({x, y, kBoxRightEdge - x, kBoxHeight});
    y += kBoxStep;
  }
  return places;
}

Box centredIn(const Box& area, int width, int height, const Box& screen) {
  int x = area.x + (area.width - width) / 2;
  int y = area.y + (area.height - height) / 2;
  // The right edge is clamped first and the left edge second, so a window wider than the screen is
  // pinned to screen.x. For example, an area at x = 100 with width 400 centres a 200-wide window
  // at x = 200.
  x = std::max(screen.x, std::min(x, screen.x + screen.width - width));
  y = std::max(screen.y, std::min(y, screen.y + screen.height - height));
  return {x, y, width, height};
}

}  // namespace tessaron
