/*
 * Applies the run-time changes to a project that has been read: run-mode handling of automatic
 * mode, the product name with its override, the defaults taken from that name, and the language
 * selected first.
 */
#include "format/project_defaults.h"

namespace tessaron {

bool automaticModeAfterRunMode(uint8_t runMode, bool automaticMode, bool silent) {
  if (runMode == kRunModeAutomatic) return true;
  if (runMode == kRunModeInteractive) return silent;
  return automaticMode;
}

std::u16string productNameOf(const InstallProject& project, std::u16string_view productNameOverride) {
  return productNameOverride.empty() ? project.displayName : std::u16string(productNameOverride);
}

void applyProjectDefaults(InstallProject& project, std::u16string_view productNameOverride, bool silent) {
  // Forcing happens first, so the desktop-folder test below reads the second option word after it
  // has been forced.
  if (silent) project.productFlags = forceSilentOptionWords(project.productFlags);
  // The name is taken before displayName is overwritten, and every default below uses this copy.
  const std::u16string product = productNameOf(project, productNameOverride);
  project.displayName = product;
  if (project.productDescription.empty()) project.productDescription = product;
  if (project.sharedPath.empty()) project.sharedPath = project.publisher.empty() ? product : project.publisher;
  if (project.productStartMenu.empty()) project.productStartMenu = product;
  if (project.defaultInstallDir.empty()) project.defaultInstallDir = product;
  if (project.uninstallName.empty()) project.uninstallName = product;
  if (project.desktopFolder.empty() && (project.secondOptionWord() & kSecondDesktopFolderDefaultsToProduct)) {
    project.desktopFolder = product;
  }
}

size_t initialLanguageIndex(const std::vector<std::u16string>& languages) {
  for (size_t i = 0; i < languages.size(); ++i) {
    if (languages[i] == u"English") return i;
  }
  // An empty list also gives 0, which is then not a valid index.
  return 0;
}

}  // namespace tessaron
