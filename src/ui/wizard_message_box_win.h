// The run's standard message boxes in the product's language: a one-shot hook, installed
// right before a box, captions its Yes, No, Cancel and Retry buttons with messages 79, 80,
// 49 and 100 and centres the box like the pages.
#pragma once

#include <windows.h>

#include <string>

namespace tessaron {

// Hooks the next message box this thread opens. `buttonImages`: the Retry button carries
// its image.
void translateNextMessageBox(bool buttonImages);

// Has every box shown through tellUser translated from now on.
void useTranslatedMessageBoxes(bool buttonImages);

// Shows a box with translated buttons, owned by the current page or the background window.
int showWizardMessageBox(const std::u16string& text, const std::u16string& caption, UINT style);

// Shows a box with translated buttons, owned by `owner`.
int showTranslatedMessageBox(HWND owner, const std::u16string& text, const std::u16string& caption, UINT style);

}  // namespace tessaron
