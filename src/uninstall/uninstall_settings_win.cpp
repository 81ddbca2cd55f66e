#include "uninstall/uninstall_settings_win.h"

#include "core/path_text.h"
#include "platform/win_text_win.h"
#include "uninstall/product_registration.h"

namespace tessaron {

UninstallSettings readUninstallSettings(const RegKey& registration, const std::u16string& registrationName) {
  UninstallSettings s;
  s.registrationName = registrationName;
  s.displayName = registration.readWideText(kDisplayNameValue, u"");
  if (isBlank(s.displayName)) s.displayName = registrationName;
  s.installLocation = registration.readWideText(kInstallLocationValue, u"");
  s.uninstallSubdir = registration.readWideText(kUninstallSubdirValue, u"");
  s.productFlags = readStoredFlags(registration.readText(kProductFlagsValue, ""));
  s.productFlags2 = static_cast<uint32_t>(readStoredFlags(registration.readText(kProductFlags2Value, "")));
  s.bitness = static_cast<uint32_t>(registration.readInt(kBitnessValue, 0));
  s.publisher = registration.readWideText(kPublisherValue, u"");
  s.displayVersion = ansiToUtf16(registration.readText(kDisplayVersionValue, ""));
  s.addToPathSubfolder = registration.readWideText(kAddToPathSubfolderValue, u"");
  s.productFonts = registration.readText(kProductFontsValue, "");
  s.shortcutMode = static_cast<uint32_t>(registration.readInt(kShortcutModeValue, 0));
  s.notifyUrl = ansiToUtf16(registration.readText(kNotifyUrlValue, ""));
  s.supportOffer = ansiToUtf16(registration.readText(kSupportOfferValue, ""));
  s.desktopFolder = registration.readWideText(kDesktopFolderValue, u"");
  s.sharedPath = registration.readWideText(kSharedPathValue, u"");
  s.productStartMenu = registration.readWideText(kProductStartMenuValue, u"");
  s.productRegistry = registration.readWideText(kProductRegistryValue, u"");
  s.uninstallBatch1 = registration.readText(kUninstallBatch1Value, "");
  s.uninstallBatch2 = registration.readText(kUninstallBatch2Value, "");
  s.sharedFiles = registration.readText(kSharedFilesValue, "");
  return s;
}

}  // namespace tessaron
