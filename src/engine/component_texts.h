// The log lines, failure-summary entries and uninstaller records of component registration,
// and the decisions behind them that need no system call: which shared files are counted,
// which user-interface level a package gets, what an applet is called.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessaron {

// What follows a shared file's path in the shared-file list: " " for a file kept on
// uninstall (and every plain system file), "^" for a COM server, 0xA9 for a type library, and
// nothing for a plain shared-folder file. No item at all when the kind is not counted: kinds
// other than 1, 6, 7 and 8, and kinds 1 and 7 when the installation folder is on removable
// media.
std::optional<std::u16string> sharedFileMarker(uint32_t destinationKind, bool keepOnUninstall, bool removableMedia);

// The shared-files text the registration keeps ("item";"item"... with each item the path
// and its marker, marked text). It starts from what an earlier installation of the product
// counted, so that a reinstallation counts no file twice.
class SharedFilesText {
 public:
  explicit SharedFilesText(std::string earlier = {}) : text_(std::move(earlier)) {}
  // True when the item (path plus marker) is listed already.
  bool contains(std::u16string_view item) const;
  // Lists an item that this run counted.
  void add(std::u16string_view item);
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// The path of a list item: the markers "^", " " and 0xA9 taken off its end.
std::u16string sharedFilePath(std::u16string_view item);

// The count a shared file has after this run counts it: one more than `existing`, or 1 when
// there is none. Nothing when the count would overflow.
std::optional<uint32_t> incrementedSharedCount(std::optional<uint32_t> existing);

inline constexpr char kSharedCountsUnavailable[] = "Registry error: unable to increment shared file reference counts.\r\n\r\n";
std::u16string sharedCountFailureText(std::u16string_view path, std::u16string_view reason);

// COM servers.
std::u16string comRegistrationStartText(std::u16string_view path);
std::u16string comRegistrationFailedText(uint32_t code);
std::u16string comCrashSummaryText(std::u16string_view path);

// Type libraries.
std::u16string typeLibraryStartText(std::u16string_view path);
std::u16string typeLibraryCrashSummaryText(std::u16string_view path);

inline constexpr char16_t kCrashedLine[] = u"CRASHED!\r\n";
inline constexpr char16_t kOkLine[] = u"OK\r\n";

// Driver packages.
inline constexpr char16_t kSetupApiMissing[] = u"Cannot install INF files...unable to open Setupapi.dll\r\n";
inline constexpr char16_t kCopyOemInfMissing[] =
    u"Cannot install INF files...unable to link to SetupCopyOEMInf()\r\n";
inline constexpr char16_t kDriverLocationUnknown[] = u"OK, but resulting filepath is unknown\r\n";
inline constexpr uint32_t kErrorNoCatalogForOemInf = 0xE000022F;
std::u16string driverStartText(std::u16string_view path);
// The failure line; the system's `text` for `error`, or for a package without a signature
// catalog the signature text when the system has none.
std::u16string driverFailureText(uint32_t error, std::u16string_view text);
std::u16string driverInstalledText(std::u16string_view finalLocation);

// Packages (.msi).
inline constexpr uint32_t kMsiUserInterfaceNone = 2;
inline constexpr uint32_t kMsiLibraryMissing = 120;
inline constexpr uint32_t kMsiCrashed = 0x8000FFFF;
// A silent run shows no package user interface, whatever the entry asks.
uint32_t msiUserInterfaceLevel(uint32_t entryLevel, bool silentRun);
std::u16string msiStartText(std::u16string_view path);
std::u16string msiFailureText(uint32_t result, std::u16string_view text);
// The line of the uninstaller's package list: "path",level CR LF (path as marked text).
std::string msiUninstallLine(std::u16string_view path, uint32_t uiLevel);

// Control-panel applets.
// The applet's name: its label, else the file name of `target`; nothing when both are empty.
std::optional<std::u16string> appletName(std::u16string_view label, std::u16string_view target);
std::u16string appletStartText(std::u16string_view name);
std::u16string appletStatusName(std::u16string_view name);
// The open command: the target in quotes, and the arguments after one blank when there are any.
std::u16string appletOpenCommand(std::u16string_view target, std::u16string_view arguments);
inline constexpr char16_t kAppletClassesKey[] = u"\\HKLM\\Software\\Classes\\CLSID\\";
inline constexpr char16_t kAppletNamespaceKey[] =
    u"\\HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\ControlPanel\\NameSpace\\";

// Folder rights.
inline constexpr uint32_t kFolderRightsCrashed = 0x8000FFFF;
std::u16string folderRightsStartText(std::u16string_view folder);
std::u16string folderRightsFailureText(uint32_t result, std::u16string_view text);

}  // namespace tessaron
