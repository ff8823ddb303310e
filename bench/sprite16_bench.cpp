// Drawing frames stored in the screen's own 5-6-5 format (interface art and
// text, as the sprite builder and the fonts make them) against SDL2's
// SDL_BlitSurface from an RGB565 surface onto an RGB565 screen of 800 x 600,
// and a memcpy of the same destination bytes (the limit).
//
// Keyed copies: our colour key (BlitOp_ColourKey) on a panel of raw rows
// whose key pixels hold the key colour, on the same panel as literal runs
// (the key pixels left out as transparent runs) and on a line of 40 glyphs of
// literal runs; SDL's peers are the same pixels with SDL_SetColorKey, with
// and without its RLE. Before timing, every peer blits once: a failing blit
// stops its benchmark with an error, and its pixels must equal ours.
//
// Translucency at level 21 and the half blend (level 15) against the same
// keyed RLE source with SDL_SetSurfaceAlphaMod (173 = 21/31 of 255, and
// 128). SDL's blend rounds otherwise than ours, so these peers may differ
// from our pixels by at most a stated number of steps of one 5-6-5 channel:
// 3 at alpha 173 (SDL weighs the source by 21/32 and the destination by
// 11/32 where ours drops the destination's last 32nd), 1 at alpha 128 (SDL
// rounds the even mix once, ours rounds each half down). The peer's first
// blit is checked against that, and must change the screen.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "sprite/draw_sprite.h"
#include "sprite/frame.h"
#include "support/ratios.h"
#include "content/sprite_encoder.h"

namespace zarbo {
namespace {

using bench::Refuse;

constexpr int kScreenW = 800;
constexpr int kScreenH = 600;
constexpr uint16_t kKey = 0xf81f;  // the key colour of the raw panel
constexpr int kGlyphs = 40;        // glyphs on one line of text

std::vector<uint16_t> Background() {
  std::vector<uint16_t> v(size_t(kScreenW) * kScreenH);
  uint32_t s = 11;
  for (auto& p : v) {
    s = s * 1103515245u + 12345u;
    p = uint16_t(s >> 16);
  }
  return v;
}

// A 240 x 96 interface panel: a bevelled frame with a gradient face, rounded
// corners and a window in the middle left out (transparent), never the key
// colour elsewhere.
SpriteImage PanelImage() {
  const int w = 240, h = 96;
  SpriteImage image(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int cx = x < 8 ? 8 - x : x >= w - 8 ? x - (w - 9) : 0;
      const int cy = y < 8 ? 8 - y : y >= h - 8 ? y - (h - 9) : 0;
      if (cx * cx + cy * cy > 64) continue;                   // rounded corner
      if (x >= 90 && x < 200 && y >= 24 && y < 72) continue;  // the window
      const bool bevel = x < 3 || y < 3 || x >= w - 3 || y >= h - 3;
      const uint16_t v = bevel ? uint16_t(0xc618 - (x + y) % 3 * 0x0841)
                               : uint16_t(((y / 3) & 31) << 11 | ((x / 4) & 63) << 5 | ((x + y) / 11 & 31));
      image.at(x, y) = v == kKey ? 0xf81e : v;
    }
  }
  return image;
}

// The panel with the key colour where it is transparent (raw rows).
SpriteImage KeyedPanel() {
  SpriteImage image = PanelImage();
  for (int32_t& v : image.pixels)
    if (v == SpriteImage::kTransparent) v = kKey;
  return image;
}

// An 8 x 12 glyph with soft edges: coverage in the red field, full where the
// stroke is and a third or two thirds at its edge.
SpriteImage GlyphImage() {
  static const char* rows[12] = {"........", "..+##+..", ".+#..#+.", ".##..##.", ".##..##.", ".######.",
                                 ".##..##.", ".##..##.", ".##..##.", ".+#..#+.", "........", "........"};
  SpriteImage image(8, 12);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 8; ++x)
      if (rows[y][x] != '.') image.at(x, y) = rows[y][x] == '#' ? 0xffff : 0x5aeb;
  return image;
}

// Where a picture goes: the panel at (100, 60), glyph k of the line at
// (100 + 9k, 300).
struct Place {
  int x, y;
};
std::vector<Place> Places(int count) {
  std::vector<Place> places;
  for (int k = 0; k < count; ++k) places.push_back(count == 1 ? Place{100, 60} : Place{100 + 9 * k, 300});
  return places;
}

struct Case {
  SpriteImage image;
  int encoding;
  int count;  // draws per turn
  uint32_t flags;
  int level;
};

Case PanelKeyRaw() {
  return {KeyedPanel(), 1, 1, BlitOp_ColourKey, 0};
}
Case PanelKeyRuns() {
  return {PanelImage(), 2, 1, BlitOp_ColourKey, 0};
}
Case TextKey() {
  return {GlyphImage(), 2, kGlyphs, BlitOp_ColourKey, 0};
}
Case PanelTranslucent(int level) {
  return {PanelImage(), 2, 1, BlitOp_Translucent, level};
}
Case TextTranslucent(int level) {
  return {GlyphImage(), 2, kGlyphs, BlitOp_Translucent, level};
}

struct Ours {
  std::unique_ptr<TestSpriteSet> set = std::make_unique<TestSpriteSet>(2);
  std::vector<uint16_t> screen = Background();
  XDSPBlitTarget target{reinterpret_cast<uint8_t*>(screen.data()), kScreenW * 2, kScreenW, kScreenH, 0x42, 2};

  explicit Ours(const Case& c) {
    set->mAdd(c.image, c.encoding);
    set->mFinish();
    if (XDSPValidateSpriteSet(set->mSet()) != 0) std::abort();
  }

  int32_t mDraw(const Case& c, XDSPBlitParams& p, const std::vector<Place>& places) {
    int32_t result = 0;
    for (const Place& at : places)
      result |= XDSPDrawSpriteOnTarget(target, 11, set->mFrame(0), at.x, at.y, c.flags, &p);
    return result;
  }
};

XDSPBlitParams ParamsOf(const Case& c) {
  XDSPBlitParams p{};
  p.key = kKey;
  p.level = int16_t(c.level);
  return p;
}

std::vector<uint16_t> OurPixels(const Case& c) {
  Ours ours(c);
  XDSPBlitParams p = ParamsOf(c);
  if (ours.mDraw(c, p, Places(c.count)) != 0) return {};
  return ours.screen;
}

void RunOurs(benchmark::State& state, const Case& c) {
  Ours ours(c);
  XDSPBlitParams p = ParamsOf(c);
  const std::vector<Place> places = Places(c.count);
  if (ours.mDraw(c, p, places) != 0) return Refuse(state, "our draw refused the frame");
  if (ours.screen == Background()) return Refuse(state, "our draw changed no pixel");
  for (auto _ : state) {
    ours.mDraw(c, p, places);
    benchmark::DoNotOptimize(ours.screen.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * c.count * c.image.width * c.image.height);
}

// Largest difference of one 5-6-5 channel between our screen and SDL's, in
// steps of that channel.
int MaxChannelDifference(const std::vector<uint16_t>& ours, const SDL_Surface* sdl) {
  int worst = 0;
  for (int y = 0; y < kScreenH; ++y) {
    const auto* row =
        reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(sdl->pixels) + y * sdl->pitch);
    for (int x = 0; x < kScreenW; ++x) {
      const uint16_t p = ours[size_t(y) * kScreenW + x], q = row[x];
      const int dr = std::abs((p >> 11) - (q >> 11)), dg = std::abs(((p >> 5) & 63) - ((q >> 5) & 63)),
                db = std::abs((p & 31) - (q & 31));
      worst = std::max({worst, dr, dg, db});
    }
  }
  return worst;
}

// The SDL peer: the case's pixels in an RGB565 surface keyed on kKey (with or
// without RLE), blended at alphaMod when below 255. tolerance: the largest
// channel difference from our pixels the peer may draw (0: the same pixels).
void RunSdl(benchmark::State& state, const Case& c, bool rle, int alphaMod, int tolerance) {
  const std::vector<uint16_t> expected = OurPixels(c);
  if (expected.empty()) return Refuse(state, "our draw refused the frame");
  SDL_Surface* src =
      SDL_CreateRGBSurfaceWithFormat(0, c.image.width, c.image.height, 16, SDL_PIXELFORMAT_RGB565);
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, kScreenW, kScreenH, 16, SDL_PIXELFORMAT_RGB565);
  if (!src || !dst) return Refuse(state, std::string("SDL surfaces: ") + SDL_GetError());
  const std::vector<uint16_t> background = Background();
  for (int y = 0; y < kScreenH; ++y)
    std::memcpy(static_cast<uint8_t*>(dst->pixels) + y * dst->pitch, &background[size_t(y) * kScreenW],
                size_t(kScreenW) * 2);
  for (int y = 0; y < c.image.height; ++y) {
    auto* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(src->pixels) + y * src->pitch);
    for (int x = 0; x < c.image.width; ++x) row[x] = c.image.opaque(x, y) ? uint16_t(c.image.at(x, y)) : kKey;
  }
  bool ok = SDL_SetColorKey(src, SDL_TRUE, kKey) == 0;
  if (alphaMod < 255) {
    ok = ok && SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND) == 0;
    ok = ok && SDL_SetSurfaceAlphaMod(src, Uint8(alphaMod)) == 0;
  }
  ok = ok && SDL_SetSurfaceRLE(src, rle ? 1 : 0) == 0;
  const std::vector<Place> places = Places(c.count);
  auto blitAll = [&] {
    bool all = true;
    for (const Place& at : places) {
      SDL_Rect r{at.x, at.y, c.image.width, c.image.height};
      all = SDL_BlitSurface(src, nullptr, dst, &r) == 0 && all;
    }
    return all;
  };
  ok = ok && blitAll();
  bool changed = false;
  for (int y = 0; y < kScreenH && ok; ++y) {
    const auto* row =
        reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(dst->pixels) + y * dst->pitch);
    for (int x = 0; x < kScreenW; ++x) changed = changed || row[x] != background[size_t(y) * kScreenW + x];
  }
  if (!ok) {
    Refuse(state, std::string("SDL blit failed: ") + SDL_GetError());
  } else if (rle && (src->flags & SDL_RLEACCEL) == 0) {
    Refuse(state, "SDL did not run-length encode the source");
  } else if (const int diff = MaxChannelDifference(expected, dst); diff > tolerance) {
    Refuse(state, "SDL drew other pixels than ours (channel difference " + std::to_string(diff) + ")");
  } else if (!changed) {
    Refuse(state, "SDL changed no pixel");
  } else {
    for (auto _ : state) {
      blitAll();
      benchmark::DoNotOptimize(dst->pixels);
      benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * c.count * c.image.width * c.image.height);
  }
  SDL_FreeSurface(src);
  SDL_FreeSurface(dst);
}

// The limit: the destination bytes of every drawn rectangle, row by row.
void RunMemcpy(benchmark::State& state, const Case& c) {
  const int w = c.image.width, h = c.image.height;
  std::vector<uint16_t> src = Background();
  std::vector<uint16_t> dst(size_t(kScreenW) * kScreenH, 1);
  const std::vector<Place> places = Places(c.count);
  for (auto _ : state) {
    for (const Place& at : places)
      for (int y = 0; y < h; ++y)
        std::memcpy(&dst[size_t(at.y + y) * kScreenW + at.x], &src[size_t(y) * w], size_t(w) * 2);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * c.count * w * h);
}

// Keyed copies.
void BM_PanelRaw_Key(benchmark::State& s) {
  RunOurs(s, PanelKeyRaw());
}
void BM_PanelRuns_Key(benchmark::State& s) {
  RunOurs(s, PanelKeyRuns());
}
void BM_Panel_Sdl565Key(benchmark::State& s) {
  RunSdl(s, PanelKeyRaw(), false, 255, 0);
}
void BM_Panel_Sdl565KeyRle(benchmark::State& s) {
  RunSdl(s, PanelKeyRaw(), true, 255, 0);
}
void BM_Panel_Memcpy(benchmark::State& s) {
  RunMemcpy(s, PanelKeyRaw());
}
void BM_Text_Key(benchmark::State& s) {
  RunOurs(s, TextKey());
}
void BM_Text_Sdl565Key(benchmark::State& s) {
  RunSdl(s, TextKey(), false, 255, 0);
}
void BM_Text_Sdl565KeyRle(benchmark::State& s) {
  RunSdl(s, TextKey(), true, 255, 0);
}
void BM_Text_Memcpy(benchmark::State& s) {
  RunMemcpy(s, TextKey());
}

// Translucency and the half blend (within the rounding stated above).
void BM_Panel_Translucent21(benchmark::State& s) {
  RunOurs(s, PanelTranslucent(21));
}
void BM_Panel_Half(benchmark::State& s) {
  RunOurs(s, PanelTranslucent(15));
}
void BM_Panel_Sdl565KeyRleAlpha173(benchmark::State& s) {
  RunSdl(s, PanelTranslucent(21), true, 173, 3);
}
void BM_Panel_Sdl565KeyRleAlpha128(benchmark::State& s) {
  RunSdl(s, PanelTranslucent(15), true, 128, 1);
}
void BM_Text_Translucent21(benchmark::State& s) {
  RunOurs(s, TextTranslucent(21));
}
void BM_Text_Half(benchmark::State& s) {
  RunOurs(s, TextTranslucent(15));
}
void BM_Text_Sdl565KeyRleAlpha173(benchmark::State& s) {
  RunSdl(s, TextTranslucent(21), true, 173, 3);
}
void BM_Text_Sdl565KeyRleAlpha128(benchmark::State& s) {
  RunSdl(s, TextTranslucent(15), true, 128, 1);
}

BENCHMARK(BM_PanelRaw_Key);
BENCHMARK(BM_PanelRuns_Key);
BENCHMARK(BM_Panel_Sdl565Key);
BENCHMARK(BM_Panel_Sdl565KeyRle);
BENCHMARK(BM_Panel_Memcpy);
BENCHMARK(BM_Text_Key);
BENCHMARK(BM_Text_Sdl565Key);
BENCHMARK(BM_Text_Sdl565KeyRle);
BENCHMARK(BM_Text_Memcpy);
BENCHMARK(BM_Panel_Translucent21);
BENCHMARK(BM_Panel_Half);
BENCHMARK(BM_Panel_Sdl565KeyRleAlpha173);
BENCHMARK(BM_Panel_Sdl565KeyRleAlpha128);
BENCHMARK(BM_Text_Translucent21);
BENCHMARK(BM_Text_Half);
BENCHMARK(BM_Text_Sdl565KeyRleAlpha173);
BENCHMARK(BM_Text_Sdl565KeyRleAlpha128);

ZARBO_COMPARE("panel 240x96 raw key / SDL 5-6-5 keyed", "BM_PanelRaw_Key", "BM_Panel_Sdl565Key",
              "BM_Panel_Memcpy");
ZARBO_COMPARE("panel 240x96 raw key / SDL 5-6-5 keyed RLE", "BM_PanelRaw_Key", "BM_Panel_Sdl565KeyRle",
              "BM_Panel_Memcpy");
ZARBO_COMPARE("panel 240x96 runs key / SDL 5-6-5 keyed", "BM_PanelRuns_Key", "BM_Panel_Sdl565Key",
              "BM_Panel_Memcpy");
ZARBO_COMPARE("panel 240x96 runs key / SDL 5-6-5 keyed RLE", "BM_PanelRuns_Key", "BM_Panel_Sdl565KeyRle",
              "BM_Panel_Memcpy");
ZARBO_COMPARE("text 40 glyphs key / SDL 5-6-5 keyed", "BM_Text_Key", "BM_Text_Sdl565Key", "BM_Text_Memcpy");
ZARBO_COMPARE("text 40 glyphs key / SDL 5-6-5 keyed RLE", "BM_Text_Key", "BM_Text_Sdl565KeyRle",
              "BM_Text_Memcpy");
ZARBO_COMPARE("panel translucent 21 / SDL alpha 173", "BM_Panel_Translucent21",
              "BM_Panel_Sdl565KeyRleAlpha173", "BM_Panel_Memcpy");
ZARBO_COMPARE("panel half blend / SDL alpha 128", "BM_Panel_Half", "BM_Panel_Sdl565KeyRleAlpha128",
              "BM_Panel_Memcpy");
ZARBO_COMPARE("text translucent 21 / SDL alpha 173", "BM_Text_Translucent21", "BM_Text_Sdl565KeyRleAlpha173",
              "BM_Text_Memcpy");
ZARBO_COMPARE("text half blend / SDL alpha 128", "BM_Text_Half", "BM_Text_Sdl565KeyRleAlpha128",
              "BM_Text_Memcpy");

}  // namespace
}  // namespace zarbo
