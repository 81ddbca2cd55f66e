// The numbered file errors of the engine's file layer and the texts users see for them.
#pragma once

#include <cstdint>
#include <string_view>

namespace tessaron {

enum class FileError : int {
  Success = 0,
  Unknown = 1,
  InvalidFileName = 2,
  FileNotFound = 3,
  DirectoryMissing = 4,
  Locked = 5,
  ReadFailed = 6,
  WriteFailed = 7,
  TooManyOpenFiles = 8,
  InvalidParameter = 9,
  AlreadyExists = 10,
  TooManyIndexedFiles = 11,
  AccessDenied = 12,
  ReadOnly = 13,
  Corrupted = 14,
  DeletionFailed = 15,
  TooLargeToLoad = 16,
  Aborted = 17,
  CreateDirectoryFailed = 18,
  BadNetworkPath = 19,
  DeviceNotReady = 20,
  NoSuchDrive = 21,
  ErasureVerificationFailed = 22,
  IsAFolder = 23,
  TooManyTabs = 24,
};

// The text for a file error code; every code without a text of its own (1 among them)
// gives "An unknown error occurred.".
std::u16string_view fileErrorText(int code);
inline std::u16string_view fileErrorText(FileError error) { return fileErrorText(static_cast<int>(error)); }

// The file error that best describes a Windows error number met by a file operation;
// numbers without a closer match give FileError::Unknown.
FileError fileErrorFromSystemError(uint32_t systemError);

}  // namespace tessaron
