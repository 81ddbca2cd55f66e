/*
 * Finds the wizard's windows on the current thread, places new windows over the background window,
 * and wraps control text and bitmap loading. wizardBackgroundWindow enumerates this thread's
 * top-level windows for the first one whose class name equals kBackgroundWindowClass.
 * wizardOwnerWindow and centreOverBackground both build on that search, and centreOverBackground
 * converts RECTs with boxOf and leaves the arithmetic to centredIn.
 */
#include "ui/wizard_window_win.h"

#include <vector>

#include "platform/win_text_win.h"
#include "ui/wizard_layout.h"

namespace tessaron {
namespace {

constexpr wchar_t kBackgroundWindowClass[] = L"RUR Window Class";

// Returning FALSE stops EnumThreadWindows at the first match, so when several windows share the
// class, the first one enumerated wins.
BOOL CALLBACK findBackgroundWindow(HWND window, LPARAM found) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  if (lstrcmpW(name, kBackgroundWindowClass) != 0) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

Box boxOf(const RECT& rect) { return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top}; }

}  // namespace

HWND wizardBackgroundWindow() {
  HWND found = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), findBackgroundWindow, reinterpret_cast<LPARAM>(&found));
  return found;
}

HWND wizardOwnerWindow() {
  HWND active = GetActiveWindow();
  if (active && IsWindowVisible(active)) return active;
  return wizardBackgroundWindow();
}

void centreOverBackground(HWND window) {
  RECT workArea = {};
  // If the work area cannot be read, the full primary screen size is used as the bound instead.
  if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0)) {
    workArea = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  }
  RECT area = workArea;
  HWND background = wizardBackgroundWindow();
  // A hidden or minimised background leaves area equal to the work area, so the window centres on
  // the screen; centredIn still gets the work area separately to keep the result on it.
  if (background && IsWindowVisible(background) && !IsIconic(background)) GetWindowRect(background, &area);
  RECT own = {};
  GetWindowRect(window, &own);
  Box place = centredIn(boxOf(area), own.right - own.left, own.bottom - own.top, boxOf(workArea));
  SetWindowPos(window, nullptr, place.x, place.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::u16string controlText(HWND control) {
  int length = GetWindowTextLengthW(control);
  // The extra slot holds the terminating NUL, which GetWindowTextLengthW does not count; only the
  // copied count is kept, since it can be shorter than length.
  std::vector<wchar_t> text(static_cast<size_t>(length) + 1, L'\0');
  int copied = GetWindowTextW(control, text.data(), length + 1);
  return fromWide(text.data(), static_cast<size_t>(copied));
}

void setControlText(HWND dialog, int control, const std::u16string& text, bool transparent) {
  HWND item = GetDlgItem(dialog, control);
  if (!item) return;
  SetWindowTextW(item, wide(text));
  if (!transparent) return;
  RECT rect = {};
  GetWindowRect(item, &rect);
  // The RECT is read as two POINTs and converted from screen to dialog client coordinates, which
  // RedrawWindow expects.
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
  RedrawWindow(dialog, &rect, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

HBITMAP loadWizardBitmap(int resource, bool buttonImage) {
  // LR_LOADMAP3DCOLORS swaps the image's grey shades for the system 3D colours, so button images
  // match the current face colour.
  UINT flags = buttonImage ? LR_LOADMAP3DCOLORS : LR_DEFAULTCOLOR;
  return static_cast<HBITMAP>(
      LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(resource), IMAGE_BITMAP, 0, 0, flags));
}

}  // namespace tessaron
