// The settings that travel in field 46 of the settings stream, a Text32 that older readers
// skip whole. Its content is a tagged list:
//
//   "XSET"                 4-byte signature; field 46 without it carries no extra settings
//   repeated entries:
//     u16  tag             ExtraTag below; a reader skips tags it does not know
//     u32  length          bytes of the value
//     ...  value           text: UTF-16LE; switch: one byte 0 or 1; colour: u32;
//                          binary: the bytes as they are
//
// A writer stores only the settings that differ from their defaults (ExtraSettings), so an
// empty field 46 means "all defaults". A reader starts from the defaults, and an entry that
// runs past the end of the field ends the list with what was read before it.
#pragma once

#include <cstdint>
#include <string>

#include "format/install_project.h"

namespace tessaron {

enum class ExtraTag : uint16_t {
  RegistryEntriesText = 1,
  FirewallText = 2,
  UninstallerFileName = 3,
  InstallDirRegistryValue = 4,
  LaunchOnExitCommand = 5,
  ProgramOnExit = 6,
  DocumentOnExit = 7,
  SecondDocumentOnExit = 8,
  RootShortcutCommand = 9,
  RootShortcutName = 10,
  TaskbarPinCommand = 11,
  TaskbarPinCaption = 12,
  DesktopFolderIcon = 13,
  HeaderTextColor = 14,
  LogAlways = 15,
  ShowInstallTypeLine = 16,
  SuppressFinalMessage = 17,
  PlainFinalMessage = 18,
  ShowProgressDialog = 19,
  CancelAllowed = 20,
  ReadLicenceToEnd = 21,
  ShowDiskSpace = 22,
  ButtonImages = 23,
  StartProgramChecked = 24,
  OpenDocumentChecked = 25,
  OpenSecondDocumentChecked = 26,
  ShortcutAppIds = 27,
  ExitCodeStyle = 28,
  UninstallerImage = 29,
};

constexpr char kExtraSettingsSignature[] = "XSET";

// The field's bytes: empty when every setting has its default.
std::string writeExtraSettings(const ExtraSettings& settings);

// Reads the field's bytes; anything that is not a tagged list gives the defaults.
ExtraSettings readExtraSettings(const std::string& field);

}  // namespace tessaron
