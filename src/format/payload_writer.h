// The writer's side of the payload: file records cut into chunks of a fixed size (a
// record's 4-byte length never split between two chunks), each chunk compressed and
// enciphered as the options say, several side by side, and written in order. Only about
// (threads + 1) chunks are in memory at any time, whatever the size of the files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "format/blowfish.h"
#include "format/checksum.h"
#include "format/installer_writer.h"
#include "format/output_sink.h"

namespace tessaron {

class PayloadWriter {
 public:
  // Chunks go to `sink` from `startOffset` on. `cipher` may be null.
  PayloadWriter(OutputSink& sink, uint64_t startOffset, const WriterOptions& options,
                const Blowfish* cipher, uint64_t inputBytesTotal);

  // Appends the file's record, reading its content in pieces. The error says what failed.
  std::optional<std::string> addFile(const InstallerFile& file);
  // Writes what is still pending. Call once after the last file.
  std::optional<std::string> finish();

  uint64_t length() const { return written_; }
  uint32_t checksum() const { return checksum_.finish(); }

 private:
  std::optional<std::string> append(const uint8_t* data, size_t length);
  std::optional<std::string> closeChunk();
  std::optional<std::string> writePending();
  size_t roomInChunk() const { return chunkSize_ - current_.size(); }

  OutputSink& sink_;
  uint64_t offset_;
  const WriterOptions& options_;
  const Blowfish* cipher_;
  size_t chunkSize_;
  std::vector<uint8_t> current_;
  std::vector<std::vector<uint8_t>> pending_;
  uint64_t written_ = 0;
  SetupChecksumAccumulator checksum_;
  WriterProgress progress_;
};

}  // namespace tessaron
