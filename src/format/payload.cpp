/*
 * Windowed reads are bounds-checked against the window's length, then shifted into the inner
 * source.
 */
#include "format/payload.h"

namespace tessaron {

bool ByteWindow::readAt(uint64_t offset, void* destination, size_t length) {
  if (offset > length_ || length > length_ - offset) return false;
  return inner_.readAt(offset_ + offset, destination, length);
}

}  // namespace tessaron
