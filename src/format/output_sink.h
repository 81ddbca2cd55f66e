// Where the writer puts an installer: a file or memory, written at any offset and read
// back (for the PE checksum over the finished file).
#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "format/byte_source.h"

namespace tessaron {

class OutputSink : public ByteSource {
 public:
  // Writes `length` bytes at `offset`, growing the output with zeros when it lies beyond
  // the end. False on a write failure.
  virtual bool writeAt(uint64_t offset, const void* data, size_t length) = 0;
};

class MemorySink : public OutputSink {
 public:
  explicit MemorySink(std::vector<uint8_t>& bytes) : bytes_(bytes) { bytes_.clear(); }
  bool writeAt(uint64_t offset, const void* data, size_t length) override;
  bool readAt(uint64_t offset, void* destination, size_t length) override;
  uint64_t size() const override { return bytes_.size(); }

 private:
  std::vector<uint8_t>& bytes_;
};

class FileSink : public OutputSink {
 public:
  // Creates or truncates `path`; check isOpen().
  explicit FileSink(const std::string& path);
  bool isOpen() const { return stream_.is_open(); }
  bool writeAt(uint64_t offset, const void* data, size_t length) override;
  bool readAt(uint64_t offset, void* destination, size_t length) override;
  uint64_t size() const override { return size_; }
  bool flush();

 private:
  std::fstream stream_;
  uint64_t size_ = 0;
};

}  // namespace tessaron
