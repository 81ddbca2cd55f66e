// What the uninstaller knows about the product before it touches anything: the values of
// the product's registration record, the option bits that steer the removal, and the
// message numbers of the texts it shows (their texts come from Uninstall.DAT's [Strings]).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "scripting/path_variables.h"

namespace tessaron {

// Bits of the registration's ProductFlags (the first option word in bits 0-31, the second
// in bits 32-63) that the uninstaller reads.
constexpr uint64_t kUninstallAskPerFont = 1ull << 4;
constexpr uint64_t kUninstallSilent = 1ull << 9;
constexpr uint64_t kUninstallRemoveInstallFolder = 1ull << 10;
constexpr uint64_t kUninstallRemovePathAddition = 1ull << 12;
constexpr uint64_t kUninstallBackgroundPicture = 1ull << 15;
constexpr uint64_t kUninstallAskPerSharedFile = 1ull << 17;
constexpr uint64_t kUninstallHideBatch1 = 1ull << 26;
constexpr uint64_t kUninstallHideBatch2 = 1ull << 27;
constexpr uint64_t kUninstallNoBackground = 1ull << 29;
constexpr uint64_t kUninstallMaximizedBackground = 1ull << 40;
constexpr uint64_t kUninstallRebootAfter = 1ull << 45;
constexpr uint64_t kUninstallHideFileNames = 1ull << 49;
constexpr uint64_t kUninstallCloseProgressFirst = 1ull << 51;
constexpr uint64_t kUninstallKeepLog = 1ull << 54;
// ProductFlags2: a completion message closes a complete uninstallation.
constexpr uint32_t kUninstallCompletionMessage = 1u << 18;

// Message numbers of the uninstaller's texts.
constexpr int kUninstallMessageFailuresIntro = 10;
constexpr int kUninstallMessageCompleted = 15;
constexpr int kUninstallMessageQuestionTitle = 20;
constexpr int kUninstallMessageCompletedTitle = 34;
constexpr int kUninstallMessageSharedFileBefore = 35;
constexpr int kUninstallMessageConfirm = 53;
constexpr int kUninstallMessageTitle = 55;
constexpr int kUninstallMessageFontBefore = 56;
constexpr int kUninstallMessageFontAfter = 57;
constexpr int kUninstallMessageCannotDelete = 58;
constexpr int kUninstallMessageSharedFileAfter = 59;
constexpr int kUninstallMessageFonts = 67;
constexpr int kUninstallMessageFiles = 68;
constexpr int kUninstallMessageRegistry = 69;
constexpr int kUninstallMessageAssociations = 70;
constexpr int kUninstallMessageRebootQuestion = 74;
constexpr int kUninstallMessageCancelled = 101;
constexpr int kUninstallMessageSupportContinue = 104;
constexpr int kUninstallMessageCloseProgram = 107;
constexpr int kUninstallMessagePackages = 108;
constexpr int kUninstallMessageSupportText = 109;
constexpr int kUninstallMessageSupportTitle = 110;
constexpr int kUninstallMessageCancelledTitle = 111;

// A stage that shows a status text stays on screen at least this long (not in silent runs).
constexpr unsigned kUninstallStageMilliseconds = 700;

// Registration values the uninstaller reads besides those of product_registration.h; the
// steps delete some of them as they go.
inline constexpr char16_t kProductFlagsValue[] = u"ProductFlags";
inline constexpr char16_t kProductFlags2Value[] = u"ProductFlags2";
inline constexpr char16_t kBitnessValue[] = u"Bitness";
inline constexpr char16_t kPublisherValue[] = u"Publisher";
inline constexpr char16_t kAddToPathSubfolderValue[] = u"AddToPathSubfolder";
inline constexpr char16_t kProductFontsValue[] = u"ProductFonts";
inline constexpr char16_t kShortcutModeValue[] = u"ShortcutMode";
inline constexpr char16_t kNotifyUrlValue[] = u"NotifyURL";
inline constexpr char16_t kSessionValue[] = u"Session";
inline constexpr char16_t kSupportOfferValue[] = u"SupportOffer";
inline constexpr char16_t kDesktopFolderValue[] = u"DesktopFolder";
inline constexpr char16_t kSharedPathValue[] = u"SharedPath";
inline constexpr char16_t kProductRegistryValue[] = u"ProductRegistry";
inline constexpr char16_t kUninstallBatch1Value[] = u"UninstallBatch1";
inline constexpr char16_t kUninstallBatch2Value[] = u"UninstallBatch2";

// Files of the uninstall folder that dress the uninstaller's windows.
inline constexpr char16_t kUninstallIconFileName[] = u"uninstall.ico";
inline constexpr char16_t kBackgroundPictureFileName[] = u"Installer Background.bmp";

// How the background window looks, from the registration's values (missing ones take the
// defaults given here).
struct UninstallAppearance {
  std::u16string displayTitle;
  double titleSize = 1.0;
  std::optional<uint32_t> titleColor;  // none: the system's window-text colour
  int32_t titleShadow = 1;
  int32_t titlePosition = 0;
  std::u16string titleFont;
  std::optional<uint32_t> topColor;    // none: the system's window colour
  uint32_t bottomColor = 0;
  bool monoColor = true;
  std::u16string taskbarText = u"Setup";
  std::u16string copyrightText;
  std::u16string copyrightFont;
  double copyrightSize = 0.0;
  std::string copyrightColor;          // colour text
  int32_t copyrightPosition = 0;
  std::u16string picturePath;          // empty: no picture (option bit 15 off)
  int32_t bitmapTransparentIndex = -1;
  int32_t stretchMode = 0;
  int32_t bitmapSize = 0;
  bool maximized = false;              // option bit 40
};

// The registration values the uninstaller reads, with their defaults when missing.
struct UninstallSettings {
  std::u16string registrationName;  // the name /u:"name" gave
  std::u16string displayName;       // DisplayName, or the registration name when blank
  std::u16string installLocation;
  std::u16string uninstallSubdir;
  uint64_t productFlags = 0;
  uint32_t productFlags2 = 0;
  uint32_t exitCodeStyle = 0;       // ExitCodes: how the run's end is reported
  uint32_t bitness = 0;             // 1: a 64-bit installation, redirection off
  std::u16string publisher;
  std::u16string displayVersion;
  std::u16string addToPathSubfolder;
  std::string productFonts;         // "title" "file" pairs
  uint32_t shortcutMode = 0;        // 1: the all-users folders
  std::u16string notifyUrl;
  uint64_t session = 0;  // the installation's notification session number; 0 when none
  std::u16string supportOffer;
  std::u16string desktopFolder;     // relative to the desktop
  std::u16string sharedPath;
  std::u16string productStartMenu;  // relative to the programs folder
  std::u16string productRegistry;   // below "Software\"
  std::string uninstallBatch1;      // code page 1252
  std::string uninstallBatch2;
  std::string sharedFiles;          // "path<marker>";... entries
  UninstallAppearance appearance;

  bool has(uint64_t productFlag) const { return (productFlags & productFlag) != 0; }
};

// ProductFlags and ProductFlags2 are stored as decimal text of an unsigned number: blanks
// around it are ignored; a text that is not a number (or is too long for 64 bits) is 0,
// so a damaged value switches every option off instead of on.
uint64_t readStoredFlags(std::string_view text);

// The run shows nothing when the product asks for a silent uninstallation or the command
// line gave /silent: someone who types /silent expects no window at all.
bool uninstallRunsSilently(const UninstallSettings& settings, bool silentSwitch);

// Whether SupportOffer names an address the shell can open: "http://", "https://" or
// "mailto:" (any letter case) followed by text without blanks or control characters, a
// mail address with an "@" between other characters.
bool isWellFormedAddress(std::u16string_view address);

// InstallLocation\UninstallSubdir (the installation folder when the sub-folder is empty).
std::u16string uninstallFolderOf(const UninstallSettings& settings);

// The path-variable values of the uninstallation, so that the uninstall batches and the
// recorded patterns see the folders of the installation.
PathVariableSession pathSessionOf(const UninstallSettings& settings);

}  // namespace tessaron
