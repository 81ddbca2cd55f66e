// The texts of deferred file operations: the wininit.ini rename section, the script that
// removes the uninstaller after a complete uninstallation, and the conditions of the
// project's conditional deletions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

// The lines of delunins.bat: delete the uninstaller until it is gone (it is still running
// when the script starts), wait, remove the uninstall sub-folders from the deepest up (at
// most 50) and the installation folder if they are empty, then the script itself.
std::u16string selfDeleteScriptText(std::u16string_view uninstallerPath, std::u16string_view installLocation,
                                    std::u16string_view uninstallSubdir, std::u16string_view scriptPath);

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
