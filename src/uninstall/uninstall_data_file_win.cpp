/*
 * Loads the uninstall data by reading the whole file into memory and passing its bytes to
 * readUninstallData. Saves it by writing the text of writeUninstallData to a sibling file,
 * flushing that file and moving it over the target. Both report a FileError together with the
 * Windows error behind it. The helpers turn a system error into that pair and, after an open or a
 * move fails, tell a folder apart from other causes.
 */
#include "uninstall/uninstall_data_file_win.h"

#include <memory>
#include <new>

#include "platform/file_handle_win.h"
#include "platform/win_text_win.h"
#include "uninstall/uninstall_file_rules.h"

namespace tessaron {
namespace {

UninstallDataFileResult failure(FileError error, DWORD systemError) { return {error, systemError}; }

UninstallDataFileResult failureOf(DWORD systemError) {
  return failure(fileErrorFromSystemError(systemError), systemError);
}

bool isFolder(const std::u16string& path) {
  DWORD attributes = GetFileAttributesW(wide(path));
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

UninstallDataFileResult loadUninstallData(const std::u16string& path, UninstallData& data) {
  UniqueFileHandle file(CreateFileW(wide(path), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) {
    // Taken before isFolder, whose attribute query may replace the thread's last error.
    DWORD error = GetLastError();
    if (isFolder(path)) return failure(FileError::IsAFolder, error);
    if (path.empty()) return failure(FileError::InvalidFileName, error);
    return failureOf(error);
  }
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file.get(), &size)) return failure(FileError::ReadFailed, GetLastError());
  uint64_t bytes = static_cast<uint64_t>(size.QuadPart);
  // Checked before anything is allocated: 0x80000000 bytes exceeds the 0x7FFFFFFF limit and fails
  // with TooLargeToLoad.
  if (FileError tooLarge = loadableSizeError(bytes); tooLarge != FileError::Success) {
    return failure(tooLarge, ERROR_NOT_ENOUGH_MEMORY);
  }
  // A file below the limit may still not fit beside everything else in a 32-bit process:
  // that is the same refusal, not the fatal out-of-memory box.
  size_t length = static_cast<size_t>(bytes);
  // At least one byte is allocated, so an empty file still gets a buffer; with length 0 the loop
  // is skipped and an empty text is parsed.
  std::unique_ptr<char[]> text(new (std::nothrow) char[length ? length : 1]);
  if (!text) return failure(FileError::TooLargeToLoad, ERROR_NOT_ENOUGH_MEMORY);
  size_t done = 0;
  while (done < length) {
    long long read = readSomeBytes(file.get(), text.get() + done, length - done);
    // A file that ends early changed while it was read; half of it is not the record.
    if (read <= 0) return failure(FileError::ReadFailed, read < 0 ? GetLastError() : ERROR_HANDLE_EOF);
    done += static_cast<size_t>(read);
  }
  // `data` is assigned only here, after every byte has arrived, so each failure above leaves it
  // unchanged.
  data = readUninstallData(std::string_view(text.get(), length), ansiToUtf16);
  return {};
}

UninstallDataFileResult saveUninstallData(const std::u16string& path, const UninstallData& data) {
  if (path.empty()) return failure(FileError::InvalidFileName, ERROR_INVALID_NAME);
  std::string text = writeUninstallData(data);
  std::u16string replacement = replacementFilePath(path);
  UniqueFileHandle file(CreateFileW(wide(replacement), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return failureOf(GetLastError());
  bool written = writeAllBytes(file.get(), text) && FlushFileBuffers(file.get());
  // Kept before the handle closes or the sibling is deleted, since those calls may set a new last
  // error.
  DWORD writeError = GetLastError();
  // Closed before DeleteFileW or MoveFileExW because the sibling was opened with no sharing.
  file.reset();
  if (!written) {
    DeleteFileW(wide(replacement));
    return failure(FileError::WriteFailed, writeError);
  }
  if (!MoveFileExW(wide(replacement), wide(path), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    DWORD error = GetLastError();
    DeleteFileW(wide(replacement));
    if (isFolder(path)) return failure(FileError::IsAFolder, error);
    return failureOf(error);
  }
  return {};
}

}  // namespace tessaron
