/*
 * Uses a known, non-empty work area as the window rectangle; a missing or empty one forces
 * maximised display.
 */
#include "ui/background_placement.h"

namespace tessaron {

BackgroundPlacement placeBackground(std::optional<PaintRect> workArea, bool maximizedRequested) {
  BackgroundPlacement placement;
  if (workArea && !workArea->isEmpty()) placement.rect = *workArea;
  placement.maximized = maximizedRequested || !workArea || workArea->isEmpty();
  return placement;
}

}  // namespace tessaron
