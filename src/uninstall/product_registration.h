// The product registration record: the product's key below the system's uninstall key
// (HKEY_LOCAL_MACHINE, kUninstallKeyPath) that lists it among the installed programs and
// carries everything the uninstaller needs besides Uninstall.DAT. Every decision about it is
// here, over plain data: which values are written in which order, with which type and text,
// and which are deleted instead. product_registration_win.h only carries the plan out.
//
// Values in the order they are written (W: wide text, A: 8-bit text in the ANSI code page,
// "empty deletes": an empty text or a zero removes the value instead):
//
//   UninstallString       W      "<uninstaller>" /u:"<registration name>"
//   QuietUninstallString  W      "<uninstaller>" /a /u:"<registration name>"
//   DisplayName           W
//   InstallSource         W      the installer executable that ran
//   Publisher             W      empty deletes
//   Bitness               DWORD  1 on a 64-bit system (redirection off), else 0
//   DisplayVersion        A      empty deletes
//   NoDowngradeBelow      A      empty deletes
//   DisplayIcon           W      <uninstall folder>\product.ico when that file was written,
//                                else deleted
//   VersionMajor          DWORD  number before the first "." of DisplayVersion  } deleted when
//   VersionMinor          DWORD  number after the first "."                    } it has no "."
//   ProductRegistry       W      empty deletes
//   ProductStartMenu      W      empty deletes
//   SharedPath            W      empty deletes
//   ProductFonts          A      empty deletes
//   ProductFlags          A      decimal, 64 bits: first option word | second << 32
//   ProductFlags2         A      decimal, 32 bits
//   UninstallBatch1       A      empty deletes
//   UninstallBatch2       A      empty deletes
//   SharedFiles           A      empty deletes
//   UninstallSubdir       W
//   AddToPathSubfolder    W
//   ShortcutMode          DWORD  0 deletes
//   NotifyURL             A      empty deletes
//   SupportOffer          A      empty deletes
//   DesktopFolder         W
//   EstimatedSize         DWORD  KiB (bytes / 1024); deleted when 0 or above 32 bits
//   DisplayTitle          W
//   TitleColor            DWORD
//   TitleSize             A      decimal
//   TopColor              DWORD
//   BottomColor           DWORD  deleted when MonoColor is 1
//   MonoColor             DWORD
//   TitleShadow           DWORD
//   TitlePosition         DWORD
//   TitleFont             A
//   TaskbarText           W
//   CopyrightText         W
//   CopyrightFont         A
//   CopyrightSize         A      decimal
//   CopyrightColor        A      decimal COLORREF
//   CopyrightPos          DWORD
//   Session               QWORD
//   ExitCodes             DWORD  the exit-code style, 1 standard; 0 deletes
//   BitmapSize            DWORD  } only with option bit 15 and a bitmap, else all three
//   BitmapTPI             DWORD  } deleted; BitmapTPI also deleted when it is -1
//   StretchMode           DWORD  }
//   <additional values>          the project's own, path variables expanded; "Sub\Name"
//                                names a value in a subkey of the registration key
//   InstallLocation       W
//   InstallDate           W      "yymmdd"
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/text.h"
#include "format/install_project.h"

namespace tessaron {

// The value names the uninstaller and a later installation read back.
inline constexpr char16_t kUninstallStringValue[] = u"UninstallString";
inline constexpr char16_t kQuietUninstallStringValue[] = u"QuietUninstallString";
inline constexpr char16_t kDisplayNameValue[] = u"DisplayName";
inline constexpr char16_t kDisplayVersionValue[] = u"DisplayVersion";
inline constexpr char16_t kNoDowngradeBelowValue[] = u"NoDowngradeBelow";
inline constexpr char16_t kInstallLocationValue[] = u"InstallLocation";
inline constexpr char16_t kUninstallSubdirValue[] = u"UninstallSubdir";
inline constexpr char16_t kProductStartMenuValue[] = u"ProductStartMenu";
inline constexpr char16_t kSharedFilesValue[] = u"SharedFiles";
inline constexpr char16_t kExitCodesValue[] = u"ExitCodes";

// The product icon's file in the uninstall folder.
inline constexpr char16_t kProductIconFileName[] = u"product.ico";

// The uninstall command's switches.
inline constexpr char16_t kUninstallSwitch[] = u"/u:";
inline constexpr char16_t kQuietSwitch[] = u"/a";

// The uninstaller reads UninstallString back through a buffer of this many characters.
constexpr size_t kUninstallStringReadLimit = 4096;

struct RegistrationDate {
  int year = 2000;
  int month = 1;
  int day = 1;
};

// What the registration of one installation is made of. The installation sequence fills
// it; 8-bit fields hold the ANSI code page text the registry is to receive.
struct ProductRegistrationInputs {
  uint64_t productFlags = 0;              // the project's first | second option word << 32
  uint32_t productFlags2 = 0;

  std::u16string registrationName;        // the key name, as /u:"name" later receives it
  std::u16string installLocation;         // the installation folder
  std::u16string uninstallSubdir;         // the uninstall folder, relative to installLocation
  std::u16string uninstallerFileName;     // the uninstaller's file in the uninstall folder
  std::u16string displayName;
  std::u16string installSource;           // the installer executable that ran
  std::u16string publisher;
  bool redirectionOff = false;            // the run switched file-system redirection off
  std::string displayVersion;
  std::string noDowngradeBelow;
  Bytes productIcon;                      // written as product.ico; empty: no DisplayIcon
  std::u16string productRegistry;         // the product's key below "Software\"
  std::u16string productStartMenu;        // relative to the programs folder
  std::u16string sharedPath;              // the shared-files folder
  std::string productFonts;               // "title" "file" pairs
  std::string uninstallBatch1;
  std::string uninstallBatch2;
  std::string sharedFiles;                // "path<marker>";... entries
  std::u16string addToPathSubfolder;
  uint32_t shortcutMode = 0;              // 1: all users' folders
  std::string notifyUrl;
  std::string supportOffer;
  std::u16string desktopFolder;           // relative to the desktop
  uint64_t installedBytes = 0;            // total size of the installed files

  // The background window as the uninstaller shows it again.
  std::u16string displayTitle;
  uint32_t titleColor = 0;
  double titleSize = 1.0;
  uint32_t topColor = 0;
  uint32_t bottomColor = 0;
  bool monoColor = true;
  uint32_t titleShadow = 1;
  uint32_t titlePosition = 0;
  std::string titleFont;
  std::u16string taskbarText;
  std::u16string copyrightText;
  std::string copyrightFont;
  double copyrightSize = 0.0;
  uint32_t copyrightColor = 0;
  uint32_t copyrightPos = 0;
  bool hasBackgroundBitmap = false;
  int32_t bitmapSize = 0;
  int32_t bitmapTpi = -1;                 // -1: the picture has no transparent colour
  int32_t stretchMode = 0;

  uint64_t session = 0;                   // the run's session number
  uint32_t exitCodeStyle = 0;             // ExitCodeStyle; the uninstaller follows it
  std::vector<RegistrationValue> additionalValues;  // the project's own values
  RegistrationDate installDate;           // the local date of the installation

  // A marked registry value path ("\HKLM\Software\Product\Path") that also receives the
  // installation folder; empty or without a backslash: none.
  std::u16string installDirRegistryValue;
};

enum class PlannedValueType { WideText, AnsiText, ExpandableText, Dword, Qword };

// One step of the registration: write a value, or delete it.
struct PlannedValue {
  std::u16string subkey;   // below the registration key; empty: the key itself
  std::u16string name;
  PlannedValueType type = PlannedValueType::WideText;
  bool remove = false;     // delete the value instead of writing it
  std::u16string text;     // WideText, ExpandableText
  std::string ansiText;    // AnsiText
  uint64_t number = 0;     // Dword (low 32 bits), Qword

  bool operator==(const PlannedValue& o) const {
    return subkey == o.subkey && name == o.name && type == o.type && remove == o.remove &&
           text == o.text && ansiText == o.ansiText && number == o.number;
  }
};

// Expands the path variables of a text in place.
using PathExpander = std::function<void(std::u16string&)>;

// Every value of the record in the order it is written. `productIconWritten` says whether
// product.ico is in the uninstall folder. Additional values get their text expanded with
// `expand` and their 8-bit names decoded with `ansi`; an additional value of an unknown
// kind throws CorruptInstaller(BadRegistrationValueKind) before anything is planned.
std::vector<PlannedValue> planProductRegistration(const ProductRegistrationInputs& inputs,
                                                  bool productIconWritten, const PathExpander& expand,
                                                  AnsiDecoder ansi = cp1252ToUtf16);

// The project's own values as planned steps (their place in the order is fixed by
// planProductRegistration). Throws CorruptInstaller(BadRegistrationValueKind) for a kind
// other than 1, 2 or 4.
std::vector<PlannedValue> planAdditionalValues(const std::vector<RegistrationValue>& values,
                                               const PathExpander& expand, AnsiDecoder ansi = cp1252ToUtf16);

// InstallLocation\UninstallSubdir, and the files in it.
std::u16string uninstallFolderOf(const ProductRegistrationInputs& inputs);
std::u16string uninstallerPathOf(const ProductRegistrationInputs& inputs);
std::u16string productIconPathOf(const ProductRegistrationInputs& inputs);

// Whether a registration name can name the product's key: a blank one would name the
// system's uninstall key itself and write the record over every product's parent.
bool isUsableRegistrationName(std::u16string_view registrationName);

// True when `command` (an UninstallString) starts the uninstaller at `uninstallerPath`,
// compared without regard to letter case as Windows compares paths.
bool commandStartsUninstaller(std::u16string_view command, std::u16string_view uninstallerPath);

// "<uninstaller>" /u:"<name>", with " /a" before the switch for the quiet form.
std::u16string uninstallCommand(std::u16string_view uninstallerPath, std::u16string_view registrationName,
                                bool quiet);

// EstimatedSize: whole KiB of the installed bytes; nothing (delete the value) when that is
// 0 or does not fit in 32 bits.
std::optional<uint32_t> estimatedSizeKiB(uint64_t installedBytes);

struct VersionNumbers {
  uint32_t majorNumber = 0;
  uint32_t minorNumber = 0;
};
// VersionMajor and VersionMinor of a version text; nothing when it holds no ".". Each is the
// run of decimal digits at the start of its part (0 when there is none; a run too long for
// 32 bits stops at 4294967295).
std::optional<VersionNumbers> versionMajorMinor(std::string_view displayVersion);

// "yymmdd".
std::string formatInstallDate(const RegistrationDate& date);

// The number of a kind-4 additional value: optional blanks, an optional sign and decimal
// digits, the rest ignored; a text without digits is 0. Negative numbers wrap to 32 bits.
uint32_t registrationNumber(std::u16string_view text);

// True when the value read back is exactly the one written (the uninstaller's read is cut to
// kUninstallStringReadLimit characters, so a longer text can never verify).
bool uninstallStringVerified(std::u16string_view written, std::u16string_view readBack);

// The failure-summary line of a value that could not be written.
std::u16string registryValueFailureText(std::u16string_view valueName, std::u16string_view systemError);

// What the failure summary gets when the key could not be created or UninstallString did
// not read back: the recorded system error (when there is one), then the notice that the
// uninstaller will not work.
std::u16string registrationFailureText(std::u16string_view systemError);

}  // namespace tessaron
