/*
 * Turns windows and background paintings into pixel arrays and writes them as PNG files for the UI
 * tests. drawnPicture is the shared core: it creates a top-down 32-bit DIB section and lets a
 * callback draw into it. The callback copies from the screen, copies from the window's own DC, or
 * runs the background painter. The pixels are then copied out with their top byte cleared.
 * savePicture encodes with a small PNG writer: Sub-filtered rows, one fixed-Huffman deflate block
 * with run matches, then the zlib and chunk checksums. regionOfColor and nearColor let tests check
 * colours in the result.
 */
#include "ui_background_capture.h"

#include <array>

#include "platform/win_text_win.h"
#include "ui/paint_background_win.h"

namespace tessaron::testing {
namespace {

// --- PNG: 8-bit RGB rows with the Sub filter, compressed with fixed-Huffman deflate that
// codes runs as distance-1 matches. That is enough to keep a gradient screenshot small.

class BitWriter {
 public:
  // Deflate block headers and extra bits are packed starting at their low bit, which is why this
  // order is used.
  void bits(uint32_t value, int count) {  // least significant bit first
    for (int i = 0; i < count; ++i) bit((value >> i) & 1);
  }
  // Deflate Huffman codes are written starting at their top bit, the reverse of `bits`.
  void huffman(uint32_t code, int length) {  // most significant bit first
    for (int i = length - 1; i >= 0; --i) bit((code >> i) & 1);
  }
  // A partly filled last byte is flushed with its unused high bits left zero. The buffer is moved
  // out, so the writer is not used again afterwards.
  std::vector<uint8_t> finish() {
    if (used_) bytes_.push_back(current_);
    return std::move(bytes_);
  }

 private:
  // Each byte is filled from its lowest bit upward, and used_ counts the bits already placed in
  // current_.
  void bit(uint32_t b) {
    current_ |= uint8_t(b << used_);
    if (++used_ == 8) {
      bytes_.push_back(current_);
      current_ = 0;
      used_ = 0;
    }
  }
  std::vector<uint8_t> bytes_;
  uint8_t current_ = 0;
  int used_ = 0;
};

void literalOrLength(BitWriter& out, int symbol) {
  // These are deflate's fixed literal/length codes. Symbols 0–143 use 8 bits starting at 0x30,
  // 144–255 use 9 bits from 0x190, 256–279 use 7 bits from 0, and 280–287 use 8 bits from 0xC0.
  // For example, byte 65 is written as 0x71 in 8 bits.
  if (symbol < 144) out.huffman(0x30 + symbol, 8);
  else if (symbol < 256) out.huffman(0x190 + symbol - 144, 9);
  else if (symbol < 280) out.huffman(symbol - 256, 7);
  else out.huffman(0xC0 + symbol - 280, 8);
}

// Maps a run of 3 to 258 bytes to a deflate length code. It takes the largest base not above the
// length, emits symbol 257+index, and then writes the remainder in that code's extra bits. For
// example, 20 picks base 19 at index 12, giving symbol 269 and then the value 1 in 2 extra bits.
void runOf(BitWriter& out, int length) {
  static const int base[] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27,
                             31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
  static const int extra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
  int index = 28;
  while (base[index] > length) --index;
  literalOrLength(out, 257 + index);
  out.bits(uint32_t(length - base[index]), extra[index]);
  // In the fixed 5-bit distance codes, code 0 means distance 1 with no extra bits, so the match
  // repeats the previous byte over and over.
  out.huffman(0, 5);  // distance 1
}

std::vector<uint8_t> deflate(const std::vector<uint8_t>& data) {
  BitWriter out;
  out.bits(1, 1);  // last block
  out.bits(1, 2);  // fixed Huffman codes
  size_t i = 0;
  while (i < data.size()) {
    size_t run = 0;
    // The run counts bytes equal to the byte just before i, which is exactly what a distance-1
    // match copies; at i == 0 there is nothing before it. The cap of 258 is deflate's longest
    // match.
    if (i > 0) {
      while (i + run < data.size() && run < 258 && data[i + run] == data[i - 1]) ++run;
    }
    // Deflate matches are at least 3 long, so shorter runs are sent as single literals. For
    // example, 7,7,7,7,7 is sent as a literal 7 followed by a run of 4.
    if (run >= 3) {
      runOf(out, int(run));
      i += run;
    } else {
      literalOrLength(out, data[i++]);
    }
  }
  // Symbol 256 ends the block.
  literalOrLength(out, 256);
  return out.finish();
}

// This is a table-driven CRC-32 with the table built once. Because the value is inverted on entry
// and on exit, passing an earlier result as `crc` continues that checksum.
uint32_t crc32(const uint8_t* data, size_t size, uint32_t crc = 0) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

// zlib's trailer is an Adler-32 of the uncompressed bytes. Reducing modulo 65521 after each byte
// keeps both sums well inside 32 bits.
uint32_t adler32(const std::vector<uint8_t>& data) {
  uint32_t a = 1, b = 0;
  for (uint8_t byte : data) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  return b << 16 | a;
}

void putBig32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

// The length field counts only the body, while the CRC covers the type and the body; `start`
// therefore marks the first byte after the length.
void chunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& body) {
  putBig32(png, uint32_t(body.size()));
  size_t start = png.size();
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), body.begin(), body.end());
  putBig32(png, crc32(png.data() + start, png.size() - start));
}

std::vector<uint8_t> encodePng(const WindowPicture& picture) {
  std::vector<uint8_t> raw;
  // Each row takes one filter byte plus 3 bytes per pixel.
  raw.reserve(size_t(picture.height) * (size_t(picture.width) * 3 + 1));
  for (int y = 0; y < picture.height; ++y) {
    raw.push_back(1);  // Sub: each byte minus the same channel of the pixel to its left
    // `left` starts at black, so the first pixel of each row is stored unchanged. The uint8_t
    // casts wrap differences modulo 256, so 10 after 250 is stored as 16.
    RgbColor left{0, 0, 0};
    for (int x = 0; x < picture.width; ++x) {
      RgbColor c = picture.at(x, y);
      raw.push_back(uint8_t(c.red - left.red));
      raw.push_back(uint8_t(c.green - left.green));
      raw.push_back(uint8_t(c.blue - left.blue));
      left = c;
    }
  }
  // The stream is the two-byte zlib header, then the deflate data, then the Adler-32 of the
  // unfiltered row bytes.
  std::vector<uint8_t> zlib = {0x78, 0x01};
  std::vector<uint8_t> compressed = deflate(raw);
  zlib.insert(zlib.end(), compressed.begin(), compressed.end());
  putBig32(zlib, adler32(raw));

  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  putBig32(header, uint32_t(picture.width));
  putBig32(header, uint32_t(picture.height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, deflate, no interlace
  chunk(png, "IHDR", header);
  chunk(png, "IDAT", zlib);
  chunk(png, "IEND", {});
  return png;
}

// Goes up two levels from the executable's path and appends screenshots; for example,
// <build>\win\bin\t.exe gives <build>\win\screenshots. A folder that already exists makes
// CreateDirectoryW fail, and that result is ignored.
std::u16string screenshotFolder() {
  std::u16string exe = ownModulePath();
  std::u16string bin = exe.substr(0, exe.find_last_of(u'\\'));
  std::u16string folder = bin.substr(0, bin.find_last_of(u'\\')) + u"\\screenshots";
  CreateDirectoryW(wide(folder), nullptr);
  return folder;
}

}  // namespace

namespace {

// Draws into a top-down 32-bit bitmap of width x height and collects its pixels.
template <typename Draw>
WindowPicture drawnPicture(int width, int height, Draw draw) {
  WindowPicture picture;
  // A non-positive size returns an empty picture, which savePicture then refuses to write.
  if (width <= 0 || height <= 0) return picture;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  // If either GDI object could not be created, the picture stays empty.
  if (bitmap && dc) {
    HGDIOBJ previous = SelectObject(dc, bitmap);
    if (draw(dc)) {
      // GDI may batch its drawing; the flush makes sure the pixels have reached the DIB memory
      // before it is read directly.
      GdiFlush();
      picture.width = width;
      picture.height = height;
      const uint32_t* p = static_cast<const uint32_t*>(bits);
      picture.pixels.assign(p, p + size_t(width) * size_t(height));
      for (uint32_t& pixel : picture.pixels) pixel &= 0x00FFFFFF;
    }
    // The original bitmap is selected back before DeleteDC and DeleteObject below, because a
    // bitmap still selected into a DC cannot be deleted.
    SelectObject(dc, previous);
  }
  if (dc) DeleteDC(dc);
  if (bitmap) DeleteObject(bitmap);
  return picture;
}

}  // namespace

WindowPicture pictureOfScreenWindow(HWND window) {
  RECT rect = {};
  if (!GetWindowRect(window, &rect)) return {};
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  HDC screen = GetDC(nullptr);
  // The window rectangle is in screen coordinates, so whatever is visible there is copied,
  // including anything that overlaps the window.
  WindowPicture picture = drawnPicture(width, height, [&](HDC dc) {
    return BitBlt(dc, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY) != FALSE;
  });
  ReleaseDC(nullptr, screen);
  return picture;
}

WindowPicture pictureOfWindow(HWND window) {
  RECT rect;
  if (!GetWindowRect(window, &rect)) return {};
  // Wine's WM_PRINT leaves out child windows, so the picture is copied from the window's
  // own surface, frame and children included, once everything has been painted.
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_ERASE);
  // The window DC covers the frame too, so source origin 0,0 is the window's top-left corner,
  // matching the GetWindowRect size.
  HDC source = GetWindowDC(window);
  if (!source) return {};
  WindowPicture picture = drawnPicture(rect.right - rect.left, rect.bottom - rect.top, [&](HDC dc) {
    return BitBlt(dc, 0, 0, rect.right - rect.left, rect.bottom - rect.top, source, 0, 0, SRCCOPY) != FALSE;
  });
  ReleaseDC(window, source);
  return picture;
}

WindowPicture pictureOfBackground(const BackgroundSettings& settings, PaintSize size) {
  BackgroundPainter painter(settings);
  return drawnPicture(size.width, size.height, [&](HDC dc) {
    painter.paint(dc, size);
    return true;
  });
}

bool saveScreenshot(const WindowPicture& picture, const std::u16string& name) {
  return savePicture(picture, screenshotFolder() + u"\\" + name + u".png");
}

bool savePicture(const WindowPicture& picture, const std::u16string& path) {
  // An empty picture fails before any file is created or opened.
  if (picture.pixels.empty()) return false;
  std::vector<uint8_t> png = encodePng(picture);
  // CREATE_ALWAYS replaces an existing file, and share mode 0 keeps it exclusive while it is being
  // written.
  HANDLE file = CreateFileW(wide(path), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  // A short write counts as a failure as well.
  bool ok = WriteFile(file, png.data(), DWORD(png.size()), &written, nullptr) && written == png.size();
  CloseHandle(file);
  return ok;
}

ColorRegion regionOfColor(const WindowPicture& picture, RgbColor color) {
  ColorRegion region;
  // left and top start beyond any pixel, so the first match lowers them. right and bottom are
  // exclusive, which is why x+1 and y+1 are used: one match at (5,7) gives the box 5,7 to 6,8.
  region.left = picture.width;
  region.top = picture.height;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (!(picture.at(x, y) == color)) continue;
      ++region.count;
      if (x < region.left) region.left = x;
      if (y < region.top) region.top = y;
      if (x + 1 > region.right) region.right = x + 1;
      if (y + 1 > region.bottom) region.bottom = y + 1;
    }
  }
  // When nothing matched, the inverted start box is replaced by all zeros.
  if (region.count == 0) region = {};
  return region;
}

bool nearColor(RgbColor a, RgbColor b, int tolerance) {
  // The comparison is done on int, so both directions of the difference are checked without
  // unsigned wrap. With tolerance 1, 100 and 101 count as close, but 100 and 102 do not.
  auto close = [&](int x, int y) { return x - y <= tolerance && y - x <= tolerance; };
  return close(a.red, b.red) && close(a.green, b.green) && close(a.blue, b.blue);
}

}  // namespace tessaron::testing
