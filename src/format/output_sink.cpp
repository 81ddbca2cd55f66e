/*
 * Output targets that take writes at any offset and read back only what was written: MemorySink
 * grows the caller's vector, while FileSink writes a truncated file stream and tracks its size
 * itself.
 */
#include "format/output_sink.h"

#include <cstring>

namespace tessaron {

bool MemorySink::writeAt(uint64_t offset, const void* data, size_t length) {
  // resize fills the gap with zeros, so writing 4 bytes at offset 10 into an empty vector leaves
  // 14 bytes, with bytes 0 through 9 zero.
  if (offset + length > bytes_.size()) bytes_.resize(size_t(offset + length), 0);
  if (length > 0) std::memcpy(&bytes_[size_t(offset)], data, length);
  return true;
}

bool MemorySink::readAt(uint64_t offset, void* destination, size_t length) {
  // The length is compared against the bytes left after offset so that offset plus length cannot
  // wrap around.
  if (offset > bytes_.size() || length > bytes_.size() - offset) return false;
  if (length > 0) std::memcpy(destination, &bytes_[size_t(offset)], length);
  return true;
}

FileSink::FileSink(const std::string& path)
    : stream_(path, std::ios::in | std::ios::out | std::ios::binary | std::ios::trunc) {}

bool FileSink::writeAt(uint64_t offset, const void* data, size_t length) {
  if (offset > size_) {
    // Fill the gap explicitly so that no platform leaves it undefined.
    static const char zeros[4096] = {};
    stream_.seekp(std::streamoff(size_));
    for (uint64_t gap = offset - size_; gap > 0;) {
      size_t piece = gap < sizeof zeros ? size_t(gap) : sizeof zeros;
      stream_.write(zeros, std::streamsize(piece));
      gap -= piece;
    }
    size_ = offset;
  }
  stream_.seekp(std::streamoff(offset));
  stream_.write(static_cast<const char*>(data), std::streamsize(length));
  if (!stream_) return false;
  if (offset + length > size_) size_ = offset + length;
  return true;
}

bool FileSink::readAt(uint64_t offset, void* destination, size_t length) {
  if (offset > size_ || length > size_ - offset) return false;
  // Pending writes are flushed first so that the read sees them.
  stream_.flush();
  stream_.seekg(std::streamoff(offset));
  stream_.read(static_cast<char*>(destination), std::streamsize(length));
  if (!stream_) {
    // Clearing the failure bits keeps later writes on the same stream working.
    stream_.clear();
    return false;
  }
  return true;
}

bool FileSink::flush() {
  stream_.flush();
  return bool(stream_);
}

}  // namespace tessaron
