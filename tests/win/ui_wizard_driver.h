// Drives an installer's wizard from the outside, as a user would: starts it, waits for each
// page by its caption and controls, reads and types texts, ticks boxes and presses buttons
// through window messages, and takes a picture of a page from the screen.
#pragma once

#include <windows.h>

#include <string>

#include "ui_background_capture.h"

namespace tessaron::testing {

class WizardRun {
 public:
  WizardRun(const std::u16string& installer, const std::u16string& arguments);
  ~WizardRun();  // ends an installer that is still running
  WizardRun(const WizardRun&) = delete;
  WizardRun& operator=(const WizardRun&) = delete;

  bool started() const { return process_.hProcess != nullptr; }
  DWORD processId() const { return process_.dwProcessId; }

  // The first visible dialog of the installer whose caption is `caption` (any caption when
  // empty), that has a control `requiredControl` (when not 0) and is not `other`; null when
  // none appears within `timeoutMs` or the installer ends first.
  HWND waitForDialog(const std::u16string& caption, int requiredControl = 0, DWORD timeoutMs = 30000,
                     HWND other = nullptr);
  // A dialog other than `page` (one the page opened).
  HWND waitForDialogBesides(HWND page, DWORD timeoutMs = 30000) { return waitForDialog(u"", 0, timeoutMs, page); }

  // A standard message box of the installer (its text in control 0xFFFF).
  HWND waitForMessageBox(DWORD timeoutMs = 30000);

  // Any visible top-level window of the installer of class `className` ("#32768" for a
  // popup menu); null when none appears in time.
  HWND waitForWindowOfClass(const std::u16string& className, DWORD timeoutMs = 30000);

  // Waits for the installer to end; its exit code, or STILL_ACTIVE after the time-out.
  DWORD waitForExit(DWORD timeoutMs = 60000);

 private:
  PROCESS_INFORMATION process_ = {};
};

// Window texts and states through messages, so they work across processes.
std::u16string windowTextOf(HWND window);
std::u16string itemText(HWND dialog, int id);
bool itemEnabled(HWND dialog, int id);
bool itemVisible(HWND dialog, int id);
bool itemChecked(HWND dialog, int id);

// Replaces an edit field's text, as typing would (the page sees its change notification).
void typeInto(HWND dialog, int id, const std::u16string& text);
void setChecked(HWND dialog, int id, bool checked);
// Presses a button (nothing happens when it is disabled).
void press(HWND dialog, int id);
// Presses a button that closes its window (a page, a box) and waits until the window has
// gone, so that the next page found is not the one just left and the page below a box is
// out of the box's modal loop before it is driven again.
void finish(HWND window, int button);
// Polls `condition` every 50 ms for up to `timeoutMs`; its last value.
template <typename Condition>
bool eventually(Condition condition, DWORD timeoutMs = 5000) {
  for (DWORD waited = 0; waited < timeoutMs; waited += 50) {
    if (condition()) return true;
    Sleep(50);
  }
  return condition();
}
// Picks the entry `index` (from 0) of an open popup menu with the keyboard.
void chooseMenuEntry(HWND menu, int index);
// Selects a list entry and tells the page, as a click on it would.
void selectListEntry(HWND dialog, int id, int index);

// The template a page was made from, recognised by its controls: the family by the
// controls only it has (the licence and readme pages by their title: the caption, or the
// header subtitle in the header band style) and the style by its picture strip, header
// band and white panel.
std::u16string recognisedTemplate(HWND dialog, const std::u16string& licenceTitle);

// True when a picture has more than a few colours: a page that painted nothing is one
// colour, a page with text, edges and pictures has many.
bool looksPainted(const WindowPicture& picture);

}  // namespace tessaron::testing
