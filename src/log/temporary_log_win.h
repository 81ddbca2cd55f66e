// The temporary log: a "QXT" file in the temporary folder that the phases append to while
// the installation runs, copied into Install.log at the end. It is opened delete-on-close,
// so not even a killed process leaves it behind.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

#include "platform/file_handle_win.h"

namespace tessaron {

class TemporaryLog {
 public:
  TemporaryLog() = default;
  ~TemporaryLog() { closeAndDelete(); }
  TemporaryLog(const TemporaryLog&) = delete;
  TemporaryLog& operator=(const TemporaryLog&) = delete;

  // Creates the file; false (GetLastError set) when no temporary file could be made.
  bool open();
  bool isOpen() const { return file_.valid(); }
  const std::u16string& path() const { return path_; }

  // Appends the bytes; a failed write is not reported (logging never stops a phase).
  void append(const void* bytes, size_t size);

  // Copies everything written so far to the file pointer of `destination`.
  bool copyTo(HANDLE destination);

  void closeAndDelete();

 private:
  UniqueFileHandle file_;
  std::u16string path_;
};

}  // namespace tessaron
