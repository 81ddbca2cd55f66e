// The progress dialog in this process, from the engine's own templates: the four styles
// with their controls and texts, the bar and status line through the progress reporting,
// Cancel and its question, the refusal to end the session. Each style is saved as a
// screenshot named after its template.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <map>

#include "engine_process.h"
#include "platform/win_text_win.h"
#include "run/localized_message.h"
#include "run/progress_report.h"
#include "ui/background_window_win.h"
#include "ui/dialog_ids.h"
#include "ui/progress_window_win.h"
#include "ui_background_capture.h"

namespace tessaron::testing {
namespace {

// Drives the progress window inside the test process, using the engine's dialog templates. SetUp
// maps the engine file as data and installs a message source that answers from kMessages,
// returning an empty text for any other number. open fills in the resources, opens the window and
// pumps messages briefly; updates from progress and statusText show only after pumpFor has run.
// The Cancel tests answer the modal question from a thread timer, through g_answer, which
// cancelAndAnswer points at a local record for one WM_COMMAND. TearDown closes the window and the
// background and clears the message source before freeing the module.
const std::map<int, std::u16string> kMessages = {
    {20, u"Question"},   {28, u"Do you really want to cancel?"}, {39, u"Please wait while Demo is installed."},
    {49, u"Cancel"},     {54, u"Installing Demo"},             {55, u"Removing Demo"},
    {65, u"Demo Setup"}, {71, u"Please wait while Demo is removed."}, {79, u"Ja"}, {80, u"Nein"},
};

// Always runs at least one pass: the engine's own pump, then every queued message of this thread,
// then 10 ms of sleep. pumpFor(50) therefore makes about five passes.
void pumpFor(DWORD milliseconds) {
  DWORD start = GetTickCount();
  do {
    pumpProgressMessages();
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    Sleep(10);
  } while (GetTickCount() - start < milliseconds);
}

std::u16string textOf(HWND window) {
  wchar_t text[512] = {};
  // Reads within this process, capped at 511 characters by the buffer.
  GetWindowTextW(window, text, 512);
  return fromWide(text);
}

std::u16string itemText(HWND dialog, int id) { return textOf(GetDlgItem(dialog, id)); }

// lfHeight may be negative or positive, so the absolute value is compared. A window without a font
// gets null from WM_GETFONT, GetObjectW then fills nothing, and the zeroed LOGFONT gives 0.
LONG fontHeight(HWND window) {
  LOGFONTW font = {};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)), sizeof font, &font);
  return font.lfHeight < 0 ? -font.lfHeight : font.lfHeight;
}

// The progress templates live in the engine; the test borrows them from its file.
class ProgressWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // LOAD_LIBRARY_AS_DATAFILE maps the engine for its resources only; none of its code runs.
    engine_ = LoadLibraryExW(wide(enginePath()), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(engine_);
    setMessageSource(
        [](int number) {
          auto found = kMessages.find(number);
          return found == kMessages.end() ? std::u16string() : found->second;
        },
        {});
  }
  void TearDown() override {
    closeProgressWindow();
    destroyBackgroundWindow();
    clearMessageSource();
    if (engine_) FreeLibrary(engine_);
  }

  // options is a copy, so resources can be set on it. The 50 ms pump lets the new dialog handle
  // its first messages before the test inspects it.
  HWND open(ProgressWindowOptions options) {
    options.resources = engine_;
    EXPECT_TRUE(openProgressWindow(std::move(options)));
    pumpFor(50);
    return progressWindow();
  }

  HMODULE engine_ = nullptr;
};

TEST_F(ProgressWindowTest, FourStylesWithTheirControlsAndTexts) {
  struct Case {
    PageStyle style;
    const char16_t* screenshot;
    std::vector<int> ownControls;
  } cases[] = {
      {PageStyle::Plain, u"ProgressDlg2", {}},
      {PageStyle::PictureStrip, u"ProgressDlg", {kProgressSidePictureId}},
      {PageStyle::HeaderBand, u"ProgressDlg3", {kProgressHeaderBandId, kProgressHeaderTitleId, kProgressHeaderSubtitleId}},
      {PageStyle::WhitePanel, u"ProgressDlg4", {kProgressSidePictureId, kProgressWhitePanelId}},
  };
  // Each style opens its own window and closes it at the end of the pass. Only HeaderBand takes
  // its caption from message 65 and moves message 54 into the subtitle.
  for (const Case& c : cases) {
    ProgressWindowOptions options;
    options.style = c.style;
    options.headerTitle = u"Demo header";
    options.headerTextColor = RGB(0, 0, 160);
    HWND dialog = open(options);
    ASSERT_TRUE(dialog) << int(c.style);
    for (int id : {kProgressRuleId, kProgressCancelId, kProgressBarId, kProgressMainTextId, kProgressStatusId}) {
      EXPECT_TRUE(GetDlgItem(dialog, id)) << int(c.style) << " lacks " << id;
    }
    for (int id : c.ownControls) EXPECT_TRUE(GetDlgItem(dialog, id)) << int(c.style) << " lacks " << id;

    bool header = c.style == PageStyle::HeaderBand;
    EXPECT_EQ(textOf(dialog), header ? u"Demo Setup" : u"Installing Demo");
    if (header) {
      EXPECT_EQ(itemText(dialog, kProgressHeaderSubtitleId), u"Installing Demo");
      EXPECT_EQ(itemText(dialog, kProgressHeaderTitleId), u"Demo header");  // message 114 is empty
    }
    EXPECT_EQ(itemText(dialog, kProgressMainTextId), u"Please wait while Demo is installed.");
    EXPECT_EQ(itemText(dialog, kProgressCancelId), u"Cancel");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, kProgressCancelId)));
    // The main text must be drawn in a larger font than the dialog exactly when usesLargeMainText
    // says so for the style.
    EXPECT_EQ(fontHeight(GetDlgItem(dialog, kProgressMainTextId)) > fontHeight(dialog), usesLargeMainText(c.style))
        << int(c.style);

    statusText(u"C:\\Program Files\\Demo\\demo.exe");
    progress(57);
    pumpFor(50);
    EXPECT_EQ(itemText(dialog, kProgressStatusId), u"C:\\Program Files\\Demo\\demo.exe");
    EXPECT_EQ(SendDlgItemMessageW(dialog, kProgressBarId, PBM_GETPOS, 0, 0), 57);

    WindowPicture picture = pictureOfWindow(dialog);
    ASSERT_FALSE(picture.pixels.empty());
    EXPECT_TRUE(saveScreenshot(picture, c.screenshot));
    // The bar is filled to the left of its middle and not at its right end.
    RECT bar;
    GetWindowRect(GetDlgItem(dialog, kProgressBarId), &bar);
    RECT frame;
    GetWindowRect(dialog, &frame);
    // Samples are taken relative to the dialog's window rectangle, from which the picture is
    // indexed. With the bar at 57, the quarter point lies inside the fill and 4 pixels before the
    // right end lies past it.
    int barY = (bar.top + bar.bottom) / 2 - frame.top;
    RgbColor fill = rgbOf(GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(picture.at(bar.left - frame.left + (bar.right - bar.left) / 4, barY), fill) << int(c.style);
    EXPECT_NE(picture.at(bar.right - frame.left - 4, barY), fill) << int(c.style);
    RgbColor white = rgbOf(GetSysColor(COLOR_WINDOW));
    if (header || c.style == PageStyle::WhitePanel) {
      HWND band = GetDlgItem(dialog, header ? kProgressHeaderBandId : kProgressWhitePanelId);
      RECT r;
      GetWindowRect(band, &r);
      // The pixel 3 in from the band's bottom-right corner must show the window colour.
      EXPECT_EQ(picture.at(r.right - frame.left - 3, r.bottom - frame.top - 3), white) << int(c.style);
    }
    closeProgressWindow();
  }
}

TEST_F(ProgressWindowTest, CentredOverTheBackgroundAndOwnedByIt) {
  BackgroundSettings background;
  background.maximized = true;
  HWND owner = createBackgroundWindow(background, false);
  ASSERT_TRUE(owner);
  ProgressWindowOptions options;
  options.owner = owner;
  HWND dialog = open(options);
  ASSERT_TRUE(dialog);
  EXPECT_EQ(GetWindow(dialog, GW_OWNER), owner);
  RECT a, b;
  GetWindowRect(owner, &a);
  GetWindowRect(dialog, &b);
  // The tolerance of 1 allows for integer halving of odd widths and heights.
  EXPECT_NEAR((a.left + a.right) / 2, (b.left + b.right) / 2, 1);
  EXPECT_NEAR((a.top + a.bottom) / 2, (b.top + b.bottom) / 2, 1);
}

TEST_F(ProgressWindowTest, UninstallationTextsAndNoCancel) {
  ProgressWindowOptions options;
  options.uninstalling = true;
  // Even with cancelAllowed set, an uninstalling window keeps Cancel disabled.
  options.cancelAllowed = true;
  HWND dialog = open(options);
  ASSERT_TRUE(dialog);
  EXPECT_EQ(textOf(dialog), u"Removing Demo");
  EXPECT_EQ(itemText(dialog, kProgressMainTextId), u"Please wait while Demo is removed.");
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kProgressCancelId)));
}

TEST_F(ProgressWindowTest, PositionsAreClampedAndTheSessionMayNotEnd) {
  HWND dialog = open({});
  ASSERT_TRUE(dialog);
  // 250 is clamped to 100 and -3 to 0, while 26 passes through unchanged.
  for (auto [reported, shown] : {std::pair{250, 100}, {-3, 0}, {26, 26}}) {
    progress(reported);
    pumpFor(20);
    EXPECT_EQ(SendDlgItemMessageW(dialog, kProgressBarId, PBM_GETPOS, 0, 0), shown) << reported;
  }
  // Returning FALSE to WM_QUERYENDSESSION refuses the end of the session.
  EXPECT_EQ(SendMessageW(dialog, WM_QUERYENDSESSION, 0, 0), FALSE);
}

// Answers the question box of this thread from a timer, which runs inside the box's own
// message loop, and records what it asked.
struct QuestionAnswer {
  int button = IDNO;
  std::u16string text;
  std::u16string caption;
  std::u16string yesButton;
  std::u16string noButton;
};
// Non-null only while cancelAndAnswer waits on its send; the timer is killed before it is reset.
QuestionAnswer* g_answer = nullptr;

// Takes the first dialog-class window of this thread that has a 0xFFFF text control, records its
// texts and posts a click on the chosen button. Returning FALSE ends the enumeration at that box.
BOOL CALLBACK answerQuestion(HWND window, LPARAM) {
  wchar_t className[16] = {};
  GetClassNameW(window, className, 16);
  if (lstrcmpW(className, L"#32770") != 0 || !GetDlgItem(window, 0xFFFF)) return TRUE;
  g_answer->text = itemText(window, 0xFFFF);
  g_answer->caption = textOf(window);
  g_answer->yesButton = itemText(window, IDYES);
  g_answer->noButton = itemText(window, IDNO);
  PostMessageW(GetDlgItem(window, g_answer->button), BM_CLICK, 0, 0);
  return FALSE;
}

// The message box's modal loop dispatches this thread timer, so this runs while SendMessageW has
// not yet returned. The timer fires every 50 ms until a question has been read.
void CALLBACK answerTimer(HWND, UINT, UINT_PTR timer, DWORD) {
  EnumThreadWindows(GetCurrentThreadId(), answerQuestion, 0);
  if (!g_answer->text.empty()) KillTimer(nullptr, timer);
}

// Clicks Cancel (or presses Escape) and answers the question with `button`.
QuestionAnswer cancelAndAnswer(HWND dialog, int command, int button) {
  QuestionAnswer answer;
  answer.button = button;
  g_answer = &answer;
  UINT_PTR timer = SetTimer(nullptr, 0, 50, answerTimer);
  // Sent, not posted, so the call returns only after the dialog has handled the command and any
  // question it raised. The KillTimer that follows also covers the case where no question ever
  // appeared.
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(command, BN_CLICKED), 0);
  KillTimer(nullptr, timer);
  g_answer = nullptr;
  return answer;
}

TEST_F(ProgressWindowTest, CancelAsksAndOnlyYesCancels) {
  int cancelled = 0;
  ProgressWindowOptions options;
  options.cancelConfirmed = [&] { ++cancelled; };
  HWND dialog = open(options);
  ASSERT_TRUE(dialog);

  QuestionAnswer no = cancelAndAnswer(dialog, kProgressCancelId, IDNO);
  EXPECT_EQ(no.text, u"Do you really want to cancel?");
  EXPECT_EQ(no.caption, u"Question");
  // The buttons speak the product's language (messages 79 and 80), not the system's.
  EXPECT_EQ(no.yesButton, u"Ja");
  EXPECT_EQ(no.noButton, u"Nein");
  EXPECT_EQ(cancelled, 0);
  EXPECT_TRUE(IsWindow(dialog));

  cancelAndAnswer(dialog, IDCANCEL, IDYES);  // Escape asks the same question
  EXPECT_EQ(cancelled, 1);
}

TEST_F(ProgressWindowTest, CancelDisabledWhenTheProductForbidsIt) {
  int cancelled = 0;
  ProgressWindowOptions options;
  options.cancelAllowed = false;
  options.cancelConfirmed = [&] { ++cancelled; };
  HWND dialog = open(options);
  ASSERT_TRUE(dialog);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kProgressCancelId)));
  // Escape asks nothing either (a question would leave the timer's answer empty).
  QuestionAnswer none = cancelAndAnswer(dialog, IDCANCEL, IDYES);
  EXPECT_TRUE(none.text.empty());
  EXPECT_EQ(cancelled, 0);
}

TEST_F(ProgressWindowTest, ClosedOrMissingWindowReportsIntoNothing) {
  HWND dialog = open({});
  ASSERT_TRUE(dialog);
  closeProgressWindow();
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(progressWindow(), nullptr);
  progress(50);
  statusText(u"nobody sees this");
  DWORD start = GetTickCount();
  statusWait(5000);  // without a window there is nothing to wait for
  EXPECT_LT(GetTickCount() - start, 1000u);

  // A module without the templates: no window, nothing registered.
  ProgressWindowOptions options;
  options.resources = GetModuleHandleW(nullptr);
  EXPECT_FALSE(openProgressWindow(options));
  EXPECT_EQ(progressWindow(), nullptr);
}

}  // namespace
}  // namespace tessaron::testing
