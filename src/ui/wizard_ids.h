// The numbers the wizard's dialog templates (resources/wizard.rc) and its pages share: the
// control ids every page family uses for the same role, and the engine's bitmap resources.
// The resource compiler reads only the #define lines; the C++ names follow them.
#pragma once

// Controls. A template carries no text: every caption comes from the message table.
#define WIZARD_RULE 66              /* horizontal rule above the buttons */
#define WIZARD_OK 1001              /* OK / accept / Next; ends a page with 1001 */
#define WIZARD_CANCEL 1003          /* Cancel / decline; ends a page with 1003 */
#define WIZARD_VIEWER 1005          /* licence and readme text viewer */
#define WIZARD_PROGRESS_BAR 1007
#define WIZARD_MAIN_TEXT 1009
#define WIZARD_SECOND_TEXT 1011
#define WIZARD_BROWSE 1013
#define WIZARD_FOLDER_EDIT 1015
#define WIZARD_LANGUAGE_LIST 1017
#define WIZARD_PASSWORD_EDIT 1019
#define WIZARD_SIDE_PICTURE 1021
#define WIZARD_OPEN_DOCUMENT 1023   /* summary check boxes */
#define WIZARD_START_PROGRAM 1025
#define WIZARD_VIEW_LOG 1027
#define WIZARD_OPEN_SECOND_DOCUMENT 1029
#define WIZARD_HEADER_BAND 1032
#define WIZARD_HEADER_TITLE 1034
#define WIZARD_HEADER_SUBTITLE 1035
#define WIZARD_SPACE_REQUIRED 1036
#define WIZARD_SPACE_AVAILABLE 1037
#define WIZARD_PASSWORD_LABEL 1039
#define WIZARD_LINK 1040
#define WIZARD_WHITE_PANEL 1042

// Bitmaps of the engine image. 1 and 2 are the wizard's side strip and header picture; a
// product that brings its own replaces these resources in its installer. 4 to 7 are the
// 10 x 10 button images.
#define WIZARD_BITMAP_SIDE 1
#define WIZARD_BITMAP_HEADER 2
#define WIZARD_BITMAP_OK 4
#define WIZARD_BITMAP_CANCEL 5
#define WIZARD_BITMAP_BROWSE 6
#define WIZARD_BITMAP_RETRY 7

#ifndef RC_INVOKED
namespace tessaron::wizard {

constexpr int kRule = WIZARD_RULE;
constexpr int kOk = WIZARD_OK;
constexpr int kCancel = WIZARD_CANCEL;
constexpr int kViewer = WIZARD_VIEWER;
constexpr int kMainText = WIZARD_MAIN_TEXT;
constexpr int kSecondText = WIZARD_SECOND_TEXT;
constexpr int kBrowse = WIZARD_BROWSE;
constexpr int kFolderEdit = WIZARD_FOLDER_EDIT;
constexpr int kLanguageList = WIZARD_LANGUAGE_LIST;
constexpr int kPasswordEdit = WIZARD_PASSWORD_EDIT;
constexpr int kSidePicture = WIZARD_SIDE_PICTURE;
constexpr int kOpenDocument = WIZARD_OPEN_DOCUMENT;
constexpr int kStartProgram = WIZARD_START_PROGRAM;
constexpr int kViewLog = WIZARD_VIEW_LOG;
constexpr int kOpenSecondDocument = WIZARD_OPEN_SECOND_DOCUMENT;
constexpr int kHeaderBand = WIZARD_HEADER_BAND;
constexpr int kHeaderTitle = WIZARD_HEADER_TITLE;
constexpr int kHeaderSubtitle = WIZARD_HEADER_SUBTITLE;
constexpr int kSpaceRequired = WIZARD_SPACE_REQUIRED;
constexpr int kSpaceAvailable = WIZARD_SPACE_AVAILABLE;
constexpr int kPasswordLabel = WIZARD_PASSWORD_LABEL;
constexpr int kLink = WIZARD_LINK;
constexpr int kWhitePanel = WIZARD_WHITE_PANEL;

constexpr int kBitmapSide = WIZARD_BITMAP_SIDE;
constexpr int kBitmapHeader = WIZARD_BITMAP_HEADER;
constexpr int kBitmapOk = WIZARD_BITMAP_OK;
constexpr int kBitmapCancel = WIZARD_BITMAP_CANCEL;
constexpr int kBitmapBrowse = WIZARD_BITMAP_BROWSE;
constexpr int kBitmapRetry = WIZARD_BITMAP_RETRY;

// What a page's dialog ends with.
constexpr int kGoOn = WIZARD_OK;
constexpr int kStop = WIZARD_CANCEL;

}  // namespace tessaron::wizard
#endif
