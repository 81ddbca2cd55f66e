// Ownership of a Win32 file handle, and the small whole-buffer operations over one.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

namespace tessaron {

class UniqueFileHandle {
 public:
  UniqueFileHandle() = default;
  explicit UniqueFileHandle(HANDLE handle) : handle_(handle) {}
  ~UniqueFileHandle() { reset(); }
  UniqueFileHandle(UniqueFileHandle&& other) noexcept : handle_(other.release()) {}
  UniqueFileHandle& operator=(UniqueFileHandle&& other) noexcept;
  UniqueFileHandle(const UniqueFileHandle&) = delete;
  UniqueFileHandle& operator=(const UniqueFileHandle&) = delete;

  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  void reset(HANDLE handle = INVALID_HANDLE_VALUE);
  HANDLE release();

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

// Writes all `size` bytes at the file pointer; false (GetLastError set) when any is left.
bool writeAllBytes(HANDLE file, const void* bytes, size_t size);
inline bool writeAllBytes(HANDLE file, const std::string& bytes) {
  return writeAllBytes(file, bytes.data(), bytes.size());
}

// Reads up to `size` bytes at the file pointer; the number read, or -1 on an error.
long long readSomeBytes(HANDLE file, void* bytes, size_t size);

}  // namespace tessaron
