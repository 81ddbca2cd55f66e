// Control ids of the progress dialog, shared by its templates (resources/progress.rc; the
// resource compiler sees only the #defines) and the code.
#pragma once

#define PROGRESS_ID_RULE 66
#define PROGRESS_ID_CANCEL 1003
#define PROGRESS_ID_BAR 1007
#define PROGRESS_ID_MAIN_TEXT 1009
#define PROGRESS_ID_STATUS 1011
#define PROGRESS_ID_SIDE_PICTURE 1021
#define PROGRESS_ID_HEADER_BAND 1032
#define PROGRESS_ID_HEADER_TITLE 1034
#define PROGRESS_ID_HEADER_SUBTITLE 1035
#define PROGRESS_ID_WHITE_PANEL 1042

#ifndef RC_INVOKED
namespace tessaron {

constexpr int kProgressRuleId = PROGRESS_ID_RULE;
constexpr int kProgressCancelId = PROGRESS_ID_CANCEL;
constexpr int kProgressBarId = PROGRESS_ID_BAR;
constexpr int kProgressMainTextId = PROGRESS_ID_MAIN_TEXT;
constexpr int kProgressStatusId = PROGRESS_ID_STATUS;
constexpr int kProgressSidePictureId = PROGRESS_ID_SIDE_PICTURE;
constexpr int kProgressHeaderBandId = PROGRESS_ID_HEADER_BAND;
constexpr int kProgressHeaderTitleId = PROGRESS_ID_HEADER_TITLE;
constexpr int kProgressHeaderSubtitleId = PROGRESS_ID_HEADER_SUBTITLE;
constexpr int kProgressWhitePanelId = PROGRESS_ID_WHITE_PANEL;

// Posted to the progress dialog with the bar position (0 to 100) in wParam.
constexpr unsigned kProgressPositionMessage = 0x0400 + 2;  // WM_USER + 2

}  // namespace tessaron
#endif
