// One wizard page as a modal dialog: what every page does when it opens (centre it, fill
// its texts from the message table, caption or header, pictures, button images, bring it
// to the front), how it paints its picture strip, header band and white panel, and how
// OK and Cancel end it. A page derives from WizardDialog and adds its own controls.
#pragma once

#include <windows.h>

#include <string>

#include "ui/wizard_ids.h"
#include "ui/wizard_page_texts.h"
#include "ui/wizard_style.h"
#include "ui/wizard_window_win.h"

namespace tessaron {

// What the product says about the look of every page.
struct WizardAppearance {
  bool buttonImages = false;       // OK, Cancel and Browse carry small images
  COLORREF headerTextColor = 0;    // the header band's texts
  std::u16string wizardText;       // the header title when message 114 is empty
};

class WizardDialog {
 public:
  WizardDialog(std::u16string templateName, PageStyle style, PageTexts texts, WizardAppearance appearance);
  virtual ~WizardDialog() = default;
  WizardDialog(const WizardDialog&) = delete;
  WizardDialog& operator=(const WizardDialog&) = delete;

  // Shows the page modally and returns what it ended with: wizard::kGoOn or kStop. A
  // template that cannot be shown is a fatal error (the run ends before anything is
  // installed).
  int run();

 protected:
  HWND window() const { return window_; }
  HWND item(int id) const { return GetDlgItem(window_, id); }
  PageStyle style() const { return style_; }
  const WizardAppearance& appearance() const { return appearance_; }

  // Sets a control's text, repainting below it where it is drawn transparently.
  void setText(int id, const std::u16string& text);
  // Puts the focus on a control once the page has opened.
  void focus(int id);
  // Fills caption, header and every mapped text in the current language, then the
  // page's own texts (translateOwnTexts).
  void applyTexts();
  void end(int code);

  virtual void onInit() {}
  virtual void translateOwnTexts() {}
  // Return true when the page handled the command or notification.
  virtual bool onCommand(int id, int notification) { return false; }
  virtual bool onNotify(const NMHDR& header) { return false; }
  // Any other message; set `handled` to answer it.
  virtual INT_PTR onMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) { return 0; }
  virtual void onOk() { end(wizard::kGoOn); }
  virtual void onCancel() { end(wizard::kStop); }
  // The close box and Escape.
  virtual void onClose() { onCancel(); }

 private:
  static INT_PTR CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR handle(UINT message, WPARAM wParam, LPARAM lParam);
  void initialise();
  void prepareButtonImages();
  void prepareHeaderFont();
  bool paintBackground(HDC dc);
  HBRUSH colourStatic(HDC dc, HWND control);
  bool isTransparentText(int id) const;
  bool hasButtonImage(int id) const;
  RECT rectOf(int id) const;

  std::u16string templateName_;
  PageStyle style_;
  PageTexts texts_;
  WizardAppearance appearance_;
  HWND window_ = nullptr;
  int initialFocus_ = 0;
  GdiObject picture_;      // side strip or header picture
  GdiObject headerFont_;
  GdiObject okImage_;
  GdiObject cancelImage_;
  GdiObject browseImage_;
};

// Draws `bitmap` stretched over `rect` (smoothly).
void drawStretchedBitmap(HDC dc, HBITMAP bitmap, const RECT& rect);

}  // namespace tessaron
