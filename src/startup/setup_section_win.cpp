/*
 * Opens the running executable through the given FileByteSource and looks up its section named
 * kSetupSectionName; an open failure becomes a fatal message with the system's error text.
 */
#include "startup/setup_section_win.h"

#include "core/fatal.h"
#include "platform/win_text_win.h"
#include "startup/fatal_reporting_win.h"
#include "startup/startup_texts.h"

namespace tessaron {

std::optional<PeSectionLocation> locateOwnSetupSection(FileByteSource& ownFile) {
  std::u16string path = ownModulePath();
  if (!ownFile.open(path)) {
    DWORD error = GetLastError();
    fatalMessage(cannotOpenSelfText(path, error, systemErrorText(error)));
  }
  try {
    return findPeSection(ownFile, kSetupSectionName);
  } catch (const CorruptInstaller& corrupt) {
    // Shows the numbered corrupt-installer message and never returns.
    reportCorruptInstaller(corrupt.code());
  }
}

}  // namespace tessaron
