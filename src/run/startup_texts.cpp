/*
 * Builds the fixed start-up messages by passing format strings and braced argument lists to
 * formatText, which fills each %s or %d in order. The usage text is capped at kFatalTextLimit,
 * while the other texts are not capped here. The corrupt-installer text prefers the product's
 * translated message 13 and falls back to the built-in English text. replacePlaceholders runs its
 * three substitutions one after another in a fixed order.
 */
#include "run/startup_texts.h"

#include "core/fatal.h"
#include "core/format_text.h"
#include "core/text.h"

namespace tessaron {
namespace {

// 18 spaces follow "/a" and 8 follow /d:"dir" before their TABs.
constexpr char16_t kUsageFormat[] =
    u"%s\r\n\r\nUsage:\r\n%s [/a] [/b1:\"commands\"] [/b2:\"commands\"] [/b3:\"commands\"] "
    u"[/d:\"dir\"] [/n:\"name\"] [/u:\"name\"] [/r:\"program\"] [/silent]\r\n\r\n"
    u"/a                  \tAutomatic mode.\r\n"
    u"/d:\"dir\"        \tOverride installation path.\r\n"
    u"/b1:\"commands\"\tAdd commands to the end of the Pre-Installation Batch.\r\n"
    u"/b2:\"commands\"\tAdd commands to the end of the Post-Installation Batch.\r\n"
    u"/b3:\"commands\"\tAdd commands to the end of the Installation-Exit Batch.\r\n"
    u"/n:\"name\"\tOverride product name.\r\n"
    u"/u:\"name\"\tUninstall product by name.\r\n"
    u"/r:\"program\"\tRun the specified program after a successful installation.\r\n"
    u"/silent\tDisplay no user interface.";

// The fallback corrupt-installer text, used only when the product has no message 13; its single %d
// takes the numbered error code.
constexpr char16_t kCorruptInstallerFormat[] =
    u"This installation program is corrupt.  This is usually caused by a faulty download, "
    u"but it can also be caused by a virus on your computer.  The installation cannot "
    u"proceed.\r\n\r\nDelete the corrupted installer (to prevent caching), then re-download "
    u"it.  If the problem persists, check your system for viruses.\r\n\r\nError code: %d";

}  // namespace

std::u16string usageText(std::u16string_view reason, std::u16string_view exeFileName) {
  // `reason` fills the first %s and the executable's file name the second; the result is limited
  // to kFatalTextLimit like the other fatal texts.
  return formatText(kUsageFormat, {reason, exeFileName}, kFatalTextLimit);
}

std::u16string corruptInstallerText(std::u16string_view localizedMessage13, int code) {
  // An empty translated message selects the built-in format; otherwise the translation is the
  // format, and the code fills whatever %d it carries.
  std::u16string_view format = localizedMessage13.empty() ? kCorruptInstallerFormat : localizedMessage13;
  return formatText(format, {code});
}

std::u16string noDataNotice() {
  return u"This program performs installations and uninstallations.\r\n"
         u"There is no installation data present.\r\n"
         u"No uninstallation parameters were specified.\r\n\r\n"
         u"You should not delete this program or execute it directly.";
}

std::u16string versionMismatchText(std::u16string_view versionFound) {
  return formatText(u"The installer version (39.0.1) does not match the version of %s (%s).  "
                    u"Close all applications and reinstall %s.",
                    {kEngineDisplayName, versionFound, kEngineDisplayName});
}

std::u16string cannotOpenSelfText(std::u16string_view path, unsigned long error,
                                  std::u16string_view errorText) {
  // The system error number is widened to long long to fill the %d between the path and the
  // system's error text.
  return formatText(u"Error code 1: The installer could not open itself.\r\nFilename: %s\r\nError #%d: %s",
                    {path, static_cast<long long>(error), errorText});
}

std::u16string archiveReadFailedText(long long size, long long position) {
  return formatText(u"Error code 2: failed to read archive data\r\nsize=%d pos=%d", {size, position});
}

// Because the replacements run in sequence, text brought in by an earlier one is searched by the
// later ones, so a product name containing "<os>" has that part replaced too.
std::u16string replacePlaceholders(std::u16string text, const PlaceholderValues& values) {
  text = replaceAll(std::move(text), u"<product>", values.product);
  text = replaceAll(std::move(text), u"<description>", values.description);
  return replaceAll(std::move(text), u"<os>", values.os);
}

}  // namespace tessaron
