// What every page and box of the wizard does with its window: find the window it belongs
// to, centre over it, and set control texts so that transparently drawn ones repaint.
#pragma once

#include <windows.h>

#include <string>

namespace tessaron {

// This thread's background window ("RUR Window Class"), or null when the run has none.
HWND wizardBackgroundWindow();

// The owner of a new page or box: the thread's active window when there is one (a page
// shown over the progress window), otherwise the background window.
HWND wizardOwnerWindow();

// Centres `window` over the background window, or over the work area when there is none
// or it is minimised, keeping it on the work area.
void centreOverBackground(HWND window);

std::u16string controlText(HWND control);

// Sets a control's text. A control drawn on a transparent background keeps its old
// pixels unless the dialog below it repaints, so that area is redrawn too.
void setControlText(HWND dialog, int control, const std::u16string& text, bool transparent);

// Owns a GDI object (bitmap, font, brush) and deletes it.
class GdiObject {
 public:
  GdiObject() = default;
  explicit GdiObject(HGDIOBJ object) : object_(object) {}
  ~GdiObject() { reset(); }
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;
  void reset(HGDIOBJ object = nullptr) {
    if (object_) DeleteObject(object_);
    object_ = object;
  }
  HGDIOBJ get() const { return object_; }
  HBITMAP bitmap() const { return static_cast<HBITMAP>(object_); }
  HFONT font() const { return static_cast<HFONT>(object_); }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  HGDIOBJ object_ = nullptr;
};

// A bitmap of the engine image, or null. Button images take the 3D face colour where the
// picture has light grey.
HBITMAP loadWizardBitmap(int resource, bool buttonImage);

}  // namespace tessaron
