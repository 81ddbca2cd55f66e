/*
 * Turns file error codes into the texts users see, and Windows error numbers into file errors.
 * Both are plain table lookups. The text table is indexed directly by code. The mapping table is
 * searched entry by entry. Anything not covered by a table falls back to the unknown error, so
 * neither function fails.
 */
#include "platform/file_errors.h"

#include <array>

namespace tessaron {
namespace {

constexpr std::u16string_view kUnknownErrorText = u"An unknown error occurred.";

// Indexed by the code; code 1 is the unknown error itself.
constexpr std::array<std::u16string_view, 25> kFileErrorTexts = {
    u"Success.",
    kUnknownErrorText,
    u"The filename is invalid.",
    u"The file was not found.",
    u"The directory does not exist.",
    u"The file is locked by another application.",
    u"Failed to read the file into memory.",
    u"Failed to write data to the file.",
    u"Too many files are already open.",
    u"An invalid parameter was used.",
    u"The file already exists.",
    u"Too many indexed files exist.",
    u"Access denied.",
    u"The file's Read-Only attribute is set.",
    u"The file's contents are corrupted.",
    u"Deletion failed.",
    u"The file is too large to load into memory.",
    u"Aborted by the user.",
    u"Failed to create the directory.",
    u"The network path is not valid.",
    u"The device is not ready (usually because no disk is inserted).",
    u"The drive does not exist.",
    u"Erasure verification failed.",
    u"The filepath points to a folder, not a file.",
    u"Too many tabs are open.",
};

// Windows error numbers (winerror.h) that a file operation meets.
struct SystemErrorMapping {
  uint32_t systemError;
  FileError fileError;
};
// Zero, no error at all, maps to Success rather than Unknown.
constexpr SystemErrorMapping kSystemErrorMappings[] = {
    {0, FileError::Success},
    {2, FileError::FileNotFound},            // ERROR_FILE_NOT_FOUND
    {3, FileError::DirectoryMissing},        // ERROR_PATH_NOT_FOUND
    {4, FileError::TooManyOpenFiles},        // ERROR_TOO_MANY_OPEN_FILES
    {5, FileError::AccessDenied},            // ERROR_ACCESS_DENIED
    {15, FileError::NoSuchDrive},            // ERROR_INVALID_DRIVE
    {19, FileError::ReadOnly},               // ERROR_WRITE_PROTECT
    {21, FileError::DeviceNotReady},         // ERROR_NOT_READY
    {32, FileError::Locked},                 // ERROR_SHARING_VIOLATION
    {33, FileError::Locked},                 // ERROR_LOCK_VIOLATION
    {53, FileError::BadNetworkPath},         // ERROR_BAD_NETPATH
    {67, FileError::BadNetworkPath},         // ERROR_BAD_NET_NAME
    {80, FileError::AlreadyExists},          // ERROR_FILE_EXISTS
    {87, FileError::InvalidParameter},       // ERROR_INVALID_PARAMETER
    {112, FileError::WriteFailed},           // ERROR_DISK_FULL
    {123, FileError::InvalidFileName},       // ERROR_INVALID_NAME
    {161, FileError::InvalidFileName},       // ERROR_BAD_PATHNAME
    {183, FileError::AlreadyExists},         // ERROR_ALREADY_EXISTS
    {206, FileError::InvalidFileName},       // ERROR_FILENAME_EXCED_RANGE
    {1223, FileError::Aborted},              // ERROR_CANCELLED
};

}  // namespace

std::u16string_view fileErrorText(int code) {
  // Negative or too-large codes, such as -1 or 25, give the same text as code 1.
  if (code < 0 || static_cast<size_t>(code) >= kFileErrorTexts.size()) return kUnknownErrorText;
  return kFileErrorTexts[static_cast<size_t>(code)];
}

FileError fileErrorFromSystemError(uint32_t systemError) {
  // Linear search where the first equal entry wins. Several numbers share one error: 32 and 33
  // both give Locked. Codes such as ReadFailed or Corrupted are never produced here.
  for (const SystemErrorMapping& mapping : kSystemErrorMappings) {
    if (mapping.systemError == systemError) return mapping.fileError;
  }
  return FileError::Unknown;
}

}  // namespace tessaron
