/*
 * Owns one Win32 handle at a time and closes it on reset, reassignment or destruction. Its helpers
 * move bytes at a handle's file pointer in transfers of at most 1 GiB.
 */
#include "platform/file_handle_win.h"

#include <algorithm>

namespace tessaron {
namespace {

// WriteFile and ReadFile take 32-bit sizes; larger buffers go in pieces.
constexpr size_t kLargestSingleTransfer = 1u << 30;

}  // namespace

UniqueFileHandle& UniqueFileHandle::operator=(UniqueFileHandle&& other) noexcept {
  // The check keeps a self-move from closing the handle it holds.
  if (this != &other) reset(other.release());
  return *this;
}

void UniqueFileHandle::reset(HANDLE handle) {
  // Both INVALID_HANDLE_VALUE and null count as no handle, so neither is ever closed.
  if (valid()) CloseHandle(handle_);
  handle_ = handle;
}

HANDLE UniqueFileHandle::release() {
  HANDLE handle = handle_;
  handle_ = INVALID_HANDLE_VALUE;
  return handle;
}

bool writeAllBytes(HANDLE file, const void* bytes, size_t size) {
  const char* next = static_cast<const char*>(bytes);
  while (size > 0) {
    DWORD piece = static_cast<DWORD>(std::min(size, kLargestSingleTransfer));
    DWORD written = 0;
    if (!WriteFile(file, next, piece, &written, nullptr)) return false;
    // A success that wrote nothing would loop forever, so it becomes a failure with
    // ERROR_WRITE_FAULT set.
    if (written == 0) {
      SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    next += written;
    size -= written;
  }
  return true;
}

// A single call of at most 1 GiB; on a synchronous handle 0 means end of file, and callers loop
// for more.
long long readSomeBytes(HANDLE file, void* bytes, size_t size) {
  DWORD read = 0;
  if (!ReadFile(file, bytes, static_cast<DWORD>(std::min(size, kLargestSingleTransfer)), &read, nullptr)) {
    return -1;
  }
  return read;
}

}  // namespace tessaron
