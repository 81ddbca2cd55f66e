/*
 * Writes the product's uninstall registration below HKEY_LOCAL_MACHINE and looks it up again.
 * writeProductRegistration first writes the product icon and records it as an uninstall item. It
 * then gets the value plan, telling planProductRegistration whether the icon exists, and applies
 * each planned value through applyPlannedValue and applyValue. Finally it reads UninstallString
 * back to compare and writes the separate installation-folder value. A single value that fails
 * only adds a line to the outcome; only the key opening and the command value decide whether the
 * record counts as verified. isProductInstalled opens the same key read-only.
 */
#include "uninstall/product_registration_win.h"

#include <windows.h>

#include "format/corrupt_codes.h"
#include "format/option_bits.h"
#include "platform/file_handle_win.h"
#include "platform/registry_key_win.h"
#include "platform/registry_path.h"
#include "platform/registry_paths_win.h"
#include "platform/win_text_win.h"
#include "run/fatal_reporting_win.h"
#include "uninstall/uninstall_start_texts.h"

namespace tessaron {
namespace {

// Writes product.ico; a file left half written is removed again, so no DisplayIcon ever
// names a broken icon.
bool writeProductIcon(const std::u16string& path, const Bytes& icon) {
  // Share mode 0 with CREATE_ALWAYS opens the file exclusively and truncates any existing
  // product.ico, so no old bytes remain behind a shorter icon.
  UniqueFileHandle file(CreateFileW(wide(path), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                    nullptr));
  if (!file.valid()) return false;
  bool written = writeAllBytes(file.get(), icon.data(), icon.size());
  // The handle is closed before DeleteFileW, since a file still held open without sharing could
  // not be deleted.
  file.reset();
  if (!written) DeleteFileW(wide(path));
  return written;
}

// Carries out one planned step in the current key; false with the error in GetLastError.
bool applyValue(RegKey& key, const PlannedValue& value) {
  // Any delete result other than Failed counts as done, so a value that was already absent is not
  // reported.
  if (value.remove) return key.deleteValue(value.name) != RegDeleteResult::Failed;
  switch (value.type) {
    case PlannedValueType::WideText:
      return key.writeWideText(value.name, value.text);
    case PlannedValueType::ExpandableText:
      return key.writeWideText(value.name, value.text, kRegWriteExpand);
    case PlannedValueType::AnsiText:
      return key.writeText(value.name, value.ansiText);
    case PlannedValueType::Dword:
      // Narrowed to 32 bits: any higher bits of number are dropped.
      return key.writeDword(value.name, static_cast<uint32_t>(value.number));
    case PlannedValueType::Qword:
      return key.writeQword(value.name, value.number);
  }
  // Reached only with a type outside the enum; the error is set so the caller's lastErrorText has
  // something to report.
  SetLastError(ERROR_INVALID_PARAMETER);
  return false;
}

// Carries out a step that may name a subkey, which is created below the registration key.
bool applyPlannedValue(RegKey& key, const PlannedValue& value) {
  if (value.subkey.empty()) return applyValue(key, value);
  if (key.openSub(value.subkey, 0, kRegAccessReadWrite) == RegOpenResult::Failed) return false;
  bool applied = applyValue(key, value);
  // The write's error is saved across key.close(), which may change GetLastError, so the caller
  // reports the failed write and not the close.
  DWORD error = GetLastError();
  key.close();
  SetLastError(error);
  return applied;
}

// The name shown in failure lines, for example subkey "Shell" and name "Open" give "Shell\Open".
std::u16string displayedName(const PlannedValue& value) {
  return value.subkey.empty() ? value.name : value.subkey + u"\\" + value.name;
}

std::u16string lastErrorText() { return systemErrorText(GetLastError()); }

}  // namespace

ProductRegistrationOutcome writeProductRegistration(const ProductRegistrationInputs& inputs,
                                                    UninstallData& uninstallData, const PathExpander& expand) {
  ProductRegistrationOutcome outcome;
  // Without the create-uninstaller option nothing is written and the outcome counts as verified,
  // so no failure notice is added.
  if (!(firstWord(inputs.productFlags) & kFirstCreateUninstaller)) {
    outcome.verified = true;
    return outcome;
  }

  bool iconWritten = false;
  // With no icon bytes, iconWritten stays false and the plan is told that no icon file exists.
  if (!inputs.productIcon.empty()) {
    std::u16string iconPath = productIconPathOf(inputs);
    iconWritten = writeProductIcon(iconPath, inputs.productIcon);
    // Recorded only when fully written, so the uninstaller removes exactly the file this run
    // created.
    if (iconWritten) uninstallData.items.recordItemWide(iconPath, UninstallItemKind::File);
  }

  std::vector<PlannedValue> plan;
  try {
    plan = planProductRegistration(inputs, iconWritten, expand, ansiToUtf16);
  } catch (const CorruptInstaller& damaged) {
    // A value of unknown kind ends the run here with the corrupt-installer report, before the
    // registry key is opened.
    reportCorruptInstaller(damaged.code());
  }

  std::u16string systemError;  // the reason the record may not work, for the final notice
  std::u16string writtenCommand;
  std::u16string readBack;
  RegKey key;
  bool keyOpen = false;
  // An unusable name gets the ERROR_INVALID_NAME text and leaves keyOpen false, so the record is
  // never verified.
  if (!isUsableRegistrationName(inputs.registrationName)) {
    systemError = systemErrorText(ERROR_INVALID_NAME);
  } else if (key.open(HKEY_LOCAL_MACHINE, uninstallKeyPath(inputs.registrationName), kRegDefaultSecurity,
                      kRegAccessReadWrite) == RegOpenResult::Failed) {
    systemError = lastErrorText();
  } else {
    keyOpen = true;
    // Copied before the loop so the read-back check compares against the text as planned.
    writtenCommand = plan.front().text;  // UninstallString comes first
    for (const PlannedValue& value : plan) {
      // The command is recognised by its address, because only the first element of the plan is
      // UninstallString.
      bool isCommand = &value == &plan.front();
      if (applyPlannedValue(key, value)) continue;
      // A failed command value makes the uninstaller unusable, so its error becomes the final
      // notice; any other value only adds its own line.
      if (isCommand) {
        systemError = lastErrorText();
      } else {
        outcome.failureText += registryValueFailureText(displayedName(value), lastErrorText());
      }
    }
    // Read back even after failures, up to kUninstallStringReadLimit; a difference from
    // writtenCommand makes verified false.
    readBack = key.readWideText(kUninstallStringValue, u"", 0, kUninstallStringReadLimit);
  }

  const std::u16string& folderValue = inputs.installDirRegistryValue;
  // Written only when the value has a backslash separating the key from the value name; otherwise
  // it is skipped without a failure line. This also runs when the uninstall key could not be
  // opened.
  if (splitAtLastBackslash(folderValue) && !writeTextPath(folderValue, inputs.installLocation, kRegWideText)) {
    outcome.failureText += registryValueFailureText(folderValue, lastErrorText());
  }

  outcome.verified = keyOpen && uninstallStringVerified(writtenCommand, readBack);
  if (!outcome.verified) outcome.failureText += registrationFailureText(systemError);
  return outcome;
}

bool isProductInstalled(const std::u16string& registrationName, std::u16string* installLocation,
                        std::string* displayVersion) {
  // Cleared first, so every false return leaves the outputs empty.
  if (installLocation) installLocation->clear();
  if (displayVersion) displayVersion->clear();
  if (!isUsableRegistrationName(registrationName)) return false;
  RegKey key;
  if (key.open(HKEY_LOCAL_MACHINE, uninstallKeyPath(registrationName), kRegOpenOnly, kRegAccessRead) ==
      RegOpenResult::Failed) {
    return false;
  }
  // Either command value counts as installed; the two outputs are read even when neither value
  // exists.
  bool installed = key.valueExists(kUninstallStringValue) || key.valueExists(kQuietUninstallStringValue);
  if (installLocation) *installLocation = key.readWideText(kInstallLocationValue, u"");
  if (displayVersion) *displayVersion = key.readText(kDisplayVersionValue, "");
  return installed;
}

}  // namespace tessaron
