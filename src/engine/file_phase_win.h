// The file phase: every file item of the payload in stored order, placed by its kind and
// destination, written when the overwrite rules allow it, recorded for the uninstaller and
// handed to the phases that register components and create shortcuts.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/component_texts.h"

namespace tessaron {

// What a later phase needs to create one shortcut of a file item.
struct ShortcutRecord {
  bool desktop = false;
  bool startMenu = false;
  bool startup = false;
  bool kept = false;
  std::u16string target;
  std::string captionUtf8;
  std::u16string icon;
  std::string argumentsCp1252;
  std::string workingDir;
};

// What the file phase leaves for the phases after it.
struct FilePhaseResults {
  std::set<std::string> installedFiles;     // 8-bit target paths, ASCII letters in lower case
  std::vector<std::u16string> sharedFiles;  // target path and its marker character
  SharedFilesText sharedFilesText;          // the items counted (by this run or an earlier one)
  std::vector<std::u16string> comServers;
  std::vector<std::u16string> typeLibraries;
  std::vector<std::u16string> driverPackages;
  std::string fontList;                     // "face" "file" pairs of fonts written, each followed by a blank
  bool fontInstalled = false;
  std::vector<ShortcutRecord> shortcuts;
  uint64_t payloadFileBytes = 0;
};

FilePhaseResults& filePhaseResults();

// Runs the loop over all file items, then the clean-up of pending operations on the files
// it wrote.
void installFiles();

}  // namespace tessaron
