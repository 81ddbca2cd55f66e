/*
 * Turns component-registration results into log lines, summary entries and uninstaller records,
 * and keeps the shared-file list as quoted, marked-text items joined by semicolons.
 * sharedFileMarker chooses which destination kinds are counted and which suffix marks each one.
 * sharedFilePath strips that suffix again, so the registry count is kept under the bare path while
 * the list keeps the full item. None of these functions calls the system.
 */
#include "engine/component_texts.h"

#include "core/format_text.h"
#include "core/path_text.h"
#include "core/text.h"
#include "format/file_entry.h"

namespace tessaron {
namespace {

// Each marker is one character appended to a shared file's path in its list item, and
// sharedFilePath removes it again.
constexpr char16_t kKeepMarker = u' ';
constexpr char16_t kComServerMarker = u'^';
constexpr char16_t kTypeLibraryMarker = 0xA9;

std::string quotedItem(std::u16string_view item) { return "\"" + toMarkedText(item) + "\""; }

// Always eight uppercase digits, zero-padded: 0xE000022F gives "E000022F" and 5 gives "00000005".
std::u16string hex8(uint32_t value) {
  static const char16_t digits[] = u"0123456789ABCDEF";
  std::u16string text(8, u'0');
  // Fills the digits from the right, taking the low four bits and then shifting them out on each
  // step.
  for (int i = 7; i >= 0; --i, value >>= 4) text[i] = digits[value & 0xF];
  return text;
}

}  // namespace

// A system-folder file is counted with the keep marker even on removable media. Shared-folder
// files and COM servers get no item on removable media. Type libraries are counted in every case.
std::optional<std::u16string> sharedFileMarker(uint32_t destinationKind, bool keepOnUninstall, bool removableMedia) {
  auto kind = static_cast<DestinationKind>(destinationKind);
  switch (kind) {
    case DestinationKind::SystemFolder:
      return std::u16string(1, kKeepMarker);
    case DestinationKind::SharedFolder:
    case DestinationKind::SystemComServer:
      if (removableMedia) return std::nullopt;
      break;
    case DestinationKind::SystemTypeLibrary:
      break;
    default:
      return std::nullopt;
  }
  // The keep flag takes precedence over the COM-server and type-library markers, so a kept COM
  // server is listed with a blank.
  if (keepOnUninstall) return std::u16string(1, kKeepMarker);
  if (kind == DestinationKind::SystemComServer) return std::u16string(1, kComServerMarker);
  if (kind == DestinationKind::SystemTypeLibrary) return std::u16string(1, kTypeLibraryMarker);
  // An empty marker means a plain shared-folder file, whose item is the bare path.
  return std::u16string();
}

bool SharedFilesText::contains(std::u16string_view item) const {
  // Items are compared whole, each with its quotes, so one path never matches inside another.
  return text_.find(quotedItem(item)) != std::string::npos;
}

void SharedFilesText::add(std::u16string_view item) {
  // Only items after the first get a leading semicolon, so the text reads "a";"b" with no
  // separator at the ends.
  if (!text_.empty()) text_ += ";";
  text_ += quotedItem(item);
}

std::u16string sharedFilePath(std::u16string_view item) {
  std::u16string path(item);
  // Each marker is removed at most once and in this order, so "x^" becomes "x" and "x ^" becomes
  // "x".
  for (char16_t marker : {kComServerMarker, kKeepMarker, kTypeLibraryMarker}) {
    if (!path.empty() && path.back() == marker) path.pop_back();
  }
  return path;
}

std::optional<uint32_t> incrementedSharedCount(std::optional<uint32_t> existing) {
  uint32_t count = existing.value_or(0);
  // A count already at UINT32_MAX yields nothing instead of wrapping to 0, and the caller then
  // logs a failure and leaves the value as it was.
  if (count == UINT32_MAX) return std::nullopt;
  return count + 1;
}

std::u16string sharedCountFailureText(std::u16string_view path, std::u16string_view reason) {
  return formatText(u"Failed to increment reference count of shared file \"%s\" : %s\r\n", {path, reason});
}

std::u16string comRegistrationStartText(std::u16string_view path) {
  return formatText(u"Registering COM File \"%s\"...", {path});
}

std::u16string comRegistrationFailedText(uint32_t code) {
  return formatText(u"FAILED, code %d\r\n", {static_cast<int>(code)});
}

std::u16string comCrashSummaryText(std::u16string_view path) {
  return u"Crashed while registering COM file " + std::u16string(lastPathComponent(path)) + u"\r\n";
}

std::u16string typeLibraryStartText(std::u16string_view path) {
  return formatText(u"Registering Type Library \"%s\"...", {path});
}

std::u16string typeLibraryCrashSummaryText(std::u16string_view path) {
  return u"Crashed while registering TLB file " + std::u16string(lastPathComponent(path)) + u"\r\n";
}

std::u16string driverStartText(std::u16string_view path) {
  return formatText(u"Installing driver \"%s\"...", {path});
}

std::u16string driverFailureText(uint32_t error, std::u16string_view text) {
  std::u16string reason(text);
  // The signature sentence replaces only an empty system text; any text the system gives is kept
  // as it is.
  if (reason.empty() && error == kErrorNoCatalogForOemInf) {
    reason = u"The INF does not contain digital signature information.";
  }
  return u"FAILED!  Code 0x" + hex8(error) + u": " + reason + u"\r\n";
}

std::u16string driverInstalledText(std::u16string_view finalLocation) {
  // An empty final location produces the fixed "OK, but resulting filepath is unknown" line
  // instead of a location line.
  if (finalLocation.empty()) return kDriverLocationUnknown;
  return u"OK\r\nFinal driver location: " + std::u16string(finalLocation) + u"\r\n";
}

uint32_t msiUserInterfaceLevel(uint32_t entryLevel, bool silentRun) {
  // For a silent run the entry's level is replaced by kMsiUserInterfaceNone (2).
  return silentRun ? kMsiUserInterfaceNone : entryLevel;
}

std::u16string msiStartText(std::u16string_view path) {
  return formatText(u"Installing MSI package \"%s\"...", {path});
}

std::u16string msiFailureText(uint32_t result, std::u16string_view text) {
  return formatText(u"FAILED code %u: %s\r\n", {static_cast<unsigned>(result), text});
}

std::string msiUninstallLine(std::u16string_view path, uint32_t uiLevel) {
  // For C:\a.msi at level 5 this gives "C:\a.msi",5 followed by CR LF, with the path in marked
  // text.
  return "\"" + toMarkedText(path) + "\"," + std::to_string(uiLevel) + "\r\n";
}

std::optional<std::u16string> appletName(std::u16string_view label, std::u16string_view target) {
  // A non-empty label always wins. Nothing is returned only when the label is empty and target has
  // no final path component.
  if (!label.empty()) return std::u16string(label);
  std::u16string_view file = lastPathComponent(target);
  if (file.empty()) return std::nullopt;
  return std::u16string(file);
}

std::u16string appletStartText(std::u16string_view name) {
  return formatText(u"Registering control panel applet \"%s\"...", {name});
}

std::u16string appletStatusName(std::u16string_view name) {
  return u"Control Panel extension \"" + std::u16string(name) + u"\"";
}

std::u16string appletOpenCommand(std::u16string_view target, std::u16string_view arguments) {
  std::u16string command = u"\"" + std::u16string(target) + u"\"";
  // The arguments are appended as given, without quotes.
  if (!arguments.empty()) command += u" " + std::u16string(arguments);
  return command;
}

std::u16string folderRightsStartText(std::u16string_view folder) {
  return formatText(u"Granting rights to directory \"%s\"...", {folder});
}

std::u16string folderRightsFailureText(uint32_t result, std::u16string_view text) {
  return formatText(u"FAILED code %u: %s\r\n\r\n", {static_cast<unsigned>(result), text});
}

}  // namespace tessaron
