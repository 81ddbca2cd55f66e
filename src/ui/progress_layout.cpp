/*
 * Maps the stored page style to a progress dialog template, chooses the message numbers for
 * installing or uninstalling, and decides whether Cancel works and which styles enlarge the main
 * text. These are pure functions that the progress window calls while creating and filling the
 * dialog.
 */
#include "ui/progress_layout.h"

namespace tessaron {
namespace {

// Message numbers that progressMessages hands to the window, which reads them through
// localizedMessage.
constexpr int kMessageInstallTitle = 54;
constexpr int kMessageInstallText = 39;
constexpr int kMessageUninstallTitle = 55;
constexpr int kMessageUninstallText = 71;
constexpr int kMessageCancel = 49;
constexpr int kMessageCancelQuestion = 28;
constexpr int kMessageCancelCaption = 20;
constexpr int kMessageHeaderCaption = 65;
constexpr int kMessageHeaderTitle = 114;

}  // namespace

PageStyle pageStyleFrom(int32_t stored) {
  // Both 2 and any unknown value, negative ones included, end in the default branch and give
  // HeaderBand.
  switch (stored) {
    case 0:
      return PageStyle::Plain;
    case 1:
      return PageStyle::PictureStrip;
    case 3:
      return PageStyle::WhitePanel;
    default:
      return PageStyle::HeaderBand;
  }
}

PageStyle progressStyleFrom(const std::array<int32_t, 10>& uiOptions) {
  // The caller's array always has 10 entries, so index 6 needs no bounds check.
  return pageStyleFrom(uiOptions[kProgressStyleOption]);
}

std::u16string progressTemplateName(PageStyle style) {
  switch (style) {
    case PageStyle::Plain:
      return u"ProgressDlg2";
    case PageStyle::PictureStrip:
      return u"ProgressDlg";
    case PageStyle::HeaderBand:
      return u"ProgressDlg3";
    case PageStyle::WhitePanel:
      return u"ProgressDlg4";
  }
  // Only reached for a value outside the enum, for example one cast from an integer.
  return u"ProgressDlg2";
}

ProgressMessages progressMessages(bool uninstalling) {
  ProgressMessages m;
  m.pageTitle = uninstalling ? kMessageUninstallTitle : kMessageInstallTitle;
  m.mainText = uninstalling ? kMessageUninstallText : kMessageInstallText;
  m.cancelButton = kMessageCancel;
  m.cancelQuestion = kMessageCancelQuestion;
  m.cancelQuestionCaption = kMessageCancelCaption;
  m.headerCaption = kMessageHeaderCaption;
  m.headerTitle = kMessageHeaderTitle;
  return m;
}

// An uninstallation never enables Cancel, whatever cancelAllowed says.
bool progressCancelEnabled(bool cancelAllowed, bool uninstalling) { return cancelAllowed && !uninstalling; }

bool usesLargeMainText(PageStyle style) { return style == PageStyle::Plain || style == PageStyle::HeaderBand; }

// Example: -13 * 1.1 = -14.3, truncated toward zero to -14; a positive 13 becomes 14.
int largeMainTextHeight(int dialogFontHeight) {
  // Font heights are often negative (character height); the factor keeps the sign.
  return static_cast<int>(dialogFontHeight * 1.1);
}

}  // namespace tessaron
