// Where the background's title and copyright line go and how large they are drawn: the
// margins, the shrink-to-fit font size, the shadow offset and the rectangle of each of the
// six positions. The text itself is measured by the caller (through the measure function),
// so these rules run without a device context.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "ui/paint_geometry.h"

namespace tessaron {

// Positions of TitlePosition and CopyrightPos: 0 none, 1-3 along the top edge (left,
// centre, right), 4-6 along the bottom edge; any other value draws nothing.
constexpr int kTextPositionNone = 0;
constexpr int kTextPositionLast = 6;

// Starting sizes in points, multiplied by TitleSize and CopyrightSize.
constexpr double kTitleBasePoints = 26.0;
constexpr double kCopyrightBasePoints = 16.0;
// Shrinking a text that is too wide stops here.
constexpr double kSmallestShrunkPoints = 6.0;
// A size factor from damaged data must not turn the shrink loop into thousands of fonts.
constexpr double kLargestTextPoints = 500.0;
// Heavy weight for both texts.
constexpr int kBackgroundTextWeight = 900;
// Shadow offset = strength × pixel height / this.
constexpr int kShadowDivisor = 1300;

enum class TextAlignment { Left, Centre, Right };

// True for texts that draw nothing: empty or only blanks, tabs and line breaks.
bool isBlankText(const std::u16string& text);

// The starting size in points: base × factor, 0 for a factor that is not a positive
// number (the system then picks its default height), at most kLargestTextPoints.
double startingPoints(double basePoints, double factor);

// Font height in pixels for a size in points.
int pixelHeightFor(double points, int pixelsPerInch);

int horizontalMargin(PaintSize client);
int verticalMargin(PaintSize client);
int shadowOffsetFor(int shadowStrength, int pixelHeight);

struct TextFitRequest {
  PaintSize client;
  int pixelsPerInch = 96;
  double startPoints = 0;
  int shadowStrength = 0;  // 0 for the copyright line
};

struct TextFit {
  double points = 0;
  int pixelHeight = 0;
  int shadowOffset = 0;
  PaintSize textSize;  // as measured at the chosen height
};

// Measures the text in the heavy font of `pixelHeight` pixels.
using TextMeasure = std::function<PaintSize(int pixelHeight)>;

// Starts at the requested size and, while the text is wider than the client width less
// the horizontal margin and the shadow offset, goes down one point at a time, never below
// kSmallestShrunkPoints (a start below that is kept as it is).
TextFit fitText(const TextFitRequest& request, const TextMeasure& measure);

struct TextPlacement {
  PaintRect rect;  // where the text (not its shadow) is drawn
  TextAlignment alignment = TextAlignment::Left;
  int shadowOffset = 0;
};

// The text's rectangle for `position`, or nothing for position 0 and unknown positions.
// The rectangle spans the client width less twice (margin + shadow offset); top positions
// start at the vertical margin, bottom positions end shadow offset + margin above the edge.
std::optional<TextPlacement> placeText(int position, PaintSize client, const TextFit& fit);

}  // namespace tessaron
