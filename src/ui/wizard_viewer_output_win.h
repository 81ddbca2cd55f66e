// What the viewer's context menu does with the whole document: print it through the
// system's print dialog, or save it as a rich-text file through the save dialog. The
// common dialogs (comdlg32.dll) are loaded by name when first needed.
#pragma once

#include <windows.h>

namespace tessaron {

// Prints the viewer's document. A failure shows the box "Print" with "Failed to print.  "
// and the system's text; cancelling the print dialog does nothing.
void printViewerDocument(HWND owner, HWND viewer);

// Asks for a file name ("Save As", rich-text documents, default extension "rtf") and
// writes the viewer's document there as rich text.
void saveViewerDocument(HWND owner, HWND viewer);

}  // namespace tessaron
