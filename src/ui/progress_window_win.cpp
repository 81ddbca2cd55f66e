/*
 * Shows and drives the modeless progress dialog. The open functions build options for the
 * installer or uninstaller, and openProgressWindow creates a ProgressWindow, keeps it in one
 * global slot and hands it over as the ProgressView. That view's status and position calls update
 * the controls and drain the message queue. The dialog procedure finds its object through
 * DWLP_USER, stored in WM_INITDIALOG, where texts, bar range and fonts are set. Cancel or Escape
 * asks a yes/no question and then runs cancelConfirmed, and closeProgressWindow detaches the view
 * before destroying the window.
 */
#include "ui/progress_window_win.h"

#include <commctrl.h>

#include <memory>

#include "engine/install_sequence_win.h"
#include "platform/win_text_win.h"
#include "run/exit_routine_win.h"
#include "run/localized_message.h"
#include "run/progress_report.h"
#include "ui/background_window_win.h"
#include "ui/dialog_ids.h"
#include "ui/paint_gdi_win.h"
#include "ui/paint_geometry.h"
#include "run/progress_positions.h"
#include "ui/wizard_message_box_win.h"

namespace tessaron {
namespace {

constexpr wchar_t kMainTextFace[] = L"MS Shell Dlg 2";

// comctl32 is loaded by name, after the DLL search path has been restricted, so that a
// copy planted beside the installer is never used; it registers the progress bar class.
bool registerProgressBarClass() {
  // The lambda runs once per process, so later calls return the first result without loading the
  // library again.
  static bool registered = [] {
    HMODULE comctl = LoadLibraryW(L"comctl32.dll");
    using InitFn = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
    auto init = comctl ? reinterpret_cast<InitFn>(reinterpret_cast<void*>(GetProcAddress(comctl, "InitCommonControlsEx")))
                       : nullptr;
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_PROGRESS_CLASS};
    // False when the library, the export or the call fails; create() then gives up before building
    // the dialog.
    return init && init(&controls);
  }();
  return registered;
}

// Looks up a dialog template resource by name and returns a pointer into the loaded resource, or
// null at any failed step.
const DLGTEMPLATE* findTemplate(HMODULE module, const std::u16string& name) {
  HRSRC resource = FindResourceW(module, wide(name), reinterpret_cast<LPCWSTR>(RT_DIALOG));
  HGLOBAL loaded = resource ? LoadResource(module, resource) : nullptr;
  return loaded ? static_cast<const DLGTEMPLATE*>(LockResource(loaded)) : nullptr;
}

PaintRect rectOf(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

// Owns one dialog window and the fonts set on its controls; the fonts are members so they live as
// long as the controls using them.
class ProgressWindow : public ProgressView {
 public:
  explicit ProgressWindow(ProgressWindowOptions options) : options_(std::move(options)) {}
  ProgressWindow(const ProgressWindow&) = delete;
  ProgressWindow& operator=(const ProgressWindow&) = delete;
  ~ProgressWindow() override {
    // DestroyWindow sends WM_NCDESTROY, which clears dialog_ through the procedure.
    if (dialog_) DestroyWindow(dialog_);
  }

  bool create();
  HWND handle() const { return dialog_; }

  void showStatus(const std::u16string& text) override {
    if (dialog_) SetDlgItemTextW(dialog_, kProgressStatusId, wide(text));
    pumpMessages();
  }
  void showPosition(int percent) override {
    // The position is posted rather than set directly; the pump below dispatches it at once to
    // onMessage, which moves the bar.
    if (dialog_) PostMessageW(dialog_, kProgressPositionMessage, static_cast<WPARAM>(clampProgressPosition(percent)), 0);
    pumpMessages();
  }
  void pumpMessages() override {
    MSG message;
    // Drains only what is queued now; it returns as soon as the queue is empty, so the caller's
    // work resumes.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(message.wParam));  // left for whoever runs the outer loop
        // Stops draining so no further messages are handled after the quit request.
        return;
      }
      // Gives the dialog its keyboard handling, including Escape, which arrives in onMessage as
      // IDCANCEL.
      if (dialog_ && IsDialogMessageW(dialog_, &message)) continue;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }

 private:
  static INT_PTR CALLBACK procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR onMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void initialize();
  void setFonts();
  void centre();
  void askToCancel();
  INT_PTR staticColors(HDC dc, HWND control);

  ProgressWindowOptions options_;
  ProgressMessages messages_;
  bool cancelEnabled_ = false;
  bool asking_ = false;
  HWND dialog_ = nullptr;
  FontObject mainTextFont_;
  FontObject headerTitleFont_;
};

// Messages and the Cancel state are chosen before the dialog exists, because initialize() reads
// them during WM_INITDIALOG.
bool ProgressWindow::create() {
  messages_ = progressMessages(options_.uninstalling);
  cancelEnabled_ = progressCancelEnabled(options_.cancelAllowed, options_.uninstalling);
  if (!registerProgressBarClass()) return false;
  // The template may come from a separate resource module; without one, the executable's own
  // resources are used.
  HMODULE resources = options_.resources ? options_.resources : GetModuleHandleW(nullptr);
  const DLGTEMPLATE* dialogTemplate = findTemplate(resources, progressTemplateName(options_.style));
  if (!dialogTemplate) return false;
  // dialog_ is not taken from the return value: the procedure stores it during WM_INITDIALOG,
  // which arrives before this call returns.
  CreateDialogIndirectParamW(GetModuleHandleW(nullptr), dialogTemplate, options_.owner, procedure,
                             reinterpret_cast<LPARAM>(this));
  if (!dialog_) return false;
  // Centring needs the dialog's final size, so it comes after creation and before showing.
  centre();
  ShowWindow(dialog_, SW_SHOW);
  SetForegroundWindow(dialog_);
  UpdateWindow(dialog_);
  return true;
}

INT_PTR CALLBACK ProgressWindow::procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // lParam is the `this` pointer passed to CreateDialogIndirectParamW.
    auto* self = reinterpret_cast<ProgressWindow*>(lParam);
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    self->dialog_ = dialog;
    self->initialize();
    return FALSE;  // the focus stays where the dialog manager put it
  }
  // Messages that arrive before WM_INITDIALOG find no pointer here and get default handling.
  auto* self = reinterpret_cast<ProgressWindow*>(GetWindowLongPtrW(dialog, DWLP_USER));
  // A mismatch means the object has already let go of this window, so its messages are not
  // forwarded.
  if (!self || self->dialog_ != dialog) return FALSE;
  INT_PTR result = self->onMessage(message, wParam, lParam);
  // Cleared after the last message, so the destructor does not destroy a window that is already
  // gone.
  if (message == WM_NCDESTROY) self->dialog_ = nullptr;
  return result;
}

INT_PTR ProgressWindow::onMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kProgressPositionMessage:
      // wParam was already clamped by showPosition, so it lies within the bar's range.
      SendDlgItemMessageW(dialog_, kProgressBarId, PBM_SETPOS, wParam, 0);
      return TRUE;
    case WM_COMMAND:
      // Escape arrives as IDCANCEL, the button as its own id.
      if (LOWORD(wParam) == kProgressCancelId || LOWORD(wParam) == IDCANCEL) {
        askToCancel();
        return TRUE;
      }
      return FALSE;
    case WM_QUERYENDSESSION:
      // The installation is under way: Windows may not end the session now.
      SetWindowLongPtrW(dialog_, DWLP_MSGRESULT, FALSE);
      return TRUE;
    case WM_CTLCOLORSTATIC:
      return staticColors(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    default:
      return FALSE;
  }
}

void ProgressWindow::initialize() {
  std::u16string pageTitle = localizedMessage(messages_.pageTitle);
  if (options_.style == PageStyle::HeaderBand) {
    std::u16string headerTitle = localizedMessage(messages_.headerTitle);
    // An empty localized header title falls back to the text passed in the options.
    if (headerTitle.empty()) headerTitle = options_.headerTitle;
    SetWindowTextW(dialog_, wide(localizedMessage(messages_.headerCaption)));
    SetDlgItemTextW(dialog_, kProgressHeaderTitleId, wide(headerTitle));
    SetDlgItemTextW(dialog_, kProgressHeaderSubtitleId, wide(pageTitle));
  } else {
    SetWindowTextW(dialog_, wide(pageTitle));
  }
  SetDlgItemTextW(dialog_, kProgressMainTextId, wide(localizedMessage(messages_.mainText)));
  SetDlgItemTextW(dialog_, kProgressCancelId, wide(localizedMessage(messages_.cancelButton)));
  // The status line starts empty until the first showStatus.
  SetDlgItemTextW(dialog_, kProgressStatusId, L"");
  // The range must be set before the position, or the position is limited to the bar's default
  // range.
  SendDlgItemMessageW(dialog_, kProgressBarId, PBM_SETRANGE32, kProgressLowest, kProgressHighest);
  SendDlgItemMessageW(dialog_, kProgressBarId, PBM_SETPOS, kProgressLowest, 0);
  // The button stays visible but greyed when cancelling is not allowed.
  EnableWindow(GetDlgItem(dialog_, kProgressCancelId), cancelEnabled_);
  setFonts();
}

void ProgressWindow::setFonts() {
  auto dialogFont = reinterpret_cast<HFONT>(SendMessageW(dialog_, WM_GETFONT, 0, 0));
  LOGFONTW font = {};
  // Without the dialog font there is nothing to derive from, so the controls keep their template
  // fonts.
  if (!dialogFont || !GetObjectW(dialogFont, sizeof font, &font)) return;
  if (usesLargeMainText(options_.style)) {
    LOGFONTW large = font;
    large.lfHeight = largeMainTextHeight(font.lfHeight);
    // lstrcpynW truncates to LF_FACESIZE and always ends the name with a null.
    lstrcpynW(large.lfFaceName, kMainTextFace, LF_FACESIZE);
    // reset deletes any font made before, so calling setFonts again does not leak.
    mainTextFont_.reset(CreateFontIndirectW(&large));
    if (mainTextFont_) SendDlgItemMessageW(dialog_, kProgressMainTextId, WM_SETFONT, reinterpret_cast<WPARAM>(mainTextFont_.get()), TRUE);
  }
  if (options_.style == PageStyle::HeaderBand) {
    LOGFONTW bold = font;
    bold.lfWeight = FW_BOLD;
    headerTitleFont_.reset(CreateFontIndirectW(&bold));
    if (headerTitleFont_) SendDlgItemMessageW(dialog_, kProgressHeaderTitleId, WM_SETFONT, reinterpret_cast<WPARAM>(headerTitleFont_.get()), TRUE);
  }
}

// Over the background window when it is shown; over the work area otherwise (also when
// the background is minimised, whose rectangle is then off the screen).
void ProgressWindow::centre() {
  RECT area = {};
  // Any failure to get the owner's rectangle also falls back to the work area.
  if (!options_.owner || IsIconic(options_.owner) || !GetWindowRect(options_.owner, &area)) {
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  }
  RECT own;
  GetWindowRect(dialog_, &own);
  // Converts the screen RECT so centredIn keeps the dialog's top-left inside the area when the
  // dialog is larger.
  PaintRect placed = centredIn(rectOf(area), {own.right - own.left, own.bottom - own.top});
  SetWindowPos(dialog_, nullptr, placed.left, placed.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ProgressWindow::askToCancel() {
  // The message box runs its own message loop, where a second Escape or click could arrive;
  // asking_ prevents a second question.
  if (!cancelEnabled_ || asking_) return;
  asking_ = true;
  int answer = showTranslatedMessageBox(dialog_, localizedMessage(messages_.cancelQuestion),
                                        localizedMessage(messages_.cancelQuestionCaption), MB_YESNO | MB_ICONQUESTION);
  asking_ = false;
  // The uninstaller leaves cancelConfirmed empty, so even a yes does nothing there.
  if (answer != IDYES || !options_.cancelConfirmed) return;
  // The abort path ends the process and with it this window: run a copy, not a member.
  std::function<void()> confirmed = options_.cancelConfirmed;
  confirmed();
}

// The header texts sit on the white header band and, in style 3, the texts on the white
// panel: they get the band's colour behind them, so a changing status line never leaves
// the previous text showing through.
INT_PTR ProgressWindow::staticColors(HDC dc, HWND control) {
  int id = GetDlgCtrlID(control);
  bool onHeader = options_.style == PageStyle::HeaderBand && (id == kProgressHeaderTitleId || id == kProgressHeaderSubtitleId);
  bool onPanel = options_.style == PageStyle::WhitePanel && (id == kProgressMainTextId || id == kProgressStatusId);
  // Returning FALSE leaves every other control to the dialog's default colours.
  if (!onHeader && !onPanel) return FALSE;
  // The mask drops the COLORREF's high byte before it reaches SetTextColor.
  SetTextColor(dc, onHeader ? options_.headerTextColor & 0x00FFFFFF : RGB(0, 0, 0));
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  // A system colour brush is owned by the system and is never deleted here.
  return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_WINDOW));
}

// At most one progress window exists; opening a new one replaces this slot.
std::unique_ptr<ProgressWindow> g_progress;

}  // namespace

bool openProgressWindow(ProgressWindowOptions options) {
  // Any previous window is detached and destroyed before the new one is built.
  closeProgressWindow();
  auto window = std::make_unique<ProgressWindow>(std::move(options));
  // On failure the new object is destroyed here, and the slot stays empty.
  if (!window->create()) return false;
  g_progress = std::move(window);
  setProgressView(g_progress.get());
  // Lets the exit routine close the window at its DestroyProgressOrDialog step as well;
  // closeProgressWindow does nothing when the slot is already empty.
  registerExitStep(ExitStep::DestroyProgressOrDialog, closeProgressWindow);
  return true;
}

void closeProgressWindow() {
  if (!g_progress) return;
  // The view is detached first, so no progress call reaches the object while it is being
  // destroyed.
  setProgressView(nullptr);
  g_progress.reset();
}

HWND progressWindow() { return g_progress ? g_progress->handle() : nullptr; }

void openInstallerProgressWindow(const InstallProject& project, const RunSwitches& switches) {
  // Silent runs and projects that turn the dialog off show no progress window.
  if (switches.silent || !project.extra.showProgressDialog) return;
  ProgressWindowOptions options;
  options.style = progressStyleFrom(project.uiOptions);
  options.cancelAllowed = project.extra.cancelAllowed;
  options.headerTitle = project.wizardDialogText;
  options.headerTextColor = project.extra.headerTextColor;
  options.owner = backgroundWindow();
  // Installation Cancel, once confirmed, goes to cancelInstallation.
  options.cancelConfirmed = [] { cancelInstallation(); };
  openProgressWindow(std::move(options));
}

void openUninstallerProgressWindow(bool silent) {
  if (silent) return;
  ProgressWindowOptions options;
  options.uninstalling = true;
  options.owner = backgroundWindow();
  // Uninstalling sets no cancel callback and uses the default style, so Cancel stays disabled.
  openProgressWindow(std::move(options));
}

}  // namespace tessaron
