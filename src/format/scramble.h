// The light scrambling of a settings block that is not enciphered: every complete 4-byte
// group XORed with the key as a little-endian u32, the 1 to 3 bytes left XORed with the
// key's lowest, second and third byte. Scrambling twice gives the original bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tessaron {

void scrambleWithKey(uint8_t* data, size_t length, uint32_t key);

}  // namespace tessaron
