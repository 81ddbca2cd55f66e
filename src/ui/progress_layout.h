// The progress dialog's choices: which template of the "ProgressDlg" family, which
// messages fill it in installation and uninstallation, and whether Cancel works.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tessaron {

// The page styles shared with the wizard: 0 plain, 1 picture strip, 2 header band,
// 3 picture strip on a white panel.
enum class PageStyle { Plain = 0, PictureStrip = 1, HeaderBand = 2, WhitePanel = 3 };

// Stored style values: 0, 1 and 3 name their style, any other value the header band.
PageStyle pageStyleFrom(int32_t stored);

// The progress page's style is the seventh UiOptions value: the third to sixth belong to
// the greeting, language, licence and readme pages.
constexpr size_t kProgressStyleOption = 6;
PageStyle progressStyleFrom(const std::array<int32_t, 10>& uiOptions);

// "ProgressDlg2", "ProgressDlg", "ProgressDlg3" or "ProgressDlg4".
std::u16string progressTemplateName(PageStyle style);

struct ProgressMessages {
  int pageTitle = 0;
  int mainText = 0;
  int cancelButton = 0;
  int cancelQuestion = 0;
  int cancelQuestionCaption = 0;
  // Style 2 shows the page title in the header and this message as the caption.
  int headerCaption = 0;
  int headerTitle = 0;  // the header's title line when that message is not empty
};

// Messages 54 and 39 when installing, 55 and 71 when uninstalling.
ProgressMessages progressMessages(bool uninstalling);

// Cancel works only when the product allows it and the run is an installation.
bool progressCancelEnabled(bool cancelAllowed, bool uninstalling);

// Styles 0 and 2 show the main text in a font 1.1 times the dialog font's height.
bool usesLargeMainText(PageStyle style);
int largeMainTextHeight(int dialogFontHeight);

}  // namespace tessaron
