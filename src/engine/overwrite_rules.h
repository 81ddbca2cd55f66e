// Whether a file item may be written over what is already at its target: the overwrite
// mode first, then the rule of the item's kind (time stamps, or file version and date).
// Decided from plain facts about the target, which the file phase gathers before it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "format/stored_time.h"

namespace tessaron {

// True when the uninstaller removes a file of this kind: the installation-folder kinds
// (0, 5, 9, 10, 11, 12), and shared files (1) only when installed to removable media.
bool isRemovedOnUninstall(uint32_t destinationKind, bool installFolderOnRemovableMedia);

// A version resource's "FileVersion" as the rules compare it: "," becomes "." and blanks,
// CR, LF and tabs are removed.
std::u16string normalizedFileVersion(std::u16string_view fileVersion);

struct OverwriteFacts {
  std::u16string targetPath;
  uint32_t destinationKind = 0;
  uint32_t overwriteMode = 0;  // (flags >> 2) & 7
  bool keepOnUninstall = false;
  bool installFolderOnRemovableMedia = false;
  StoredTime newTime;          // the item's stored time (may be absent)
  std::u16string newVersion;   // the item's version text (kinds 6 to 9)
  bool targetExists = false;
  std::optional<StoredTime> existingTime;  // empty when it cannot be read
  std::u16string existingVersion;          // normalised; empty when the file has none
};

struct OverwriteDecision {
  bool write = false;
  // The log line (target path and reason, ending in CR LF); empty when nothing is logged.
  std::u16string logLine;
  // Record the target for the uninstaller although it is not written now.
  bool recordSkippedTarget = false;
  // The target was there before and its kind takes the time or version rule (kinds 1, 4,
  // 6 to 9): a locked file of that kind may be replaced at the next reboot.
  bool existedBefore = false;
};

OverwriteDecision decideOverwrite(const OverwriteFacts& facts);

}  // namespace tessaron
