/*
 * Turns ProductRegistrationInputs into an ordered list of PlannedValue steps, each of which writes
 * or deletes one value of the product's registration key. The private Plan class appends one step
 * per call and turns an empty text or a zero into a delete when asked. planProductRegistration
 * makes these calls in a fixed order, with the project's own values placed just before
 * InstallLocation and InstallDate. The remaining functions derive single pieces for those steps or
 * for the caller: the uninstall command, the KiB size, the version numbers, the date, and the
 * failure texts.
 */
#include "uninstall/product_registration.h"

#include <limits>

#include "core/format_text.h"
#include "core/path_text.h"
#include "format/corrupt_codes.h"
#include "format/option_bits.h"
#include "platform/registry_path.h"
#include "platform/registry_value.h"

namespace tessaron {
namespace {

// Builds the ordered list; each helper appends one step.
class Plan {
 public:
  void wide(std::u16string_view name, std::u16string_view text, bool emptyDeletes = false) {
    PlannedValue value = named(name, PlannedValueType::WideText);
    value.text = text;
    // Without emptyDeletes, an empty text is written as an empty value, not deleted.
    value.remove = emptyDeletes && text.empty();
    values_.push_back(std::move(value));
  }
  void ansi(std::u16string_view name, std::string_view text, bool emptyDeletes = false) {
    PlannedValue value = named(name, PlannedValueType::AnsiText);
    value.ansiText = text;
    value.remove = emptyDeletes && text.empty();
    values_.push_back(std::move(value));
  }
  void dword(std::u16string_view name, uint32_t number, bool zeroDeletes = false) {
    PlannedValue value = named(name, PlannedValueType::Dword);
    value.number = number;
    value.remove = zeroDeletes && number == 0;
    values_.push_back(std::move(value));
  }
  // A QWORD step is never turned into a delete, so Session is written even when it is 0.
  void qword(std::u16string_view name, uint64_t number) {
    PlannedValue value = named(name, PlannedValueType::Qword);
    value.number = number;
    values_.push_back(std::move(value));
  }
  // The step still carries the value's type, with no text or number.
  void remove(std::u16string_view name, PlannedValueType type) {
    PlannedValue value = named(name, type);
    value.remove = true;
    values_.push_back(std::move(value));
  }
  void append(std::vector<PlannedValue> more) {
    for (PlannedValue& value : more) values_.push_back(std::move(value));
  }
  std::vector<PlannedValue> take() { return std::move(values_); }

 private:
  static PlannedValue named(std::u16string_view name, PlannedValueType type) {
    PlannedValue value;
    value.name = name;
    value.type = type;
    return value;
  }
  std::vector<PlannedValue> values_;
};

// The leading run of decimal digits, stopping at the largest 32-bit number.
uint32_t leadingNumber(std::string_view text) {
  // The sum is kept in 64 bits so that the check below sees the overflow before it can wrap. For
  // example, "4294967296" reaches 2^32 on its last digit and yields 4294967295. An empty text, or
  // one that starts with a non-digit, yields 0.
  uint64_t number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    number = number * 10 + static_cast<uint64_t>(c - '0');
    if (number > std::numeric_limits<uint32_t>::max()) return std::numeric_limits<uint32_t>::max();
  }
  return static_cast<uint32_t>(number);
}

// The double is formatted as registry text and then converted to 8-bit text for an AnsiText step.
std::string decimalText(double value) { return utf16ToCp1252(formatRegistryDouble(value)); }

}  // namespace

std::u16string uninstallFolderOf(const ProductRegistrationInputs& inputs) {
  return joinPath(inputs.installLocation, inputs.uninstallSubdir);
}

std::u16string uninstallerPathOf(const ProductRegistrationInputs& inputs) {
  return joinPath(uninstallFolderOf(inputs), inputs.uninstallerFileName);
}

std::u16string productIconPathOf(const ProductRegistrationInputs& inputs) {
  return joinPath(uninstallFolderOf(inputs), kProductIconFileName);
}

bool isUsableRegistrationName(std::u16string_view registrationName) { return !isBlank(registrationName); }

bool commandStartsUninstaller(std::u16string_view command, std::u16string_view uninstallerPath) {
  // Without this check, an empty path would give the prefix of two quotes and match any command
  // that begins with them.
  if (uninstallerPath.empty()) return false;
  std::u16string quoted = u"\"" + std::u16string(uninstallerPath) + u"\"";
  return startsWithIgnoreCase(command, quoted);
}

std::u16string uninstallCommand(std::u16string_view uninstallerPath, std::u16string_view registrationName,
                                bool quiet) {
  std::u16string command = u"\"";
  command += uninstallerPath;
  command += u"\" ";
  if (quiet) {
    command += kQuietSwitch;
    command += u' ';
  }
  command += kUninstallSwitch;
  command += u'"';
  command += registrationName;
  command += u'"';
  return command;
}

std::optional<uint32_t> estimatedSizeKiB(uint64_t installedBytes) {
  // The division rounds down: 1023 bytes give 0 KiB, so the value is deleted, and 2048 bytes give
  // 2. Sizes from 4 TiB on exceed 32 bits and are also deleted.
  uint64_t kib = installedBytes / 1024;
  if (kib == 0 || kib > std::numeric_limits<uint32_t>::max()) return std::nullopt;
  return static_cast<uint32_t>(kib);
}

std::optional<VersionNumbers> versionMajorMinor(std::string_view displayVersion) {
  // Only the first dot splits the text: "2.10.3" gives 2 and 10, because leadingNumber stops at
  // the second dot. ".5" gives 0 and 5, and "7" gives nothing.
  size_t dot = displayVersion.find('.');
  if (dot == std::string_view::npos) return std::nullopt;
  return VersionNumbers{leadingNumber(displayVersion.substr(0, dot)), leadingNumber(displayVersion.substr(dot + 1))};
}

std::string formatInstallDate(const RegistrationDate& date) {
  auto twoDigits = [](int number) {
    // Keeps the last two decimal digits, moved into 0..99 even for a negative number. For example,
    // 2024 gives "24" and -1 gives "99", so 2024-03-09 becomes "240309".
    int n = ((number % 100) + 100) % 100;
    return std::string{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
  };
  return twoDigits(date.year) + twoDigits(date.month) + twoDigits(date.day);
}

uint32_t registrationNumber(std::u16string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  bool negative = false;
  // A single sign is accepted: "-" marks the number negative, and "+" is skipped.
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  uint32_t number = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    number = number * 10u + static_cast<uint32_t>(text[i] - u'0');  // wraps like a DWORD
  }
  // The negation is done in unsigned arithmetic, so "-1" gives 4294967295 and "-0" gives 0.
  // Reading stops at the first non-digit, so "12ab" gives 12.
  return negative ? 0u - number : number;
}

std::vector<PlannedValue> planAdditionalValues(const std::vector<RegistrationValue>& values,
                                               const PathExpander& expand, AnsiDecoder ansi) {
  std::vector<PlannedValue> planned;
  for (const RegistrationValue& source : values) {
    PlannedValue value;
    // The 8-bit name is decoded first and then split at its last backslash: "Sub\Name" becomes
    // subkey "Sub" and value "Name". A name without a backslash stays whole.
    std::u16string fullName = ansi(source.name);
    if (std::optional<PathTail> parts = splitAtLastBackslash(fullName)) {
      value.subkey = parts->head;
      value.name = parts->tail;
    } else {
      value.name = fullName;
    }
    std::u16string text = source.text;
    // Expansion runs before a Number is parsed, so an expanded variable can supply the digits. An
    // empty expander leaves the text as it is.
    if (expand) expand(text);
    switch (static_cast<RegistrationValueKind>(source.kind)) {
      case RegistrationValueKind::Text:
        value.type = PlannedValueType::WideText;
        break;
      case RegistrationValueKind::ExpandableText:
        value.type = PlannedValueType::ExpandableText;
        break;
      case RegistrationValueKind::Number:
        value.type = PlannedValueType::Dword;
        value.number = registrationNumber(text);
        break;
      default:
        // An unknown kind throws before the value is added, and planProductRegistration calls this
        // before building any step.
        throw CorruptInstaller(CorruptCode::BadRegistrationValueKind);
    }
    if (value.type != PlannedValueType::Dword) {
      // A text value that is empty after expansion is deleted instead of written; a Number value
      // is written even when it is 0.
      value.remove = text.empty();
      value.text = std::move(text);
    }
    planned.push_back(std::move(value));
  }
  return planned;
}

std::vector<PlannedValue> planProductRegistration(const ProductRegistrationInputs& in, bool productIconWritten,
                                                  const PathExpander& expand, AnsiDecoder ansi) {
  // The project's own values are checked first, so a damaged kind stops the run before the
  // registration is touched.
  std::vector<PlannedValue> additional = planAdditionalValues(in.additionalValues, expand, ansi);

  Plan plan;
  std::u16string uninstaller = uninstallerPathOf(in);
  // The two commands share the uninstaller path and the registration name; only the quiet one adds
  // the /a switch.
  plan.wide(kUninstallStringValue, uninstallCommand(uninstaller, in.registrationName, false));
  plan.wide(kQuietUninstallStringValue, uninstallCommand(uninstaller, in.registrationName, true));
  plan.wide(kDisplayNameValue, in.displayName);
  plan.wide(u"InstallSource", in.installSource);
  plan.wide(u"Publisher", in.publisher, true);
  plan.dword(u"Bitness", in.redirectionOff ? 1 : 0);
  plan.ansi(kDisplayVersionValue, in.displayVersion, true);
  plan.ansi(kNoDowngradeBelowValue, in.noDowngradeBelow, true);
  // Values that only some installations write are deleted otherwise, so a reinstallation
  // over an older record does not keep an icon or version numbers that are no longer true.
  if (productIconWritten) {
    plan.wide(u"DisplayIcon", productIconPathOf(in));
  } else {
    plan.remove(u"DisplayIcon", PlannedValueType::WideText);
  }
  if (std::optional<VersionNumbers> version = versionMajorMinor(in.displayVersion)) {
    plan.dword(u"VersionMajor", version->majorNumber);
    plan.dword(u"VersionMinor", version->minorNumber);
  } else {
    plan.remove(u"VersionMajor", PlannedValueType::Dword);
    plan.remove(u"VersionMinor", PlannedValueType::Dword);
  }
  plan.wide(u"ProductRegistry", in.productRegistry, true);
  plan.wide(kProductStartMenuValue, in.productStartMenu, true);
  plan.wide(u"SharedPath", in.sharedPath, true);
  plan.ansi(u"ProductFonts", in.productFonts, true);
  // std::to_string never yields an empty text, and emptyDeletes is off here, so both flag values
  // are written even when they are 0.
  plan.ansi(u"ProductFlags", std::to_string(in.productFlags));
  plan.ansi(u"ProductFlags2", std::to_string(in.productFlags2));
  plan.ansi(u"UninstallBatch1", in.uninstallBatch1, true);
  plan.ansi(u"UninstallBatch2", in.uninstallBatch2, true);
  plan.ansi(kSharedFilesValue, in.sharedFiles, true);
  plan.wide(kUninstallSubdirValue, in.uninstallSubdir);
  plan.wide(u"AddToPathSubfolder", in.addToPathSubfolder);
  plan.dword(u"ShortcutMode", in.shortcutMode, true);
  plan.ansi(u"NotifyURL", in.notifyUrl, true);
  plan.ansi(u"SupportOffer", in.supportOffer, true);
  plan.wide(u"DesktopFolder", in.desktopFolder);
  if (std::optional<uint32_t> kib = estimatedSizeKiB(in.installedBytes)) {
    plan.dword(u"EstimatedSize", *kib);
  } else {
    plan.remove(u"EstimatedSize", PlannedValueType::Dword);
  }

  plan.wide(u"DisplayTitle", in.displayTitle);
  plan.dword(u"TitleColor", in.titleColor);
  plan.ansi(u"TitleSize", decimalText(in.titleSize));
  plan.dword(u"TopColor", in.topColor);
  // In mono colour mode BottomColor is deleted, while MonoColor itself is still written below as 1
  // or 0.
  if (in.monoColor) {
    plan.remove(u"BottomColor", PlannedValueType::Dword);
  } else {
    plan.dword(u"BottomColor", in.bottomColor);
  }
  plan.dword(u"MonoColor", in.monoColor ? 1 : 0);
  plan.dword(u"TitleShadow", in.titleShadow);
  plan.dword(u"TitlePosition", in.titlePosition);
  plan.ansi(u"TitleFont", in.titleFont);
  plan.wide(u"TaskbarText", in.taskbarText);
  plan.wide(u"CopyrightText", in.copyrightText);
  plan.ansi(u"CopyrightFont", in.copyrightFont);
  plan.ansi(u"CopyrightSize", decimalText(in.copyrightSize));
  plan.ansi(u"CopyrightColor", std::to_string(in.copyrightColor));
  plan.dword(u"CopyrightPos", in.copyrightPos);
  plan.qword(u"Session", in.session);
  // When the style is 0 the value is deleted, which ownRegistrationExitCodeStyle also reads as 0
  // through its default.
  plan.dword(kExitCodesValue, in.exitCodeStyle, true);

  // The bitmap values need both the save-background-bitmap bit in the first option word and an
  // actual bitmap; without either, all three are deleted.
  bool bitmap = (firstWord(in.productFlags) & kFirstSaveBackgroundBitmap) && in.hasBackgroundBitmap;
  if (bitmap) {
    // The signed fields are converted to unsigned, so a negative number is stored as its 32-bit
    // two's-complement pattern.
    plan.dword(u"BitmapSize", static_cast<uint32_t>(in.bitmapSize));
    // -1 marks no transparent colour, so the value is deleted instead of being stored as
    // 0xFFFFFFFF.
    if (in.bitmapTpi == -1) {
      plan.remove(u"BitmapTPI", PlannedValueType::Dword);
    } else {
      plan.dword(u"BitmapTPI", static_cast<uint32_t>(in.bitmapTpi));
    }
    plan.dword(u"StretchMode", static_cast<uint32_t>(in.stretchMode));
  } else {
    plan.remove(u"BitmapSize", PlannedValueType::Dword);
    plan.remove(u"BitmapTPI", PlannedValueType::Dword);
    plan.remove(u"StretchMode", PlannedValueType::Dword);
  }

  // The project's values come after the fixed ones, so a project value with the same name in the
  // key itself replaces the earlier one. InstallLocation and InstallDate come last and keep their
  // own texts.
  plan.append(std::move(additional));

  plan.wide(kInstallLocationValue, in.installLocation);
  // The date is formatted as ASCII "yymmdd" and widened for a WideText step.
  plan.wide(u"InstallDate", asciiToUtf16(formatInstallDate(in.installDate)));
  return plan.take();
}

bool uninstallStringVerified(std::u16string_view written, std::u16string_view readBack) {
  // For example, a 4097-character command fails here even when the text read back is identical.
  return written.size() <= kUninstallStringReadLimit && written == readBack;
}

std::u16string registryValueFailureText(std::u16string_view valueName, std::u16string_view systemError) {
  // The %s fields are filled in order: first the value name, then the system error.
  return formatText(u"Failed to save data in registry key \"%s\": %s\r\n", {valueName, systemError});
}

std::u16string registrationFailureText(std::u16string_view systemError) {
  std::u16string text;
  // Without a system error, the text starts directly with the notice.
  if (!systemError.empty()) {
    text += u"System error: ";
    text += systemError;
    text += u"\r\n\r\n";
  }
  text += u"Unable to save the uninstall information to the registry.  Uninstall will not work properly.\r\n\r\n";
  return text;
}

}  // namespace tessaron
