/*
 * Maps a page family and style to its dialog template name, and finds the family's style in the
 * project's UiOptions array. For example, the licence page in the header-band style is built from
 * "LicenseDlg" plus "3", giving "LicenseDlg3".
 */
#include "ui/wizard_style.h"

namespace tessaron {

std::u16string familyName(WizardFamily family) {
  switch (family) {
    case WizardFamily::Language: return u"LanguageDlg";
    case WizardFamily::Greeting: return u"GreetingDlg";
    case WizardFamily::Licence: return u"LicenseDlg";
    case WizardFamily::Readme: return u"ReadmeDlg";
    case WizardFamily::ChooseDir: return u"ChooseDirDlg";
    case WizardFamily::StartMenu: return u"StartMenuDlg";
    case WizardFamily::Summary: return u"SummaryDlg";
    case WizardFamily::Progress: return u"ProgressDlg";
  }
  // Reached only for a value outside the enumeration. templateName then yields just the style
  // suffix, or an empty name in the picture-strip style.
  return u"";
}

std::u16string templateName(WizardFamily family, PageStyle style) {
  std::u16string name = familyName(family);
  switch (style) {
    case PageStyle::Plain: return name + u"2";
    case PageStyle::PictureStrip: return name;
    case PageStyle::HeaderBand: return name + u"3";
    case PageStyle::WhitePanel: return name + u"4";
  }
  return name;
}

size_t uiOptionIndex(WizardFamily family) {
  switch (family) {
    case WizardFamily::Greeting: return 2;
    case WizardFamily::Language: return 3;
    case WizardFamily::Licence: return 4;
    case WizardFamily::Readme: return 5;
    case WizardFamily::Progress: return 6;
    case WizardFamily::ChooseDir: return 7;
    case WizardFamily::StartMenu: return 8;
    case WizardFamily::Summary: return 9;
  }
  // An out-of-range family falls back to the greeting's entry, which keeps the index inside the
  // ten-entry array.
  return 2;
}

PageStyle pageStyleOf(const std::array<int32_t, 10>& uiOptions, WizardFamily family) {
  return pageStyleFrom(uiOptions[uiOptionIndex(family)]);
}

PageHeading pageHeading(PageStyle style, int titleMessage, int headerSubtitleMessage) {
  if (style == PageStyle::HeaderBand) return {kMessageHeaderCaption, headerSubtitleMessage};
  return {titleMessage, -1};
}

std::u16string headerTitleText(const std::u16string& message114, const std::u16string& wizardText) {
  return message114.empty() ? wizardText : message114;
}

}  // namespace tessaron
