// Walks an interactive installation of a product from its first page to its last, as a
// user would, and photographs each window on the way for the documentation: the pages,
// the background window with the first page over it, and the progress window. Uses the
// same driver the wizard tests use. The product must have two languages, a licence, the
// folder and Start-menu pages and a closing page; its status messages should stay long
// enough (`status-message-delay`) for the progress window to be photographed.
//
//   tessaron-wizard-tour.exe <installer> <folder for the PNGs> <name prefix>
//
// Exit code 0 when every window was found and photographed.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <string>
#include <utility>

#include "core/text.h"

#include "platform/win_text_win.h"
#include "ui/background_window_win.h"
#include "ui/dialog_ids.h"
#include "ui/wizard_ids.h"
#include "ui_background_capture.h"
#include "ui_wizard_driver.h"

namespace tessaron::testing {
namespace {

using namespace wizard;

class Tour {
 public:
  Tour(WizardRun& run, std::u16string folder, std::u16string prefix)
      : run_(run), folder_(std::move(folder)), prefix_(std::move(prefix)) {}

  // Photographs `window` from the screen once it has painted; false (with a line on
  // stderr) when it is missing or painted nothing.
  bool photograph(HWND window, const char16_t* page) {
    if (!window) return fail(page, "did not appear");
    Sleep(400);
    WindowPicture picture = pictureOfScreenWindow(window);
    if (!looksPainted(picture)) return fail(page, "painted nothing");
    if (!savePicture(picture, folder_ + u"\\" + prefix_ + u"-" + page + u".png")) return fail(page, "not written");
    return true;
  }

  // A page of the wizard by a control only it has; photographed, then left with `button`.
  bool page(int control, const char16_t* name, int button = kOk) {
    HWND dialog = run_.waitForDialog(u"", control, 60000);
    if (!photograph(dialog, name)) return false;
    finish(dialog, button);
    return true;
  }

  HWND windowOfClass(const std::u16string& className) { return run_.waitForWindowOfClass(className, 30000); }

  static bool fail(const char16_t* page, const char* what) {
    std::fprintf(stderr, "wizard tour: %s %s\n", utf16ToUtf8(page).c_str(), what);
    return false;
  }

 private:
  WizardRun& run_;
  std::u16string folder_;
  std::u16string prefix_;
};

BOOL CALLBACK findProgress(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<std::pair<DWORD, HWND>*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == search->first && IsWindowVisible(window) && GetDlgItem(window, kProgressBarId)) {
    search->second = window;
    return FALSE;
  }
  return TRUE;
}

// The progress window once its bar has moved, so that it shows a status and a position.
HWND movingProgressWindow(DWORD processId) {
  HWND found = nullptr;
  eventually(
      [&] {
        std::pair<DWORD, HWND> search{processId, nullptr};
        EnumWindows(findProgress, reinterpret_cast<LPARAM>(&search));
        found = search.second;
        return found && SendDlgItemMessageW(found, kProgressBarId, PBM_GETPOS, 0, 0) > 0;
      },
      60000);
  return found;
}

int tour(const std::u16string& installer, const std::u16string& folder, const std::u16string& prefix) {
  WizardRun run(installer, u"");
  if (!run.started()) return Tour::fail(u"installer", "did not start"), 2;
  Tour tour(run, folder, prefix);

  HWND language = run.waitForDialog(u"", kLanguageList, 60000);
  if (!language) return Tour::fail(u"Language", "did not appear"), 1;
  // The background window as the user first sees it: the first page over it.
  if (!tour.photograph(tour.windowOfClass(kBackgroundWindowClass), u"Background")) return 1;
  if (!tour.photograph(language, u"Language")) return 1;
  finish(language, kOk);

  // The plain style greets with a message box instead of a page.
  HWND greeting = run.waitForDialog(u"", kLink, 5000);
  if (greeting) {
    if (!tour.photograph(greeting, u"Greeting")) return 1;
    finish(greeting, kOk);
  } else {
    HWND box = run.waitForMessageBox();
    if (!tour.photograph(box, u"Greeting")) return 1;
    finish(box, IDOK);
  }

  if (!tour.page(kViewer, u"Licence") || !tour.page(kSpaceRequired, u"Folder") ||
      !tour.page(kFolderEdit, u"StartMenu")) {
    return 1;
  }
  if (!tour.photograph(movingProgressWindow(run.processId()), u"Progress")) return 1;

  // The closing page, with its boxes cleared so that nothing is opened after it.
  HWND summary = run.waitForDialog(u"", kStartProgram, 120000);
  if (!summary) return Tour::fail(u"Summary", "did not appear"), 1;
  for (int box : {kStartProgram, kOpenDocument, kOpenSecondDocument, kViewLog}) {
    if (GetDlgItem(summary, box)) setChecked(summary, box, false);
  }
  if (!tour.photograph(summary, u"Summary")) return 1;
  finish(summary, kOk);
  return run.waitForExit() == STILL_ACTIVE ? (Tour::fail(u"installer", "did not end"), 1) : 0;
}

}  // namespace
}  // namespace tessaron::testing

int wmain(int argc, wchar_t** argv) {
  using namespace tessaron;
  if (argc != 4) {
    std::fprintf(stderr, "usage: tessaron-wizard-tour <installer> <folder> <prefix>\n");
    return 2;
  }
  return testing::tour(fromWide(argv[1]), fromWide(argv[2]), fromWide(argv[3]));
}
