/*
 * Fills rectangles, draws horizontal and vertical lines and rectangle outlines, and reads single
 * pixels. It works in root-surface coordinates after adding a view's offset. Plain fills of an
 * unlocked root go to the display's colour-fill blit (video memory) or a row fill, while mode bits
 * (half, three-quarter, darken, brighten) rewrite each 16-bit pixel using Tint arithmetic for 565
 * or 555. Lines and outlines lock through LockForLines and unlock only what they locked, so a
 * caller's lock is kept. Results: 0 done, 1 lock or blit failure, 3 null argument, 4 out of range
 * or unsupported format, 7 pixel read not possible.
 */
#include "zadu/primitives.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/pixel_rows.h"
#include "zadu/display_device.h"

namespace zarbo {

namespace {

// After a right shift this clears each channel's top bit, so no bit crosses into the next channel.
// 0x3def is for 555 and 0x7bef for 565.
uint16_t HalfMask(uint16_t code) {
  return code == XDSPFormat_555 ? 0x3def : 0x7bef;
}

struct Tint {
  uint16_t mask;  // half(): every channel halved
  uint16_t code;
  uint16_t half(uint32_t v) const { return static_cast<uint16_t>((static_cast<uint16_t>(v) >> 1) & mask); }

  // Doubles every channel with saturation. After the shift, a channel that overflowed sets the
  // next channel's lowest bit; that channel is then filled, and the final mask clears each
  // channel's lowest bit. For example, 565 blue 0x1f becomes 0x3e, is filled to 0x3f, then masked
  // to 0x1e.
  uint16_t brighten(uint16_t p) const {
    uint32_t v = static_cast<uint32_t>(p) << 1;
    if (code == XDSPFormat_555) {
      if (v & 0x20) v |= 0x1f;
      if (v & 0x400) v |= 0x3e0;
      if (v & 0x8000) v |= 0x7c00;
      return static_cast<uint16_t>(v & 0x7bde);
    }
    if (v & 0x20) v |= 0x1f;
    if (v & 0x800) v |= 0x7e0;
    if (v & 0x10000) v |= 0xf800;
    return static_cast<uint16_t>(v & 0xf7de);
  }

  // Each channel the exact floor of the average.
  uint16_t average(uint16_t p, uint16_t c) const {
    static const uint32_t masks565[3] = {0xF800, 0x07E0, 0x001F};
    static const uint32_t masks555[3] = {0x7C00, 0x03E0, 0x001F};
    const uint32_t* masks = code == XDSPFormat_555 ? masks555 : masks565;
    uint32_t v = 0;
    // Each channel is masked, summed in 32 bits, halved and masked back. For example, blue 31 and
    // 0 give 15.
    for (int i = 0; i < 3; ++i) v |= (((p & masks[i]) + (c & masks[i])) >> 1) & masks[i];
    return static_cast<uint16_t>(v);
  }
};

// Rows of pixels, or one run when they lie end to end.
template <class Row>
void ForRows(uint8_t* first, int32_t pitch, int32_t width, int32_t height, Row row) {
  // When pitch equals width × 2 the rows are contiguous, and the rectangle is one run of width ×
  // height pixels.
  if (pitch == width * 2) {
    row(first, static_cast<size_t>(width) * static_cast<size_t>(height));
    return;
  }
  for (int32_t y = 0; y < height; ++y) row(first + static_cast<ptrdiff_t>(y) * pitch, static_cast<size_t>(width));
}

// Every pixel halved (each channel shifted down, its top bit cleared by the
// mask), plus `add`: eight pixels in SSE2 lanes, or four in an eight-byte
// word; a halved channel plus a halved colour cannot carry into the next
// pixel.
void HalfPlus(uint8_t* p, size_t n, uint16_t mask, uint16_t add) {
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i m8 = _mm_set1_epi16(static_cast<short>(mask));
  const __m128i a8 = _mm_set1_epi16(static_cast<short>(add));
  for (; i + 8 <= n; i += 8) {
    __m128i* at = reinterpret_cast<__m128i*>(p + 2 * i);
    const __m128i v = _mm_loadu_si128(at);
    _mm_storeu_si128(at, _mm_add_epi16(_mm_and_si128(_mm_srli_epi16(v, 1), m8), a8));
  }
#endif
  // The mask and the added colour are repeated in all four 16-bit lanes of a word; fewer than four
  // leftover pixels are done one at a time.
  const uint64_t mask4 = uint64_t{mask} * 0x0001000100010001ull;
  const uint64_t add4 = uint64_t{add} * 0x0001000100010001ull;
  for (; i + 4 <= n; i += 4) {
    uint64_t w;
    std::memcpy(&w, p + 2 * i, 8);
    w = ((w >> 1) & mask4) + add4;
    std::memcpy(p + 2 * i, &w, 8);
  }
  for (; i < n; ++i) {
    uint16_t v;
    std::memcpy(&v, p + 2 * i, 2);
    v = static_cast<uint16_t>(((v >> 1) & mask) + add);
    std::memcpy(p + 2 * i, &v, 2);
  }
}

// The fill's per-pixel operation for a mode word.
template <class Op>
void FillRows(uint8_t* first, int32_t pitch, int32_t width, int32_t height, Op op) {
  for (int32_t row = 0; row < height; ++row) {
    auto* p = reinterpret_cast<uint16_t*>(first + static_cast<ptrdiff_t>(row) * pitch);
    for (int32_t i = 0; i < width; ++i) p[i] = op(p[i]);
  }
}

// Mode bits are tested in the order Half, ThreeQuarter, Darken, Brighten, and the first one set
// wins; no bit set means a plain fill.
void ApplyFillMode(uint8_t* first, int32_t pitch, int32_t width, int32_t height, uint32_t colour,
                   uint32_t mode, const Tint& t) {
  const uint16_t c = static_cast<uint16_t>(colour);
  if (mode & XDSPDraw_Half) {
    // Half: each pixel becomes half itself plus half the colour.
    const uint16_t hc = t.half(c);
    ForRows(first, pitch, width, height, [&](uint8_t* p, size_t n) { HalfPlus(p, n, t.mask, hc); });
  } else if (mode & XDSPDraw_ThreeQuarter) {
    // k is about three quarters of the colour. For example, a channel of 20: half 10, half of the
    // remaining 10 is 5, k 15.
    uint16_t k = t.half(c);
    k = static_cast<uint16_t>(k + t.half(static_cast<uint16_t>(c - k)));
    FillRows(first, pitch, width, height, [&](uint16_t p) {
      // For example, a channel of 32: a goes to 16 then 8, then q3 4, q4 2 and q5 1, so the pixel
      // adds 7 to k, a little under a quarter of it.
      uint16_t a = static_cast<uint16_t>(p - t.half(p));
      a = static_cast<uint16_t>(a - t.half(a));
      const uint16_t q3 = t.half(a);
      a = static_cast<uint16_t>(a - q3);
      const uint16_t q4 = t.half(a);
      a = static_cast<uint16_t>(a - q4);
      const uint16_t q5 = t.half(a);
      return static_cast<uint16_t>(q3 + q4 + q5 + k);
    });
  } else if (mode & XDSPDraw_Darken) {
    // Darken halves every pixel and adds nothing.
    ForRows(first, pitch, width, height, [&](uint8_t* p, size_t n) { HalfPlus(p, n, t.mask, 0); });
  } else if (mode & XDSPDraw_Brighten) {
    FillRows(first, pitch, width, height, [&](uint16_t p) { return t.brighten(p); });
  } else {
    // No mode bit: a plain fill with the colour's low 16 bits.
    XFillRows16(first, pitch, static_cast<size_t>(width), static_cast<size_t>(height), c);
  }
}

// Lines read the same bits differently from fills: Half averages each pixel with the colour,
// ThreeQuarter writes the plain colour, Darken halves and Brighten brightens. step is 2 for a
// horizontal line or the pitch for a vertical one.
void ApplyLineMode(uint8_t* first, ptrdiff_t step, int32_t n, uint32_t colour, uint32_t flags,
                   const Tint& t) {
  const uint16_t c = static_cast<uint16_t>(colour);
  for (int32_t i = 0; i < n; ++i) {
    auto* p = reinterpret_cast<uint16_t*>(first + i * step);
    if (flags & XDSPDraw_Half)
      *p = t.average(*p, c);
    else if (flags & XDSPDraw_ThreeQuarter)
      *p = c;
    else if (flags & XDSPDraw_Darken)
      *p = t.half(*p);
    else if (flags & XDSPDraw_Brighten)
      *p = t.brighten(*p);
    else
      *p = c;
  }
}

bool Is16(const XDSPSurface* root) {
  return root->bytesPerPixel == 2 && root->bitsPerPixel >= 15;
}

// Only 565 and 555 have Tint arithmetic.
bool Supported(const XDSPSurface* root) {
  const uint16_t code = XDSPFormatCode(root->pixelFormat);
  return code == XDSPFormat_565 || code == XDSPFormat_555;
}

// Locks a surface the way the lines do; `unlock` says whether to unlock after.
int32_t LockForLines(XDSPSurface* surface, XDSPSurface* root, bool* unlock) {
  *unlock = false;
  // A view is locked and marked for unlock only if its root was not locked before. The root itself
  // is locked only when it was not already, and 1 is returned when a lock fails.
  if (surface != root) {
    *unlock = !root->locked;
    if (XDSPLockSurface(surface) != 0) return 1;
    return 0;
  }
  if (!root->locked) {
    if (XDSPLockSurface(root) != 0) return 1;
    *unlock = true;
  }
  return 0;
}

// a1..a2 run along the line (x for horizontal, y for vertical), both inclusive; b is the fixed
// coordinate.
int32_t DrawLine(XDSPSurface* surface, int32_t a1, int32_t a2, int32_t b, uint32_t colour, uint32_t flags,
                 bool vertical) {
  if (!surface) return 3;
  // With Ordered and a1 > a2, n ends up at most 0 and nothing is drawn.
  if (!(flags & XDSPDraw_Ordered) && a1 > a2) std::swap(a1, a2);
  XDSPSurface* root = XDSPRoot(surface);
  if (surface != root) {
    a1 += vertical ? surface->y : surface->x;
    a2 += vertical ? surface->y : surface->x;
    b += vertical ? surface->x : surface->y;
  }
  const int32_t along = vertical ? root->height : root->width;
  const int32_t across = vertical ? root->width : root->height;
  // Lines are always kept inside the root, also when the caller says they are.
  if (a1 >= along || a2 < 0 || b < 0 || b >= across) return 4;
  // For example, on a root 640 wide, x from -5 to 700 is cut to 0..639, n 640.
  a2 = std::min(a2, along - 1);
  a1 = std::max(a1, 0);
  const int32_t n = a2 - a1 + 1;
  if (n <= 0) return 0;
  // Checked after the range tests, so an off-root line on a non-16-bit surface still returns 4
  // first.
  if (!Is16(root)) return 4;
  bool unlock = false;
  if (LockForLines(surface, root, &unlock) != 0) return 1;
  int32_t result = 4;
  // An unsupported 16-bit format is still locked and unlocked, and 4 is returned.
  if (Supported(root) && root->pixels) {
    const uint16_t code = XDSPFormatCode(root->pixelFormat);
    const Tint t{HalfMask(code), code};
    const int32_t x = vertical ? b : a1, y = vertical ? a1 : b;
    uint8_t* first = root->pixels + static_cast<ptrdiff_t>(y) * root->pitch + x * 2;
    ApplyLineMode(first, vertical ? root->pitch : 2, n, colour, flags, t);
    result = 0;
  }
  if (unlock) XDSPUnlockSurface(surface);
  return result;
}

}  // namespace

// rect is clipped to the surface and written back clipped as int16 values; a null rect fills the
// whole surface.
int32_t XDSPFillRect(XDSPSurface* surface, XDSPRect* rect, uint32_t colour, uint32_t mode) {
  if (!surface) return 3;
  XDSPSurface* root = XDSPRoot(surface);
  // Record-only surfaces, or views of one, report success without drawing.
  if ((surface->flags | root->flags) & XDSPSurface_RecordOnly) return 0;
  int32_t x = 0, y = 0, width = surface->width, height = surface->height;
  if (rect) {
    int32_t rx = rect->x, ry = rect->y, rw = rect->width, rh = rect->height;
    // A negative x shortens the width by the same amount: x -10 with width 30 becomes x 0 with
    // width 20. The width may drop to 0 or below, which counts as empty below.
    if (rx < 0) {
      rw += rx;
      rx = 0;
    }
    // A start at or past the right or bottom edge is out of range (4), not empty.
    if (rx >= surface->width) return 4;
    if (rx + rw > surface->width) rw = surface->width - rx;
    if (ry < 0) {
      rh += ry;
      ry = 0;
    }
    if (ry >= surface->height) return 4;
    if (ry + rh > surface->height) rh = surface->height - ry;
    rect->x = static_cast<int16_t>(rx);
    rect->y = static_cast<int16_t>(ry);
    rect->width = static_cast<int16_t>(rw);
    rect->height = static_cast<int16_t>(rh);
    x = rx;
    y = ry;
    width = rw;
    height = rh;
  }
  int32_t left = x, top = y;
  if (surface != root) {
    left += surface->x;
    top += surface->y;
  }
  // A rectangle cut to nothing is empty; a ring view's rectangle may reach
  // past its root and is cut there.
  int32_t right = left + std::max(width, 0);
  int32_t bottom = top + std::max(height, 0);
  right = std::min(right, root->width);
  bottom = std::min(bottom, root->height);
  const bool empty = right <= left || bottom <= top;

  // Fast path for an unlocked root and no mode bits. A video-memory root uses the display's colour
  // fill, records the result and returns 1 if it failed; other 16-bit roots are locked, row-filled
  // and unlocked.
  if (!root->locked && !(mode & XDSPDraw_ModeMask)) {
    if (root->flags & XDSPSurface_VideoMemory) {
      // An empty rectangle gives 4 on this path, whereas the mode path below returns 0 for it.
      if (empty || left >= root->width || right < 0 || top >= root->height || bottom < 0) return 4;
      XDisplayRect area{left, top, right, bottom};
      const int32_t result =
          XDisplay().mBlit(root->ddSurface, &area, nullptr, nullptr, XDisplayBlit_ColourFill, colour);
      XDSPDevice().lastResult = result;
      return result == XDisplay_Ok ? 0 : 1;
    }
    if (!Is16(root)) return 4;
    if (empty) return 4;
    if (XDSPLockSurface(root) != 0) return 1;
    uint8_t* first = root->pixels + static_cast<ptrdiff_t>(top) * root->pitch + left * 2;
    const uint16_t c = static_cast<uint16_t>(colour);
    XFillRows16(first, root->pitch, static_cast<size_t>(right - left), static_cast<size_t>(bottom - top), c);
    XDSPUnlockSurface(root);
    return 0;
  }

  bool unlock = false;
  // Mode path, or a root already locked: it locks only when needed and keeps the caller's lock.
  if (!root->locked) {
    if (XDSPLockSurface(root) != 0) return 1;
    unlock = true;
  }
  int32_t result = 0;
  if (!empty) {
    if (!Is16(root) || !Supported(root)) {
      result = 4;
    } else {
      const uint16_t code = XDSPFormatCode(root->pixelFormat);
      uint8_t* first = root->pixels + static_cast<ptrdiff_t>(top) * root->pitch + left * 2;
      ApplyFillMode(first, root->pitch, right - left, bottom - top, colour, mode, Tint{HalfMask(code), code});
    }
  }
  if (unlock) XDSPUnlockSurface(root);
  return result;
}

int32_t XDSPDrawHLine(XDSPSurface* surface, int32_t x1, int32_t x2, int32_t y, uint32_t colour,
                      uint32_t flags) {
  return DrawLine(surface, x1, x2, y, colour, flags, false);
}

int32_t XDSPDrawVLine(XDSPSurface* surface, int32_t y1, int32_t y2, int32_t x, uint32_t colour,
                      uint32_t flags) {
  return DrawLine(surface, y1, y2, x, colour, flags, true);
}

// Both corners are inclusive. Filled becomes a fill of (x2 - x1 + 1) × (y2 - y1 + 1) with Ordered
// added.
int32_t XDSPDrawRect(XDSPSurface* surface, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour,
                     uint32_t flags) {
  if (!surface) return 3;
  if (!(flags & XDSPDraw_Ordered)) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
  }
  if (flags & XDSPDraw_Filled) {
    XDSPRect rect{static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2 - x1 + 1),
                  static_cast<int16_t>(y2 - y1 + 1)};
    return XDSPFillRect(surface, &rect, colour, flags | XDSPDraw_Ordered);
  }
  XDSPSurface* root = XDSPRoot(surface);
  if (!Is16(root)) return 4;
  bool unlock = false;
  // One lock spans all four lines, so each line finds the root locked and leaves the unlocking to
  // here.
  if (LockForLines(surface, root, &unlock) != 0) return 1;
  const uint32_t f = flags | XDSPDraw_Ordered;
  // Horizontal edges skip the corners (x1 + 1 to x2 - 1), which the vertical edges draw, so no
  // pixel is touched twice under Half, Darken or Brighten. With x1 == x2 the horizontal edges draw
  // nothing.
  XDSPDrawHLine(surface, x1 + 1, x2 - 1, y1, colour, f);
  XDSPDrawHLine(surface, x1 + 1, x2 - 1, y2, colour, f);
  XDSPDrawVLine(surface, y1, y2, x1, colour, f);
  XDSPDrawVLine(surface, y1, y2, x2, colour, f);
  if (unlock) XDSPUnlockSurface(surface);
  return 0;
}

int32_t XDSPDrawRectSize(XDSPSurface* surface, int32_t x, int32_t y, int32_t width, int32_t height,
                         uint32_t colour, uint32_t flags) {
  // Converts a size to inclusive corners: x 5 with width 10 gives x2 14.
  return XDSPDrawRect(surface, x, y, x + width - 1, y + height - 1, colour, flags);
}

// 24-bit reads pixel[0] as the high byte down to pixel[2] as the low; 32-bit and every unlisted
// code read native order, four and two bytes; palettised reads one byte.
uint32_t XDSPReadPixelValue(const uint8_t* pixel, XDSPPixelFormat word) {
  switch (XDSPFormatCode(word)) {
    case XDSPFormat_24:
      return (static_cast<uint32_t>(pixel[0]) << 16) | (static_cast<uint32_t>(pixel[1]) << 8) | pixel[2];
    case XDSPFormat_32: {
      uint32_t v;
      std::memcpy(&v, pixel, 4);
      return v;
    }
    case XDSPFormat_Palettised:
      return pixel[0];
    default: {
      uint16_t v;
      std::memcpy(&v, pixel, 2);
      return v;
    }
  }
}

int32_t XDSPGetPixel(XDSPSurface* surface, int32_t x, int32_t y, uint32_t* value) {
  if (!surface || !value) return 3;
  // Checked against the view's own size, before its offset is added.
  if (x < 0 || y < 0 || x >= surface->width || y >= surface->height) return 4;
  XDSPSurface* root = XDSPRoot(surface);
  if (surface != root) {
    x += surface->x;
    y += surface->y;
    // A ring view wraps at its root's edges.
    if (x >= root->width) x -= root->width;
    if (y >= root->height) y -= root->height;
    // Still outside after one wrap: out of range.
    if (x >= root->width || y >= root->height) return 4;
  }
  if (!root->pixels) return 7;  // not locked
  const uint8_t* row = root->pixels + static_cast<ptrdiff_t>(y) * root->pitch;
  switch (root->bitsPerPixel) {
    case 8:
      *value = row[x];
      return 0;
    // 15 and 16 bits both read two bytes; the 565 word only selects that case.
    case 15:
    case 16:
      *value = XDSPReadPixelValue(row + x * 2, XDSPFormat_565);
      return 0;
    case 24:
      // 24- and 32-bit reads need plain memory, else 7; any other depth is 7.
      if (!(root->flags & XDSPSurface_PlainMemory)) return 7;
      *value = XDSPReadPixelValue(row + x * 3, root->pixelFormat);
      return 0;
    case 32:
      if (!(root->flags & XDSPSurface_PlainMemory)) return 7;
      *value = XDSPReadPixelValue(row + x * 4, root->pixelFormat);
      return 0;
    default:
      return 7;
  }
}

}  // namespace zarbo
