// Where the background window goes: over the work area of the primary monitor, or
// maximised when the product asks for it or the work area is unknown.
#pragma once

#include <optional>

#include "ui/paint_geometry.h"

namespace tessaron {

struct BackgroundPlacement {
  PaintRect rect;          // the window's rectangle before it is shown
  bool maximized = false;  // shown maximised instead of at `rect`
};

BackgroundPlacement placeBackground(std::optional<PaintRect> workArea, bool maximizedRequested);

}  // namespace tessaron
