// Random-access reading of a file's bytes, so that the portable readers work the same on a
// Win32 file handle in the engine and on a host file in the builder and the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tessaron {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads exactly `length` bytes at `offset`; false when they are not all there.
  virtual bool readAt(uint64_t offset, void* destination, size_t length) = 0;
  virtual uint64_t size() const = 0;
};

// A ByteSource over bytes already in memory.
class MemoryByteSource : public ByteSource {
 public:
  MemoryByteSource(const void* data, size_t length)
      : data_(static_cast<const uint8_t*>(data)), length_(length) {}
  explicit MemoryByteSource(const std::vector<uint8_t>& bytes)
      : MemoryByteSource(bytes.data(), bytes.size()) {}
  bool readAt(uint64_t offset, void* destination, size_t length) override;
  uint64_t size() const override { return length_; }

 private:
  const uint8_t* data_;
  size_t length_;
};

}  // namespace tessaron
