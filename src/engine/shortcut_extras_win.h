// The shortcuts outside the record pass: the product desktop folder's icon, the shortcut at
// the root of removable media and the taskbar pin of Windows 7 and 8.
#pragma once

#include <string>

#include "format/install_project.h"

namespace tessaron {

// Writes the desktop folder's icon file; false (last error set) when it cannot.
bool writeDesktopFolderIcon(const std::u16string& iconPath, const Bytes& icon);

// Gives the folder `iconPath` as its icon through its "Desktop.ini": the folder gets the
// system attribute, the file the hidden and system attributes.
void writeDesktopIni(const std::u16string& folder, const std::u16string& desktopIni, const std::u16string& iconPath);

// The link at the drive root of an installation on removable media, when the product has one.
void createRootShortcut();

// Pins the product's program to the taskbar on Windows 7 and 8, when the product asks for it.
void pinToTaskbar();

}  // namespace tessaron
