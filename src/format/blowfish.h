// Blowfish (16 rounds, the standard tables) and the way the installer data uses it: ECB on
// 8-byte blocks, each block two big-endian 32-bit halves, the key's 4-byte words taken
// little-endian when they are XORed into the P-array, and a length trailer that lets the
// enciphered buffer be a multiple of 8 bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tessaron {

class Blowfish {
 public:
  // The standard key schedule over `words` (P[i] ^= words[i mod count]).
  explicit Blowfish(const std::vector<uint32_t>& words);

  // The key of the installer data: 8 to 56 bytes (shorter keys padded with zeros to 8,
  // longer ones to a multiple of 4), each 4-byte group read little-endian.
  static Blowfish fromDataKey(const uint8_t* key, size_t length);
  // The published key order (each 4-byte group big-endian), for the standard test vectors.
  static Blowfish fromStandardKey(const uint8_t* key, size_t length);

  void encipher(uint32_t& left, uint32_t& right) const;
  void decipher(uint32_t& left, uint32_t& right) const;

  // ECB over whole 8-byte blocks in place, halves big-endian. False (buffer unchanged)
  // when the length is below 8 or not a multiple of 8.
  bool encipherBuffer(uint8_t* data, size_t length) const;
  bool decipherBuffer(uint8_t* data, size_t length) const;

 private:
  uint32_t f(uint32_t x) const;

  std::array<uint32_t, 18> p_;
  std::array<std::array<uint32_t, 256>, 4> s_;
};

// Enciphers `plain` for the installer data: the bytes, zeros up to 4 bytes short of a
// multiple of 8, then the plain length as a little-endian i32; the whole enciphered.
std::vector<uint8_t> encipherWithLength(const Blowfish& cipher, const uint8_t* plain, size_t length);

// The reverse. False with `buffer` emptied when the length is not a positive multiple of 8
// or the trailer's length L is outside total - 12 .. total - 4; then the decompression
// that follows fails, as it must for a damaged block.
bool decipherWithLength(const Blowfish& cipher, std::vector<uint8_t>& buffer);

}  // namespace tessaron
