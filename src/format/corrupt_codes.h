// The numbered codes of the corrupt-installer message. Users quote these numbers, so they
// are defined here once and never re-typed.
#pragma once

#include <stdexcept>
#include <string>

namespace tessaron {

enum class CorruptCode : int {
  NegativeWriteLength = 5,
  SectionRawOffsetZero = 9,
  SectionSeekFailed = 10,
  StatusDelayTooLarge = 19,
  BadMagic = 20,
  SettingsLengthOutOfRange = 22,
  LicenceCountOutOfRange = 24,
  SettingsChecksumMismatch = 25,
  ReadmeCountOutOfRange = 26,
  NegativeFileCount = 27,
  FileSizeOutOfRange = 28,
  NegativePayloadLength = 29,
  LanguageCountOutOfRange = 30,
  MessageCountOutOfRange = 31,
  MissingEndMark = 32,
  ImageReadFailed = 35,
  AssociationCountOutOfRange = 36,
  RegistrationValueCountOutOfRange = 37,
  ConditionalDeleteListTooLong = 38,
  PercentageOutOfRange = 39,
  ImageChecksumMismatch = 40,
  AutoCloseListTooLong = 41,
  TrailingBytesReadFailed = 42,
  BadPeHeaderOffset = 43,
  BadSectionCount = 44,
  NegativeDataLength = 45,
  PayloadLengthMismatch = 46,
  SettingsDecompressFailed = 47,
  ShortcutCountOutOfRange = 48,
  PayloadChecksumMismatch = 55,
  ChunkDecompressFailed = 60,
  ChunkLengthNotPositive = 61,
  ChunkChecksumMismatch = 62,
  ChunkLengthTooLarge = 63,
  ConditionNotEvaluable = 65,
  EmptyFileName = 70,
  NegativeFileSize = 71,
  FileSizeTooLarge = 72,
  EmptyAppletName = 78,
  EmptyComponentName = 79,
  PayloadBytesRemain = 80,
  DecodedBytesRemain = 83,
  BadFirewallEntry = 90,
  FileChecksumMismatch = 100,
  UnknownDestinationKind = 110,
  BadRegistrationValueKind = 200,
};

// A damaged item of the installer data, carried as a value up to the engine's start-up,
// which turns it into the corrupt-installer message. Portable readers throw it.
class CorruptInstaller : public std::runtime_error {
 public:
  explicit CorruptInstaller(CorruptCode code)
      : std::runtime_error("corrupt installer, code " + std::to_string(static_cast<int>(code))),
        code_(code) {}
  CorruptCode code() const { return code_; }
  int number() const { return static_cast<int>(code_); }

 private:
  CorruptCode code_;
};

}  // namespace tessaron
