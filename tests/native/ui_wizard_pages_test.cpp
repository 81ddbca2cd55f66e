// The wizard's choices that do not need a window: templates by style, captions and
// headers, the texts of each page, the language preselection, the summary layout, and
// the viewer's reading of stored texts.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/text.h"
#include "engine/installer_pages.h"
#include "ui/wizard_document_text.h"
#include "ui/wizard_ids.h"
#include "ui/wizard_language_choice.h"
#include "ui/wizard_layout.h"
#include "ui/wizard_page_texts.h"
#include "ui/wizard_style.h"

namespace tessaron {
namespace {

using namespace wizard;

TEST(WizardTemplate, StoredOptionsChooseTheTemplateOfEachFamily) {
  struct Case {
    int32_t option;
    WizardFamily family;
    std::u16string name;
  };
  // Stored 0, 1, 2 and 3 give each family its Dlg2, unnumbered, Dlg3 and Dlg4 templates, and
  // out-of-range values such as 7 and −1 give Dlg3.
  const Case cases[] = {
      {0, WizardFamily::Language, u"LanguageDlg2"},  {1, WizardFamily::Language, u"LanguageDlg"},
      {2, WizardFamily::Language, u"LanguageDlg3"},  {3, WizardFamily::Language, u"LanguageDlg4"},
      {7, WizardFamily::Licence, u"LicenseDlg3"},    {-1, WizardFamily::Readme, u"ReadmeDlg3"},
      {1, WizardFamily::ChooseDir, u"ChooseDirDlg"}, {0, WizardFamily::StartMenu, u"StartMenuDlg2"},
      {3, WizardFamily::Summary, u"SummaryDlg4"},    {2, WizardFamily::Greeting, u"GreetingDlg3"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(templateName(c.family, pageStyleFrom(c.option)), c.name) << c.option;
  }
}

TEST(WizardTemplate, EachFamilyReadsItsOwnUiOption) {
  // Each family reads its own index of the ten options, so one array gives the families different
  // styles.
  std::array<int32_t, 10> options = {9, 9, 1, 3, 0, 2, 9, 1, 0, 3};
  EXPECT_EQ(pageStyleOf(options, WizardFamily::Greeting), PageStyle::PictureStrip);
  EXPECT_EQ(pageStyleOf(options, WizardFamily::Language), PageStyle::WhitePanel);
  EXPECT_EQ(pageStyleOf(options, WizardFamily::Licence), PageStyle::Plain);
  EXPECT_EQ(pageStyleOf(options, WizardFamily::Readme), PageStyle::HeaderBand);
  EXPECT_EQ(pageStyleOf(options, WizardFamily::Progress), PageStyle::HeaderBand);
  EXPECT_EQ(pageStyleOf(options, WizardFamily::ChooseDir), PageStyle::PictureStrip);
  EXPECT_EQ(pageStyleOf(options, WizardFamily::StartMenu), PageStyle::Plain);
  EXPECT_EQ(pageStyleOf(options, WizardFamily::Summary), PageStyle::WhitePanel);
  // A greeting in the plain style is shown as a message box rather than as a page.
  EXPECT_TRUE(greetingIsMessageBox(PageStyle::Plain));
  EXPECT_FALSE(greetingIsMessageBox(PageStyle::HeaderBand));
}

TEST(WizardTemplate, TheHeaderBandTakesThePageTitleAndLeavesTheCaptionToMessage65) {
  for (PageStyle style : {PageStyle::Plain, PageStyle::PictureStrip, PageStyle::WhitePanel}) {
    // Outside the header band the caption is the page's title message, and the subtitle is −1,
    // meaning none.
    PageHeading heading = pageHeading(style, 44, 44);
    EXPECT_EQ(heading.captionMessage, 44);
    EXPECT_EQ(heading.subtitleMessage, -1);
  }
  PageHeading band = pageHeading(PageStyle::HeaderBand, 44, 44);
  // The band moves the title message into the subtitle and takes message 65 as its caption.
  EXPECT_EQ(band.captionMessage, 65);
  EXPECT_EQ(band.subtitleMessage, 44);
  PageTexts greeting = pageTexts(WizardPage::Greeting);
  // The greeting's header subtitle is message 103.
  EXPECT_EQ(pageHeading(PageStyle::HeaderBand, greeting.titleMessage, greeting.headerSubtitleMessage).subtitleMessage,
            103);
  // The first text is used unless it is empty; then the project's text is used.
  EXPECT_EQ(headerTitleText(u"From message 114", u"Project text"), u"From message 114");
  EXPECT_EQ(headerTitleText(u"", u"Project text"), u"Project text");
}

// The message each page shows in `control`, or -1.
int messageOf(const PageTexts& texts, int control) {
  // The first entry for the control wins, and −1 means the page has none.
  auto found = std::find_if(texts.controls.begin(), texts.controls.end(),
                            [control](const ControlMessage& entry) { return entry.control == control; });
  return found == texts.controls.end() ? -1 : found->message;
}

TEST(WizardTexts, EveryPageFillsItsControlsFromItsMessages) {
  struct Case {
    WizardPage page;
    int title, mainText, ok, cancel;
  };
  // A −1 expectation means the page gives that control no message, and MustUninstall's title
  // message is 0.
  const Case cases[] = {
      {WizardPage::Language, 94, 82, 48, 49},  {WizardPage::Greeting, 65, -1, 48, 49},
      {WizardPage::Licence, 44, 47, 45, 46},   {WizardPage::Readme, 50, 51, 48, 49},
      {WizardPage::StartMenu, 89, 88, 90, 49}, {WizardPage::Summary, 43, 42, 95, -1},
      {WizardPage::Password, 75, 76, -1, 49},  {WizardPage::MustUninstall, 0, 109, 110, 104},
      {WizardPage::SupportOffer, 110, 109, 110, 104},
  };
  for (const Case& c : cases) {
    PageTexts texts = pageTexts(c.page);
    EXPECT_EQ(texts.titleMessage, c.title) << static_cast<int>(c.page);
    EXPECT_EQ(messageOf(texts, kMainText), c.mainText) << static_cast<int>(c.page);
    EXPECT_EQ(messageOf(texts, kOk), c.ok) << static_cast<int>(c.page);
    EXPECT_EQ(messageOf(texts, kCancel), c.cancel) << static_cast<int>(c.page);
  }
  PageTexts summary = pageTexts(WizardPage::Summary);
  EXPECT_EQ(messageOf(summary, kStartProgram), 84);
  EXPECT_EQ(messageOf(summary, kOpenDocument), 83);
  EXPECT_EQ(messageOf(summary, kOpenSecondDocument), 87);
  EXPECT_EQ(messageOf(summary, kViewLog), 85);
  EXPECT_EQ(messageOf(pageTexts(WizardPage::Password), kPasswordLabel), 27);
}

TEST(WizardTexts, TheFolderPageSaysNextOnlyWhenTheStartMenuPageFollows) {
  // The argument tells whether the Start-menu page follows: OK then shows message 48, and
  // otherwise 90.
  EXPECT_EQ(messageOf(pageTexts(WizardPage::ChooseDir, true), kOk), 48);
  EXPECT_EQ(messageOf(pageTexts(WizardPage::ChooseDir, false), kOk), 90);
  // Without the argument, the Browse and main-text messages are 52 and 11.
  EXPECT_EQ(messageOf(pageTexts(WizardPage::ChooseDir), kBrowse), 52);
  EXPECT_EQ(messageOf(pageTexts(WizardPage::ChooseDir), kMainText), 11);
}

TEST(WizardTexts, ButtonsGreetingAndLink) {
  // A true flag puts one space before the label.
  EXPECT_EQ(buttonLabel(u"Next", true), u" Next");
  EXPECT_EQ(buttonLabel(u"Next", false), u"Next");
  // In the header band the greeting starts with a line break, while other styles leave it
  // unchanged.
  EXPECT_EQ(greetingText(u"Welcome", PageStyle::HeaderBand), u"\r\nWelcome");
  EXPECT_EQ(greetingText(u"Welcome", PageStyle::PictureStrip), u"Welcome");
  // The bare <a> tag gets the link as its href, with double quotes in the link written as %22. An
  // empty text or an empty link gives empty markup.
  EXPECT_EQ(greetingLinkMarkup(u"Visit <a>our site</a> now", u"https://example.com/"),
            u"Visit <a href=\"https://example.com/\">our site</a> now");
  EXPECT_EQ(greetingLinkMarkup(u"Visit <a>x</a>", u"https://e.com/?q=\"a\""),
            u"Visit <a href=\"https://e.com/?q=%22a%22\">x</a>");
  EXPECT_EQ(greetingLinkMarkup(u"", u"https://example.com/"), u"");
  EXPECT_EQ(greetingLinkMarkup(u"Visit <a>x</a>", u""), u"");
}

TEST(WizardLanguage, PreselectsTheUsersLanguageThenEnglishThenTheFirst) {
  struct Case {
    std::vector<std::u16string> names;
    std::u16string user;
    size_t expected;
  };
  // Leading blanks are dropped from the user's language, and so is everything from the blank
  // before the bracket on. The first name in list order that begins with the rest, in any case, is
  // chosen. Failing that, the first name starting with English is chosen, and then index 0. An
  // empty name or a bare bracket goes straight to English.
  const Case cases[] = {
      {{u"English", u"Deutsch"}, u"Deutsch (Deutschland)", 1},
      {{u"English", u"deutsch"}, u"  Deutsch (Österreich)", 1},  // regardless of case
      {{u"English", u"Deutsch (Schweiz)", u"Deutsch"}, u"Deutsch (Deutschland)", 1},  // the first that begins with it
      {{u"Français", u"English (US)"}, u"Polski (Polska)", 1},
      {{u"Français", u"Deutsch"}, u"Polski (Polska)", 0},
      {{u"Français", u"English"}, u"", 1},
      {{u"Français", u"English"}, u"(x)", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(preselectedLanguage(c.names, c.user), c.expected) << utf16ToUtf8(c.user);
  }
}

TEST(WizardLanguage, SelectionIsClampedToTheList) {
  // −1 goes to 0 and 7 to the last index, 2, and an empty list still gives 0.
  EXPECT_EQ(clampLanguageSelection(-1, 3), 0u);
  EXPECT_EQ(clampLanguageSelection(1, 3), 1u);
  EXPECT_EQ(clampLanguageSelection(7, 3), 2u);
  EXPECT_EQ(clampLanguageSelection(0, 0), 0u);
}

TEST(WizardSummary, ShownBoxesArePlacedFromTheTopOfEachStyle) {
  const std::array<bool, kSummaryBoxCount> all = {true, true, true, true};
  const std::array<bool, kSummaryBoxCount> secondAndLast = {false, true, false, true};
  // In the other three styles the shown boxes take 14-unit steps from top 72 or 98, and hidden
  // boxes take no place. Plain starts at 64 with all four boxes shown, and each hidden box moves
  // the start down 7: two hidden give 64 + 14 = 78.
  EXPECT_EQ(summaryBoxPlaces(PageStyle::PictureStrip, all),
            (std::vector<Box>{{98, 72, 177, 9}, {98, 86, 177, 9}, {98, 100, 177, 9}, {98, 114, 177, 9}}));
  EXPECT_EQ(summaryBoxPlaces(PageStyle::WhitePanel, secondAndLast),
            (std::vector<Box>{{98, 72, 177, 9}, {98, 86, 177, 9}}));
  EXPECT_EQ(summaryBoxPlaces(PageStyle::HeaderBand, secondAndLast),
            (std::vector<Box>{{20, 98, 255, 9}, {20, 112, 255, 9}}));
  // Style 0 moves the boxes down 7 units for every hidden one.
  EXPECT_EQ(summaryBoxPlaces(PageStyle::Plain, all).front(), (Box{12, 64, 263, 9}));
  EXPECT_EQ(summaryBoxPlaces(PageStyle::Plain, secondAndLast),
            (std::vector<Box>{{12, 78, 263, 9}, {12, 92, 263, 9}}));
  // An empty array means no box is shown, so there are no places.
  EXPECT_TRUE(summaryBoxPlaces(PageStyle::Plain, {}).empty());
}

TEST(WizardSummary, OffersABoxOnlyForWhatTheProjectNamesWithItsInitialState) {
  ExtraSettings extra;
  // A default ExtraSettings offers no box.
  EXPECT_EQ(offeredSummaryChoices(extra), (SummaryChoices{}));
  extra.programOnExit = u"%InstallDir%\\hello.exe";
  extra.secondDocumentOnExit = u"https://example.com/";
  extra.startProgramChecked = false;
  extra.openSecondDocumentChecked = true;
  extra.openDocumentChecked = true;  // no document: its box stays away however it is set
  extra.logAlways = true;
  // The choices read in the order program, document, second document, log. A box is offered for
  // each named target and for logAlways, and the log box still starts unchecked.
  EXPECT_EQ(offeredSummaryChoices(extra), (SummaryChoices{true, false, true, true}));
  EXPECT_EQ(initialSummaryChoices(extra), (SummaryChoices{false, false, true, false}));
}

TEST(WizardPlacement, CentresOverTheAreaAndStaysOnTheScreen) {
  const Box screen{0, 0, 1024, 738};
  // Worked: (1024 − 424) / 2 = 300 and (738 − 338) / 2 = 200.
  EXPECT_EQ(centredIn({0, 0, 1024, 738}, 424, 338, screen), (Box{300, 200, 424, 338}));
  // Centring over the small area gives 0 and −50, and the top is pulled back onto the screen.
  EXPECT_EQ(centredIn({100, 50, 200, 100}, 400, 300, screen), (Box{0, 0, 400, 300}));
  // Centring gives 1000, 700, which would leave the screen, so the box moves to 1024 − 200 = 824
  // and 738 − 200 = 538.
  EXPECT_EQ(centredIn({900, 600, 400, 400}, 200, 200, screen), (Box{824, 538, 200, 200}));
}

TEST(WizardViewer, StoredTextsAreRichOrPlainByTheirStart) {
  // Text that starts with the RTF header goes to the rich-text view unchanged.
  ViewerDocument rtf = viewerDocument("{\\rtf1\\ansi Hello}");
  EXPECT_TRUE(rtf.richText);
  EXPECT_EQ(rtf.rtf, "{\\rtf1\\ansi Hello}");

  // A UTF-8 byte-order mark before RTF is removed from the RTF.
  ViewerDocument markedRtf = viewerDocument("\xEF\xBB\xBF{\\rtf1 x}");
  EXPECT_TRUE(markedRtf.richText);
  EXPECT_EQ(markedRtf.rtf, "{\\rtf1 x}");

  // Plain text after the UTF-8 mark is read as UTF-8.
  ViewerDocument utf8 = viewerDocument("\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F" "e");
  EXPECT_FALSE(utf8.richText);
  EXPECT_EQ(utf8.plain, u"Grüße");

  // Without a mark the bytes are read as code page 1252, where 0x80 is the euro sign.
  ViewerDocument cp1252 = viewerDocument("Gr\xFC\xDF" "e \x80");
  EXPECT_EQ(cp1252.plain, u"Grüße €");

  // After FF FE the bytes are read as little-endian UTF-16, so 0x3A, 0x20 becomes U+203A.
  ViewerDocument utf16 = viewerDocument(std::string("\xFF\xFE" "A\0\x3A\x20", 6));
  EXPECT_EQ(utf16.plain, u"A\u203A");

  // An odd trailing byte after the UTF-16 mark cannot be half a character.
  EXPECT_EQ(viewerDocument(std::string("\xFF\xFE" "A\0B", 5)).plain, u"A");
  // Empty input gives empty plain text.
  EXPECT_EQ(viewerDocument("").plain, u"");
}

TEST(WizardViewer, ReadToTheEndWhenTheLastLineIsInView) {
  struct Case {
    ScrollState scroll;
    bool atEnd;
  };
  // The last three fields are maximum, page and position. The end is in view when position + page
  // reaches maximum: 399 + 100 = 499 does, and 398 + 100 = 498 does not.
  const Case cases[] = {
      {{0, 99, 100, 0}, true},     // everything fits
      {{0, 0, 0, 0}, true},        // nothing to scroll
      {{0, 499, 100, 0}, false},   // top of a long text
      {{0, 499, 100, 399}, true},  // bottom: 399 + 100 reaches 499
      {{0, 499, 100, 398}, false},
      {{0, 499, 100, 400}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isScrolledToEnd(c.scroll), c.atEnd) << c.scroll.maximum << " " << c.scroll.position;
  }
}

}  // namespace
}  // namespace tessaron
