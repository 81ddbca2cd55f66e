// Telling the user something: a message box unless the run is silent, and, for scripts
// that start the engine with a redirected standard error, the same text there.
#pragma once

#include <windows.h>

#include <string>

namespace tessaron {

// True when a caller handed this process a standard error handle (a pipe or a file).
bool hasRedirectedStandardError();

// Writes `text` and a line break to the redirected standard error, as UTF-8 (or as UTF-16
// to a console); does nothing without one.
void writeToStandardError(const std::u16string& text);

// Writes the text to standard error and, unless `silent`, shows it in a message box with
// `style` (MB_ICONERROR, MB_YESNO, ...). Returns the box's answer, or `silentAnswer` when
// no box was shown.
int tellUser(const std::u16string& text, const std::u16string& title, UINT style, bool silent,
             int silentAnswer = IDOK);

// Called right before tellUser shows a box (the wizard uses it to translate the box's
// buttons); none by default.
using MessageBoxPreparation = void (*)();
void setMessageBoxPreparation(MessageBoxPreparation prepare);

}  // namespace tessaron
