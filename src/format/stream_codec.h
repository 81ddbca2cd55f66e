// The encodings of the settings stream and of file records, read and written side by side.
//
//   u8, u16, u32, i32   1, 2, 4, 4 bytes, little-endian
//   f64                 8-byte IEEE double
//   VarText             L (1 byte); L = 255: E (1 byte); E = 255: i32 length, otherwise
//                       length = E + 256 * next byte. Then that many bytes.
//   Text8/16/32         u8, u16 or i32 byte count, then the bytes
//   ZText / ZWide       8-bit / UTF-16LE text up to and including a NUL
//
// Reading never fails and never reads outside the data: a fixed-size read past the end
// gives zeros and a variable-length one is cut at the end, so the checks that follow (the
// counts, the end mark) catch a truncated stream instead of a read fault.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tessaron {

// The longest VarText a reader accepts; a longer stated length leaves the field empty.
constexpr uint32_t kMaxVarTextLength = 0x40000000;

class StreamCursor {
 public:
  StreamCursor(const uint8_t* data, size_t length) : data_(data), length_(length) {}
  explicit StreamCursor(const std::vector<uint8_t>& bytes) : StreamCursor(bytes.data(), bytes.size()) {}

  uint8_t u8();
  uint16_t u16();
  uint32_t u32();
  int32_t i32() { return static_cast<int32_t>(u32()); }
  double f64();
  // Exactly `count` bytes, zeros for those past the end.
  void fixed(void* destination, size_t count);
  // Up to `count` bytes: those that exist.
  std::string bytes(size_t count);
  void skip(size_t count);

  // The VarText's bytes; empty when its stated length is above kMaxVarTextLength or
  // negative (then only the length prefix is consumed).
  std::string varTextBytes();
  std::u16string varText();           // the bytes as UTF-16LE (an odd last byte is dropped)
  std::string text8() { return bytes(u8()); }
  std::string text16() { return bytes(u16()); }
  std::string text32();               // a negative count gives an empty text
  std::string zText();
  std::u16string zWide();

  size_t position() const { return position_; }
  size_t remaining() const { return position_ < length_ ? length_ - position_ : 0; }
  bool atEnd() const { return position_ >= length_; }

 private:
  const uint8_t* data_;
  size_t length_;
  size_t position_ = 0;
};

class StreamWriter {
 public:
  void u8(uint8_t value) { bytes_.push_back(value); }
  void u16(uint16_t value);
  void u32(uint32_t value);
  void i32(int32_t value) { u32(static_cast<uint32_t>(value)); }
  void f64(double value);
  void raw(const void* data, size_t count);
  void raw(const std::string& data) { raw(data.data(), data.size()); }
  void zeros(size_t count) { bytes_.insert(bytes_.end(), count, 0); }

  void varTextBytes(const void* data, size_t count);
  void varText(const std::u16string& text);
  void varTextBytes(const std::vector<uint8_t>& data) { varTextBytes(data.data(), data.size()); }
  void text8(const std::string& text);    // callers keep it below 256 bytes
  void text16(const std::string& text);   // callers keep it below 65536 bytes
  void text32(const std::string& text);
  void text32(const std::vector<uint8_t>& data);
  void zText(const std::string& text);    // cut at an embedded NUL, as a reader would see it
  void zWide(const std::u16string& text);

  const std::vector<uint8_t>& bytes() const { return bytes_; }
  std::vector<uint8_t> take() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
};

// UTF-16LE bytes of a text and back.
std::string utf16LeBytes(const std::u16string& text);
std::u16string fromUtf16LeBytes(const std::string& bytes);

// Little-endian helpers for fixed layouts.
inline uint32_t readU32Le(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint16_t readU16Le(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline void writeU32Le(uint8_t* p, uint32_t value) {
  p[0] = uint8_t(value);
  p[1] = uint8_t(value >> 8);
  p[2] = uint8_t(value >> 16);
  p[3] = uint8_t(value >> 24);
}
inline void writeU16Le(uint8_t* p, uint16_t value) {
  p[0] = uint8_t(value);
  p[1] = uint8_t(value >> 8);
}

}  // namespace tessaron
