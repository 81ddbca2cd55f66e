// The texts of deferred file operations: the wininit.ini rename section, the script that
// removes the uninstaller after a complete uninstallation, and the conditions of the
// project's conditional deletions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaron {

// `ini` with the entry name=value added to its "[rename]" section: right after the header
// when there is one, else in a new section at the end. Nothing when either text is empty.
std::optional<std::string> withWininitEntry(const std::string& ini, const std::string& name,
                                            const std::string& value);

// The script's file name in the temporary folder: "delunins.bat" first; while another
// uninstaller's script still holds that name (two uninstallations ending together), the
// next attempts take "delunins2.bat", "delunins3.bat" and so on.
std::u16string selfDeleteScriptName(unsigned attempt);
constexpr unsigned kSelfDeleteScriptAttempts = 100;

// What delunins.bat removes after a complete uninstallation.
struct SelfDeleteScriptInput {
  // The product's registered uninstaller (selfDeletedUninstaller); empty: no file is deleted.
  std::u16string uninstallerPath;
  std::u16string installLocation;
  std::u16string uninstallSubdir;
  // Folders above the installation folder that the installation created, the deepest first.
  std::vector<std::u16string> createdParentFolders;
  // The 32-bit system folder: choice.exe is started by its full path, never found through
  // the current folder (the temporary folder, where anyone may put a choice.exe).
  std::u16string systemFolder;
  std::u16string scriptPath;
};

// How often the script tries to delete the uninstaller (it is still exiting when the script
// starts): a second apart where choice.exe can wait, else as fast as cmd.exe repeats the
// loop (Windows XP, Wine). A file that cannot go is left after the last attempt.
constexpr unsigned kSelfDeleteAttempts = 30;
constexpr unsigned kSelfDeleteAttemptsWithoutWait = 3000;

// The lines of delunins.bat: delete the uninstaller (at most kSelfDeleteAttempts tries),
// wait, remove the uninstall sub-folders from the deepest up (at most 50), the installation
// folder and then the created parent folders, each only if empty ("rd" without /s), then
// the script itself. Every path is escaped for its quotes (batchQuotedText).
std::u16string selfDeleteScriptText(const SelfDeleteScriptInput& input);

// The file the script may delete: the uninstaller that the product's UninstallString names
// ("\"<path>\" /u:..."), and only when it lies directly in the uninstall folder. Empty for
// anything else, so a downloaded setup program started with /u is never deleted, and
// neither is a file that a tampered registration points at.
std::u16string selfDeletedUninstaller(std::u16string_view uninstallString, std::u16string_view uninstallFolder);

// Conditions of a conditional deletion.
enum class DeletionCondition : uint8_t {
  Always = 0,
  VersionEqual = 1,
  VersionAtLeast = 2,
  VersionAtMost = 3,
  SizeEqual = 4,
  SizeAtLeast = 5,
  SizeAtMost = 6,
};

// applyMask bits.
constexpr uint8_t kDeleteOnlyAtReboot = 0x1;
constexpr uint8_t kDeleteAtRebootOnFailure = 0x2;
constexpr uint8_t kDeleteAtInstallation = 0x4;
constexpr uint8_t kDeleteAtUninstallation = 0x8;

// The log line of an uninstall-time order skipped for its damaged version text.
std::u16string damagedDeletionVersionLine(std::u16string_view pattern, std::u16string_view version);

// True for a dotted version of decimal numbers ("2", "2.0.1").
bool isParsableDeletionVersion(std::string_view text);

struct FileFacts {
  std::optional<std::string> version;  // dotted file version; empty without version resource
  uint64_t size = 0;
};

// Whether the condition holds for a file. A version condition on a file without version
// information does not hold (nothing is deleted on a guess); the caller has checked the
// condition's version text with isParsableDeletionVersion. A size condition whose value is
// not a decimal number does not hold either.
bool deletionConditionHolds(uint8_t condition, const std::string& conditionValue, const FileFacts& file);

}  // namespace tessaron
