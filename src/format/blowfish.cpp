/*
 * Implements the Blowfish cipher and the installer's framing around it. The constructor runs the
 * key schedule over 32-bit words, which the two factories build from a padded byte key in opposite
 * byte orders. encipher and decipher transform one block held as two halves, and the buffer
 * methods apply them in place. The free functions add and strip a length trailer so that data of
 * any length fills whole blocks.
 */
#include "format/blowfish.h"

#include "format/blowfish_tables.h"
#include "format/stream_codec.h"

namespace tessaron {
namespace {

constexpr int kRounds = 16;
constexpr size_t kBlockSize = 8;
constexpr size_t kLengthTrailerSize = 4;

uint32_t readU32Be(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

void writeU32Be(uint8_t* p, uint32_t value) {
  p[0] = uint8_t(value >> 24);
  p[1] = uint8_t(value >> 16);
  p[2] = uint8_t(value >> 8);
  p[3] = uint8_t(value);
}

// Under 8 bytes pads to 8; otherwise the length rounds up to a multiple of 4, capped at 56, so
// longer keys are cut. For example, 3 bytes give 8, 10 give 12 and 60 give 56.
std::vector<uint8_t> paddedKey(const uint8_t* key, size_t length) {
  std::vector<uint8_t> padded(key, key + length);
  size_t target = padded.size() < 8 ? 8 : (padded.size() + 3) / 4 * 4;
  if (target > 56) target = 56;
  padded.resize(target, 0);
  return padded;
}

}  // namespace

Blowfish::Blowfish(const std::vector<uint32_t>& words) {
  for (size_t i = 0; i < p_.size(); ++i) p_[i] = kInitialP[i];
  for (size_t box = 0; box < 4; ++box) {
    for (size_t i = 0; i < 256; ++i) s_[box][i] = kInitialS[box][i];
  }
  // An empty word list leaves P at its initial values, which also avoids a modulo by zero.
  if (!words.empty()) {
    for (size_t i = 0; i < p_.size(); ++i) p_[i] ^= words[i % words.size()];
  }
  // Each pair of P and then S entries is replaced by enciphering the previous pair's output,
  // starting from a zero block, while P is already partly replaced, so the order of these loops is
  // part of the schedule.
  uint32_t left = 0, right = 0;
  for (size_t i = 0; i < p_.size(); i += 2) {
    encipher(left, right);
    p_[i] = left;
    p_[i + 1] = right;
  }
  for (auto& box : s_) {
    for (size_t i = 0; i < box.size(); i += 2) {
      encipher(left, right);
      box[i] = left;
      box[i + 1] = right;
    }
  }
}

Blowfish Blowfish::fromDataKey(const uint8_t* key, size_t length) {
  std::vector<uint8_t> padded = paddedKey(key, length);
  std::vector<uint32_t> words;
  for (size_t i = 0; i < padded.size(); i += 4) words.push_back(readU32Le(&padded[i]));
  return Blowfish(words);
}

Blowfish Blowfish::fromStandardKey(const uint8_t* key, size_t length) {
  std::vector<uint8_t> padded = paddedKey(key, length);
  std::vector<uint32_t> words;
  for (size_t i = 0; i < padded.size(); i += 4) words.push_back(readU32Be(&padded[i]));
  return Blowfish(words);
}

uint32_t Blowfish::f(uint32_t x) const {
  return ((s_[0][x >> 24] + s_[1][(x >> 16) & 0xFF]) ^ s_[2][(x >> 8) & 0xFF]) + s_[3][x & 0xFF];
}

void Blowfish::encipher(uint32_t& left, uint32_t& right) const {
  uint32_t l = left, r = right;
  for (int i = 0; i < kRounds; ++i) {
    l ^= p_[i];
    r ^= f(l);
    std::swap(l, r);
  }
  std::swap(l, r);
  r ^= p_[kRounds];
  l ^= p_[kRounds + 1];
  left = l;
  right = r;
}

void Blowfish::decipher(uint32_t& left, uint32_t& right) const {
  uint32_t l = left, r = right;
  // Runs the rounds with P in reverse, from 17 down to 2, then whitens with P[1] and P[0], which
  // undoes encipher.
  for (int i = kRounds + 1; i > 1; --i) {
    l ^= p_[i];
    r ^= f(l);
    std::swap(l, r);
  }
  std::swap(l, r);
  r ^= p_[1];
  l ^= p_[0];
  left = l;
  right = r;
}

bool Blowfish::encipherBuffer(uint8_t* data, size_t length) const {
  if (length < kBlockSize || length % kBlockSize != 0) return false;
  for (size_t i = 0; i < length; i += kBlockSize) {
    uint32_t left = readU32Be(data + i), right = readU32Be(data + i + 4);
    encipher(left, right);
    writeU32Be(data + i, left);
    writeU32Be(data + i + 4, right);
  }
  return true;
}

bool Blowfish::decipherBuffer(uint8_t* data, size_t length) const {
  if (length < kBlockSize || length % kBlockSize != 0) return false;
  for (size_t i = 0; i < length; i += kBlockSize) {
    uint32_t left = readU32Be(data + i), right = readU32Be(data + i + 4);
    decipher(left, right);
    writeU32Be(data + i, left);
    writeU32Be(data + i + 4, right);
  }
  return true;
}

std::vector<uint8_t> encipherWithLength(const Blowfish& cipher, const uint8_t* plain, size_t length) {
  // Rounds the length plus the 4-byte trailer up to a multiple of 8. For example, 5 plain bytes
  // give 16, with zeros at 5..11 and the length at 12..15.
  size_t total = (length + kLengthTrailerSize + kBlockSize - 1) / kBlockSize * kBlockSize;
  std::vector<uint8_t> buffer(plain, plain + length);
  buffer.resize(total, 0);
  writeU32Le(&buffer[total - kLengthTrailerSize], static_cast<uint32_t>(length));
  cipher.encipherBuffer(buffer.data(), buffer.size());
  return buffer;
}

bool decipherWithLength(const Blowfish& cipher, std::vector<uint8_t>& buffer) {
  if (!cipher.decipherBuffer(buffer.data(), buffer.size())) {
    buffer.clear();
    return false;
  }
  int64_t total = static_cast<int64_t>(buffer.size());
  // The trailer is read as a signed i32, so a huge stored value becomes negative and fails the
  // range check.
  int64_t plainLength = static_cast<int32_t>(readU32Le(&buffer[buffer.size() - kLengthTrailerSize]));
  if (plainLength < total - 12 || plainLength > total - 4) {
    buffer.clear();
    return false;
  }
  buffer.resize(static_cast<size_t>(plainLength));
  return true;
}

}  // namespace tessaron
