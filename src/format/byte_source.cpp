/*
 * Serves reads from a memory buffer, failing unless the whole requested range lies inside it.
 */
#include "format/byte_source.h"

#include <cstring>

namespace tessaron {

bool MemoryByteSource::readAt(uint64_t offset, void* destination, size_t length) {
  // Checking offset first keeps length_ - offset from wrapping.
  if (offset > length_ || length > length_ - offset) return false;
  if (length > 0) std::memcpy(destination, data_ + offset, length);
  return true;
}

}  // namespace tessaron
