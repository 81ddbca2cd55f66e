// The licence and readme viewer: a read-only "RichEdit20W" control (riched20.dll, loaded by
// name when first needed) with a white background, black text and detected links that
// open with the shell. Its context menu offers Copy, Print and Save as.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "ui/wizard_document_text.h"

namespace tessaron {

class TextViewer {
 public:
  // Creates the viewer in place of the dialog's control `placeholder`, taking over its id
  // and place. False when the rich-text library or control is not available.
  bool create(HWND dialog, int placeholder);

  // Shows a document: rich text as it is, plain text in the dialog's font.
  void show(const ViewerDocument& document);

  // True when the last line is in view.
  bool scrolledToEnd() const;

  // Called after every scroll of the viewer, whether by scroll bar, wheel or keyboard.
  void onScroll(std::function<void()> listener) { scrolled_ = std::move(listener); }

  // Hides the caret and puts the focus into the viewer.
  void takeFocus();

  // The dialog passes its WM_NOTIFY here; true when it was the viewer's link click.
  bool handleNotify(const NMHDR& header);

  HWND handle() const { return viewer_; }

 private:
  static LRESULT CALLBACK subclassProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                            UINT_PTR id, DWORD_PTR self);
  void showContextMenu(LPARAM position);

  HWND dialog_ = nullptr;
  HWND viewer_ = nullptr;
  std::function<void()> scrolled_;
};

}  // namespace tessaron
