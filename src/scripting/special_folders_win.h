// The Windows shell folders behind the path variables, each with its fixed chain of
// fallbacks: the shell (by CSIDL or known-folder id), then the registry value that
// Explorer keeps, then a folder built from another one or a fixed text. Each call asks
// the system afresh, except the temporary folder, which is settled once per process.
#pragma once

#include <string>

namespace tessaron {

std::u16string appDataAllDir();     // common application data
std::u16string appDataDir();        // the user's application data
std::u16string commonDir32();       // Common Files as this 32-bit process sees it
std::u16string commonDir64();       // the 64-bit Common Files (commonDir32 on 32-bit Windows)
std::u16string desktopAllDir();
std::u16string desktopDir();
std::u16string deviceDir();         // the first folder of the driver search path
std::u16string documentAllDir();
std::u16string documentDir();
std::u16string favoritesAllDir();
std::u16string favoritesDir();
std::u16string fontDir();
std::u16string inetpubDir();        // the parent of the web server's root
std::u16string mediaDir();
std::u16string programsDir32();     // Program Files as this 32-bit process sees it
std::u16string programsDir64();     // the 64-bit Program Files (programsDir32 on 32-bit Windows)
std::u16string smProgramsAllDir();  // the Start menu's Programs folder of all users
std::u16string smProgramsDir();
std::u16string startMenuAllDir();
std::u16string startMenuDir();
std::u16string startupAllDir();
std::u16string startupDir();
std::u16string systemDir();
// GetTempPathW's folder, else the Windows "temp" folder, else "c:\temp" (created);
// without a trailing backslash. Settled on the first call.
std::u16string tempDir();
std::u16string windowsDir();
// The drive Windows booted from, "C:" when the setup key does not say.
std::u16string bootDrive();

}  // namespace tessaron
