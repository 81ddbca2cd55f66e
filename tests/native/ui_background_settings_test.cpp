// What the installer's background shows, taken from its project.
#include <gtest/gtest.h>

#include "ui/background_settings.h"

namespace tessaron {
namespace {

TEST(BackgroundSettings, TakenFromTheProject) {
  // A default project with every background field set, so that each one can be seen arriving in
  // BackgroundSettings.
  InstallProject project;
  project.displayName = u"Hello";
  project.taskbarText = u"Hello Setup";
  project.titleSize = 1.5;
  project.titleColor = 0x00FFFFFF;
  project.titleShadow = 40;
  project.titlePosition = 5;
  project.titleFont = "Caf\xE9 Sans";  // code page 1252
  project.topColor = 0x008A3A1E;
  project.bottomColor = 0;
  project.copyrightPos = 6;
  project.copyrightText = u"(c) Tessaron";
  project.copyrightSize = 1.0;
  project.copyrightColor = 0x00C0C0C0;
  project.copyrightFont = u"Arial";
  project.backgroundBitmap = {'B', 'M'};
  project.bitmapTpi = 3;
  project.stretchMode = 2;
  project.bitmapSize = 80;

  BackgroundSettings s = backgroundSettingsFromProject(project);
  EXPECT_EQ(s.displayTitle, u"Hello");
  EXPECT_EQ(s.taskbarText, u"Hello Setup");
  EXPECT_EQ(s.titleSize, 1.5);
  EXPECT_EQ(s.titleColor, 0x00FFFFFFu);
  EXPECT_EQ(s.titleShadow, 40);
  EXPECT_EQ(s.titlePosition, 5);
  EXPECT_EQ(s.titleFont, u"Caf\u00E9 Sans");
  EXPECT_EQ(s.topColor, 0x008A3A1Eu);
  // The top and bottom colours differ here, so the background is not single-coloured.
  EXPECT_FALSE(s.monoColor);
  EXPECT_EQ(s.copyrightPosition, 6);
  EXPECT_EQ(s.copyrightText, u"(c) Tessaron");
  EXPECT_EQ(s.copyrightColor, 0x00C0C0C0u);
  EXPECT_EQ(s.copyrightFont, u"Arial");
  // Only the picture's byte count is checked.
  EXPECT_EQ(s.picture.size(), 2u);
  EXPECT_EQ(s.bitmapTransparentIndex, 3);
  EXPECT_EQ(s.stretchMode, 2);
  EXPECT_EQ(s.bitmapSize, 80);
  EXPECT_FALSE(s.maximized);

  // Equal colours are the single-colour background; an empty taskbar text is "Setup";
  // the sizing bit of the second option word maximises.
  project.bottomColor = project.topColor;
  project.taskbarText.clear();
  // combineOptionWords builds productFlags from a first and a second option word; here only the
  // second word's sizing bit is set.
  project.productFlags = combineOptionWords(0, kSecondBackgroundSizing);
  s = backgroundSettingsFromProject(project);
  EXPECT_TRUE(s.monoColor);
  EXPECT_EQ(s.taskbarText, u"Setup");
  EXPECT_TRUE(s.maximized);
}

TEST(BackgroundSettings, InstallerShowsBackgroundUnlessSilentOrSwitchedOff) {
  InstallProject project;
  EXPECT_TRUE(installerShowsBackground(project, false));
  // Running silently, given by the second argument, hides the background whatever the project
  // says.
  EXPECT_FALSE(installerShowsBackground(project, true));
  project.productFlags = combineOptionWords(kFirstNoBackgroundWindow, 0);
  // A flag in the first option word switches the background window off as well.
  EXPECT_FALSE(installerShowsBackground(project, false));
  // The silent forcing of the option words switches the background off by itself.
  project.productFlags = forceSilentOptionWords(0);
  EXPECT_FALSE(installerShowsBackground(project, false));
}

TEST(BackgroundSettings, ColourTextFromTheRegistration) {
  struct Case {
    const char* text;
    uint32_t expected;
  } cases[] = {
      {"12632256", 0x00C0C0C0}, {"0", 0}, {"4294967295", 0xFFFFFFFF}, {"4294967296", 0},
      {"", 0}, {"-1", 0}, {"12 34", 0}, {"#FFFFFF", 0}, {"99999999999999999999999", 0},
  };
  // Only plain unsigned decimal text within 32 bits is read: 12632256 is 0x00C0C0C0. One past
  // 4294967295, an empty text, a sign, a space, a hex form and a long digit run all give 0.
  for (const Case& c : cases) EXPECT_EQ(parseColorText(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace tessaron
