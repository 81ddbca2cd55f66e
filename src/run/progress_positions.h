// The positions of the progress bar (0 to 100) at the fixed points of the installation
// and uninstallation sequences, and the positions computed from a count of items.
#pragma once

#include <cstddef>

namespace tessaron {

constexpr int kProgressLowest = 0;
constexpr int kProgressHighest = 100;

// Installation.
constexpr int kProgressInstallStart = 1;
constexpr int kProgressAfterFirstBatches = 2;
constexpr int kProgressPayloadChecked = 21;
constexpr int kProgressBeforeDeletions = 26;
constexpr int kProgressAfterDeletions = 27;
constexpr int kProgressFirstFile = 28;
constexpr int kProgressFileSpan = 62;
constexpr int kProgressFilesDone = 91;
constexpr int kProgressRegistering = 92;
constexpr int kProgressRegistered = 93;
constexpr int kProgressAfterRegistration = 95;
constexpr int kProgressAfterShortcuts = 97;
constexpr int kProgressAfterRegistry = 98;
constexpr int kProgressAfterPath = 99;
constexpr int kProgressBeforePostBatch = 100;

// Uninstallation.
constexpr int kProgressUninstallAssociations = 1;
constexpr int kProgressUninstallFonts = 3;
constexpr int kProgressUninstallLog = 5;
constexpr int kProgressItemsStart = 10;
constexpr int kProgressFirstItem = 11;
constexpr int kProgressItemSpan = 81;
constexpr int kProgressPendingCleanup = 92;
constexpr int kProgressDeletionsDone = 93;
constexpr int kProgressProductKeys = 95;
constexpr int kProgressUninstallFirewall = 96;
constexpr int kProgressUninstallDrivers = 97;
constexpr int kProgressFoldersDone = 98;
constexpr int kProgressUninstallComplete = 100;

// Clamps a reported position into the bar's range.
int clampProgressPosition(int percent);

// Before file `index` of `count` (from 0): 28 + 62 × index / count; 28 when there are none.
int fileProgressPosition(size_t index, size_t count);

// While the uninstaller works through its item list: 11 + 81 × done / total.
int itemProgressPosition(size_t done, size_t total);

}  // namespace tessaron
