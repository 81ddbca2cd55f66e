// The background window in this process: its class, caption and place, and what it paints
// (gradient, single colour, the title at its six positions with and without shadow, the
// picture with a transparent colour), each saved as a screenshot.
#include <gtest/gtest.h>

#include "core/text.h"
#include "platform/win_text_win.h"
#include "ui/background_window_win.h"
#include "ui/paint_gradient.h"
#include "ui_background_capture.h"

namespace tessaron::testing {
namespace {

constexpr RgbColor kBlue{0x1E, 0x3A, 0x8A};
constexpr RgbColor kBlack{0, 0, 0};
constexpr RgbColor kWhite{255, 255, 255};
constexpr RgbColor kRed{255, 0, 0};
constexpr RgbColor kGreen{0, 255, 0};

void pumpFor(DWORD milliseconds) {
  DWORD start = GetTickCount();
  do {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    Sleep(10);
  } while (GetTickCount() - start < milliseconds);
}

RECT workArea() {
  RECT area;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  return area;
}

BackgroundSettings gradientSettings() {
  BackgroundSettings s;
  s.taskbarText = u"Background Test Setup";
  s.topColor = colorRefOf(kBlue);
  s.bottomColor = colorRefOf(kBlack);
  s.monoColor = false;
  s.titleColor = colorRefOf(kWhite);
  s.titleShadow = 0;
  return s;
}

PaintSize workAreaSize() {
  RECT area = workArea();
  return {area.right - area.left, area.bottom - area.top};
}

// A window of the background's size takes about two seconds to disappear under Wine
// without a window manager, so only the window's own behaviour is tested on real windows;
// what it paints is tested through its painter at the same size.
class BackgroundWindowTest : public ::testing::Test {
 protected:
  void TearDown() override { destroyBackgroundWindow(); }

  static WindowPicture painted(const BackgroundSettings& settings, const std::u16string& screenshot) {
    WindowPicture picture = pictureOfBackground(settings, workAreaSize());
    EXPECT_FALSE(picture.pixels.empty());
    if (!screenshot.empty()) {
      EXPECT_TRUE(saveScreenshot(picture, screenshot));
    }
    return picture;
  }
};

TEST_F(BackgroundWindowTest, BorderlessWindowOfItsClassCoversTheWorkArea) {
  HWND window = createBackgroundWindow(gradientSettings(), false);
  ASSERT_TRUE(window);
  EXPECT_EQ(backgroundWindow(), window);
  wchar_t className[64] = {};
  GetClassNameW(window, className, 64);
  EXPECT_EQ(fromWide(className), kBackgroundWindowClass);
  wchar_t caption[64] = {};
  GetWindowTextW(window, caption, 64);
  EXPECT_EQ(fromWide(caption), u"Background Test Setup");
  LONG style = GetWindowLongW(window, GWL_STYLE);
  EXPECT_TRUE(style & WS_POPUP);
  EXPECT_FALSE(style & WS_CAPTION);
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_FALSE(IsZoomed(window));
  RECT rect;
  GetWindowRect(window, &rect);
  RECT area = workArea();
  EXPECT_TRUE(EqualRect(&rect, &area)) << rect.left << "," << rect.top << "," << rect.right << "," << rect.bottom;
  EXPECT_EQ(GetClassLongW(window, GCL_STYLE) & (CS_HREDRAW | CS_VREDRAW), UINT(CS_HREDRAW | CS_VREDRAW));

  // The window paints the gradient from the top colour to the bottom colour.
  pumpFor(100);
  WindowPicture picture = pictureOfWindow(window);
  ASSERT_EQ(picture.width, rect.right - rect.left);
  EXPECT_TRUE(saveScreenshot(picture, u"Background-gradient"));
  int h = picture.height;
  for (int y : {0, h / 4, h / 2, h - 1}) {
    RgbColor expected = gradientColorAtRow(kBlue, kBlack, y, h);
    EXPECT_TRUE(nearColor(picture.at(picture.width / 2, y), expected)) << "row " << y;
    EXPECT_EQ(picture.at(0, y), picture.at(picture.width - 1, y)) << "row " << y;  // one colour a row
  }
  EXPECT_EQ(picture.at(0, 0), kBlue);

  // It has no close button and stays when asked to close; the exit step removes it.
  SendMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(window));
  destroyBackgroundWindow();
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(backgroundWindow(), nullptr);
}

TEST_F(BackgroundWindowTest, MaximisedOnRequestAndMinimisedWithMin) {
  BackgroundSettings settings = gradientSettings();
  settings.maximized = true;
  HWND window = createBackgroundWindow(settings, false);
  ASSERT_TRUE(window);
  EXPECT_TRUE(IsZoomed(window));

  settings.maximized = false;
  HWND second = createBackgroundWindow(settings, true);
  ASSERT_TRUE(second);
  EXPECT_FALSE(IsWindow(window));  // one background per process
  EXPECT_TRUE(IsIconic(second));
}

TEST_F(BackgroundWindowTest, SingleColourInMonoModeAndForEqualColours) {
  BackgroundSettings mono = gradientSettings();
  mono.monoColor = true;
  WindowPicture picture = painted(mono, u"Background-mono");
  ASSERT_FALSE(picture.pixels.empty());
  EXPECT_EQ(regionOfColor(picture, kBlue).count, picture.width * picture.height);

  BackgroundSettings equal = gradientSettings();
  equal.bottomColor = colorRefOf(kBlue);
  picture = painted(equal, u"");
  EXPECT_EQ(regionOfColor(picture, kBlue).count, picture.width * picture.height);
}

TEST_F(BackgroundWindowTest, TitleAtEachOfTheSixPositions) {
  for (int position = 1; position <= 6; ++position) {
    BackgroundSettings settings = gradientSettings();
    settings.displayTitle = u"Tessaron Title";
    settings.titlePosition = position;
    WindowPicture picture = painted(settings, u"Background-title" + asciiToUtf16(std::to_string(position)));
    ASSERT_FALSE(picture.pixels.empty());
    ColorRegion title = regionOfColor(picture, kWhite);
    ASSERT_GT(title.count, 100) << "position " << position;
    int third = picture.width / 3;
    int centre = (title.left + title.right) / 2;
    int column = (position - 1) % 3;
    if (column == 0) {
      EXPECT_LT(title.right, third) << position;
    } else if (column == 1) {
      EXPECT_NEAR(centre, picture.width / 2, 6) << position;
    } else {
      EXPECT_GT(title.left, 2 * third) << position;
    }
    if (position <= 3) {
      EXPECT_LT(title.bottom, picture.height / 4) << position;
    } else {
      EXPECT_GT(title.top, picture.height * 3 / 4) << position;
    }
  }

  // Position 0 and a blank title draw nothing.
  BackgroundSettings none = gradientSettings();
  none.displayTitle = u"Tessaron Title";
  none.titlePosition = 0;
  EXPECT_EQ(regionOfColor(painted(none, u""), kWhite).count, 0);
  none.displayTitle = u"   ";
  none.titlePosition = 2;
  EXPECT_EQ(regionOfColor(painted(none, u""), kWhite).count, 0);
}

TEST_F(BackgroundWindowTest, ShadowSitsBelowAndRightOfTheTitle) {
  BackgroundSettings settings = gradientSettings();
  settings.monoColor = true;  // black can then only come from the shadow
  settings.displayTitle = u"Shadow";
  settings.titlePosition = 1;
  settings.titleSize = 3.0;
  settings.titleShadow = 0;
  EXPECT_EQ(regionOfColor(painted(settings, u""), kBlack).count, 0);

  settings.titleShadow = 200;  // 78 points: a 104-pixel font, an offset of 16 pixels
  WindowPicture picture = painted(settings, u"Background-shadow");
  ColorRegion title = regionOfColor(picture, kWhite);
  ColorRegion shadow = regionOfColor(picture, kBlack);
  ASSERT_GT(title.count, 100);
  ASSERT_GT(shadow.count, 100);
  HDC screen = GetDC(nullptr);
  int offset = 200 * (78 * GetDeviceCaps(screen, LOGPIXELSY) / 72) / 1300;
  ReleaseDC(nullptr, screen);
  EXPECT_NEAR(shadow.right - title.right, offset, 2);
  EXPECT_NEAR(shadow.bottom - title.bottom, offset, 2);
}

TEST_F(BackgroundWindowTest, CopyrightLineAndWideTitlesStayInsideTheWindow) {
  BackgroundSettings settings = gradientSettings();
  settings.displayTitle = u"A title far too long for any screen that this test could ever run on, even a wide one";
  settings.titlePosition = 2;
  settings.titleSize = 4.0;
  settings.copyrightText = u"Copyright Tessaron";
  settings.copyrightPosition = 6;
  settings.copyrightSize = 1.0;
  settings.copyrightColor = colorRefOf(kRed);
  WindowPicture picture = painted(settings, u"Background-copyright");
  ColorRegion title = regionOfColor(picture, kWhite);
  ColorRegion copyright = regionOfColor(picture, kRed);
  ASSERT_GT(title.count, 100);
  ASSERT_GT(copyright.count, 20);
  // Shrunk until it fits: neither end touches the window's edge.
  EXPECT_GT(title.left, 0);
  EXPECT_LT(title.right, picture.width);
  EXPECT_GT(copyright.left, picture.width * 2 / 3);
  EXPECT_GT(copyright.top, picture.height * 3 / 4);
}

// A 2 x 2 picture with an 8-bit palette: index 0 red, index 1 green. Rows are stored
// bottom-up: the bottom row is red, green; the top row green, red.
std::vector<uint8_t> twoByTwoPicture() {
  std::vector<uint8_t> file = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 62, 0, 0, 0};
  const uint8_t header[40] = {40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 8, 0, 0, 0, 0, 0, 8, 0, 0, 0,
                              0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0};
  file.insert(file.end(), header, header + 40);
  file.insert(file.end(), {0, 0, 255, 0, 0, 255, 0, 0});  // red, green (blue, green, red order)
  file.insert(file.end(), {0, 1, 0, 0, 1, 0, 0, 0});
  return file;
}

TEST_F(BackgroundWindowTest, PictureWithTransparentColourShowsTheBackground) {
  BackgroundSettings settings = gradientSettings();
  settings.monoColor = true;
  settings.picture = twoByTwoPicture();
  settings.bitmapSize = 100;
  settings.stretchMode = 0;
  settings.bitmapTransparentIndex = 1;
  WindowPicture picture = painted(settings, u"Background-picture");
  ASSERT_FALSE(picture.pixels.empty());
  int w = picture.width, h = picture.height;
  EXPECT_EQ(picture.at(w / 4, h / 4), kBlue);       // top left: transparent
  EXPECT_EQ(picture.at(3 * w / 4, h / 4), kRed);
  EXPECT_EQ(picture.at(w / 4, 3 * h / 4), kRed);
  EXPECT_EQ(picture.at(3 * w / 4, 3 * h / 4), kBlue);
  EXPECT_EQ(regionOfColor(picture, kGreen).count, 0);

  // Opaque, the green shows.
  settings.bitmapTransparentIndex = -1;
  picture = painted(settings, u"");
  EXPECT_EQ(picture.at(w / 4, h / 4), kGreen);
}

TEST_F(BackgroundWindowTest, TiledPictureCoversTheWindowWithItsMask) {
  BackgroundSettings settings = gradientSettings();
  settings.monoColor = true;
  settings.picture = twoByTwoPicture();
  settings.bitmapSize = 5;  // ignored when tiling, apart from 0
  settings.stretchMode = 3;
  settings.bitmapTransparentIndex = 1;
  WindowPicture picture = painted(settings, u"Background-tiles");
  ASSERT_FALSE(picture.pixels.empty());
  for (int y : {0, 1, 2, 3, 500, 501, picture.height - 2, picture.height - 1}) {
    for (int x : {0, 1, 130, 131, picture.width - 2, picture.width - 1}) {
      bool red = (x + y) % 2 == 1;  // the top row of the picture is transparent, red
      EXPECT_EQ(picture.at(x, y), red ? kRed : kBlue) << x << "," << y;
    }
  }
}

TEST_F(BackgroundWindowTest, DamagedPictureLeavesTheGradient) {
  BackgroundSettings settings = gradientSettings();
  settings.picture = twoByTwoPicture();
  settings.picture.resize(60);  // the stored size now lies beyond the file
  settings.bitmapSize = 100;
  WindowPicture picture = painted(settings, u"");
  ASSERT_FALSE(picture.pixels.empty());
  EXPECT_EQ(picture.at(picture.width / 2, 0), kBlue);
  EXPECT_EQ(regionOfColor(picture, kRed).count, 0);
}

}  // namespace
}  // namespace tessaron::testing
