/*
 * XORs the buffer in place with the key's bytes in little-endian order.
 */
#include "format/scramble.h"

namespace tessaron {

void scrambleWithKey(uint8_t* data, size_t length, uint32_t key) {
  const uint8_t keyBytes[4] = {uint8_t(key), uint8_t(key >> 8), uint8_t(key >> 16), uint8_t(key >> 24)};
  size_t whole = length / 4 * 4;
  for (size_t i = 0; i < whole; ++i) data[i] ^= keyBytes[i % 4];
  // The tail index restarts at 0, as i % 4 does at the start of each group.
  for (size_t i = whole; i < length; ++i) data[i] ^= keyBytes[i - whole];
}

}  // namespace tessaron
