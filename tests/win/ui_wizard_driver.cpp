/*
 * Drives an installer's wizard from another process. WizardRun starts the installer and polls for
 * its windows, and the free functions read and change controls only through window messages and
 * window-state calls. Each wait loop enumerates the top-level windows every 50 ms. It filters them
 * by the installer's process id and visibility through a search struct passed as the callback's
 * LPARAM, and stops early once the process has ended. The control helpers take a dialog handle
 * returned by a wait plus a control id. finish joins the two: it presses a button and waits for
 * its window to vanish, so the next wait cannot return the page just left.
 */
#include "ui_wizard_driver.h"

#include <set>

#include "platform/win_text_win.h"
#include "ui/wizard_ids.h"

namespace tessaron::testing {
namespace {

using namespace wizard;

// Poll interval of every wait loop here, and also the settling pause after typing and list
// selection; eventually in the header uses the same 50 as a literal.
constexpr DWORD kPollMs = 50;

// Filter and result for findDialog: the first four fields are set for each poll, and found is
// written by the callback on a match. caption is borrowed and must outlive the EnumWindows call.
struct DialogSearch {
  DWORD processId;
  const std::u16string* caption;
  int requiredControl;
  bool messageBox;
  // A window to skip, so that a caller can wait for a second dialog while the page that opened it
  // is still visible.
  HWND other = nullptr;
  HWND found = nullptr;
};

// EnumWindows callback: returning TRUE skips a window and keeps enumerating, and FALSE stops at
// the first match. Windows of other processes, hidden windows and `other` are rejected first, then
// anything not of class #32770, the class the system gives dialogs and message boxes.
BOOL CALLBACK findDialog(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<DialogSearch*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != search->processId || !IsWindowVisible(window) || window == search->other) return TRUE;
  // Sixteen characters hold "#32770" and its terminator; a longer class name is cut off and so can
  // never equal it.
  wchar_t className[16] = {};
  GetClassNameW(window, className, 16);
  if (lstrcmpW(className, L"#32770") != 0) return TRUE;
  // Message-box mode ignores caption and requiredControl: a dialog counts only when it has a
  // control 0xFFFF with non-empty text, so an ordinary page does not match.
  if (search->messageBox) {
    if (!GetDlgItem(window, 0xFFFF) || itemText(window, 0xFFFF).empty()) return TRUE;
  } else {
    // An empty caption matches any caption; otherwise the comparison is exact, case included.
    if (!search->caption->empty() && windowTextOf(window) != *search->caption) return TRUE;
    // A requiredControl of 0 means that no control is required.
    if (search->requiredControl && !GetDlgItem(window, search->requiredControl)) return TRUE;
  }
  search->found = window;
  return FALSE;
}

// Filter and result for findWindowOfClass, with the same borrowing rule for className as
// DialogSearch has for caption.
struct ClassSearch {
  DWORD processId;
  const std::u16string* className;
  HWND found = nullptr;
};

BOOL CALLBACK findWindowOfClass(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<ClassSearch*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  // Class names longer than 63 characters are truncated by the 64-character buffer before the
  // comparison; unlike findDialog, there is no window to exclude.
  if (owner != search->processId || !IsWindowVisible(window) || fromWide(name) != *search->className) return TRUE;
  search->found = window;
  return FALSE;
}

bool has(HWND dialog, int id) { return GetDlgItem(dialog, id) != nullptr; }

}  // namespace

// The installer path is quoted so that a path with spaces stays one argument, and the arguments
// follow after a space. CreateProcessW needs a writable command line, so the data of a local copy
// is passed. On failure process_ is zeroed, so started() is false and every wait returns null at
// once.
WizardRun::WizardRun(const std::u16string& installer, const std::u16string& arguments) {
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  std::u16string commandLine = u"\"" + installer + u"\" " + arguments;
  if (!CreateProcessW(wide(installer), reinterpret_cast<wchar_t*>(commandLine.data()), nullptr, nullptr, FALSE, 0,
                      nullptr, nullptr, &startup, &process_)) {
    process_ = {};
  }
}

// Only a process that is still running (a zero-time wait times out) is terminated, followed by up
// to 5 s for it to end before both handles are closed. An installer left mid-wizard by a failed
// assertion is therefore ended together with its run object.
WizardRun::~WizardRun() {
  if (!process_.hProcess) return;
  if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
    TerminateProcess(process_.hProcess, 0xDEAD);
    WaitForSingleObject(process_.hProcess, 5000);
  }
  CloseHandle(process_.hThread);
  CloseHandle(process_.hProcess);
}

// Each pass enumerates all top-level windows once. When nothing matches, the wait on the process
// handle serves as the 50 ms sleep and returns null early if the installer has exited. The budget
// counts poll intervals, not enumeration time: 30000 ms allows at most 600 passes.
HWND WizardRun::waitForDialog(const std::u16string& caption, int requiredControl, DWORD timeoutMs, HWND other) {
  for (DWORD waited = 0; started() && waited < timeoutMs; waited += kPollMs) {
    // A fresh search on each pass, so found starts out null.
    DialogSearch search{process_.dwProcessId, &caption, requiredControl, false, other};
    EnumWindows(findDialog, reinterpret_cast<LPARAM>(&search));
    if (search.found) {
      Sleep(2 * kPollMs);  // let the page finish opening (texts, focus timer)
      return search.found;
    }
    if (WaitForSingleObject(process_.hProcess, kPollMs) == WAIT_OBJECT_0) return nullptr;
  }
  return nullptr;
}

// Message-box mode never reads the caption, but the pointer must still refer to a live string, so
// a local empty one is used. Unlike waitForDialog, there is no settling pause after the box is
// found.
HWND WizardRun::waitForMessageBox(DWORD timeoutMs) {
  std::u16string any;
  for (DWORD waited = 0; started() && waited < timeoutMs; waited += kPollMs) {
    DialogSearch search{process_.dwProcessId, &any, 0, true};
    EnumWindows(findDialog, reinterpret_cast<LPARAM>(&search));
    if (search.found) return search.found;
    if (WaitForSingleObject(process_.hProcess, kPollMs) == WAIT_OBJECT_0) return nullptr;
  }
  return nullptr;
}

HWND WizardRun::waitForWindowOfClass(const std::u16string& className, DWORD timeoutMs) {
  for (DWORD waited = 0; started() && waited < timeoutMs; waited += kPollMs) {
    ClassSearch search{process_.dwProcessId, &className};
    EnumWindows(findWindowOfClass, reinterpret_cast<LPARAM>(&search));
    if (search.found) return search.found;
    if (WaitForSingleObject(process_.hProcess, kPollMs) == WAIT_OBJECT_0) return nullptr;
  }
  return nullptr;
}

// STILL_ACTIVE covers both "never started" and "still running after the time-out". It also stays
// in code if GetExitCodeProcess fails.
DWORD WizardRun::waitForExit(DWORD timeoutMs) {
  if (!started() || WaitForSingleObject(process_.hProcess, timeoutMs) != WAIT_OBJECT_0) return STILL_ACTIVE;
  DWORD code = STILL_ACTIVE;
  GetExitCodeProcess(process_.hProcess, &code);
  return code;
}

// WM_GETTEXT fills a 4096-character buffer, so a longer text comes back cut to 4095 characters.
// With SMTO_ABORTIFHUNG and a 5 s limit, a request a hung window does not answer leaves the
// zero-filled buffer, which gives an empty string instead of blocking the test.
std::u16string windowTextOf(HWND window) {
  wchar_t text[4096] = {};
  SendMessageTimeoutW(window, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000, nullptr);
  return fromWide(text);
}

// A missing control gives the marker "<no control>" rather than an empty string, so a text
// comparison can tell an absent control from an empty one.
std::u16string itemText(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  return item ? windowTextOf(item) : u"<no control>";
}

bool itemEnabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
bool itemVisible(HWND dialog, int id) { return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE; }
bool itemChecked(HWND dialog, int id) {
  return SendMessageW(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// The 50 ms pause lets the page finish reacting to the change before the caller reads what that
// reaction sets, such as whether OK is enabled.
void typeInto(HWND dialog, int id, const std::u16string& text) {
  SendMessageW(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide(text)));
  Sleep(kPollMs);
}

// BM_SETCHECK only changes the box's state and, unlike a click, sends no notification to the page,
// which sees the value when it next reads the box.
void setChecked(HWND dialog, int id, bool checked) {
  SendMessageW(GetDlgItem(dialog, id), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

// Posted rather than sent, so the caller is not blocked when the click opens a modal box or page;
// the click is handled later, which is why callers follow press with a wait.
void press(HWND dialog, int id) { PostMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

// Waits up to eventually's default of 5 s for the window to be destroyed, then another 50 ms. Its
// result is not checked, so a window that stays open shows up only in the caller's next wait.
void finish(HWND window, int button) {
  press(window, button);
  eventually([window] { return !IsWindow(window); });
  Sleep(kPollMs);
}

// Sends index + 1 Down presses before Enter, counting from a menu with no entry highlighted: index
// 0 sends one Down, which lands on the first entry.
void chooseMenuEntry(HWND menu, int index) {
  // A tracked menu reads the keyboard messages of its thread, whichever window they name.
  for (int i = 0; i <= index; ++i) {
    PostMessageW(menu, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageW(menu, WM_KEYUP, VK_DOWN, 0);
  }
  PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 0);
  PostMessageW(menu, WM_KEYUP, VK_RETURN, 0);
}

// LB_SETCURSEL alone does not notify the parent. The LBN_SELCHANGE notification is therefore sent
// to the dialog by hand, carrying the list's id and handle as a real notification does.
void selectListEntry(HWND dialog, int id, int index) {
  HWND list = GetDlgItem(dialog, id);
  SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
  Sleep(kPollMs);
}

// The family checks run in a fixed order, and the first control found decides. The password page
// returns at once, without a style suffix. The style suffix follows its own priority: white panel
// gives "4", header band "3", picture strip none, and anything else "2". Example: a readme page in
// the header-band style gives "ReadmeDlg3".
std::u16string recognisedTemplate(HWND dialog, const std::u16string& licenceTitle) {
  std::u16string family;
  if (has(dialog, kLanguageList)) family = u"LanguageDlg";
  else if (has(dialog, kLink)) family = u"GreetingDlg";
  else if (has(dialog, kSpaceRequired)) family = u"ChooseDirDlg";
  else if (has(dialog, kFolderEdit)) family = u"StartMenuDlg";
  else if (has(dialog, kStartProgram)) family = u"SummaryDlg";
  else if (has(dialog, kPasswordEdit)) return u"EnterPassword";
  else if (has(dialog, kViewer)) {
    // In the header-band style the page's title sits in the header subtitle, not in the caption,
    // so the subtitle is what is compared with licenceTitle.
    bool header = has(dialog, kHeaderBand);
    std::u16string title = header ? itemText(dialog, kHeaderSubtitle) : windowTextOf(dialog);
    family = title == licenceTitle ? u"LicenseDlg" : u"ReadmeDlg";
  } else {
    return u"<unknown>";
  }
  if (has(dialog, kWhitePanel)) return family + u"4";
  if (has(dialog, kHeaderBand)) return family + u"3";
  if (has(dialog, kSidePicture)) return family;
  return family + u"2";
}

// Counts distinct pixel values: exactly 8 colours still counts as unpainted, and 9 or more as
// painted.
bool looksPainted(const WindowPicture& picture) {
  std::set<uint32_t> colours(picture.pixels.begin(), picture.pixels.end());
  return colours.size() > 8;
}

}  // namespace tessaron::testing
