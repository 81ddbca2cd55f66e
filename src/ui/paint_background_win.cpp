#include "ui/paint_background_win.h"

#include "platform/win_text_win.h"
#include "ui/paint_gdi_win.h"
#include "ui/paint_gradient.h"
#include "ui/paint_picture_layout.h"
#include "ui/paint_text_layout.h"

namespace tessaron {
namespace {

// Keeps the red, green and blue bytes of a stored colour and clears the top byte.
constexpr uint32_t kColorMask = 0x00FFFFFF;
constexpr RgbColor kBlack{0, 0, 0};
constexpr RgbColor kWhite{255, 255, 255};

// Set after the first failed gradient fill; every later fill in the process is solid.
bool g_gradientOff = false;

using GradientFillFn = BOOL(WINAPI*)(HDC, PTRIVERTEX, ULONG, PVOID, ULONG, ULONG);

// gdi32 carries the gradient fill itself on every NT system; msimg32 is the older home.
// Both are looked up by name so that neither becomes a load-time import.
GradientFillFn gradientFill() {
  // Looked up once; every later call returns the same pointer, or null when neither library has
  // the function.
  static GradientFillFn fill = [] {
    HMODULE gdi = GetModuleHandleW(L"gdi32.dll");
    auto found = gdi ? reinterpret_cast<GradientFillFn>(reinterpret_cast<void*>(GetProcAddress(gdi, "GdiGradientFill")))
                     : nullptr;
    if (found) return found;
    // The library stays loaded so the returned pointer remains valid.
    HMODULE msimg = LoadLibraryW(L"msimg32.dll");
    return msimg ? reinterpret_cast<GradientFillFn>(reinterpret_cast<void*>(GetProcAddress(msimg, "GradientFill")))
                 : nullptr;
  }();
  return fill;
}

// TRIVERTEX takes 16-bit channels; shifting by 8 maps 255 to 0xFF00.
TRIVERTEX vertex(int x, int y, COLORREF color) {
  RgbColor rgb = rgbOf(color);
  TRIVERTEX v = {};
  v.x = x;
  v.y = y;
  v.Red = static_cast<COLOR16>(rgb.red << 8);
  v.Green = static_cast<COLOR16>(rgb.green << 8);
  v.Blue = static_cast<COLOR16>(rgb.blue << 8);
  return v;
}

RECT toRect(const PaintRect& r) { return {r.left, r.top, r.right, r.bottom}; }

// The information block starts with the header, so it can be passed where a BITMAPINFO is
// expected.
const BITMAPINFO* asInfo(const std::vector<uint8_t>& information) {
  return reinterpret_cast<const BITMAPINFO*>(information.data());
}

// A negative height asks for a character height of that many pixels; an empty face leaves the
// choice to the system.
FontObject backgroundFont(int pixelHeight, const std::u16string& face) {
  return FontObject(CreateFontW(-pixelHeight, 0, 0, 0, kBackgroundTextWeight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                VARIABLE_PITCH | FF_SWISS, face.empty() ? nullptr : wide(face)));
}

}  // namespace

BackgroundPainter::BackgroundPainter(BackgroundSettings settings) : settings_(std::move(settings)) {
  // Parsed only when the picture is meant to be shown at a nonzero size.
  if (settings_.bitmapSize > 0 && !settings_.picture.empty()) {
    // A damaged picture is left out; the colours still show.
    picture_ = parseBackgroundBitmap(settings_.picture).bitmap;
  }
}

bool BackgroundPainter::gradientSwitchedOff() { return g_gradientOff; }

void BackgroundPainter::paint(HDC dc, PaintSize client) {
  fill(dc, client);
  drawPicture(dc, client);
  // Without a stored colour the title uses the system's window-text colour.
  COLORREF titleColor = settings_.titleColor ? *settings_.titleColor & kColorMask : GetSysColor(COLOR_WINDOWTEXT);
  drawText(dc, client, settings_.displayTitle, settings_.titlePosition,
           startingPoints(kTitleBasePoints, settings_.titleSize), titleColor, settings_.titleShadow,
           settings_.titleFont);
  drawText(dc, client, settings_.copyrightText, settings_.copyrightPosition,
           startingPoints(kCopyrightBasePoints, settings_.copyrightSize), settings_.copyrightColor & kColorMask, 0,
           settings_.copyrightFont);
}

void BackgroundPainter::fill(HDC dc, PaintSize client) {
  COLORREF top = settings_.topColor ? *settings_.topColor & kColorMask : GetSysColor(COLOR_WINDOW);
  // A gradient is tried only for two-colour settings and only until one has failed.
  if (!settings_.monoColor && !g_gradientOff) {
    TRIVERTEX vertices[2] = {vertex(0, 0, top), vertex(client.width, client.height, settings_.bottomColor & kColorMask)};
    // One rectangle from vertex 0 (upper left) to vertex 1 (lower right).
    GRADIENT_RECT rect = {0, 1};
    GradientFillFn fill = gradientFill();
    // A missing function or a failed fill falls through to the solid top colour.
    if (fill && fill(dc, vertices, 2, &rect, 1, GRADIENT_FILL_RECT_V)) return;
    g_gradientOff = true;
  }
  BrushObject brush(CreateSolidBrush(top));
  RECT area = {0, 0, client.width, client.height};
  // If the brush cannot be made, the area is filled black.
  FillRect(dc, &area, brush ? brush.get() : static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

void BackgroundPainter::drawPicture(HDC dc, PaintSize client) {
  if (!picture_) return;
  const BackgroundBitmap& picture = *picture_;
  PictureLayout layout = layoutPicture(client, {picture.width, picture.height}, stretchModeFrom(settings_.stretchMode),
                                       settings_.bitmapSize);
  if (!layout.drawn) return;
  bool transparent = hasTransparentIndex(picture, settings_.bitmapTransparentIndex);
  // The picture form turns the transparent entry black. The mask form turns it white and every
  // other entry black. AND with the mask blacks out the picture's area except under transparent
  // pixels. OR with the picture then adds its colours there, while its black transparent pixels
  // add nothing.
  std::vector<uint8_t> pictureInfo =
      transparent ? informationWithPalette(picture, settings_.bitmapTransparentIndex, kBlack, std::nullopt)
                  : picture.information;
  std::vector<uint8_t> maskInfo;
  if (transparent) maskInfo = informationWithPalette(picture, settings_.bitmapTransparentIndex, kWhite, kBlack);

  // Scaling drops eliminated rows and columns rather than combining them.
  SetStretchBltMode(dc, COLORONCOLOR);
  // Tiling is chosen whenever the layout repeats the picture along either axis.
  if (layout.columns > 1 || layout.rows > 1) {
    drawTiles(dc, client, pictureInfo, transparent ? &maskInfo : nullptr);
    return;
  }
  const PaintRect& t = layout.target;
  auto draw = [&](const std::vector<uint8_t>& info, DWORD operation) {
    StretchDIBits(dc, t.left, t.top, t.width(), t.height(), 0, 0, picture.width, picture.height,
                  picture.pixels.data(), asInfo(info), DIB_RGB_COLORS, operation);
  };
  if (transparent) {
    draw(maskInfo, SRCAND);
    draw(pictureInfo, SRCPAINT);
  } else {
    draw(pictureInfo, SRCCOPY);
  }
}

// One block holds repeatX by repeatY copies of the picture. Blocks are copied from 0,0 in steps of
// the block size, and the device context clips the last row and column.
void BackgroundPainter::drawTiles(HDC dc, PaintSize client, const std::vector<uint8_t>& pictureInfo,
                                  const std::vector<uint8_t>* maskInfo) {
  const BackgroundBitmap& picture = *picture_;
  int repeatX = tileBlockRepeat(picture.width);
  int repeatY = tileBlockRepeat(picture.height);
  int blockWidth = picture.width * repeatX;
  int blockHeight = picture.height * repeatY;

  // One block of the picture (and of its mask) is built once, then copied over the client.
  auto makeBlock = [&](const std::vector<uint8_t>& info, MemoryDc& blockDc, BitmapObject& bitmap) {
    // Made compatible with the target rather than the memory device context, so it has the
    // target's colour format.
    bitmap.reset(CreateCompatibleBitmap(dc, blockWidth, blockHeight));
    if (!bitmap || !blockDc) return false;
    SelectObject(blockDc.get(), bitmap.get());
    for (int y = 0; y < repeatY; ++y) {
      for (int x = 0; x < repeatX; ++x) {
        StretchDIBits(blockDc.get(), x * picture.width, y * picture.height, picture.width, picture.height, 0, 0,
                      picture.width, picture.height, picture.pixels.data(), asInfo(info), DIB_RGB_COLORS, SRCCOPY);
      }
    }
    return true;
  };
  MemoryDc pictureDc(dc);
  MemoryDc maskDc(dc);
  BitmapObject pictureBlock;
  BitmapObject maskBlock;
  // The memory device contexts' original bitmaps are kept to be selected back in.
  HGDIOBJ pictureDefault = pictureDc ? GetCurrentObject(pictureDc.get(), OBJ_BITMAP) : nullptr;
  HGDIOBJ maskDefault = maskDc ? GetCurrentObject(maskDc.get(), OBJ_BITMAP) : nullptr;
  // The mask block is built only when there is a mask; if either block fails, no tile is drawn.
  bool ready = makeBlock(pictureInfo, pictureDc, pictureBlock) && (!maskInfo || makeBlock(*maskInfo, maskDc, maskBlock));
  if (ready) {
    // Example: a 1000-pixel-wide client with 256-pixel blocks copies at x = 0, 256, 512 and 768.
    for (int y = 0; y < client.height; y += blockHeight) {
      for (int x = 0; x < client.width; x += blockWidth) {
        if (maskInfo) {
          BitBlt(dc, x, y, blockWidth, blockHeight, maskDc.get(), 0, 0, SRCAND);
          BitBlt(dc, x, y, blockWidth, blockHeight, pictureDc.get(), 0, 0, SRCPAINT);
        } else {
          BitBlt(dc, x, y, blockWidth, blockHeight, pictureDc.get(), 0, 0, SRCCOPY);
        }
      }
    }
  }
  // The blocks are selected out before their bitmaps are deleted.
  if (pictureDefault) SelectObject(pictureDc.get(), pictureDefault);
  if (maskDefault) SelectObject(maskDc.get(), maskDefault);
}

void BackgroundPainter::drawText(HDC dc, PaintSize client, const std::u16string& text, int position,
                                 double startPoints, COLORREF color, int shadowStrength,
                                 const std::u16string& face) {
  // Blank text and positions outside the known range draw nothing.
  if (isBlankText(text) || position <= kTextPositionNone || position > kTextPositionLast) return;
  const UINT measureFormat = DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX;
  TextFitRequest request;
  request.client = client;
  request.pixelsPerInch = GetDeviceCaps(dc, LOGPIXELSY);
  request.startPoints = startPoints;
  request.shadowStrength = shadowStrength;
  // fitText calls this measure with candidate pixel heights; each call creates a font.
  TextFit fit = fitText(request, [&](int pixelHeight) {
    FontObject font = backgroundFont(pixelHeight, face);
    SelectedObject selected(dc, font.get());
    RECT measured = {0, 0, 0, 0};
    DrawTextW(dc, wide(text), -1, &measured, measureFormat);
    return PaintSize{measured.right - measured.left, measured.bottom - measured.top};
  });
  // No placement means the text is not drawn.
  std::optional<TextPlacement> placement = placeText(position, client, fit);
  if (!placement) return;

  FontObject font = backgroundFont(fit.pixelHeight, face);
  SelectedObject selected(dc, font.get());
  UINT format = DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP | DT_TOP;
  format |= placement->alignment == TextAlignment::Left     ? DT_LEFT
            : placement->alignment == TextAlignment::Centre ? DT_CENTER
                                                            : DT_RIGHT;
  int oldMode = SetBkMode(dc, TRANSPARENT);
  COLORREF oldColor = GetTextColor(dc);
  RECT rect = toRect(placement->rect);
  // The black shadow is drawn first, offset right and down by shadowOffset pixels, so the text
  // covers it.
  if (placement->shadowOffset > 0) {
    RECT shadow = rect;
    OffsetRect(&shadow, placement->shadowOffset, placement->shadowOffset);
    SetTextColor(dc, RGB(0, 0, 0));
    DrawTextW(dc, wide(text), -1, &shadow, format);
  }
  SetTextColor(dc, color);
  DrawTextW(dc, wide(text), -1, &rect, format);
  // The device context's text colour and background mode are restored for later drawing.
  SetTextColor(dc, oldColor);
  SetBkMode(dc, oldMode);
}

}  // namespace tessaron
