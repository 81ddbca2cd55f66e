/*
 * Reads a file through one owned handle at explicit offsets. open records the size, and readAt
 * refuses any range past it, then reads in positioned pieces of at most 0x10000000 bytes.
 */
#include "platform/file_byte_source_win.h"

#include "platform/win_text_win.h"

namespace tessaron {

FileByteSource::~FileByteSource() {
  if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
}

bool FileByteSource::open(const std::u16string& path) {
  handle_ = CreateFileW(wide(path), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle_ == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER fileSize;
  if (!GetFileSizeEx(handle_, &fileSize)) {
    DWORD error = GetLastError();
    CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    // Saved across CloseHandle, which may change it, so the caller sees why the size query failed.
    SetLastError(error);
    return false;
  }
  size_ = static_cast<uint64_t>(fileSize.QuadPart);
  return true;
}

bool FileByteSource::readAt(uint64_t offset, void* destination, size_t length) {
  // Written as length > size_ - offset so that offset + length cannot overflow.
  if (offset > size_ || length > size_ - offset) return false;
  auto* out = static_cast<uint8_t*>(destination);
  while (length > 0) {
    OVERLAPPED position = {};
    position.Offset = static_cast<DWORD>(offset);
    position.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD piece = length > 0x10000000 ? 0x10000000 : static_cast<DWORD>(length);
    DWORD read = 0;
    // A zero-byte read ends with false, so a file shrunk since open cannot make this loop spin.
    if (!ReadFile(handle_, out, piece, &read, &position) || read == 0) return false;
    out += read;
    offset += read;
    length -= read;
  }
  return true;
}

}  // namespace tessaron
