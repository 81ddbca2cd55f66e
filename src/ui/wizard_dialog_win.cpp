/*
 * Runs a wizard page as a modal dialog. The static procedure finds the WizardDialog through the
 * pointer stored at WM_INITDIALOG and hands every message to handle(). handle() answers painting,
 * control colouring, OK, Cancel and close itself, and passes the rest to the page's virtual hooks.
 * On opening, initialise() loads the pictures, the bold header font and the button images before
 * applyTexts() runs, and only then calls the page's onInit(). Painting layers a button-face fill,
 * the white panel, the side picture and the header band, and colourStatic() makes the texts over
 * them match.
 */
#include "ui/wizard_dialog_win.h"

#include "core/fatal.h"
#include "core/format_text.h"
#include "platform/win_text_win.h"
#include "run/localized_message.h"
#include "ui/wizard_ids.h"

namespace tessaron {
namespace {

using namespace wizard;

constexpr COLORREF kPanelColour = RGB(255, 255, 255);
constexpr COLORREF kPanelTextColour = RGB(0, 0, 0);
// The header picture sits at the band's right end, this many pixels from its edges.
constexpr int kHeaderPictureMargin = 3;

}  // namespace

// Selecting the bitmap into a scratch memory DC and restoring every changed setting leaves both
// DCs as they were; a null or unreadable bitmap draws nothing.
void drawStretchedBitmap(HDC dc, HBITMAP bitmap, const RECT& rect) {
  BITMAP info = {};
  if (!bitmap || !GetObjectW(bitmap, sizeof info, &info)) return;
  HDC source = CreateCompatibleDC(dc);
  if (!source) return;
  HGDIOBJ previous = SelectObject(source, bitmap);
  // HALFTONE stretching needs the brush origin set after the mode changes; the old origin is kept
  // here and put back after the copy.
  int oldMode = SetStretchBltMode(dc, HALFTONE);
  POINT origin;
  SetBrushOrgEx(dc, 0, 0, &origin);
  StretchBlt(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, source, 0, 0, info.bmWidth,
             info.bmHeight, SRCCOPY);
  SetBrushOrgEx(dc, origin.x, origin.y, nullptr);
  SetStretchBltMode(dc, oldMode);
  SelectObject(source, previous);
  DeleteDC(source);
}

WizardDialog::WizardDialog(std::u16string templateName, PageStyle style, PageTexts texts,
                           WizardAppearance appearance)
    : templateName_(std::move(templateName)),
      style_(style),
      texts_(std::move(texts)),
      appearance_(std::move(appearance)) {}

int WizardDialog::run() {
  // Clearing the error first means the text shown below belongs to this call; the page pointer
  // travels as the creation parameter so procedure can attach it.
  SetLastError(0);
  INT_PTR result = DialogBoxParamW(GetModuleHandleW(nullptr), wide(templateName_), wizardOwnerWindow(), procedure,
                                   reinterpret_cast<LPARAM>(this));
  // DialogBoxParamW gives -1 when the dialog could not be created and 0 for an invalid owner; both
  // end the run. Any other code except kGoOn counts as kStop.
  if (result == -1 || result == 0) {
    fatalMessage(formatText(u"The setup page \"%s\" could not be shown.\r\n%s",
                            {templateName_, systemErrorText(GetLastError())}));
  }
  // The dialog is destroyed by now, so a later focus() call must not reach its handle.
  window_ = nullptr;
  return result == kGoOn ? kGoOn : kStop;
}

INT_PTR CALLBACK WizardDialog::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages arriving before WM_INITDIALOG find no pointer in DWLP_USER and get FALSE, the dialog
  // manager's default.
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(window, DWLP_USER, lParam);
    reinterpret_cast<WizardDialog*>(lParam)->window_ = window;
  }
  auto* page = reinterpret_cast<WizardDialog*>(GetWindowLongPtrW(window, DWLP_USER));
  return page ? page->handle(message, wParam, lParam) : FALSE;
}

INT_PTR WizardDialog::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      initialise();
      // TRUE lets the dialog manager place the focus; when the page asked for a control through
      // focus(), it is set here and FALSE keeps the dialog manager from moving it.
      if (!initialFocus_) return TRUE;
      SetFocus(item(initialFocus_));
      return FALSE;
    case WM_ERASEBKGND:
      // A dialog procedure answers through DWLP_MSGRESULT; TRUE there tells Windows the background
      // is erased, so it does not paint over the layers.
      SetWindowLongPtrW(window_, DWLP_MSGRESULT, TRUE);
      return paintBackground(reinterpret_cast<HDC>(wParam));
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      // The brush handle is the colour answer; a null brush falls through to onMessage and then
      // FALSE, keeping the default colours.
      if (HBRUSH brush = colourStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam))) {
        return reinterpret_cast<INT_PTR>(brush);
      }
      break;
    case WM_COMMAND: {
      int id = LOWORD(wParam);
      int notification = HIWORD(wParam);
      // The page's own handler runs first and can take over OK or Cancel; every WM_COMMAND ends
      // with TRUE, so onMessage never sees one.
      if (onCommand(id, notification)) return TRUE;
      if (id == kOk && notification == BN_CLICKED) onOk();
      else if (id == kCancel && notification == BN_CLICKED) onCancel();
      else if (id == IDCANCEL) onClose();
      // IDOK itself (Enter on a page without a default button) does nothing.
      return TRUE;
    }
    case WM_NOTIFY:
      if (onNotify(*reinterpret_cast<const NMHDR*>(lParam))) return TRUE;
      break;
    default:
      break;
  }
  bool handled = false;
  INT_PTR result = onMessage(message, wParam, lParam, handled);
  return handled ? result : FALSE;
}

void WizardDialog::initialise() {
  centreOverBackground(window_);
  // Both picture kinds share picture_; for HeaderBand the header picture replaces any side picture
  // loaded just above.
  if (hasSidePicture(style_)) picture_.reset(loadWizardBitmap(kBitmapSide, false));
  if (style_ == PageStyle::HeaderBand) {
    picture_.reset(loadWizardBitmap(kBitmapHeader, false));
    prepareHeaderFont();
  }
  // Images come before the texts because hasButtonImage() decides how applyTexts() labels the
  // buttons; onInit() runs after the texts so a page can change them.
  prepareButtonImages();
  applyTexts();
  onInit();
  SetForegroundWindow(window_);
}

void WizardDialog::prepareButtonImages() {
  if (!appearance_.buttonImages) return;
  okImage_.reset(loadWizardBitmap(kBitmapOk, true));
  cancelImage_.reset(loadWizardBitmap(kBitmapCancel, true));
  browseImage_.reset(loadWizardBitmap(kBitmapBrowse, true));
  // Each image is attached only when its control exists on this template and the bitmap loaded;
  // hasButtonImage() checks the same handles.
  const std::pair<int, const GdiObject*> images[] = {{kOk, &okImage_}, {kCancel, &cancelImage_}, {kBrowse, &browseImage_}};
  for (const auto& [id, image] : images) {
    if (item(id) && *image) SendMessageW(item(id), BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(image->get()));
  }
}

void WizardDialog::prepareHeaderFont() {
  HFONT dialogFont = reinterpret_cast<HFONT>(SendMessageW(window_, WM_GETFONT, 0, 0));
  LOGFONTW font = {};
  // Without a readable dialog font nothing changes and the title keeps the dialog font; the bold
  // copy lives in headerFont_ because WM_SETFONT leaves ownership with the caller.
  if (!dialogFont || !GetObjectW(dialogFont, sizeof font, &font)) return;
  font.lfWeight = FW_BOLD;
  headerFont_.reset(CreateFontIndirectW(&font));
  if (headerFont_) SendMessageW(item(kHeaderTitle), WM_SETFONT, reinterpret_cast<WPARAM>(headerFont_.get()), FALSE);
}

bool WizardDialog::hasButtonImage(int id) const {
  if (!appearance_.buttonImages) return false;
  if (id == kOk) return static_cast<bool>(okImage_);
  if (id == kCancel) return static_cast<bool>(cancelImage_);
  if (id == kBrowse) return static_cast<bool>(browseImage_);
  return false;
}

void WizardDialog::applyTexts() {
  // The caption, and for the header band the subtitle, come from pageHeading(); each mapped
  // control gets its localized message, shaped by buttonLabel() according to whether it carries an
  // image.
  PageHeading heading = pageHeading(style_, texts_.titleMessage, texts_.headerSubtitleMessage);
  SetWindowTextW(window_, wide(localizedMessage(heading.captionMessage)));
  if (style_ == PageStyle::HeaderBand) {
    setText(kHeaderTitle, headerTitleText(localizedMessage(kMessageHeaderText), appearance_.wizardText));
    setText(kHeaderSubtitle, localizedMessage(heading.subtitleMessage));
  }
  for (const ControlMessage& entry : texts_.controls) {
    setText(entry.control, buttonLabel(localizedMessage(entry.message), hasButtonImage(entry.control)));
  }
  translateOwnTexts();
}

void WizardDialog::setText(int id, const std::u16string& text) {
  setControlText(window_, id, text, isTransparentText(id));
}

void WizardDialog::focus(int id) {
  // During onInit the page is not yet visible, so this only records the id for WM_INITDIALOG;
  // later calls move the focus at once.
  initialFocus_ = id;
  if (window_ && IsWindowVisible(window_)) SetFocus(item(id));
}

void WizardDialog::end(int code) { EndDialog(window_, code); }

// These controls are drawn with a null brush over the band or panel painted behind them.
bool WizardDialog::isTransparentText(int id) const {
  if (style_ == PageStyle::HeaderBand) return id == kHeaderTitle || id == kHeaderSubtitle;
  if (style_ == PageStyle::WhitePanel) {
    return id == kMainText || id == kSecondText || id == kSpaceRequired || id == kSpaceAvailable || id == kLink;
  }
  return false;
}

RECT WizardDialog::rectOf(int id) const {
  RECT rect = {};
  HWND control = item(id);
  if (!control) return rect;
  GetWindowRect(control, &rect);
  // GetWindowRect gives screen coordinates; mapping the rectangle as two POINTs turns them into
  // the page's client coordinates. A missing control gives an all-zero rectangle, which paints
  // nothing.
  MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

bool WizardDialog::paintBackground(HDC dc) {
  RECT client = {};
  GetClientRect(window_, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  if (style_ == PageStyle::WhitePanel) {
    RECT panel = rectOf(kWhitePanel);
    FillRect(dc, &panel, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  if (hasSidePicture(style_)) drawStretchedBitmap(dc, picture_.bitmap(), rectOf(kSidePicture));
  if (style_ == PageStyle::HeaderBand) {
    RECT band = rectOf(kHeaderBand);
    FillRect(dc, &band, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // The header picture is square, as tall as the band less both margins. For a band from y 0 to
    // 58 ending at x 500, side is 52 and the picture spans x 445 to 497 and y 3 to 55; a band no
    // taller than the margins draws none.
    int side = band.bottom - band.top - 2 * kHeaderPictureMargin;
    RECT picture = {band.right - kHeaderPictureMargin - side, band.top + kHeaderPictureMargin,
                    band.right - kHeaderPictureMargin, band.bottom - kHeaderPictureMargin};
    if (side > 0) drawStretchedBitmap(dc, picture_.bitmap(), picture);
  }
  return true;
}

HBRUSH WizardDialog::colourStatic(HDC dc, HWND control) {
  int id = GetDlgCtrlID(control);
  if (isTransparentText(id)) {
    // The mask keeps only the RGB bytes of the product's colour; with TRANSPARENT mode and the
    // null brush, the painted band or panel shows through.
    SetTextColor(dc, style_ == PageStyle::HeaderBand ? appearance_.headerTextColor & 0x00FFFFFF : kPanelTextColour);
    SetBkMode(dc, TRANSPARENT);
    return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  }
  // A null return keeps the system colours: for every control on other styles, and for the rule.
  if (style_ != PageStyle::WhitePanel || id == kRule) return nullptr;
  // Check boxes and labels on the white panel take its colour.
  RECT panel = rectOf(kWhitePanel);
  RECT own = rectOf(id);
  RECT overlap = {};
  // A control overlapping the panel even partly is coloured white throughout.
  if (!IntersectRect(&overlap, &panel, &own)) return nullptr;
  SetBkColor(dc, kPanelColour);
  SetTextColor(dc, kPanelTextColour);
  return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
}

}  // namespace tessaron
