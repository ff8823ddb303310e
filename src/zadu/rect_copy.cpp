#include "zadu/rect_copy.h"

#include <bit>
#include <cstring>

#include "platform/dialogs.h"
#include "platform/pixel_rows.h"
#include "zadu/display_device.h"
#include "zadu/palette.h"

namespace zarbo {

namespace {

// Locks both roots for a software copy; false (with nothing left locked by
// it) when a lock is refused.
struct CopyLocks {
  XDSPSurface* dst;
  XDSPSurface* src;
  bool unlockDst = false;
  bool unlockSrc = false;

  bool take() {
    if (!dst->locked) {
      if (XDSPLockSurface(dst) != 0) return false;
      unlockDst = true;
    }
    if (!src->locked) {
      if (XDSPLockSurface(src) != 0) {
        release();
        return false;
      }
      unlockSrc = true;
    }
    return dst->pixels && src->pixels;
  }
  void release() {
    if (unlockSrc) XDSPUnlockSurface(src);
    if (unlockDst) XDSPUnlockSurface(dst);
    unlockSrc = unlockDst = false;
  }
};

// The common frame of the software copies: the size is the source
// rectangle's, placed at the destination rectangle's corner; both must lie
// wholly inside their surfaces.
bool Frame(XDSPSurface* dst, const XDisplayRect* d, XDSPSurface* src, const XDisplayRect* s, int32_t* width,
           int32_t* height) {
  if (!dst || !src || !d || !s) return false;
  const int32_t w = s->right - s->left, h = s->bottom - s->top;
  if (d->left < 0 || d->top < 0 || w <= 0 || h <= 0) return false;
  if (d->left + w - 1 >= dst->width || d->top + h - 1 >= dst->height) return false;
  if (s->left < 0 || s->top < 0 || s->right > src->width || s->bottom > src->height) return false;
  *width = w;
  *height = h;
  return true;
}

uint8_t* At(XDSPSurface* s, int32_t x, int32_t y) {
  return s->pixels + static_cast<ptrdiff_t>(y) * s->pitch + static_cast<ptrdiff_t>(x) * s->bytesPerPixel;
}

// A keyed row between two surfaces: every source pixel that is not the key
// replaces the destination's. A destination pixel under a key is written
// back unchanged, so the loop runs without branches (and vectorises).
template <typename T>
void KeyedRowApart(uint8_t* __restrict to, const uint8_t* __restrict from, int32_t n, T key) {
  for (int32_t i = 0; i < n; ++i) {
    T s, d;
    std::memcpy(&s, from + i * ptrdiff_t{sizeof(T)}, sizeof(T));
    std::memcpy(&d, to + i * ptrdiff_t{sizeof(T)}, sizeof(T));
    const T v = s == key ? d : s;
    std::memcpy(to + i * ptrdiff_t{sizeof(T)}, &v, sizeof(T));
  }
}

// Palettised rows between two surfaces through a screen table of at least
// 256 entries. Eight source indices are read as one word and their eight
// colours looked up one by one, each stored on its own: scalar lookups,
// which outrun the gathers a vectoriser would make of them, and no shifting
// of colours together. (The word holds the first index in its low byte: on
// other machines the rows go pixel by pixel.)
constexpr bool kWords = std::endian::native == std::endian::little;

// GCC would otherwise vectorise the lookups into emulated gathers (a lane
// insert per pixel), slower than the scalar loads they stand for.
#if defined(__GNUC__) && !defined(__clang__)
#define ZARBO_SCALAR_LOOKUPS __attribute__((optimize("no-tree-vectorize")))
#else
#define ZARBO_SCALAR_LOOKUPS
#endif

ZARBO_SCALAR_LOOKUPS inline void EightColours(uint8_t* to, uint64_t w, const uint16_t* __restrict screen) {
  std::memcpy(to, &screen[w & 0xFF], 2);
  std::memcpy(to + 2, &screen[(w >> 8) & 0xFF], 2);
  std::memcpy(to + 4, &screen[(w >> 16) & 0xFF], 2);
  std::memcpy(to + 6, &screen[(w >> 24) & 0xFF], 2);
  std::memcpy(to + 8, &screen[(w >> 32) & 0xFF], 2);
  std::memcpy(to + 10, &screen[(w >> 40) & 0xFF], 2);
  std::memcpy(to + 12, &screen[(w >> 48) & 0xFF], 2);
  std::memcpy(to + 14, &screen[w >> 56], 2);
}

ZARBO_SCALAR_LOOKUPS void PalettisedRow(uint8_t* __restrict to, const uint8_t* __restrict from, int32_t n,
                                        const uint16_t* __restrict screen) {
  int32_t i = 0;
  for (; kWords && i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, from + i, 8);
    EightColours(to + 2 * i, w, screen);
  }
  for (; i < n; ++i) std::memcpy(to + 2 * i, &screen[from[i]], 2);
}

// The same with the key index left out: its destination pixel is not
// written. Sixteen indices none of which is the key (found with one test of
// two words: a byte of w ^ keys is zero only where w holds the key) go as in
// the unkeyed row; otherwise each word of eight goes so if it holds no key,
// is passed over if it holds only keys, and else goes pixel by pixel.
inline uint64_t KeyBytes(uint64_t x) {
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
  return (x - kOnes) & ~x & kHighs;
}

ZARBO_SCALAR_LOOKUPS inline void EightKeyed(uint8_t* to, const uint8_t* from, uint64_t w, uint64_t keys,
                                            const uint16_t* __restrict screen, uint8_t key) {
  const uint64_t x = w ^ keys;
  if (KeyBytes(x) == 0) {
    EightColours(to, w, screen);
  } else if (x != 0) {
    for (int j = 0; j < 8; ++j)
      if (from[j] != key) std::memcpy(to + 2 * j, &screen[from[j]], 2);
  }
}

ZARBO_SCALAR_LOOKUPS void PalettisedKeyedRow(uint8_t* __restrict to, const uint8_t* __restrict from,
                                             int32_t n, const uint16_t* __restrict screen, uint8_t key) {
  const uint64_t keys = key * 0x0101010101010101ull;
  int32_t i = 0;
  for (; kWords && i + 16 <= n; i += 16) {
    uint64_t w, v;
    std::memcpy(&w, from + i, 8);
    std::memcpy(&v, from + i + 8, 8);
    if ((KeyBytes(w ^ keys) | KeyBytes(v ^ keys)) == 0) {
      EightColours(to + 2 * i, w, screen);
      EightColours(to + 2 * i + 16, v, screen);
    } else {
      EightKeyed(to + 2 * i, from + i, w, keys, screen, key);
      EightKeyed(to + 2 * i + 16, from + i + 8, v, keys, screen, key);
    }
  }
  for (; kWords && i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, from + i, 8);
    EightKeyed(to + 2 * i, from + i, w, keys, screen, key);
  }
  for (; i < n; ++i)
    if (from[i] != key) std::memcpy(to + 2 * i, &screen[from[i]], 2);
}

}  // namespace

int32_t XDSPCopyRect(XDSPSurface* destination, const XDSPRect* destinationRect, XDSPSurface* source,
                     const XDSPRect* sourceRect, uint32_t flags) {
  if (!destination || !source) return 3;
  if (XDSPRoot(destination)->flags & XDSPSurface_RecordOnly || destination->flags & XDSPSurface_RecordOnly)
    return 4;
  int32_t sx = 0, sy = 0, sw = source->width, sh = source->height;
  if (sourceRect) {
    sx = sourceRect->x;
    sy = sourceRect->y;
    if (sourceRect->width) sw = sourceRect->width;
    if (sourceRect->height) sh = sourceRect->height;
  }
  int32_t dx = 0, dy = 0, dw = source->width, dh = source->height;
  if (destinationRect) {
    dx = destinationRect->x;
    dy = destinationRect->y;
    dw = destinationRect->width ? destinationRect->width : sw;
    dh = destinationRect->height ? destinationRect->height : sh;
  }
  if (flags & XDSPCopy_Nothing) return 0;
  const int32_t W = destination->width, H = destination->height;
  if (dx + dw <= 0 || dx >= W || dy + dh <= 0 || dy >= H) return 0;
  // Clip against the destination; equal sizes stay equal.
  if (dx < 0) {
    sx -= dx;
    sw += dx;
    dw += dx;
    dx = 0;
  }
  if (dx + dw - W > 0) {
    const int32_t over = dx + dw - W;
    sw -= over;
    dw -= over;
  }
  if (dy < 0) {
    sy -= dy;
    sh += dy;
    dh += dy;
    dy = 0;
  }
  if (dy + dh - H > 0) {
    const int32_t over = dy + dh - H;
    sh -= over;
    dh -= over;
  }
  // And against the source, moving the destination with it when the sizes match.
  const bool sameSize = sw == dw && sh == dh;
  // One axis: cut the source to [0, limit) and, for a 1:1 copy, the destination with it.
  auto clipToSource = [sameSize](int32_t& s, int32_t& sLength, int32_t& d, int32_t& dLength, int32_t limit) {
    if (s < 0) {
      if (sameSize) {
        d -= s;
        dLength += s;
      }
      sLength += s;
      s = 0;
    }
    if (s + sLength > limit) {
      const int32_t over = s + sLength - limit;
      sLength -= over;
      if (sameSize) dLength -= over;
    }
  };
  clipToSource(sx, sw, dx, dw, source->width);
  clipToSource(sy, sh, dy, dh, source->height);
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return 0;

  XDSPSurface* dst = XDSPRoot(destination);
  XDSPSurface* src = XDSPRoot(source);
  if (destination != dst) {
    dx += destination->x;
    dy += destination->y;
  }
  if (source != src) {
    sx += source->x;
    sy += source->y;
  }
  XDisplayRect d{dx, dy, dx + dw, dy + dh};
  XDisplayRect s{sx, sy, sx + sw, sy + sh};
  const uint32_t blit = XDSPBlit_Wait | ((flags & XDSPCopy_Key) ? XDSPBlit_KeySource : 0u);
  if (src->flags & XDSPSurface_Palettised) {
    XDSPCopyRectPalettised(dst, &d, src, &s, src->palette, blit);
  } else if (dst->locked || src->locked) {
    XDSPCopyRectSoftware(dst, &d, src, &s, blit);
  } else {
    const int32_t result = XDisplay().mBlit(dst->ddSurface, &d, src->ddSurface, &s,
                                            (blit & XDSPBlit_KeySource) ? XDisplayBlit_KeySource : 0u);
    XDSPDevice().lastResult = result;
  }
  return 0;
}

int32_t XDSPCopyRectAt(XDSPSurface* destination, int32_t x, int32_t y, XDSPSurface* source, int32_t sourceX,
                       int32_t sourceY, int32_t width, int32_t height, uint32_t flags) {
  if (!destination || !source) return 3;
  if (width == 0) width = source->width;
  if (height == 0) height = source->height;
  XDSPRect d{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(width),
             static_cast<int16_t>(height)};
  XDSPRect s = d;
  s.x = static_cast<int16_t>(sourceX);
  s.y = static_cast<int16_t>(sourceY);
  return XDSPCopyRect(destination, &d, source, &s, flags);
}

void XDSPCopyRectSoftware(XDSPSurface* destination, const XDisplayRect* destinationRect, XDSPSurface* source,
                          const XDisplayRect* sourceRect, uint32_t flags) {
  if (!destination || !source) return;
  if (destination->pixelFormat == source->pixelFormat)
    XDSPCopyRectSameFormat(destination, destinationRect, source, sourceRect, flags);
  else if (source->pixelFormat == XDSPFormat_24)
    XDSPCopyRect24To16(destination, destinationRect, source, sourceRect, flags);
}

void XDSPCopyRectSameFormat(XDSPSurface* destination, const XDisplayRect* destinationRect,
                            XDSPSurface* source, const XDisplayRect* sourceRect, uint32_t flags) {
  int32_t w, h;
  if (!Frame(destination, destinationRect, source, sourceRect, &w, &h)) return;
  const int32_t bytes = destination->bytesPerPixel;
  if ((bytes != 1 && bytes != 2) || source->bytesPerPixel != bytes) return;
  CopyLocks locks{destination, source};
  if (!locks.take()) return;
  const bool keyed = flags & XDSPBlit_KeySource;
  const size_t rowBytes = static_cast<size_t>(w) * bytes;
  if (!keyed && source != destination && destination->pitch == source->pitch &&
      rowBytes == static_cast<size_t>(destination->pitch)) {
    // Whole rows end to end in both surfaces: one copy.
    std::memcpy(At(destination, destinationRect->left, destinationRect->top),
                At(source, sourceRect->left, sourceRect->top), rowBytes * static_cast<size_t>(h));
    locks.release();
    return;
  }
  for (int32_t row = 0; row < h; ++row) {
    uint8_t* to = At(destination, destinationRect->left, destinationRect->top + row);
    const uint8_t* from = At(source, sourceRect->left, sourceRect->top + row);
    if (!keyed) {
      std::memmove(to, from, static_cast<size_t>(w) * bytes);
    } else if (source != destination) {
      if (bytes == 1)
        KeyedRowApart<uint8_t>(to, from, w, static_cast<uint8_t>(source->colourKey));
      else
        XKeyedRow16(to, from, static_cast<size_t>(w), static_cast<uint16_t>(source->colourKey));
    } else if (bytes == 1) {
      const uint8_t key = static_cast<uint8_t>(source->colourKey);
      for (int32_t i = 0; i < w; ++i)
        if (from[i] != key) to[i] = from[i];
    } else {
      // Rows of 16-bit surfaces start on 2-byte boundaries.
      const uint16_t key = static_cast<uint16_t>(source->colourKey);
      const auto* f = reinterpret_cast<const uint16_t*>(from);
      auto* t = reinterpret_cast<uint16_t*>(to);
      for (int32_t i = 0; i < w; ++i)
        if (f[i] != key) t[i] = f[i];
    }
  }
  locks.release();
}

void XDSPCopyRectPalettised(XDSPSurface* destination, const XDisplayRect* destinationRect,
                            XDSPSurface* source, const XDisplayRect* sourceRect, XDSPPalette* palette,
                            uint32_t flags) {
  int32_t w, h;
  if (!Frame(destination, destinationRect, source, sourceRect, &w, &h)) return;
  if (destination->bytesPerPixel != 2 || source->bytesPerPixel != 1) return;
  if (!palette) palette = source->palette;
  if (!palette || !palette->screen) {
    XTrace("XDSPCopyRect: palettised source without a palette; nothing copied");
    return;
  }
  const uint32_t entries = static_cast<uint32_t>(palette->entries > 0 ? palette->entries : 0) *
                           static_cast<uint32_t>(palette->banks > 0 ? palette->banks : 0);
  const auto* screen = static_cast<const uint16_t*>(palette->screen);
  CopyLocks locks{destination, source};
  if (!locks.take()) return;
  const bool keyed = flags & XDSPBlit_KeySource;
  const uint8_t key = static_cast<uint8_t>(source->colourKey);
  for (int32_t row = 0; row < h; ++row) {
    uint8_t* to = At(destination, destinationRect->left, destinationRect->top + row);
    const uint8_t* from = At(source, sourceRect->left, sourceRect->top + row);
    if (entries >= 256) {
      if (!keyed)
        PalettisedRow(to, from, w, screen);
      else
        PalettisedKeyedRow(to, from, w, screen, key);
      continue;
    }
    auto* t = reinterpret_cast<uint16_t*>(to);
    for (int32_t i = 0; i < w; ++i) {
      const uint8_t index = from[i];
      if ((keyed && index == key) || index >= entries) continue;
      t[i] = screen[index];
    }
  }
  locks.release();
}

void XDSPCopyRect24To16(XDSPSurface* destination, const XDisplayRect* destinationRect, XDSPSurface* source,
                        const XDisplayRect* sourceRect, uint32_t flags) {
  int32_t w, h;
  if (!Frame(destination, destinationRect, source, sourceRect, &w, &h)) return;
  if (destination->bytesPerPixel != 2 || source->bytesPerPixel != 3) return;
  CopyLocks locks{destination, source};
  if (!locks.take()) return;
  const int ro = source->redShift / 8, go = source->greenShift / 8, bo = source->blueShift / 8;
  if (ro > 2 || go > 2 || bo > 2) {
    locks.release();
    return;
  }
  const bool keyed = flags & XDSPBlit_KeySource;
  const uint8_t k0 = static_cast<uint8_t>(source->colourKey),
                k1 = static_cast<uint8_t>(source->colourKey >> 8),
                k2 = static_cast<uint8_t>(source->colourKey >> 16);
  for (int32_t row = 0; row < h; ++row) {
    uint8_t* to = At(destination, destinationRect->left, destinationRect->top + row);
    const uint8_t* from = At(source, sourceRect->left, sourceRect->top + row);
    for (int32_t i = 0; i < w; ++i) {
      const uint8_t* p = from + 3 * i;
      if (keyed && p[0] == k0 && p[1] == k1 && p[2] == k2) continue;
      const uint32_t v = (static_cast<uint32_t>(p[ro] >> destination->redLoss) << destination->redShift) |
                         (static_cast<uint32_t>(p[go] >> destination->greenLoss) << destination->greenShift) |
                         (static_cast<uint32_t>(p[bo] >> destination->blueLoss) << destination->blueShift);
      const uint16_t v16 = static_cast<uint16_t>(v);
      std::memcpy(to + 2 * i, &v16, 2);
    }
  }
  locks.release();
}

}  // namespace zarbo
