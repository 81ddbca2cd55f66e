/*
 * Helpers that work only on a settings record already read: they parse the stored flag text,
 * decide whether the run is silent, check a support address, and derive the uninstall folder and
 * the path-variable values.
 */
#include "uninstall/uninstall_settings.h"

#include "core/path_text.h"
#include "core/text.h"

namespace tessaron {

uint64_t readStoredFlags(std::string_view text) {
  size_t first = text.find_first_not_of(" \t\r\n");
  size_t last = text.find_last_not_of(" \t\r\n");
  // An empty or all-blank text is 0; returning here also keeps the npos value of `last` out of the
  // substr arithmetic.
  if (first == std::string_view::npos) return 0;
  text = text.substr(first, last - first + 1);
  uint64_t value = 0;
  for (char c : text) {
    // Any sign, blank inside the number or other character makes the whole value 0, so "+5" and "1
    // 2" both read as 0.
    if (c < '0' || c > '9') return 0;
    uint64_t digit = static_cast<uint64_t>(c - '0');
    // This tests whether value * 10 + digit would pass UINT64_MAX, without overflowing:
    // "18446744073709551615" gives UINT64_MAX, while "18446744073709551616" fails here on its last
    // digit and gives 0.
    if (value > (UINT64_MAX - digit) / 10) return 0;
    value = value * 10 + digit;
  }
  return value;
}

bool uninstallRunsSilently(const UninstallSettings& settings, bool silentSwitch) {
  return silentSwitch || settings.has(kUninstallSilent);
}

bool isWellFormedAddress(std::u16string_view address) {
  for (std::u16string_view scheme : {u"http://", u"https://", u"mailto:"}) {
    if (!startsWithIgnoreCase(address, scheme)) continue;
    std::u16string_view rest = address.substr(scheme.size());
    if (rest.empty()) return false;
    for (char16_t c : rest) {
      // Space, tab and the other control characters below it, and DEL, are refused; characters
      // above ASCII pass.
      if (c <= u' ' || c == 0x7F) return false;
    }
    // For http and https any non-empty rest passes; mailto also needs an "@" that is neither first
    // nor last, so "mailto:a@b" passes while "mailto:@b" and "mailto:a@" do not.
    if (scheme != u"mailto:") return true;
    size_t at = rest.find(u'@');
    return at != std::u16string_view::npos && at > 0 && at + 1 < rest.size();
  }
  return false;
}

std::u16string uninstallFolderOf(const UninstallSettings& settings) {
  return joinPath(settings.installLocation, settings.uninstallSubdir);
}

PathVariableSession pathSessionOf(const UninstallSettings& settings) {
  PathVariableSession session;
  session.installDir = settings.installLocation;
  session.uninstallSubfolder = settings.uninstallSubdir;
  session.sharedDir = settings.sharedPath;
  session.desktopSubfolder = settings.desktopFolder;
  session.startMenuFolder = settings.productStartMenu;
  session.productName = settings.displayName;
  session.companyName = settings.publisher;
  session.version = settings.displayVersion;
  // Only the stored value 1 sets these; any other value leaves them false.
  session.allUsers = settings.shortcutMode == 1;
  session.product64Bit = settings.bitness == 1;
  return session;
}

}  // namespace tessaron
