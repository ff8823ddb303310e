// The software fills and copies of the display library and of the platform
// display (Display::mBlit) against SDL2's software surfaces doing the same
// (SDL_FillRect, SDL_BlitSurface plain, keyed and from 8 bits through a
// palette, SDL_BlitScaled: the peers) and the plain memory operations on the
// same destination bytes (the limit), 800 x 600 at 16 bits.
//
// Sources hold random pixels written before timing (a fresh allocation that
// is never written reads the shared zero page and flatters every copy); keyed
// sources have about half their pixels equal to the key. Every case checks
// once, before timing, that it drew what a plain loop over the same pixels
// draws, and every SDL peer that it drew the same pixels.
//
// The 16-bit fills run in the widest vector lanes the processor has; their
// cases with "/16", "/32" or "/64" run in lanes of that many bytes instead
// (each width the processor has, the narrower ones being what a processor
// without the wider ones runs).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <random>
#include <vector>

#include "platform/display.h"
#include "platform/pixel_rows.h"
#include "support/ratios.h"
#include "zadu/palette.h"
#include "zadu/primitives.h"
#include "zadu/rect_copy.h"
#include "zadu/surface.h"

using namespace zarbo;
using zarbo::bench::Refuse;

namespace {

constexpr int kW = 800, kH = 600;
constexpr int64_t kBytes = int64_t{kW} * kH * 2;
constexpr uint16_t kKey = 0xF81F;

// Random 16-bit pixels; with keyed, about every second one is the key (and
// no other one is).
std::vector<uint16_t> RandomPixels(size_t count, bool keyed, uint32_t seed) {
  std::mt19937 gen(seed);
  std::vector<uint16_t> v(count);
  for (auto& p : v) {
    const uint32_t r = gen();
    p = static_cast<uint16_t>(r);
    if (p == kKey) p = 0x1234;
    if (keyed && (r >> 16) % 2 == 0) p = kKey;
  }
  return v;
}

// The pixels of a 5-6-5 copy, the same for ours and the peer: a source
// (about half keyed, or with no key pixel) over a screen, and what the copy
// leaves at (x, y).
struct CopyPixels {
  std::vector<uint16_t> from, under;
  bool keyed;
  CopyPixels(bool keyFlag, bool keyedPixels, uint32_t seed)
      : from(RandomPixels(size_t(kW) * kH, keyedPixels, seed)),
        under(RandomPixels(size_t(kW) * kH, false, seed + 1)),
        keyed(keyFlag) {}
  uint16_t operator()(int x, int y) const {
    const uint16_t v = from[size_t(y) * kW + x];
    return keyed && v == kKey ? under[size_t(y) * kW + x] : v;
  }
};

// An 8-bit source through a 256-colour 5-6-5 screen table over a screen,
// index 7 the key, the same for ours and the peer.
struct PalettisedPixels {
  std::vector<uint8_t> indices = std::vector<uint8_t>(size_t(kW) * kH);
  std::vector<uint16_t> under = RandomPixels(size_t(kW) * kH, false, 5);
  std::array<uint16_t, 256> screen{};
  bool keyed;
  explicit PalettisedPixels(bool keyFlag) : keyed(keyFlag) {
    std::mt19937 gen(4);
    for (auto& i : indices) i = static_cast<uint8_t>(gen());
    for (auto& c : screen) c = static_cast<uint16_t>(gen());
  }
  uint16_t operator()(int x, int y) const {
    const uint8_t i = indices[size_t(y) * kW + x];
    return keyed && i == 7 ? under[size_t(y) * kW + x] : screen[i];
  }
};

// The rectangle of the two-byte fill cases: 790 x 593 from (3, 5).
constexpr int kInnerLeft = 3, kInnerTop = 5, kInnerRight = kW - 7, kInnerBottom = kH - 2;
constexpr int64_t kInnerBytes = int64_t{kInnerRight - kInnerLeft} * (kInnerBottom - kInnerTop) * 2;
bool InInner(int x, int y) {
  return x >= kInnerLeft && x < kInnerRight && y >= kInnerTop && y < kInnerBottom;
}

// The stretch cases' source: 400 x 300 doubled onto the whole screen.
const std::vector<uint16_t>& StretchSource() {
  static const std::vector<uint16_t> from = RandomPixels(size_t(kW / 2) * (kH / 2), false, 9);
  return from;
}
uint16_t Stretched(int x, int y) {
  return StretchSource()[size_t(y / 2) * (kW / 2) + x / 2];
}

// ---- The display library on plain-memory surfaces -----------------------------

XDSPSurface* MakeSurface(int bits, const std::vector<uint16_t>* pixels16 = nullptr,
                         const std::vector<uint8_t>* pixels8 = nullptr) {
  XDSPSurface* s = XDSPCreateSurface(kW, kH, bits, XDSPCreate_PlainMemory);
  if (!s) return nullptr;
  for (int y = 0; y < kH; ++y) {
    uint8_t* row = s->pixels + static_cast<ptrdiff_t>(y) * s->pitch;
    if (pixels16) std::memcpy(row, &(*pixels16)[size_t(y) * kW], size_t(kW) * 2);
    if (pixels8) std::memcpy(row, &(*pixels8)[size_t(y) * kW], size_t(kW));
  }
  return s;
}

uint16_t PixelAt(const XDSPSurface* s, int x, int y) {
  uint16_t v;
  std::memcpy(&v, s->pixels + static_cast<ptrdiff_t>(y) * s->pitch + x * 2, 2);
  return v;
}

// True when every pixel of the surface is expected(x, y).
template <typename Expected>
bool SurfaceHolds(const XDSPSurface* s, Expected expected) {
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (PixelAt(s, x, y) != expected(x, y)) return false;
  return true;
}

// The row fills in lanes of state.range(0) bytes while it lives (0: the
// widest, as the game runs them).
class Lanes {
 public:
  explicit Lanes(const benchmark::State& state) : mWas(XRowStoresInUse()) {
    if (state.range(0) != 0) XUseRowStores(WidthOf(state.range(0)));
  }
  ~Lanes() { XUseRowStores(mWas); }
  static XRowStores WidthOf(int64_t bytes) {
    return bytes == 64 ? XRowStores::k64 : bytes == 32 ? XRowStores::k32 : XRowStores::k16;
  }

 private:
  XRowStores mWas;
};

// The widest lanes, then each width the processor has.
void LaneWidths(benchmark::internal::Benchmark* b) {
  b->Arg(0);
  for (int64_t bytes : {16, 32, 64})
    if (XRowStoresAvailable(Lanes::WidthOf(bytes))) b->Arg(bytes);
}

void BM_FillRect(benchmark::State& state) {
  const Lanes lanes(state);
  XDSPSurface* s = MakeSurface(16);
  XDSPRect all{0, 0, kW, kH};
  XDSPFillRect(s, &all, 0x1234, 0);
  if (!SurfaceHolds(s, [](int, int) { return 0x1234; })) Refuse(state, "fill drew other pixels");
  for (auto _ : state) {
    XDSPFillRect(s, &all, 0x1234, 0);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
  XDSPDestroySurface(s);
}

void BM_FillRectHalfBlend(benchmark::State& state) {
  const std::vector<uint16_t> start = RandomPixels(size_t(kW) * kH, false, 1);
  XDSPSurface* s = MakeSurface(16, &start);
  XDSPRect all{0, 0, kW, kH};
  for (auto _ : state) {
    XDSPFillRect(s, &all, 0x1234, XDSPDraw_Half);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
  XDSPDestroySurface(s);
}

void BM_Memset(benchmark::State& state) {
  std::vector<uint8_t> bytes(static_cast<size_t>(kBytes), 1);
  for (auto _ : state) {
    std::memset(bytes.data(), 0x34, bytes.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}

// The rectangle copy of two plain-memory surfaces (always locked, so the
// library's software copy), unkeyed or with the source's key.
void RunCopyRect(benchmark::State& state, bool keyFlag, bool keyedPixels) {
  const CopyPixels pixels(keyFlag, keyedPixels, 2);
  XDSPSurface* src = MakeSurface(16, &pixels.from);
  XDSPSurface* dst = MakeSurface(16, &pixels.under);
  src->colourKey = kKey;
  src->colourKeySet = 1;
  const uint32_t flags = keyFlag ? uint32_t{XDSPCopy_Key} : 0u;
  XDSPCopyRect(dst, nullptr, src, nullptr, flags);
  if (!SurfaceHolds(dst, pixels)) Refuse(state, "copy drew other pixels");
  for (auto _ : state) {
    XDSPCopyRect(dst, nullptr, src, nullptr, flags);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
  XDSPDestroySurface(src);
  XDSPDestroySurface(dst);
}

void BM_CopyRect(benchmark::State& state) {
  RunCopyRect(state, false, false);
}
void BM_CopyRectKeyedNoneKeyed(benchmark::State& state) {
  RunCopyRect(state, true, false);
}
void BM_CopyRectKeyedHalfKeyed(benchmark::State& state) {
  RunCopyRect(state, true, true);
}

// An 8-bit palettised source through a palette's 16-bit screen table.
void RunCopyRectPalettised(benchmark::State& state, bool keyed) {
  PalettisedPixels pixels(keyed);
  XDSPSurface* src = MakeSurface(8, nullptr, &pixels.indices);
  XDSPSurface* dst = MakeSurface(16, &pixels.under);
  XDSPPalette palette;
  palette.entries = 256;
  palette.banks = 1;
  palette.screen = pixels.screen.data();
  palette.screenBytes = 2;
  src->palette = &palette;
  src->colourKey = 7;
  src->colourKeySet = 1;
  const uint32_t flags = keyed ? uint32_t{XDSPCopy_Key} : 0u;
  XDSPCopyRect(dst, nullptr, src, nullptr, flags);
  if (!SurfaceHolds(dst, pixels)) Refuse(state, "palettised copy drew other pixels");
  for (auto _ : state) {
    XDSPCopyRect(dst, nullptr, src, nullptr, flags);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
  src->palette = nullptr;
  XDSPDestroySurface(src);
  XDSPDestroySurface(dst);
}

void BM_CopyRectPalettised(benchmark::State& state) {
  RunCopyRectPalettised(state, false);
}
void BM_CopyRectPalettisedKeyed(benchmark::State& state) {
  RunCopyRectPalettised(state, true);
}

void BM_Memcpy(benchmark::State& state) {
  const std::vector<uint16_t> from = RandomPixels(size_t(kW) * kH, false, 6);
  std::vector<uint16_t> to(from.size(), 1);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), size_t(kBytes));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}

// ---- SDL2's software surfaces: the peers ---------------------------------------

// A 5-6-5 SDL surface of w x h holding `pixels` (or left as created).
SDL_Surface* SdlSurface(int w, int h, const std::vector<uint16_t>* pixels = nullptr) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 16, SDL_PIXELFORMAT_RGB565);
  if (s && pixels)
    for (int y = 0; y < h; ++y)
      std::memcpy(static_cast<uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch,
                  &(*pixels)[size_t(y) * size_t(w)], size_t(w) * 2);
  return s;
}

template <typename Expected>
bool SdlHolds(const SDL_Surface* s, Expected expected) {
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x) {
      uint16_t v;
      std::memcpy(&v, static_cast<const uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch + x * 2,
                  2);
      if (v != expected(x, y)) return false;
    }
  return true;
}

// SDL_FillRect of the whole surface, or of the rectangle the display's
// two-byte case fills.
void RunSdlFill(benchmark::State& state, bool inner) {
  SDL_Surface* s = SdlSurface(kW, kH);
  if (!s) return Refuse(state, std::string("SDL surface: ") + SDL_GetError());
  SDL_FillRect(s, nullptr, 0);
  SDL_Rect r{kInnerLeft, kInnerTop, kInnerRight - kInnerLeft, kInnerBottom - kInnerTop};
  const uint32_t colour = inner ? 0xF81F : 0x1234;
  SDL_Rect* area = inner ? &r : nullptr;
  if (SDL_FillRect(s, area, colour) != 0 ||
      !SdlHolds(s, [&](int x, int y) { return !inner || InInner(x, y) ? colour : 0u; })) {
    SDL_FreeSurface(s);
    return Refuse(state, "SDL_FillRect failed or drew other pixels");
  }
  for (auto _ : state) {
    SDL_FillRect(s, area, colour);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
  SDL_FreeSurface(s);
}

void BM_SdlFillRect(benchmark::State& state) {
  RunSdlFill(state, false);
}
void BM_SdlFillRectTwoBytesInner(benchmark::State& state) {
  RunSdlFill(state, true);
}

// SDL_BlitSurface of a 5-6-5 source over a 5-6-5 screen, without or with the
// key (not RLE), the source's pixels half keyed or not at all.
void RunSdlCopy(benchmark::State& state, bool keyFlag, bool keyedPixels) {
  const CopyPixels pixels(keyFlag, keyedPixels, 2);
  SDL_Surface* src = SdlSurface(kW, kH, &pixels.from);
  SDL_Surface* dst = SdlSurface(kW, kH, &pixels.under);
  const bool ok = src && dst && SDL_SetColorKey(src, keyFlag ? SDL_TRUE : SDL_FALSE, kKey) == 0 &&
                  SDL_SetSurfaceRLE(src, 0) == 0 && SDL_BlitSurface(src, nullptr, dst, nullptr) == 0 &&
                  SdlHolds(dst, pixels);
  if (ok) {
    for (auto _ : state) {
      SDL_BlitSurface(src, nullptr, dst, nullptr);
      benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kBytes);
  } else {
    Refuse(state, "SDL's blit failed or drew other pixels");
  }
  SDL_FreeSurface(src);
  SDL_FreeSurface(dst);
}

void BM_SdlCopy(benchmark::State& state) {
  RunSdlCopy(state, false, false);
}
void BM_SdlKeyedCopyNoneKeyed(benchmark::State& state) {
  RunSdlCopy(state, true, false);
}
void BM_SdlKeyedCopyHalfKeyed(benchmark::State& state) {
  RunSdlCopy(state, true, true);
}

// An 8-bit source whose palette holds the colours of the screen table (each
// 5-6-5 value widened to 8-8-8 so that SDL maps it back to itself), blitted
// onto 5-6-5, without or with the key 7.
void RunSdlPalettised(benchmark::State& state, bool keyed) {
  const PalettisedPixels pixels(keyed);
  SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 8, SDL_PIXELFORMAT_INDEX8);
  SDL_Surface* dst = SdlSurface(kW, kH, &pixels.under);
  bool ok = src && dst;
  if (ok) {
    for (int y = 0; y < kH; ++y)
      std::memcpy(static_cast<uint8_t*>(src->pixels) + static_cast<ptrdiff_t>(y) * src->pitch,
                  &pixels.indices[size_t(y) * kW], size_t(kW));
    std::array<SDL_Color, 256> colours{};
    for (size_t i = 0; i < 256; ++i) {
      const uint16_t c = pixels.screen[i];
      const int r = c >> 11, g = (c >> 5) & 63, b = c & 31;
      colours[i] =
          SDL_Color{uint8_t(r << 3 | r >> 2), uint8_t(g << 2 | g >> 4), uint8_t(b << 3 | b >> 2), 255};
    }
    ok = SDL_SetPaletteColors(src->format->palette, colours.data(), 0, 256) == 0 &&
         SDL_SetColorKey(src, keyed ? SDL_TRUE : SDL_FALSE, 7) == 0 && SDL_SetSurfaceRLE(src, 0) == 0 &&
         SDL_BlitSurface(src, nullptr, dst, nullptr) == 0 && SdlHolds(dst, pixels);
  }
  if (ok) {
    for (auto _ : state) {
      SDL_BlitSurface(src, nullptr, dst, nullptr);
      benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kBytes);
  } else {
    Refuse(state, "SDL's palettised blit failed or drew other pixels");
  }
  SDL_FreeSurface(src);
  SDL_FreeSurface(dst);
}

void BM_SdlPalettised(benchmark::State& state) {
  RunSdlPalettised(state, false);
}
void BM_SdlPalettisedKeyed(benchmark::State& state) {
  RunSdlPalettised(state, true);
}

// SDL_BlitScaled of 400 x 300 onto the whole 800 x 600 surface.
void BM_SdlBlitScaled(benchmark::State& state) {
  SDL_Surface* src = SdlSurface(kW / 2, kH / 2, &StretchSource());
  SDL_Surface* dst = SdlSurface(kW, kH);
  const bool ok =
      src && dst && SDL_BlitScaled(src, nullptr, dst, nullptr) == 0 && SdlHolds(dst, Stretched);
  if (ok) {
    for (auto _ : state) {
      SDL_BlitScaled(src, nullptr, dst, nullptr);
      benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kBytes);
  } else {
    Refuse(state, "SDL_BlitScaled failed or drew other pixels");
  }
  SDL_FreeSurface(src);
  SDL_FreeSurface(dst);
}

// memset of the rows of the rectangle the two-byte case fills (the limit of
// that case: the same bytes, row by row).
void BM_MemsetInnerRows(benchmark::State& state) {
  std::vector<uint8_t> bytes(static_cast<size_t>(kBytes), 1);
  for (auto _ : state) {
    for (int y = kInnerTop; y < kInnerBottom; ++y)
      std::memset(&bytes[size_t(y) * kW * 2 + kInnerLeft * 2], 0x34, size_t(kInnerRight - kInnerLeft) * 2);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kInnerBytes);
}

// ---- The platform display: off-screen 16-bit surfaces -------------------------

struct DisplaySurfaces {
  Display& display = XDisplay();
  XDisplaySurface* src = nullptr;
  XDisplaySurface* dst = nullptr;

  explicit DisplaySurfaces(int srcW = kW, int srcH = kH) {
    XDisplaySurfaceRequest request;
    request.caps = XDisplaySurface_OffScreen | XDisplaySurface_SystemMemory;
    request.hasFormat = true;
    request.format = XDisplayFormat565();
    request.width = kW;
    request.height = kH;
    dst = display.mCreateSurface(request);
    request.width = uint32_t(srcW);
    request.height = uint32_t(srcH);
    src = display.mCreateSurface(request);
  }
  ~DisplaySurfaces() {
    display.mRelease(src);
    display.mRelease(dst);
  }
  static void mWrite(XDisplaySurface* s, const std::vector<uint16_t>& pixels) {
    for (uint32_t y = 0; y < s->height; ++y)
      std::memcpy(&s->pixels[size_t(y) * s->pitch], &pixels[size_t(y) * s->width], s->width * 2);
  }
  static uint16_t mAt(const XDisplaySurface* s, int x, int y) {
    uint16_t v;
    std::memcpy(&v, &s->pixels[size_t(y) * s->pitch + size_t(x) * 2], 2);
    return v;
  }
  template <typename Expected>
  static bool mHolds(const XDisplaySurface* s, Expected expected) {
    for (int y = 0; y < int(s->height); ++y)
      for (int x = 0; x < int(s->width); ++x)
        if (mAt(s, x, y) != expected(x, y)) return false;
    return true;
  }
};

void BM_DisplayFill(benchmark::State& state) {
  const Lanes lanes(state);
  DisplaySurfaces s;
  if (!s.dst || s.display.mBlit(s.dst, nullptr, nullptr, nullptr, XDisplayBlit_ColourFill, 0x1234) != 0 ||
      !DisplaySurfaces::mHolds(s.dst, [](int, int) { return 0x1234; })) {
    Refuse(state, "the display's fill failed or drew other pixels");
  }
  for (auto _ : state) {
    s.display.mBlit(s.dst, nullptr, nullptr, nullptr, XDisplayBlit_ColourFill, 0x1234);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}

// A fill whose two bytes differ (no memset of one byte value).
void BM_DisplayFillMixedBytes(benchmark::State& state) {
  const Lanes lanes(state);
  DisplaySurfaces s;
  XDisplayRect inner{kInnerLeft, kInnerTop, kInnerRight, kInnerBottom};
  if (s.dst) s.display.mBlit(s.dst, nullptr, nullptr, nullptr, XDisplayBlit_ColourFill, 0);
  if (!s.dst || s.display.mBlit(s.dst, &inner, nullptr, nullptr, XDisplayBlit_ColourFill, 0xF81F) != 0 ||
      !DisplaySurfaces::mHolds(s.dst, [](int x, int y) { return InInner(x, y) ? 0xF81F : 0; })) {
    Refuse(state, "the display's fill failed or drew other pixels");
  }
  for (auto _ : state) {
    s.display.mBlit(s.dst, &inner, nullptr, nullptr, XDisplayBlit_ColourFill, 0xF81F);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kInnerBytes);
}

void RunDisplayCopy(benchmark::State& state, bool keyed) {
  DisplaySurfaces s;
  const CopyPixels pixels(keyed, keyed, 7);
  if (!s.src || !s.dst) return Refuse(state, "no surfaces");
  DisplaySurfaces::mWrite(s.src, pixels.from);
  DisplaySurfaces::mWrite(s.dst, pixels.under);
  s.display.mSetColourKey(s.src, kKey);
  const uint32_t flags = keyed ? uint32_t{XDisplayBlit_KeySource} : 0u;
  if (s.display.mBlit(s.dst, nullptr, s.src, nullptr, flags) != 0 || !DisplaySurfaces::mHolds(s.dst, pixels)) {
    return Refuse(state, "the display's copy failed or drew other pixels");
  }
  for (auto _ : state) {
    s.display.mBlit(s.dst, nullptr, s.src, nullptr, flags);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}

void BM_DisplayCopy(benchmark::State& state) {
  RunDisplayCopy(state, false);
}
void BM_DisplayCopyKeyedHalfKeyed(benchmark::State& state) {
  RunDisplayCopy(state, true);
}

// 400 x 300 stretched onto the whole 800 x 600 surface.
void BM_DisplayStretch(benchmark::State& state) {
  DisplaySurfaces s(kW / 2, kH / 2);
  if (!s.src || !s.dst) return Refuse(state, "no surfaces");
  DisplaySurfaces::mWrite(s.src, StretchSource());
  if (s.display.mBlit(s.dst, nullptr, s.src, nullptr, 0) != 0 || !DisplaySurfaces::mHolds(s.dst, Stretched)) {
    return Refuse(state, "the display's stretch failed or drew other pixels");
  }
  for (auto _ : state) {
    s.display.mBlit(s.dst, nullptr, s.src, nullptr, 0);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}

// A scroll within one surface: rows 8 .. 599 up to 0 .. 591. The limit is a
// memmove of the same bytes.
void BM_DisplayScroll(benchmark::State& state) {
  DisplaySurfaces s;
  const std::vector<uint16_t> from = RandomPixels(size_t(kW) * kH, false, 10);
  if (!s.dst) return Refuse(state, "no surfaces");
  DisplaySurfaces::mWrite(s.dst, from);
  XDisplayRect to{0, 0, kW, kH - 8}, at{0, 8, kW, kH};
  if (s.display.mBlit(s.dst, &to, s.dst, &at, 0) != 0 || !DisplaySurfaces::mHolds(s.dst, [&](int x, int y) {
        return from[size_t(y < kH - 8 ? y + 8 : y) * kW + x];
      })) {
    return Refuse(state, "the display's scroll failed or drew other pixels");
  }
  for (auto _ : state) {
    s.display.mBlit(s.dst, &to, s.dst, &at, 0);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * (kBytes - 8 * kW * 2));
}

void BM_Memmove(benchmark::State& state) {
  std::vector<uint16_t> v = RandomPixels(size_t(kW) * kH, false, 11);
  for (auto _ : state) {
    std::memmove(v.data(), v.data() + 8 * kW, size_t(kBytes - 8 * kW * 2));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * (kBytes - 8 * kW * 2));
}

}  // namespace

BENCHMARK(BM_FillRect)->Apply(LaneWidths);
BENCHMARK(BM_FillRectHalfBlend);
BENCHMARK(BM_Memset);
BENCHMARK(BM_CopyRect);
BENCHMARK(BM_CopyRectKeyedNoneKeyed);
BENCHMARK(BM_CopyRectKeyedHalfKeyed);
BENCHMARK(BM_CopyRectPalettised);
BENCHMARK(BM_CopyRectPalettisedKeyed);
BENCHMARK(BM_Memcpy);
BENCHMARK(BM_SdlFillRect);
BENCHMARK(BM_SdlFillRectTwoBytesInner);
BENCHMARK(BM_SdlCopy);
BENCHMARK(BM_SdlKeyedCopyNoneKeyed);
BENCHMARK(BM_SdlKeyedCopyHalfKeyed);
BENCHMARK(BM_SdlPalettised);
BENCHMARK(BM_SdlPalettisedKeyed);
BENCHMARK(BM_SdlBlitScaled);
BENCHMARK(BM_MemsetInnerRows);
BENCHMARK(BM_DisplayFill)->Apply(LaneWidths);
BENCHMARK(BM_DisplayFillMixedBytes)->Apply(LaneWidths);
BENCHMARK(BM_DisplayCopy);
BENCHMARK(BM_DisplayCopyKeyedHalfKeyed);
BENCHMARK(BM_DisplayStretch);
BENCHMARK(BM_DisplayScroll);
BENCHMARK(BM_Memmove);

ZARBO_COMPARE("library fill 800x600", "BM_FillRect/0", "BM_SdlFillRect", "BM_Memset");
ZARBO_COMPARE("library fill 800x600, 16-byte lanes", "BM_FillRect/16", "BM_SdlFillRect", "BM_Memset");
ZARBO_COMPARE("library fill 800x600, 32-byte lanes", "BM_FillRect/32", "BM_SdlFillRect", "BM_Memset");
ZARBO_COMPARE("library fill 800x600, 64-byte lanes", "BM_FillRect/64", "BM_SdlFillRect", "BM_Memset");
ZARBO_COMPARE("library half-blend fill 800x600", "BM_FillRectHalfBlend", "", "BM_Memset");
ZARBO_COMPARE("library rect copy 800x600", "BM_CopyRect", "BM_SdlCopy", "BM_Memcpy");
ZARBO_COMPARE("library keyed rect copy, no pixel keyed", "BM_CopyRectKeyedNoneKeyed",
              "BM_SdlKeyedCopyNoneKeyed", "BM_Memcpy");
ZARBO_COMPARE("library keyed rect copy, half keyed", "BM_CopyRectKeyedHalfKeyed", "BM_SdlKeyedCopyHalfKeyed",
              "BM_Memcpy");
ZARBO_COMPARE("library palettised rect copy", "BM_CopyRectPalettised", "BM_SdlPalettised", "BM_Memcpy");
ZARBO_COMPARE("library palettised keyed rect copy", "BM_CopyRectPalettisedKeyed", "BM_SdlPalettisedKeyed",
              "BM_Memcpy");
ZARBO_COMPARE("display colour fill 800x600", "BM_DisplayFill/0", "BM_SdlFillRect", "BM_Memset");
ZARBO_COMPARE("display colour fill 800x600, 16-byte lanes", "BM_DisplayFill/16", "BM_SdlFillRect",
              "BM_Memset");
ZARBO_COMPARE("display colour fill 800x600, 32-byte lanes", "BM_DisplayFill/32", "BM_SdlFillRect",
              "BM_Memset");
ZARBO_COMPARE("display colour fill 800x600, 64-byte lanes", "BM_DisplayFill/64", "BM_SdlFillRect",
              "BM_Memset");
ZARBO_COMPARE("display colour fill 790x593, two byte values", "BM_DisplayFillMixedBytes/0",
              "BM_SdlFillRectTwoBytesInner", "BM_MemsetInnerRows");
ZARBO_COMPARE("display fill 790x593, two byte values, 16-byte lanes", "BM_DisplayFillMixedBytes/16",
              "BM_SdlFillRectTwoBytesInner", "BM_MemsetInnerRows");
ZARBO_COMPARE("display fill 790x593, two byte values, 32-byte lanes", "BM_DisplayFillMixedBytes/32",
              "BM_SdlFillRectTwoBytesInner", "BM_MemsetInnerRows");
ZARBO_COMPARE("display fill 790x593, two byte values, 64-byte lanes", "BM_DisplayFillMixedBytes/64",
              "BM_SdlFillRectTwoBytesInner", "BM_MemsetInnerRows");
ZARBO_COMPARE("display copy 800x600", "BM_DisplayCopy", "BM_SdlCopy", "BM_Memcpy");
ZARBO_COMPARE("display keyed copy, half keyed", "BM_DisplayCopyKeyedHalfKeyed", "BM_SdlKeyedCopyHalfKeyed",
              "BM_Memcpy");
ZARBO_COMPARE("display stretch 400x300 to 800x600", "BM_DisplayStretch", "BM_SdlBlitScaled", "BM_Memcpy");
ZARBO_COMPARE("display scroll by 8 rows in one surface", "BM_DisplayScroll", "", "BM_Memmove");
