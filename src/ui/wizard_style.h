// Which dialog template a page uses: its family and the page style (0 to 3) that the
// project's UiOptions give it, and what the style does to the page's caption and header.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "ui/progress_layout.h"  // PageStyle and pageStyleFrom, shared with the progress window

namespace tessaron {

// The families of page templates. Progress belongs to the progress window; its style is
// chosen the same way.
enum class WizardFamily { Language, Greeting, Licence, Readme, ChooseDir, StartMenu, Summary, Progress };

// "LanguageDlg", "GreetingDlg", "LicenseDlg", ...
std::u16string familyName(WizardFamily family);

// The template of a family in a style: style 0 adds "2", style 2 "3", style 3 "4"; style 1
// is the plain name ("LicenseDlg2", "LicenseDlg", "LicenseDlg3", "LicenseDlg4").
std::u16string templateName(WizardFamily family, PageStyle style);

// The UiOptions entry that holds a family's style: the third for the greeting, the fourth,
// fifth and sixth for the language, licence and readme pages, the seventh for the progress
// window, then the eighth to tenth for the folder, Start-menu and summary pages.
size_t uiOptionIndex(WizardFamily family);

PageStyle pageStyleOf(const std::array<int32_t, 10>& uiOptions, WizardFamily family);

// The greeting has no style-0 template: that style shows a message box instead.
inline bool greetingIsMessageBox(PageStyle style) { return style == PageStyle::Plain; }

// Where a page's title goes. Every style puts the page-title message in the window
// caption, except the header band, whose caption is message 65 and whose subtitle line
// carries the page's title (the greeting's subtitle is message 103).
struct PageHeading {
  int captionMessage = 0;
  int subtitleMessage = -1;  // -1: no header band
};
constexpr int kMessageHeaderCaption = 65;
PageHeading pageHeading(PageStyle style, int titleMessage, int headerSubtitleMessage);

// The header band's title line: message 114 when it is not empty, else the project's
// wizard text.
std::u16string headerTitleText(const std::u16string& message114, const std::u16string& wizardText);

// Styles 1 and 3 show the side picture, style 2 the header picture.
inline bool hasSidePicture(PageStyle style) {
  return style == PageStyle::PictureStrip || style == PageStyle::WhitePanel;
}

}  // namespace tessaron
