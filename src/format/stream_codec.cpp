/*
 * Implements the bounds-clamped reader and the appending writer for the stream encodings. Each
 * cursor read goes through fixed, bytes or a direct scan of the data, and each stops at the end:
 * fixed pads with zeros, bytes returns only what exists, and skip pins the position to the length.
 * Once a read runs past the end, every later read yields zeros or empty text. The writer appends
 * to one growing vector and mirrors each reader form, including the choice of VarText length form,
 * so a reader decodes the same count back.
 */
#include "format/stream_codec.h"

#include <cstring>

namespace tessaron {

void StreamCursor::fixed(void* destination, size_t count) {
  auto* out = static_cast<uint8_t*>(destination);
  // Example: a u32 read with 3 bytes left copies those 3, zeroes the fourth and moves the position
  // to the end.
  size_t available = remaining() < count ? remaining() : count;
  if (available > 0) std::memcpy(out, data_ + position_, available);
  if (count > available) std::memset(out + available, 0, count - available);
  skip(count);
}

void StreamCursor::skip(size_t count) {
  // The check compares with remaining() before adding, so a huge count cannot wrap the position;
  // it lands on length_ instead.
  position_ = count > remaining() ? length_ : position_ + count;
}

uint8_t StreamCursor::u8() {
  uint8_t value = 0;
  fixed(&value, 1);
  return value;
}

uint16_t StreamCursor::u16() {
  uint8_t b[2];
  fixed(b, 2);
  return readU16Le(b);
}

uint32_t StreamCursor::u32() {
  uint8_t b[4];
  fixed(b, 4);
  return readU32Le(b);
}

double StreamCursor::f64() {
  uint8_t b[8];
  fixed(b, 8);
  uint64_t bits = 0;
  // Builds the 64-bit value from b[7] down, so b[0] ends in the lowest byte; memcpy then
  // reinterprets those bits as the double.
  for (int i = 7; i >= 0; --i) bits = bits << 8 | b[i];
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::string StreamCursor::bytes(size_t count) {
  size_t available = remaining() < count ? remaining() : count;
  std::string result(reinterpret_cast<const char*>(data_) + position_, available);
  skip(count);
  return result;
}

std::string StreamCursor::varTextBytes() {
  uint32_t length = u8();
  if (length == 255) {
    uint8_t escape = u8();
    if (escape == 255) {
      length = u32();
    } else {
      // Example: the bytes FF 2C 01 give 0x2C + 256 * 1 = 300.
      length = escape + 256u * u8();
    }
  }
  // A negative i32 read through u32 becomes 0x80000000 or more, so it fails this same check; only
  // the length prefix has been consumed.
  if (length > kMaxVarTextLength) return {};  // also a negative i32
  return bytes(length);
}

std::u16string StreamCursor::varText() { return fromUtf16LeBytes(varTextBytes()); }

std::string StreamCursor::text32() {
  int32_t count = i32();
  // Only the four count bytes are consumed; nothing after them is skipped.
  if (count < 0) return {};
  return bytes(static_cast<size_t>(count));
}

std::string StreamCursor::zText() {
  size_t start = position_;
  while (position_ < length_ && data_[position_] != 0) ++position_;
  std::string text(reinterpret_cast<const char*>(data_) + start, position_ - start);
  // When no NUL is found, the text is the rest of the data and nothing more is skipped.
  if (position_ < length_) ++position_;  // the NUL
  return text;
}

std::u16string StreamCursor::zWide() {
  std::u16string text;
  // Reads whole two-byte units only; a NUL unit ends the text and is consumed with it.
  while (remaining() >= 2) {
    char16_t c = char16_t(data_[position_] | data_[position_ + 1] << 8);
    position_ += 2;
    if (c == 0) return text;
    text.push_back(c);
  }
  position_ = length_;  // a lone last byte cannot start a character
  return text;
}

void StreamWriter::u16(uint16_t value) {
  uint8_t b[2];
  writeU16Le(b, value);
  raw(b, 2);
}

void StreamWriter::u32(uint32_t value) {
  uint8_t b[4];
  writeU32Le(b, value);
  raw(b, 4);
}

void StreamWriter::f64(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  for (int i = 0; i < 8; ++i) u8(uint8_t(bits >> (8 * i)));
}

void StreamWriter::raw(const void* data, size_t count) {
  const auto* p = static_cast<const uint8_t*>(data);
  bytes_.insert(bytes_.end(), p, p + count);
}

void StreamWriter::varTextBytes(const void* data, size_t count) {
  if (count < 255) {
    u8(uint8_t(count));
  } else if (count <= 0xFFFF && (count & 0xFF) != 0xFF) {
    // The two-byte form; a low byte of FF would read as the escape to the four-byte form,
    // so those lengths (255 among them) take the four-byte form below.
    u8(255);
    // Example: 300 (0x12C) is written FF 2C 01, while 511 (0x1FF) takes the other branch and is
    // written FF FF FF 01 00 00.
    u8(uint8_t(count));
    u8(uint8_t(count >> 8));
  } else {
    u8(255);
    u8(255);
    u32(uint32_t(count));
  }
  raw(data, count);
}

void StreamWriter::varText(const std::u16string& text) {
  std::string bytes = utf16LeBytes(text);
  varTextBytes(bytes.data(), bytes.size());
}

void StreamWriter::text8(const std::string& text) {
  u8(uint8_t(text.size()));
  raw(text);
}

void StreamWriter::text16(const std::string& text) {
  u16(uint16_t(text.size()));
  raw(text);
}

void StreamWriter::text32(const std::string& text) {
  u32(uint32_t(text.size()));
  raw(text);
}

void StreamWriter::text32(const std::vector<uint8_t>& data) {
  u32(uint32_t(data.size()));
  raw(data.data(), data.size());
}

void StreamWriter::zText(const std::string& text) {
  raw(text.c_str(), std::strlen(text.c_str()));
  u8(0);
}

void StreamWriter::zWide(const std::u16string& text) {
  for (char16_t c : text) {
    // Stopping at an embedded NUL writes exactly what zWide reads back, and the terminator is
    // written in every case, including for empty text.
    if (c == 0) break;
    u16(c);
  }
  u16(0);
}

std::string utf16LeBytes(const std::u16string& text) {
  std::string bytes;
  bytes.reserve(text.size() * 2);
  for (char16_t c : text) {
    bytes.push_back(char(c & 0xFF));
    bytes.push_back(char(c >> 8));
  }
  return bytes;
}

std::u16string fromUtf16LeBytes(const std::string& bytes) {
  std::u16string text;
  text.reserve(bytes.size() / 2);
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    text.push_back(char16_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8));
  }
  return text;
}

}  // namespace tessaron
