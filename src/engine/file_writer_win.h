// Writing one installed file: three attempts to create it, optional verification, and
// for a file in use the replacement at the next system start through a temporary file
// beside it. The content streams from its source into the file, so a file of any size
// passes through a buffer of a few hundred KiB.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "format/installer_reader.h"
#include "format/stored_time.h"

namespace tessaron {

// Hands a file's whole content to `sink` in order; called once per write at most.
using ContentStream = std::function<void(const ContentSink& sink)>;

// A stream over bytes already in memory, which must outlive it.
ContentStream contentFromMemory(const uint8_t* data, size_t size);

struct WriteRequest {
  std::u16string target;
  ContentStream content;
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

// Sets the open file's creation and last-write times to a stored local calendar time.
bool setFileTimes(HANDLE file, const StoredTime& time);

}  // namespace tessaron
