// The settings stream: the decoded settings block, read once at start into InstallProject,
// in one fixed order with no tags. Encodings are format/stream_codec.h's; the field numbers
// are those of InstallProject's members.
//
//   1  u32 u32 ProductFlags      23 i32 BitmapSize 0..100 (39)  45 VarText DesktopFolder
//   2  u8  RunMode               24 i32 StretchMode             46 Text32 extra settings
//   3  VarText TaskbarText       25 Text16 LinkText             47 7 x VarText batches
//   4  VarText UninstallerText   26 i32 n 0..20 (24), Text32s   48 20 reserved bytes
//   5  f64 TitleSize             27 i32 n 0..20 (26), Text32s   49 i32 ExcludedSystems
//   6  4 bytes DialogFontInfo    28 VarText UninstallSubdir     50 u8 PayloadInFile
//   7  u16 StatusMessageDelay    29 ZText                       51 12 x VarText
//      <= 9999 (19)              30 VarText UninstallName       52 ZText
//   8  u8  ShortcutMode          31 ZText AlternateRegKey       53 Text8 NoDowngradeBelow
//   9  6 x i32 UninstallerTime   32 VarText                     54 VarText InstallPassword
//   10 VarText Publisher         33 u32   34 u8                 55 2 x VarText
//   11 VarText DisplayName       35 u32 TitleColor              56 VarText AddToPathSubfolder
//   12 VarText Description       36 u8 TitleShadow              57 10 x i32 UiOptions
//   13 u8 Bitness                37 u8 TitlePosition            58 Text32 icon (first 0x4)
//   14 u8 SharedFolderBase       38 Text16 TitleFont            59 deletions to "~~THE END~~"
//   15 VarText SharedPath        39 u32 TopColor                   (at most 1000: 38)
//   16 VarText PortableShared    40 u32 BottomColor             60 i32 n 0..1000 (36) assoc.
//   17 VarText StartMenu         41 i32 n, n bytes, i32 TPI     61 i32 n 0..1000 (48) shortc.
//   18 VarText DisplayVersion       (TPI only when n > 0)       62 2 x VarText, 2 x ZWide
//   19 VarText DefaultInstallDir 42 u8 CopyrightPos; when not   63 i32 n 0..1000 (37) values
//   20 VarText ProductRegistry      0: u32, f64, 2 x VarText    64 Text16 SupportOffer
//   21 Text32 FinalPageText      43 3 x VarText (first 0x10000) 65 Text32 product icon
//   22 VarText RegistryMerge     44 VarText StartSound          66 rules to "~~THE~END~~" (41)
//                                                               67 u8 n 1..200 (30), ZWides
//                                                               68 i32 m 1..10000 (31),
//                                                                  m x n ZWide
//                                                               69 u32 0xD3E82B97 (32)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "format/install_project.h"

namespace tessaron {

constexpr uint32_t kSettingsEndMark = 0xD3E82B97;
constexpr uint16_t kMaxStatusMessageDelay = 9999;
constexpr int32_t kMaxBitmapSize = 100;
constexpr int32_t kMaxLicenceOrReadmeTexts = 20;
constexpr int32_t kMaxListItems = 1000;
constexpr int kMinLanguages = 1;
constexpr int kMaxLanguages = 200;
constexpr int32_t kMaxMessages = 10000;
constexpr size_t kReservedField48Size = 20;
constexpr size_t kUiOptionCount = 10;
constexpr char kConditionalDeletionEnd[] = "~~THE END~~";
constexpr char kAutoCloseEnd[] = "~~THE~END~~";

// Reads the whole stream into a project, as stored (productFlags2 is left 0: it lives in
// the header). Throws CorruptInstaller with the code of the first failed check.
InstallProject readSettingsStream(const std::vector<uint8_t>& stream);

// Writes the project's fields in stream order. The project must pass
// validateSettings(); fields that their option bits leave out are not written.
std::vector<uint8_t> writeSettingsStream(const InstallProject& project);

// The first reason the project cannot be written so that a reader accepts it, or empty.
std::string validateSettings(const InstallProject& project);

}  // namespace tessaron
