// The progress page's template, texts and Cancel rule, and the bar's positions.
#include <gtest/gtest.h>

#include "ui/progress_layout.h"
#include "run/progress_positions.h"

namespace tessaron {
namespace {

TEST(ProgressLayout, TemplateByStyle) {
  struct Case {
    int32_t stored;
    const char16_t* name;
  } cases[] = {
      {0, u"ProgressDlg2"}, {1, u"ProgressDlg"}, {2, u"ProgressDlg3"},
      {3, u"ProgressDlg4"}, {4, u"ProgressDlg3"}, {-1, u"ProgressDlg3"},
  };
  // Stored 0 to 3 each choose their own template, while 4 and −1 fall back to ProgressDlg3.
  for (const Case& c : cases) EXPECT_EQ(progressTemplateName(pageStyleFrom(c.stored)), c.name) << c.stored;

  std::array<int32_t, 10> options = {};
  options[5] = 1;  // the readme page's style is not the progress page's
  EXPECT_EQ(progressStyleFrom(options), PageStyle::Plain);
  // Only the option at kProgressStyleOption decides the style, and 3 is WhitePanel.
  options[kProgressStyleOption] = 3;
  EXPECT_EQ(progressStyleFrom(options), PageStyle::WhitePanel);
}

TEST(ProgressLayout, MessagesOfInstallationAndUninstallation) {
  ProgressMessages install = progressMessages(false);
  // Installation and uninstallation differ only in the page title and main text messages; the rest
  // are shared.
  EXPECT_EQ(install.pageTitle, 54);
  EXPECT_EQ(install.mainText, 39);
  ProgressMessages uninstall = progressMessages(true);
  EXPECT_EQ(uninstall.pageTitle, 55);
  EXPECT_EQ(uninstall.mainText, 71);
  for (const ProgressMessages& m : {install, uninstall}) {
    EXPECT_EQ(m.cancelButton, 49);
    EXPECT_EQ(m.cancelQuestion, 28);
    EXPECT_EQ(m.cancelQuestionCaption, 20);
    EXPECT_EQ(m.headerCaption, 65);
    EXPECT_EQ(m.headerTitle, 114);
  }
}

TEST(ProgressLayout, CancelWorksOnlyForAnInstallationThatAllowsIt) {
  // Cancel is enabled only when the first argument is true and the second false; the four lines
  // cover every combination.
  EXPECT_TRUE(progressCancelEnabled(true, false));
  EXPECT_FALSE(progressCancelEnabled(false, false));
  EXPECT_FALSE(progressCancelEnabled(true, true));
  EXPECT_FALSE(progressCancelEnabled(false, true));
}

TEST(ProgressLayout, LargerMainTextInStylesZeroAndTwo) {
  EXPECT_TRUE(usesLargeMainText(PageStyle::Plain));
  EXPECT_TRUE(usesLargeMainText(PageStyle::HeaderBand));
  EXPECT_FALSE(usesLargeMainText(PageStyle::PictureStrip));
  EXPECT_FALSE(usesLargeMainText(PageStyle::WhitePanel));
  // The sign of the height is kept while its size grows: 13 becomes 14 and 20 becomes 22.
  EXPECT_EQ(largeMainTextHeight(-13), -14);
  EXPECT_EQ(largeMainTextHeight(20), 22);
}

TEST(ProgressPositions, ClampedIntoTheBarsRange) {
  // Positions outside 0 to 100 are pulled to the nearer end.
  EXPECT_EQ(clampProgressPosition(-5), 0);
  EXPECT_EQ(clampProgressPosition(0), 0);
  EXPECT_EQ(clampProgressPosition(57), 57);
  EXPECT_EQ(clampProgressPosition(100), 100);
  EXPECT_EQ(clampProgressPosition(250), 100);
}

TEST(ProgressPositions, FilesAndItemsSpreadOverTheirSpan) {
  // Files fill 28 to 90 and items 11 to 92, each as start + span × done / total with the fraction
  // dropped: 5 of 10 gives 28 + 31 = 59 and 11 + 40 = 51, and 1 of 3 gives 48 and 38. A zero total
  // gives the start.
  struct Case {
    size_t done, total;
    int file, item;
  } cases[] = {
      {0, 10, 28, 11}, {5, 10, 59, 51}, {9, 10, 83, 83}, {10, 10, 90, 92},
      {0, 0, 28, 11},  {7, 3, 90, 92},  // more done than there are: the end of the span
      {1, 3, 48, 38},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fileProgressPosition(c.done, c.total), c.file) << c.done << "/" << c.total;
    EXPECT_EQ(itemProgressPosition(c.done, c.total), c.item) << c.done << "/" << c.total;
  }
}

}  // namespace
}  // namespace tessaron
