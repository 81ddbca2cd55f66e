// A ByteSource over a Win32 file opened for reading, with the handle owned.
#pragma once

#include <windows.h>

#include <string>

#include "format/byte_source.h"

namespace tessaron {

class FileByteSource : public ByteSource {
 public:
  FileByteSource() = default;
  ~FileByteSource() override;
  FileByteSource(const FileByteSource&) = delete;
  FileByteSource& operator=(const FileByteSource&) = delete;

  // Opens `path` for reading, shared with writers; false with GetLastError set on failure.
  bool open(const std::u16string& path);
  bool readAt(uint64_t offset, void* destination, size_t length) override;
  uint64_t size() const override { return size_; }
  HANDLE handle() const { return handle_; }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  uint64_t size_ = 0;
};

}  // namespace tessaron
