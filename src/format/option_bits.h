// The bits of the product's three option words that code names. ProductFlags is one 64-bit
// number: the first option word in bits 0-31, the second in bits 32-63; ProductFlags2 is
// the header's 32-bit word. Constants of the first and second word are given as 32-bit
// values of their own word; firstWord()/secondWord() split a ProductFlags value.
#pragma once

#include <cstdint>

namespace tessaron {

inline uint32_t firstWord(uint64_t productFlags) { return static_cast<uint32_t>(productFlags); }
inline uint32_t secondWord(uint64_t productFlags) { return static_cast<uint32_t>(productFlags >> 32); }
inline uint64_t combineOptionWords(uint32_t first, uint32_t second) {
  return uint64_t(first) | uint64_t(second) << 32;
}

// First option word.
constexpr uint32_t kFirstMustUninstallOlder = 0x1;
constexpr uint32_t kFirstUninstallerStartMenuShortcut = 0x2;
constexpr uint32_t kFirstCreateUninstaller = 0x4;          // field 58 present
constexpr uint32_t kFirstShowGreeting = 0x8;
constexpr uint32_t kFirstCompressedChunks = 0x20;          // payload chunks are xz streams
constexpr uint32_t kFirstShowFolderPage = 0x80;
constexpr uint32_t kFirstReplaceInUseFiles = 0x800;
constexpr uint32_t kFirstAddToPath = 0x1000;
constexpr uint32_t kFirstRebootRequired = 0x4000;          // run state, set by the file phase
constexpr uint32_t kFirstSaveBackgroundBitmap = 0x8000;
constexpr uint32_t kFirstExtraTexts43 = 0x10000;           // fields 43a-c present
constexpr uint32_t kFirstVerifyWrittenFiles = 0x40000;
constexpr uint32_t kFirstOverwriteReadOnlyFiles = 0x80000;
constexpr uint32_t kFirstLogEveryFile = 0x100000;
constexpr uint32_t kFirstHidePostInstallBatch = 0x1000000;
constexpr uint32_t kFirstHideInstallExitBatch = 0x2000000;
constexpr uint32_t kFirstNoConfirmation = 0x10000000;
constexpr uint32_t kFirstNoBackgroundWindow = 0x20000000;

// Second option word.
constexpr uint32_t kSecondCheckImageChecksum = 0x1;
constexpr uint32_t kSecondUninstallerDesktopShortcut = 0x2;
constexpr uint32_t kSecondShowStartMenuPage = 0x4;
constexpr uint32_t kSecondCompareVersions = 0x10;
constexpr uint32_t kSecondUninstallerFolderShortcut = 0x40;
constexpr uint32_t kSecondBackgroundSizing = 0x100;
constexpr uint32_t kSecondAskReboot = 0x200;
constexpr uint32_t kSecondSkipGreeting = 0x800;
constexpr uint32_t kSecondWriteReadmeFiles = 0x4000;
constexpr uint32_t kSecondWriteLicenceFiles = 0x8000;
constexpr uint32_t kSecondHideFileNames = 0x20000;
constexpr uint32_t kSecondGrantFolderRights = 0x40000;
constexpr uint32_t kSecondRebootMarker = 0x200000;
constexpr uint32_t kSecondDesktopFolderDefaultsToProduct = 0x4000000;
constexpr uint32_t kSecondLogShortcut = 0x8000000;
constexpr uint32_t kSecondSharedFolderRights = 0x40000000;

// What a silent run forces in the option words right after they are read.
constexpr uint32_t kSilentFirstCleared = 0x80 | 0x80000000u;
constexpr uint32_t kSilentFirstSet = 0x200000 | 0x400000 | 0x10000000 | 0x20000000;
constexpr uint32_t kSilentSecondCleared = 0x4 | 0x8 | 0x10 | 0x200 | 0x1000 | 0x80000;
constexpr uint32_t kSilentSecondSet = 0x800;

// ProductFlags2, the header's option word.
constexpr uint32_t kFlags2RestorePoint = 0x2;
constexpr uint32_t kFlags2BareEngineImage = 0x20;   // uninstaller = image without .setup
constexpr uint32_t kFlags2PostBatchLabel = 0x80;
constexpr uint32_t kFlags2ModernWindowsOnly = 0x400;
constexpr uint32_t kFlags2Enciphered = 0x1000;      // Blowfish instead of scrambling
constexpr uint32_t kFlags2NoFirewallWhenPortable = 0x80000;
constexpr uint32_t kFlags2NoShellLaunch = 0x100000;
constexpr uint32_t kFlags2UninstallerInInstallFolderShortcut = 0x200000;

// The option words with the silent forcing applied.
inline uint64_t forceSilentOptionWords(uint64_t productFlags) {
  uint32_t first = (firstWord(productFlags) & ~kSilentFirstCleared) | kSilentFirstSet;
  uint32_t second = (secondWord(productFlags) & ~kSilentSecondCleared) | kSilentSecondSet;
  return combineOptionWords(first, second);
}

}  // namespace tessaron
