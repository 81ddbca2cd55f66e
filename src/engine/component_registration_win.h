// Making installed components known to Windows: control-panel applets, packages and fonts
// as the file loop writes them, then shared-file counts, COM servers, type libraries and
// driver packages in passes after the loop. Each writes its log line; none stops the run.
// Foreign code runs under the crash guard (engine/crash_guard_win.h).
#pragma once

#include <windows.h>

#include <string>

#include "format/file_entry.h"

namespace tessaron {

// Hand-overs of the file loop, each for an item whose file was written (an applet also when
// its file waits for the next restart).
void registerControlPanelApplet(const FileEntry& entry, const std::u16string& target);
void installMsiPackage(const FileEntry& entry, const std::u16string& target);
// Registers the font and notes it for the uninstaller (ProductFonts): only a font this run
// wrote is ever removed again.
void registerFont(const FileEntry& entry, const std::u16string& target);

// The passes after the file loop, in their order, with the progress positions 92, 93 and 95.
void registerComponents();

// Shows message 77 with `item` in place of "<file>" as the progress status.
void showRegistrationStatus(const std::u16string& item);

// The installer's foremost window (progress, else background), which owns the dialogs of
// foreign installers; null when the run shows none.
HWND installerMainWindow();

// Gives the world group full access to `folder` when the project asks for it.
void grantFolderRights(const std::u16string& folder);

}  // namespace tessaron
