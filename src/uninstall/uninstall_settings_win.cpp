/*
 * Fills an UninstallSettings record from the product's registration key, value by value, each with
 * its default when missing. Values read with readText that hold paths or names are converted with
 * ansiToUtf16, while the others are read as wide text directly. The background-window appearance
 * is read last, from the same key, because it depends on option bits and folders that must already
 * be in the record.
 */
#include "uninstall/uninstall_settings_win.h"

#include "core/path_text.h"
#include "platform/win_text_win.h"
#include "uninstall/product_registration.h"

namespace tessaron {
namespace {

// Whether the value exists decides, not what it holds: a stored 0 is kept as a colour, while a
// missing value is nullopt and the system colour is used.
std::optional<uint32_t> optionalColor(const RegKey& registration, const char16_t* name) {
  if (!registration.valueExists(name)) return std::nullopt;
  return static_cast<uint32_t>(registration.readInt(name, 0));
}

UninstallAppearance readAppearance(const RegKey& registration, const UninstallSettings& settings) {
  UninstallAppearance a;
  a.displayTitle = registration.readWideText(u"DisplayTitle", u"");
  a.titleSize = registration.readDouble(u"TitleSize", a.titleSize);
  a.titleColor = optionalColor(registration, u"TitleColor");
  a.titleShadow = registration.readInt(u"TitleShadow", a.titleShadow);
  a.titlePosition = registration.readInt(u"TitlePosition", a.titlePosition);
  a.titleFont = ansiToUtf16(registration.readText(u"TitleFont", ""));
  a.topColor = optionalColor(registration, u"TopColor");
  a.bottomColor = static_cast<uint32_t>(registration.readInt(u"BottomColor", 0));
  // Only exactly 1 means one colour; a missing value defaults to 1, and 0 or 2 both give false.
  a.monoColor = registration.readInt(u"MonoColor", 1) == 1;
  a.taskbarText = registration.readWideText(u"TaskbarText", a.taskbarText);
  a.copyrightText = registration.readWideText(u"CopyrightText", u"");
  a.copyrightFont = ansiToUtf16(registration.readText(u"CopyrightFont", ""));
  a.copyrightSize = registration.readDouble(u"CopyrightSize", a.copyrightSize);
  a.copyrightColor = registration.readText(u"CopyrightColor", "");
  a.copyrightPosition = registration.readInt(u"CopyrightPos", a.copyrightPosition);
  // Without option bit 15 the picture path stays empty and the bitmap values keep their defaults
  // (-1, 0, 0) even when the key stores them.
  if (settings.has(kUninstallBackgroundPicture)) {
    a.picturePath = joinPath(uninstallFolderOf(settings), kBackgroundPictureFileName);
    a.bitmapTransparentIndex = registration.readInt(u"BitmapTPI", a.bitmapTransparentIndex);
    a.stretchMode = registration.readInt(u"StretchMode", a.stretchMode);
    a.bitmapSize = registration.readInt(u"BitmapSize", a.bitmapSize);
  }
  a.maximized = settings.has(kUninstallMaximizedBackground);
  return a;
}

}  // namespace

UninstallSettings readUninstallSettings(const RegKey& registration, const std::u16string& registrationName) {
  UninstallSettings s;
  s.registrationName = registrationName;
  s.displayName = registration.readWideText(kDisplayNameValue, u"");
  // A missing DisplayName is read as "", which counts as blank too, so the registration name is
  // shown instead.
  if (isBlank(s.displayName)) s.displayName = registrationName;
  s.installLocation = registration.readWideText(kInstallLocationValue, u"");
  s.uninstallSubdir = registration.readWideText(kUninstallSubdirValue, u"");
  s.productFlags = readStoredFlags(registration.readText(kProductFlagsValue, ""));
  // The parsed number is cut to its low 32 bits, so a stored value above 32 bits keeps only those
  // bits.
  s.productFlags2 = static_cast<uint32_t>(readStoredFlags(registration.readText(kProductFlags2Value, "")));
  s.bitness = static_cast<uint32_t>(registration.readInt(kBitnessValue, 0));
  s.exitCodeStyle = static_cast<uint32_t>(registration.readInt(kExitCodesValue, 0));
  s.publisher = registration.readWideText(kPublisherValue, u"");
  s.displayVersion = ansiToUtf16(registration.readText(kDisplayVersionValue, ""));
  s.addToPathSubfolder = registration.readWideText(kAddToPathSubfolderValue, u"");
  s.productFonts = registration.readText(kProductFontsValue, "");
  s.shortcutMode = static_cast<uint32_t>(registration.readInt(kShortcutModeValue, 0));
  s.notifyUrl = ansiToUtf16(registration.readText(kNotifyUrlValue, ""));
  // A negative stored number becomes a very large session number through the unsigned cast.
  s.session = static_cast<uint64_t>(registration.readInt64(kSessionValue, 0));
  s.supportOffer = ansiToUtf16(registration.readText(kSupportOfferValue, ""));
  s.desktopFolder = registration.readWideText(kDesktopFolderValue, u"");
  s.sharedPath = registration.readWideText(kSharedPathValue, u"");
  s.productStartMenu = registration.readWideText(kProductStartMenuValue, u"");
  s.productRegistry = registration.readWideText(kProductRegistryValue, u"");
  s.uninstallBatch1 = registration.readText(kUninstallBatch1Value, "");
  s.uninstallBatch2 = registration.readText(kUninstallBatch2Value, "");
  s.sharedFiles = registration.readText(kSharedFilesValue, "");
  // This must stay last: readAppearance reads productFlags, installLocation and uninstallSubdir
  // through `s`, and would see their defaults if it ran earlier.
  s.appearance = readAppearance(registration, s);
  return s;
}

}  // namespace tessaron
