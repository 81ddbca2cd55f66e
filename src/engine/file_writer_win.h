// Writing one installed file: three attempts, optional verification, and for a file in
// use the replacement at the next system start through a temporary file beside it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "format/stored_time.h"

namespace tessaron {

struct WriteRequest {
  std::u16string target;
  const uint8_t* content = nullptr;
  size_t size = 0;
  StoredTime modifiedTime;
  uint32_t attributes = 0xFFFFFFFF;
  bool existedBefore = false;
};

enum class FileWriteOutcome {
  Written,           // the file is in place now
  DeferredToReboot,  // a replacement at the next start is registered (reported in the log)
  Failed,            // reported in the failure summary
};

FileWriteOutcome writeInstalledFile(const WriteRequest& request);

// Sets the file's creation and last-write times to a stored local calendar time.
bool setFileTimes(const std::u16string& path, const StoredTime& time);

}  // namespace tessaron
