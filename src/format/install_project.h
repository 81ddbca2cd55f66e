// InstallProject: everything the installer knows about the product before it touches the
// machine, as decoded from the settings stream (format/settings_stream.h holds the stream's
// layout; each field below carries its number there). The reader fills it as stored; the
// defaults that depend on the run (product name override, silent forcing) are applied by
// format/project_defaults.h, never baked into what is stored.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "format/option_bits.h"
#include "format/stored_time.h"

namespace tessaron {

using Bytes = std::vector<uint8_t>;

// Per-language message texts by message number: texts[number][language]. Every row has
// one text per language of the project.
struct MessageTable {
  std::vector<std::vector<std::u16string>> texts;

  // The text of `number` in `language`; empty when the table has no such entry.
  std::u16string text(int number, size_t language) const;
  size_t messageCount() const { return texts.size(); }

  bool operator==(const MessageTable& other) const { return texts == other.texts; }
};

// Field 59: a file pattern deleted under a condition (interpreted by the deferred-file
// operations of the uninstall side).
struct ConditionalDeletion {
  std::string pattern;
  uint8_t kind = 0;
  std::string text;
  uint8_t phaseFlags = 0;
  bool operator==(const ConditionalDeletion& o) const {
    return pattern == o.pattern && kind == o.kind && text == o.text && phaseFlags == o.phaseFlags;
  }
};

// Field 60: one file association with its verbs.
struct FileAssociation {
  uint32_t mode = 0;           // 0 take over, 1 also default verb, 2 OpenWithProgids only
  std::string extension;
  std::string progId;
  std::string description;
  std::string verbs;           // comma-separated
  std::string verbLabel;
  std::string command;
  std::u16string language;     // empty: every language
  std::string icon;
  bool operator==(const FileAssociation& o) const {
    return mode == o.mode && extension == o.extension && progId == o.progId &&
           description == o.description && verbs == o.verbs && verbLabel == o.verbLabel &&
           command == o.command && language == o.language && icon == o.icon;
  }
};

// Field 61: a shortcut the project defines beside those of the file records.
struct ShortcutItem {
  std::u16string target;
  std::u16string caption;
  std::u16string icon;
  std::u16string arguments;
  std::string workingDir;
  uint8_t desktop = 0;
  uint8_t startMenu = 0;
  uint8_t startup = 0;
  std::string folder;          // explicit folder for one more shortcut; empty = none
  uint8_t kept = 0;
  uint8_t expandTarget = 0;
  bool operator==(const ShortcutItem& o) const {
    return target == o.target && caption == o.caption && icon == o.icon &&
           arguments == o.arguments && workingDir == o.workingDir && desktop == o.desktop &&
           startMenu == o.startMenu && startup == o.startup && folder == o.folder &&
           kept == o.kept && expandTarget == o.expandTarget;
  }
};

// Field 63: a value written into the product's registration key.
enum class RegistrationValueKind : uint8_t { Text = 1, ExpandableText = 2, Number = 4 };
struct RegistrationValue {
  std::string name;            // may name a value in a sub-key ("Sub\\Name")
  uint8_t kind = 1;            // a RegistrationValueKind as stored; others fail when written
  std::u16string text;
  bool operator==(const RegistrationValue& o) const {
    return name == o.name && kind == o.kind && text == o.text;
  }
};

// Field 66: a program window that must be closed before the files are touched.
struct AutoCloseRule {
  std::string windowClass;
  std::string windowTitle;
  std::string programName;
  uint8_t closeMethod = 0;
  uint8_t unsettled = 0;
  bool operator==(const AutoCloseRule& o) const {
    return windowClass == o.windowClass && windowTitle == o.windowTitle &&
           programName == o.programName && closeMethod == o.closeMethod && unsettled == o.unsettled;
  }
};

// Field 51: the notification and link addresses, in stored order.
struct NotificationTexts {
  std::array<std::u16string, 3> unsettled;
  std::u16string startUrl;
  std::u16string beginUrl;
  std::u16string finishUrl;
  std::u16string upgradeFinishUrl;
  std::u16string downgradeFinishUrl;
  std::u16string existingFinishUrl;
  std::u16string notifyUrl;      // sent by the uninstaller
  std::u16string greetingLink;   // the greeting page's link address
  std::u16string cancelUrl;
  bool operator==(const NotificationTexts& o) const;
};

// Settings that no fixed field of the stream carries. They travel in field 46 as a tagged
// list (format/extra_settings.h); a reader skips tags it does not know, and a stored list
// without a tag leaves its setting at the default below.
struct ExtraSettings {
  std::u16string registryEntriesText;     // comma-separated registry entries, one a line
  std::u16string firewallText;            // "target;name;protocols;kept" lines
  std::u16string uninstallerFileName;     // file name of the uninstaller copy
  std::u16string installDirRegistryValue; // marked registry path receiving InstallLocation
  std::u16string launchOnExitCommand;     // started with RunProcess when nothing failed
  std::u16string programOnExit;           // summary box "start the program"
  std::u16string documentOnExit;          // summary box "open the document"
  std::u16string secondDocumentOnExit;    // summary box "open the second document"
  std::u16string rootShortcutCommand;     // removable media: shortcut at the drive root
  std::u16string rootShortcutName;
  std::u16string taskbarPinCommand;
  std::u16string taskbarPinCaption;
  Bytes desktopFolderIcon;                // icon file bytes for the product desktop folder
  // Application user model ids of shortcuts, "<caption>\t<id>" lines (engine/shortcut_rules.h).
  std::u16string shortcutAppIds;
  uint32_t headerTextColor = 0;           // wizard header band text colour
  bool logAlways = false;                 // write Install.log even without failures
  bool showInstallTypeLine = false;       // "Install type: " line in the log header
  bool suppressFinalMessage = false;
  bool plainFinalMessage = false;         // a message box instead of the summary page
  bool showProgressDialog = true;
  bool cancelAllowed = true;              // the progress dialog's Cancel button works
  bool readLicenceToEnd = false;
  bool showDiskSpace = false;             // the folder page's two disk-space lines
  bool buttonImages = false;
  bool startProgramChecked = true;        // summary check box defaults
  bool openDocumentChecked = true;
  bool openSecondDocumentChecked = false;
  uint32_t exitCodeStyle = 0;             // 0 classic (1 after an installation), 1 standard
  // The uninstaller executable exactly as the builder prepared (and signed) it; written as
  // it is instead of the image cut from the installer. Empty: the engine makes its own.
  Bytes uninstallerImage;

  bool operator==(const ExtraSettings& o) const;
};

struct InstallProject {
  // The header's option word; stored in the data block header, not in the settings stream.
  uint32_t productFlags2 = 0;
  uint64_t productFlags = 0;                     // 1: first word | second word << 32
  uint8_t runMode = 0;                           // 2: 1 automatic, 2 interactive unless silent
  std::u16string taskbarText;                    // 3
  std::u16string uninstallerText;                // 4
  double titleSize = 1.0;                        // 5
  std::array<uint8_t, 4> dialogFontInfo = {};    // 6
  uint16_t statusMessageDelay = 0;               // 7: at most 9999 ms
  uint8_t shortcutMode = 0;                      // 8: 1 all users
  StoredTime uninstallerFileTime;                // 9
  std::u16string publisher;                      // 10
  std::u16string displayName;                    // 11
  std::u16string productDescription;             // 12
  uint8_t bitness = 0;                           // 13: 1 64-bit, 2 32-bit only
  uint8_t sharedFolderBase = 0;                  // 14
  std::u16string sharedPath;                     // 15
  std::u16string portableSharedPath;             // 16
  std::u16string productStartMenu;               // 17
  std::u16string displayVersion;                 // 18
  std::u16string defaultInstallDir;              // 19
  std::u16string productRegistry;                // 20
  std::string finalPageText;                     // 21
  std::u16string registryMergeText;              // 22
  int32_t bitmapSize = 0;                        // 23: 0..100
  int32_t stretchMode = 0;                       // 24
  std::string linkText;                          // 25
  std::vector<std::string> licenceTexts;         // 26: at most 20, one per language
  std::vector<std::string> readmeTexts;          // 27: at most 20
  std::u16string uninstallSubdir;                // 28
  std::string unsettledText29;                   // 29
  std::u16string uninstallName;                  // 30
  std::string alternateRegistrationKey;          // 31
  std::u16string wizardDialogText;               // 32
  uint32_t unsettledValue33 = 0;                 // 33
  uint8_t unsettledValue34 = 0;                  // 34
  uint32_t titleColor = 0;                       // 35
  uint8_t titleShadow = 1;                       // 36
  uint8_t titlePosition = 0;                     // 37
  std::string titleFont;                         // 38
  uint32_t topColor = 0;                         // 39
  uint32_t bottomColor = 0;                      // 40
  Bytes backgroundBitmap;                        // 41
  int32_t bitmapTpi = -1;                        // 41: stored only with a bitmap
  uint8_t copyrightPos = 0;                      // 42: 0 no copyright line
  uint32_t copyrightColor = 0;                   // 42: the rest only when copyrightPos != 0
  double copyrightSize = 0.0;
  std::u16string copyrightText;
  std::u16string copyrightFont;
  std::array<std::u16string, 3> unsettledTexts43;  // 43a-c: only with first word 0x10000
  Bytes startSound;                              // 44: WAV file bytes
  std::u16string desktopFolder;                  // 45
  ExtraSettings extra;                           // 46
  std::u16string preInstallBatch;                // 47, in stored order
  std::u16string postInstallBatch;
  std::u16string installExitBatch;
  std::u16string uninstallBatch1;
  std::u16string uninstallBatch2;
  std::u16string upgradeBatch;
  std::u16string reinstallBatch;
  // 48: 20 reserved bytes, written as zeros and skipped when read
  int32_t excludedSystems = 0;                   // 49: operating-system family mask
  uint8_t payloadInFile = 0;                     // 50
  NotificationTexts notification;                // 51
  std::string unsettledText52;                   // 52
  std::string noDowngradeBelow;                  // 53
  std::u16string installPassword;                // 54
  std::u16string mustUninstallBelow;             // 55
  std::u16string unsettledText55;                // 55, second text
  std::u16string addToPathSubfolder;             // 56
  std::array<int32_t, 10> uiOptions = {};        // 57
  Bytes uninstallerIcon;                         // 58: only with first word 0x4
  std::vector<ConditionalDeletion> conditionalDeletions;   // 59: at most 1000
  std::vector<FileAssociation> fileAssociations;           // 60: at most 1000
  std::vector<ShortcutItem> shortcuts;                     // 61: at most 1000
  std::array<std::u16string, 2> unsettledTexts62;          // 62: two VarText
  std::array<std::u16string, 2> unsettledWideTexts62;      // 62: two ZWide
  std::vector<RegistrationValue> registrationValues;       // 63: at most 1000
  std::string supportOffer;                                // 64
  Bytes productIcon;                                       // 65
  std::vector<AutoCloseRule> autoCloseRules;               // 66: at most 1000
  std::vector<std::u16string> languages;                   // 67: 1..200 names
  MessageTable messages;                                   // 68: 1..10000 numbers
  // 69: the end mark

  uint32_t firstOptionWord() const { return firstWord(productFlags); }
  uint32_t secondOptionWord() const { return secondWord(productFlags); }
  bool monoColor() const { return topColor == bottomColor; }

  bool operator==(const InstallProject& other) const;
  bool operator!=(const InstallProject& other) const { return !(*this == other); }
};

}  // namespace tessaron
