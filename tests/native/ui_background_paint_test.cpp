// The background's drawing rules: gradient rows, text size and position, picture
// rectangles and window placement.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ui/background_placement.h"
#include "ui/paint_gradient.h"
#include "ui/paint_picture_layout.h"
#include "ui/paint_text_layout.h"

namespace tessaron {
namespace {

// Lets gtest print a PaintRect as {left,top,right,bottom} when an EXPECT_EQ on rectangles fails.
std::ostream& operator<<(std::ostream& out, const PaintRect& r) {
  return out << "{" << r.left << "," << r.top << "," << r.right << "," << r.bottom << "}";
}

TEST(BackgroundGradient, RowsMoveLinearlyFromTopToBottom) {
  const RgbColor top{0x1E, 0x3A, 0x8A};
  const RgbColor bottom{0, 0, 0};
  // Row 0 is exactly the top colour.
  EXPECT_EQ(gradientColorAtRow(top, bottom, 0, 768), top);
  // The middle row 384 of 768 halves each channel on its way to black: 0x1E to 0x0F, 0x3A to 0x1D
  // and 0x8A to 0x45.
  EXPECT_EQ(gradientColorAtRow(top, bottom, 384, 768), (RgbColor{0x0F, 0x1D, 0x45}));
  // The last row stops one step short of the bottom colour, as the system fill does.
  EXPECT_EQ(gradientColorAtRow(top, bottom, 767, 768), (RgbColor{0, 0, 0}));
  // Rising from black, 255 × 767 / 768 is 254.67, and the expected 254 shows that the fraction is
  // dropped rather than rounded.
  EXPECT_EQ(gradientColorAtRow({0, 0, 0}, {255, 255, 255}, 767, 768), (RgbColor{254, 254, 254}));
  // Rising and falling channels in one colour.
  EXPECT_EQ(gradientColorAtRow({200, 0, 100}, {0, 200, 100}, 50, 100), (RgbColor{100, 100, 100}));
}

TEST(BackgroundGradient, EqualColoursAndDegenerateHeights) {
  const RgbColor same{40, 80, 120};
  // With equal ends every row keeps that colour, including the last of 600, so nothing drifts
  // through rounding.
  for (int row : {0, 1, 99, 599}) EXPECT_EQ(gradientColorAtRow(same, same, row, 600), same) << row;
  // A height of one has only row 0, which is the top colour.
  EXPECT_EQ(gradientColorAtRow({9, 9, 9}, {200, 200, 200}, 0, 1), (RgbColor{9, 9, 9}));
  // A height of zero gives the top colour whatever the row.
  EXPECT_EQ(gradientColorAtRow({9, 9, 9}, {200, 200, 200}, 5, 0), (RgbColor{9, 9, 9}));
  // A negative row counts as row 0.
  EXPECT_EQ(gradientColorAtRow({0, 0, 0}, {100, 100, 100}, -5, 10), (RgbColor{0, 0, 0}));
  // A row past the end counts as the last row, 9 of 10: 100 × 9 / 10 = 90.
  EXPECT_EQ(gradientColorAtRow({0, 0, 0}, {100, 100, 100}, 50, 10), (RgbColor{90, 90, 90}));
}

TEST(BackgroundGradient, ColorRefsAreBlueGreenRed) {
  // A COLORREF keeps red in the lowest byte, so 0x008A3A1E is red 0x1E, green 0x3A and blue 0x8A.
  EXPECT_EQ(rgbOf(0x008A3A1E), (RgbColor{0x1E, 0x3A, 0x8A}));
  EXPECT_EQ(rgbOf(0xFF000080), (RgbColor{0x80, 0, 0}));  // the palette byte is ignored
  // The way back leaves the high byte at zero.
  EXPECT_EQ(colorRefOf({0x1E, 0x3A, 0x8A}), 0x008A3A1Eu);
}

TEST(BackgroundText, StartingSizesFromFactors) {
  // NaN and infinity stand for a damaged stored size factor.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double base, factor, expected;
  } cases[] = {
      {kTitleBasePoints, 1.0, 26}, {kTitleBasePoints, 0.5, 13}, {kCopyrightBasePoints, 1.5, 24},
      {kCopyrightBasePoints, 0, 0}, {kTitleBasePoints, -2, 0},   {kTitleBasePoints, nan, 0},
      {kTitleBasePoints, inf, 0},   {kTitleBasePoints, 1e9, kLargestTextPoints},
  };
  for (const Case& c : cases) EXPECT_EQ(startingPoints(c.base, c.factor), c.expected) << c.factor;
  // Points become pixels as points × dpi / 72 with the fraction dropped: 26 × 96 / 72 = 34.67
  // gives 34, and 26 × 120 / 72 = 43.33 gives 43.
  EXPECT_EQ(pixelHeightFor(26, 96), 34);
  EXPECT_EQ(pixelHeightFor(6, 96), 8);
  EXPECT_EQ(pixelHeightFor(26, 120), 43);
}

TEST(BackgroundText, ShadowOffsetGrowsWithStrengthAndHeight) {
  EXPECT_EQ(shadowOffsetFor(1, 34), 0);  // a strength of 1 shows below 1300-pixel text
  // The offset is strength × height / 1300 with the fraction dropped: 100 × 34 / 1300 = 2.6 gives
  // 2, and 255 × 666 / 1300 = 130.6 gives 130.
  EXPECT_EQ(shadowOffsetFor(100, 34), 2);
  EXPECT_EQ(shadowOffsetFor(255, 666), 130);
  // A zero or negative strength means no shadow at any height.
  EXPECT_EQ(shadowOffsetFor(0, 1000), 0);
  EXPECT_EQ(shadowOffsetFor(-3, 1000), 0);
}

TEST(BackgroundText, BlankTextsDrawNothing) {
  EXPECT_TRUE(isBlankText(u""));
  // Spaces, tabs and line breaks alone count as blank, just as an empty text does.
  EXPECT_TRUE(isBlankText(u" \t\r\n"));
  EXPECT_FALSE(isBlankText(u"  Hello "));
}

// Every character is 0.6 font heights wide and the text 1.2 heights high.
struct FakeText {
  // Number of characters measured; the width grows in step with it.
  int characters;
  // Optional counter of measurements; null means none is kept.
  int* calls;
  PaintSize operator()(int pixelHeight) const {
    if (calls) ++*calls;
    // Integer arithmetic: at 52 pixels ten characters measure 312 by 62.
    return {characters * pixelHeight * 6 / 10, pixelHeight * 12 / 10};
  }
};

TEST(BackgroundText, TooWideTextShrinksOnePointAtATime) {
  TextFitRequest request;
  request.client = {600, 400};  // horizontal margin 3
  request.startPoints = 26;
  int calls = 0;
  // 20 pixels of width per pixel of height: 680 px at 26 points (34 px) do not fit the
  // 597 px left of 600; 580 px at 22 points (29 px) do.
  auto widthPerHeight20 = [&](int pixelHeight) {
    ++calls;
    return PaintSize{20 * pixelHeight, pixelHeight};
  };
  // fitText measures at the starting size and then one point smaller each time until the text
  // fits, so the measuring function runs once for each size tried.
  TextFit fit = fitText(request, widthPerHeight20);
  EXPECT_EQ(fit.points, 22);
  // 29 pixels is what pixelHeightFor(22, 96) gives: 22 × 96 / 72 = 29.33.
  EXPECT_EQ(fit.pixelHeight, 29);
  EXPECT_EQ(fit.textSize, (PaintSize{580, 29}));
  EXPECT_EQ(calls, 5);  // 26, 25, 24, 23, 22

  // The shadow offset takes room too: at 1300 the offset equals the height.
  request.shadowStrength = 1300;
  fit = fitText(request, widthPerHeight20);
  // At 22 points, 580 + 29 = 609 pixels no longer fit, while at 21 points 560 + 28 = 588 do, so
  // one more point is given up.
  EXPECT_EQ(fit.points, 21);
  EXPECT_EQ(fit.shadowOffset, 28);
}

TEST(BackgroundText, FittingTextKeepsItsSizeAndShrinkingStopsAtSixPoints) {
  TextFitRequest request;
  request.client = {1024, 768};
  request.startPoints = 39;  // TitleSize 1.5
  int calls = 0;
  // At 39 points the height is 52 pixels and ten fake characters are 312 wide, well inside 1024,
  // so the first measurement is the only one.
  EXPECT_EQ(fitText(request, FakeText{10, &calls}).points, 39);
  EXPECT_EQ(calls, 1);

  auto neverFits = [](int) { return PaintSize{100000, 10}; };
  // A text that never fits shrinks to kSmallestShrunkPoints and stays there rather than failing;
  // at 96 dpi, 6 points are 8 pixels.
  TextFit smallest = fitText(request, neverFits);
  EXPECT_EQ(smallest.points, kSmallestShrunkPoints);
  EXPECT_EQ(smallest.pixelHeight, 8);

  request.startPoints = 6.5;  // the last step lands on 6, not 5.5
  EXPECT_EQ(fitText(request, neverFits).points, 6);
  request.startPoints = 4;  // already below the floor: kept
  EXPECT_EQ(fitText(request, neverFits).points, 4);
  request.startPoints = 0;  // the system's default height
  // Like 4, zero is below the floor and is left as it is, giving a pixel height of 0.
  EXPECT_EQ(fitText(request, neverFits).pixelHeight, 0);

  // A damaged size factor cannot make the loop run for ever.
  calls = 0;
  // startingPoints caps the huge factor at kLargestTextPoints, so the shrinking needs at most one
  // measurement per point of that cap.
  request.startPoints = startingPoints(kTitleBasePoints, 1e12);
  auto counted = [&](int) {
    ++calls;
    return PaintSize{100000, 10};
  };
  EXPECT_EQ(fitText(request, counted).points, kSmallestShrunkPoints);
  EXPECT_LE(calls, static_cast<int>(kLargestTextPoints));
}

TEST(BackgroundText, SixPositionsAlongTheTopAndBottomEdges) {
  const PaintSize client{1000, 800};  // margins 5 and 2
  // The fit is built by hand: a 300 × 46 text with a 2-pixel shadow.
  TextFit fit;
  fit.pixelHeight = 40;
  fit.shadowOffset = 2;
  fit.textSize = {300, 46};
  struct Case {
    int position;
    TextAlignment alignment;
    int top;
  } cases[] = {
      {1, TextAlignment::Left, 2},     {2, TextAlignment::Centre, 2},    {3, TextAlignment::Right, 2},
      {4, TextAlignment::Left, 750},   {5, TextAlignment::Centre, 750},  {6, TextAlignment::Right, 750},
  };
  // Worked: 5 + 2 = 7 and 1000 − 7 = 993 across, and 800 − 2 − 2 − 46 = 750 for the top of a
  // bottom text.
  for (const Case& c : cases) {
    // Positions 1 to 3 lie on the top edge and 4 to 6 on the bottom edge, each set as left,
    // centred and right.
    std::optional<TextPlacement> placed = placeText(c.position, client, fit);
    ASSERT_TRUE(placed) << c.position;
    EXPECT_EQ(placed->alignment, c.alignment) << c.position;
    // Width less twice (margin + shadow); bottom texts end shadow + margin above the edge.
    EXPECT_EQ(placed->rect, (PaintRect{7, c.top, 993, c.top + 46})) << c.position;
    EXPECT_EQ(placed->shadowOffset, 2);
  }
  // 0, 7, −1 and 255 lie outside 1 to 6, so placeText returns an empty optional.
  for (int position : {0, 7, -1, 255}) EXPECT_FALSE(placeText(position, client, fit)) << position;
}

TEST(BackgroundPicture, RectanglesForEachStretchMode) {
  const PaintSize client{1000, 700};
  // In a 1000 × 700 window, Fit scales by the smaller ratio. 200 × 100 scales by min(5, 7) = 5 to
  // 1000 × 500, centred at top 100. 100 × 200 scales by 3.5 to 350 × 700, at left 325.
  // WholeMultiple uses the largest whole factor that fits both ways: 100 × 50 in 700 × 490 scales
  // by 7 to 700 × 350, centred at 150, 175.
  struct Case {
    const char* what;
    PaintSize picture;
    StretchMode mode;
    int percent;
    PaintRect expected;
  } cases[] = {
      {"stretch over the whole window", {100, 50}, StretchMode::Stretch, 100, {0, 0, 1000, 700}},
      {"stretch into half the window, centred", {100, 50}, StretchMode::Stretch, 50, {250, 175, 750, 525}},
      {"percent above 100 counts as 100", {100, 50}, StretchMode::Stretch, 150, {0, 0, 1000, 700}},
      {"fit a wide picture: full width", {200, 100}, StretchMode::Fit, 100, {0, 100, 1000, 600}},
      {"fit a tall picture: full height", {100, 200}, StretchMode::Fit, 100, {325, 0, 675, 700}},
      {"whole multiple: factor 10 fits both ways", {100, 50}, StretchMode::WholeMultiple, 100, {0, 100, 1000, 600}},
      {"whole multiple in a 700 x 490 area: factor 7", {100, 50}, StretchMode::WholeMultiple, 70, {150, 175, 850, 525}},
      {"whole multiple of a larger picture fits instead", {2000, 1000}, StretchMode::WholeMultiple, 100, {0, 100, 1000, 600}},
      {"an unknown mode stretches", {100, 50}, stretchModeFrom(9), 100, {0, 0, 1000, 700}},
  };
  for (const Case& c : cases) {
    // The percent scales each side of the window's area, so 50 gives 500 × 350 centred. Every mode
    // except tiling draws one copy, so columns and rows stay 1.
    PictureLayout layout = layoutPicture(client, c.picture, c.mode, c.percent);
    EXPECT_TRUE(layout.drawn) << c.what;
    EXPECT_EQ(layout.target, c.expected) << c.what;
    EXPECT_EQ(layout.columns, 1) << c.what;
    EXPECT_EQ(layout.rows, 1) << c.what;
  }
}

TEST(BackgroundPicture, TilesCoverTheWindowWhateverTheSize) {
  for (int percent : {100, 10}) {
    // For tiles the target is one picture-sized rectangle at the origin, repeated in ceil(1000 /
    // 300) = 4 columns and ceil(700 / 200) = 4 rows, whether the percent is 100 or 10.
    PictureLayout tiles = layoutPicture({1000, 700}, {300, 200}, StretchMode::Tile, percent);
    EXPECT_TRUE(tiles.drawn);
    EXPECT_EQ(tiles.target, (PaintRect{0, 0, 300, 200}));
    EXPECT_EQ(tiles.columns, 4);
    EXPECT_EQ(tiles.rows, 4);
  }
  PictureLayout exact = layoutPicture({600, 400}, {300, 200}, StretchMode::Tile, 1);
  // 600 / 300 and 400 / 200 divide exactly, so no partial tile is added.
  EXPECT_EQ(exact.columns, 2);
  EXPECT_EQ(exact.rows, 2);
  // A percent of 0 switches tiling off, even though 1, 10 and 100 give the same tiles.
  EXPECT_FALSE(layoutPicture({600, 400}, {300, 200}, StretchMode::Tile, 0).drawn);

  // The expected repeats are 64 divided by the argument, rounded up and never below 1: 64 / 10 =
  // 6.4 gives 7, and 300 gives 1.
  EXPECT_EQ(tileBlockRepeat(1), 64);
  EXPECT_EQ(tileBlockRepeat(10), 7);
  EXPECT_EQ(tileBlockRepeat(64), 1);
  EXPECT_EQ(tileBlockRepeat(300), 1);
}

TEST(BackgroundPicture, NothingToDraw) {
  // Each case leaves drawn false: a percent of zero or below, a picture with a zero side, or an
  // empty window.
  EXPECT_FALSE(layoutPicture({1000, 700}, {100, 50}, StretchMode::Stretch, 0).drawn);
  EXPECT_FALSE(layoutPicture({1000, 700}, {100, 50}, StretchMode::Fit, -5).drawn);
  EXPECT_FALSE(layoutPicture({1000, 700}, {0, 50}, StretchMode::Fit, 100).drawn);
  EXPECT_FALSE(layoutPicture({0, 0}, {100, 50}, StretchMode::Tile, 100).drawn);
  EXPECT_FALSE(layoutPicture({1, 1}, {100, 50}, StretchMode::Stretch, 50).drawn);  // the area rounds to nothing
}

TEST(BackgroundPlacement, WorkAreaOrMaximised) {
  const PaintRect workArea{0, 0, 1024, 738};
  BackgroundPlacement normal = placeBackground(workArea, false);
  // With a usable work area and no request to maximise, the window covers exactly the work area.
  EXPECT_EQ(normal.rect, workArea);
  EXPECT_FALSE(normal.maximized);
  EXPECT_TRUE(placeBackground(workArea, true).maximized);
  // A missing or empty work area falls back to a maximised window.
  EXPECT_TRUE(placeBackground(std::nullopt, false).maximized);
  EXPECT_TRUE(placeBackground(PaintRect{0, 0, 0, 0}, false).maximized);
}

TEST(PaintGeometry, CentredRectangles) {
  // Centring counts from the area's corner: (1024 − 400) / 2 = 312 and (768 − 300) / 2 = 234.
  EXPECT_EQ(centredIn({0, 0, 1024, 768}, {400, 300}), (PaintRect{312, 234, 712, 534}));
  // The offset is added to the area's own left and top: 100 + (200 − 100) / 2 = 150.
  EXPECT_EQ(centredIn({100, 50, 300, 150}, {100, 50}), (PaintRect{150, 75, 250, 125}));
  EXPECT_EQ(centredIn({0, 0, 300, 200}, {400, 300}), (PaintRect{0, 0, 400, 300}));  // too large: top-left
}

}  // namespace
}  // namespace tessaron
