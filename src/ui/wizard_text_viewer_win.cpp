/*
 * Replaces a dialog placeholder with a read-only rich-edit control for the licence and readme
 * pages. create must come first. Until it succeeds, or after the control's WM_NCDESTROY clears
 * viewer_, show and takeFocus do nothing and scrolledToEnd reports true. Documents are streamed in
 * from memory through a callback that hands out bytes in chunks. A window subclass carrying the
 * TextViewer's address replaces the context menu and calls the scroll listener after each message
 * that can move the view. The menu's print and save items pass the control to the output helpers.
 */
#include "ui/wizard_text_viewer_win.h"

#include <commctrl.h>
#include <richedit.h>
#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>
#include <vector>

#include "platform/win_text_win.h"
#include "ui/wizard_viewer_output_win.h"

namespace tessaron {
namespace {

constexpr UINT_PTR kSubclassId = 1;
constexpr COLORREF kViewerBackground = RGB(255, 255, 255);
constexpr COLORREF kViewerText = RGB(0, 0, 0);

enum MenuCommand : UINT { kCopyCommand = 1, kPrintCommand, kSaveCommand };

// The rich-text library stays loaded for the rest of the process: its window class must
// outlive every viewer. Loaded by name, so the system folder is where it comes from.
bool richEditAvailable() {
  // A function-local static, so the library is loaded at most once even when several viewers are
  // created.
  static HMODULE library = LoadLibraryW(L"riched20.dll");
  return library != nullptr;
}

struct StreamSource {
  const char* data;
  size_t size;
  // The read position. The data must stay alive until EM_STREAMIN returns.
  size_t offset = 0;
};

DWORD CALLBACK readFromSource(DWORD_PTR cookie, LPBYTE buffer, LONG wanted, LONG* given) {
  auto* source = reinterpret_cast<StreamSource*>(cookie);
  // Hands out at most `wanted` bytes per call. Once everything is given it reports 0 bytes, which
  // ends the stream. A 10000-byte text read 4096 at a time comes in as 4096, 4096, 1808, then 0.
  size_t count = std::min(static_cast<size_t>(wanted), source->size - source->offset);
  std::copy(source->data + source->offset, source->data + source->offset + count, buffer);
  source->offset += count;
  *given = static_cast<LONG>(count);
  return 0;
}

void streamIn(HWND viewer, const void* data, size_t size, UINT format) {
  StreamSource source{static_cast<const char*>(data), size};
  EDITSTREAM stream = {};
  stream.dwCookie = reinterpret_cast<DWORD_PTR>(&source);
  stream.pfnCallback = readFromSource;
  // SendMessageW returns only after the control has read the whole stream, so `source` on this
  // stack frame outlives it.
  SendMessageW(viewer, EM_STREAMIN, format, reinterpret_cast<LPARAM>(&stream));
}

void setTextColour(HWND viewer, WPARAM scope) {
  CHARFORMAT2W format = {};
  format.cbSize = sizeof format;
  format.dwMask = CFM_COLOR;
  format.crTextColor = kViewerText;
  SendMessageW(viewer, EM_SETCHARFORMAT, scope, reinterpret_cast<LPARAM>(&format));
}

// Owns a popup menu.
class PopupMenu {
 public:
  PopupMenu() : menu_(CreatePopupMenu()) {}
  ~PopupMenu() {
    if (menu_) DestroyMenu(menu_);
  }
  PopupMenu(const PopupMenu&) = delete;
  PopupMenu& operator=(const PopupMenu&) = delete;
  HMENU get() const { return menu_; }

 private:
  HMENU menu_;
};

// These are the messages after which the view may have moved. The listener runs after default
// processing, so it sees the new position.
bool isScrollingMessage(UINT message, WPARAM wParam) {
  switch (message) {
    case WM_VSCROLL:
    case WM_MOUSEWHEEL:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_LBUTTONUP:
    case WM_SIZE:
    case EM_SCROLL:
    case EM_LINESCROLL:
    case EM_SCROLLCARET:
    case EM_SETSCROLLPOS:
      return true;
    case WM_MOUSEMOVE:
      return (wParam & MK_LBUTTON) != 0;  // selecting text below the view scrolls it
    default:
      return false;
  }
}

}  // namespace

bool TextViewer::create(HWND dialog, int placeholder) {
  dialog_ = dialog;
  HWND old = GetDlgItem(dialog, placeholder);
  if (!old || !richEditAvailable()) return false;
  RECT rect = {};
  GetWindowRect(old, &rect);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
  // Taken before the placeholder is destroyed, since afterwards its place among the siblings could
  // not be found.
  HWND previous = GetWindow(old, GW_HWNDPREV);
  DestroyWindow(old);
  viewer_ = CreateWindowExW(WS_EX_CLIENTEDGE, L"RichEdit20W", L"",
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY |
                                ES_AUTOVSCROLL,
                            rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, dialog,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(placeholder)), GetModuleHandleW(nullptr),
                            nullptr);
  if (!viewer_) return false;
  // Keep the tab order of the template.
  SetWindowPos(viewer_, previous ? previous : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SendMessageW(viewer_, WM_SETFONT, SendMessageW(dialog, WM_GETFONT, 0, 0), FALSE);
  SendMessageW(viewer_, EM_SETBKGNDCOLOR, 0, kViewerBackground);
  SendMessageW(viewer_, EM_AUTOURLDETECT, TRUE, 0);
  // ENM_LINK makes the control send EN_LINK to the dialog, which passes it on to handleNotify.
  SendMessageW(viewer_, EM_SETEVENTMASK, 0, ENM_LINK | ENM_SCROLL);
  // The subclass data is this object's address, so the TextViewer must not move or be destroyed
  // while the control exists.
  SetWindowSubclass(viewer_, subclassProcedure, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
  return true;
}

void TextViewer::show(const ViewerDocument& document) {
  if (!viewer_) return;
  // The default colour is set before streaming, so rich text without colours of its own is drawn
  // black.
  setTextColour(viewer_, SCF_DEFAULT);
  if (document.richText) {
    streamIn(viewer_, document.rtf.data(), document.rtf.size(), SF_RTF);
  } else {
    // The size is in bytes, two per UTF-16 unit. After plain text is streamed in, all of it is
    // coloured black, since plain text carries no format.
    streamIn(viewer_, document.plain.data(), document.plain.size() * sizeof(char16_t), SF_TEXT | SF_UNICODE);
    setTextColour(viewer_, SCF_ALL);
  }
  SendMessageW(viewer_, EM_SETSEL, 0, 0);
  SendMessageW(viewer_, WM_VSCROLL, SB_TOP, 0);
}

bool TextViewer::scrolledToEnd() const {
  if (!viewer_) return true;
  SCROLLINFO info = {};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  if (!GetScrollInfo(viewer_, SB_VERT, &info)) return true;  // no scroll bar: everything is in view
  return isScrolledToEnd({info.nMin, info.nMax, info.nPage, info.nPos});
}

void TextViewer::takeFocus() {
  if (!viewer_) return;
  SetFocus(viewer_);
  SendMessageW(viewer_, EM_SETSEL, 0, 0);
  // The caret is hidden so the read-only view shows no blinking cursor.
  HideCaret(viewer_);
}

bool TextViewer::handleNotify(const NMHDR& header) {
  if (header.hwndFrom != viewer_ || header.code != EN_LINK) return false;
  const auto& link = reinterpret_cast<const ENLINK&>(header);
  // Only the button release opens the link; other mouse events on it are left to the dialog.
  if (link.msg != WM_LBUTTONUP) return false;
  // One more than the range length, for the terminating zero: a link spanning characters 10 to 30
  // needs 21 wide characters.
  std::vector<wchar_t> address(static_cast<size_t>(link.chrg.cpMax - link.chrg.cpMin) + 1, L'\0');
  TEXTRANGEW range = {link.chrg, address.data()};
  SendMessageW(viewer_, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range));
  ShellExecuteW(dialog_, L"open", address.data(), nullptr, nullptr, SW_SHOWNORMAL);
  return true;
}

LRESULT CALLBACK TextViewer::subclassProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                               DWORD_PTR self) {
  auto* viewer = reinterpret_cast<TextViewer*>(self);
  if (message == WM_CONTEXTMENU) {
    viewer->showContextMenu(lParam);
    return 0;
  }
  if (message == WM_NCDESTROY) {
    RemoveWindowSubclass(window, subclassProcedure, kSubclassId);
    // Clearing viewer_ makes the TextViewer's methods do nothing once the control is gone.
    viewer->viewer_ = nullptr;
    return DefSubclassProc(window, message, wParam, lParam);
  }
  LRESULT result = DefSubclassProc(window, message, wParam, lParam);
  if (isScrollingMessage(message, wParam) && viewer->scrolled_) viewer->scrolled_();
  return result;
}

void TextViewer::showContextMenu(LPARAM position) {
  PopupMenu menu;
  if (!menu.get()) return;
  AppendMenuW(menu.get(), MF_STRING, kCopyCommand, L"Copy");
  AppendMenuW(menu.get(), MF_STRING, kPrintCommand, L"Print");
  AppendMenuW(menu.get(), MF_STRING, kSaveCommand, L"Save as");
  POINT at = {GET_X_LPARAM(position), GET_Y_LPARAM(position)};
  if (position == -1) {  // from the keyboard: at the viewer's corner
    at = {0, 0};
    ClientToScreen(viewer_, &at);
  }
  // TPM_RETURNCMD returns the chosen id, or 0 when the menu is dismissed. TPM_NONOTIFY keeps the
  // choice from also arriving as WM_COMMAND.
  UINT command = TrackPopupMenu(menu.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x, at.y, 0,
                                viewer_, nullptr);
  switch (command) {
    case kCopyCommand:
      SendMessageW(viewer_, WM_COPY, 0, 0);
      break;
    case kPrintCommand:
      printViewerDocument(dialog_, viewer_);
      break;
    case kSaveCommand:
      saveViewerDocument(dialog_, viewer_);
      break;
    default:
      break;
  }
}

}  // namespace tessaron
