/*
 * Sizes and places the background's two texts without a device context: a starting point size,
 * conversion to pixels, margins as fractions of the client, and a shadow offset proportional to
 * the height. fitText shrinks the size through the caller's measure function until the text fits,
 * and placeText turns the result and a position 1-6 into a rectangle and an alignment.
 */
#include "ui/paint_text_layout.h"

#include <cmath>
#include <cstdint>

namespace tessaron {

bool isBlankText(const std::u16string& text) {
  // Only space, tab, CR and LF count as blank; any other character, even other whitespace, makes
  // the text drawable.
  for (char16_t c : text) {
    if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n') return false;
  }
  return true;
}

double startingPoints(double basePoints, double factor) {
  // NaN, infinities, zero and negatives all give 0.
  if (!std::isfinite(factor) || factor <= 0) return 0;
  double points = basePoints * factor;
  return points > kLargestTextPoints ? kLargestTextPoints : points;
}

int pixelHeightFor(double points, int pixelsPerInch) {
  // 72 points per inch, truncated: 26 points at 96 dpi is 34.67, so 34 pixels.
  return static_cast<int>(points * pixelsPerInch / 72.0);
}

// Example: a 1000x800 client has a 5-pixel side margin and a 2-pixel vertical margin.
int horizontalMargin(PaintSize client) { return client.width / 200; }
int verticalMargin(PaintSize client) { return client.height / 400; }

int shadowOffsetFor(int shadowStrength, int pixelHeight) {
  if (shadowStrength <= 0) return 0;
  // Example: strength 650 at 34 pixels gives 650*34/1300 = 17 pixels.
  return static_cast<int>(int64_t(shadowStrength) * pixelHeight / kShadowDivisor);
}

TextFit fitText(const TextFitRequest& request, const TextMeasure& measure) {
  TextFit fit;
  fit.points = request.startPoints;
  for (;;) {
    fit.pixelHeight = pixelHeightFor(fit.points, request.pixelsPerInch);
    fit.shadowOffset = shadowOffsetFor(request.shadowStrength, fit.pixelHeight);
    fit.textSize = measure(fit.pixelHeight);
    // The shadow offset is subtracted because placeText moves the text in by that much on each
    // side.
    int room = request.client.width - horizontalMargin(request.client) - fit.shadowOffset;
    // The loop always ends: points fall by 1 each round and stop at kSmallestShrunkPoints. A start
    // at or below it returns after one measurement.
    if (fit.textSize.width <= room || fit.points <= kSmallestShrunkPoints) return fit;
    fit.points = fit.points - 1 < kSmallestShrunkPoints ? kSmallestShrunkPoints : fit.points - 1;
  }
}

std::optional<TextPlacement> placeText(int position, PaintSize client, const TextFit& fit) {
  if (position <= kTextPositionNone || position > kTextPositionLast) return std::nullopt;
  TextPlacement placement;
  placement.shadowOffset = fit.shadowOffset;
  int side = horizontalMargin(client) + fit.shadowOffset;
  // Positions 1 and 4 give column 0, 2 and 5 column 1, 3 and 6 column 2.
  int column = (position - 1) % 3;
  placement.alignment = column == 0 ? TextAlignment::Left : column == 1 ? TextAlignment::Centre : TextAlignment::Right;
  int top = position <= 3 ? verticalMargin(client)
                          : client.height - fit.textSize.height - fit.shadowOffset - verticalMargin(client);
  placement.rect = {side, top, client.width - side, top + fit.textSize.height};
  return placement;
}

}  // namespace tessaron
