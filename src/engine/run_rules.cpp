/*
 * Makes pure decisions on version strings, registry paths and numbers, without touching the
 * registry or the run state. Each version comparison converts both sides to UTF-8 and goes through
 * compareVersions.
 */
#include "engine/run_rules.h"

#include "core/text.h"
#include "core/version_compare.h"

namespace tessaron {
namespace {

int compareWide(std::u16string_view a, std::u16string_view b) {
  return compareVersions(utf16ToUtf8(a), utf16ToUtf8(b));
}

}  // namespace

RunKind decideRunKind(std::u16string_view oldVersion, std::u16string_view newVersion, bool compareVersionsOn) {
  // An empty version on either side counts as not compared, whatever the switch says.
  if (!compareVersionsOn || oldVersion.empty() || newVersion.empty()) return RunKind::ReinstallUncompared;
  int order = compareWide(oldVersion, newVersion);
  if (order == 0) return RunKind::Reinstall;
  // A negative order means the installed version is the lower one, so the run is an upgrade.
  return order < 0 ? RunKind::Upgrade : RunKind::Downgrade;
}

bool logsAsReinstall(RunKind kind) { return kind == RunKind::Reinstall || kind == RunKind::ReinstallUncompared; }

bool mustUninstallFirst(bool optionOn, std::u16string_view mustUninstallBelow, std::u16string_view oldVersion) {
  return optionOn && (mustUninstallBelow.empty() || compareWide(oldVersion, mustUninstallBelow) < 0);
}

bool refusedByDowngradeLimit(std::u16string_view noDowngradeBelow, std::u16string_view newVersion) {
  return !noDowngradeBelow.empty() && compareWide(newVersion, noDowngradeBelow) < 0;
}

std::optional<RegistryFolderReference> registryFolderReference(std::u16string_view defaultInstallDir) {
  for (std::u16string_view root : {std::u16string_view(u"HKLM"), std::u16string_view(u"HKCU")}) {
    // The prefix match is case-sensitive and needs at least one character after the backslash.
    // "HKLM\Software\X\Path" gives key "Software\X" and value "Path", while "HKCU\Path" gives an
    // empty key path.
    if (defaultInstallDir.size() > 5 && defaultInstallDir.substr(0, 4) == root && defaultInstallDir[4] == u'\\') {
      std::u16string_view rest = defaultInstallDir.substr(5);
      size_t slash = rest.rfind(u'\\');
      RegistryFolderReference reference;
      reference.root = std::u16string(root);
      reference.keyPath = slash == std::u16string_view::npos ? std::u16string() : std::u16string(rest.substr(0, slash));
      reference.valueName = std::u16string(slash == std::u16string_view::npos ? rest : rest.substr(slash + 1));
      return reference;
    }
  }
  return std::nullopt;
}

std::u16string uninstallThenRestartCommand(std::u16string_view uninstallCommand, std::u16string_view ownCommandLine) {
  std::u16string restart(ownCommandLine);
  for (char16_t& c : restart) {
    // A double quote would close the /r:"..." argument early, so "C:\a.exe" /x becomes `C:\a.exe`
    // /x.
    if (c == u'"') c = u'`';
  }
  return std::u16string(uninstallCommand) + u" /r:\"" + restart + u"\"";
}

std::u16string restorePointDescription(std::u16string_view productName, std::u16string_view version) {
  std::u16string description(productName);
  if (!version.empty()) description += u" " + std::u16string(version);
  return description;
}

bool isPortableDriveType(unsigned driveType) {
  // These are the GetDriveType values for removable, CD-ROM and RAM disk drives.
  constexpr unsigned kRemovable = 2, kCdRom = 5, kRamDisk = 6;
  return driveType == kRemovable || driveType == kCdRom || driveType == kRamDisk;
}

}  // namespace tessaron
