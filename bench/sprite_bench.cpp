// Sprite drawing speed in pixels per second, against SDL2's SDL_BlitSurface on
// the same pixels (an 8-bit source with a colour key onto a 5-6-5 surface,
// with and without SDL's RLE acceleration) and a memcpy of the same
// destination bytes (the physical limit).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "sprite/blend.h"
#include "sprite/draw_sprite.h"
#include "sprite/frame.h"
#include "support/sprite_encoder.h"

namespace zarbo {
namespace {

constexpr int kScreenW = 800;
constexpr int kScreenH = 600;

struct Rgb {
  uint8_t r, g, b;
};

Rgb PaletteColour(int i) {
  return {uint8_t(i * 7), uint8_t(255 - i), uint8_t(i * 13)};
}

uint16_t To565(Rgb c) {
  return uint16_t(((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3));
}

// A person-like silhouette: an upright ellipse of varied indices, index 0
// (the key) outside it.
SpriteImage PersonImage(int w, int h) {
  SpriteImage image(w, h);
  uint32_t s = 7;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      double dx = (x - w / 2.0) / (w / 2.0), dy = (y - h / 2.0) / (h / 2.0);
      s = s * 1103515245u + 12345u;
      if (dx * dx + dy * dy < 1.0) image.at(x, y) = 1 + int((s >> 16) % 255);
    }
  }
  return image;
}

SpriteImage BlockImage(int w, int h, bool runs) {
  SpriteImage image(w, h);
  uint32_t s = 3;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      s = s * 1103515245u + 12345u;
      image.at(x, y) = runs ? 1 + (x / 8 + y / 4) % 200 : 1 + int((s >> 16) % 255);
    }
  }
  return image;
}

SpriteImage GlyphImage() {
  static const char* rows[12] = {"........", "..XXXX..", ".XX..XX.", ".XX..XX.", ".XX..XX.", ".XXXXXX.",
                                 ".XX..XX.", ".XX..XX.", ".XX..XX.", ".XX..XX.", "........", "........"};
  SpriteImage image(8, 12);
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 8; ++x) {
      if (rows[y][x] == 'X') image.at(x, y) = 1;
    }
  }
  return image;
}

// Our side: one set per image, a 5-6-5 screen.
struct Ours {
  std::vector<uint16_t> screenTable;
  XDSPPalette palette;
  std::unique_ptr<TestSpriteSet> set;
  std::vector<uint16_t> screen;
  XDSPBlitTarget target;

  Ours(const SpriteImage& image, int encoding)
      : screenTable(256), screen(size_t(kScreenW) * kScreenH, 0x1234) {
    for (int i = 0; i < 256; ++i) screenTable[size_t(i)] = To565(PaletteColour(i));
    palette.entries = 256;
    palette.banks = 1;
    palette.screen = screenTable.data();
    palette.screenBytes = 2;
    set = std::make_unique<TestSpriteSet>(1, &palette);
    set->mAdd(image, encoding);
    set->mFinish();
    if (XDSPValidateSpriteSet(set->mSet()) != 0) std::abort();
    target.pixels = reinterpret_cast<uint8_t*>(screen.data());
    target.pitch = kScreenW * 2;
    target.width = kScreenW;
    target.height = kScreenH;
    target.pixelFormat = 0x42;
    target.bytesPerPixel = 2;
  }
};

// Frames are drawn at (100, 60), whole pictures at (0, 0).
int PlaceX(const SpriteImage& image) {
  return image.width >= 400 ? 0 : 100;
}
int PlaceY(const SpriteImage& image) {
  return image.width >= 400 ? 0 : 60;
}

void RunOurs(benchmark::State& state, const SpriteImage& image, int encoding, uint32_t flags,
             XDSPBlitParams params) {
  Ours ours(image, encoding);
  XDSPSpriteFrame* frame = ours.set->mFrame(0);
  const int x = PlaceX(image), y = PlaceY(image);
  for (auto _ : state) {
    XDSPDrawSpriteOnTarget(ours.target, 11, frame, x, y, flags, &params);
    benchmark::DoNotOptimize(ours.screen.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * image.width * image.height);
}

// The peer: the same indices in an 8-bit SDL surface, key index 0.
// With convert, the source is first converted to 5-6-5 (SDL RLE-accelerates
// only blits between surfaces of one format).
void RunSdl(benchmark::State& state, const SpriteImage& image, bool key, bool rle, bool black = false,
            bool half = false, bool convert = false, int alphaMod = -1) {
  SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, image.width, image.height, 8, SDL_PIXELFORMAT_INDEX8);
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, kScreenW, kScreenH, 16, SDL_PIXELFORMAT_RGB565);
  SDL_Color colours[256];
  for (int i = 0; i < 256; ++i) {
    Rgb c = black ? Rgb{0, 0, 0} : PaletteColour(i);
    colours[i] = {c.r, c.g, c.b, 255};
  }
  SDL_SetPaletteColors(src->format->palette, colours, 0, 256);
  for (int y = 0; y < image.height; ++y) {
    uint8_t* row = static_cast<uint8_t*>(src->pixels) + y * src->pitch;
    for (int x = 0; x < image.width; ++x) row[x] = image.opaque(x, y) ? uint8_t(image.at(x, y)) : 0;
  }
  if (convert) {
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGB565, 0);
    Rgb c = black ? Rgb{0, 0, 0} : PaletteColour(0);
    if (key) SDL_SetColorKey(converted, SDL_TRUE, To565(c));
    SDL_FreeSurface(src);
    src = converted;
  } else if (key) {
    SDL_SetColorKey(src, SDL_TRUE, 0);
  }
  if (half) SDL_SetSurfaceAlphaMod(src, 128);
  if (alphaMod >= 0) {
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceAlphaMod(src, uint8_t(alphaMod));
  }
  SDL_SetSurfaceRLE(src, rle ? 1 : 0);
  SDL_Rect at{PlaceX(image), PlaceY(image), image.width, image.height};
  if (alphaMod >= 0) {
    // Once: the peer blends, so the destination under the frame changes.
    SDL_FillRect(dst, nullptr, 0x1234);
    SDL_Rect r = at;
    if (SDL_BlitSurface(src, nullptr, dst, &r) != 0) std::abort();
    const uint16_t* row =
        static_cast<const uint16_t*>(dst->pixels) + (at.y + image.height / 2) * (dst->pitch / 2);
    bool changed = false;
    for (int x = 0; x < image.width; ++x)
      changed |= image.opaque(x, image.height / 2) && row[at.x + x] != 0x1234;
    if (!changed) std::abort();
  }
  for (auto _ : state) {
    SDL_Rect r = at;
    SDL_BlitSurface(src, nullptr, dst, &r);
    benchmark::DoNotOptimize(dst->pixels);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * image.width * image.height);
  SDL_FreeSurface(src);
  SDL_FreeSurface(dst);
}

// The limit: the destination bytes of the frame's rectangle, row by row.
void RunMemcpy(benchmark::State& state, int w, int h) {
  std::vector<uint16_t> src(size_t(w) * h, 0x5555);
  std::vector<uint16_t> dst(size_t(kScreenW) * kScreenH);
  const int x0 = w >= 400 ? 0 : 100, y0 = w >= 400 ? 0 : 60;
  for (auto _ : state) {
    if (w == kScreenW) {
      std::memcpy(&dst[size_t(y0) * kScreenW], src.data(), size_t(w) * h * 2);  // rows are contiguous
    } else {
      for (int y = 0; y < h; ++y)
        std::memcpy(&dst[size_t(y0 + y) * kScreenW + x0], &src[size_t(y) * w], size_t(w) * 2);
    }
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * w * h);
}

XDSPBlitParams KeyParams() {
  XDSPBlitParams p{};
  p.key = 0;
  p.colour = 0xffff;
  return p;
}

// Person frames, literal runs, colour key.
void BM_Person_Key(benchmark::State& s) {
  RunOurs(s, PersonImage(32, 64), 2, BlitOp_ColourKey, KeyParams());
}
void BM_Person_KeyMirrored(benchmark::State& s) {
  RunOurs(s, PersonImage(32, 64), 2, BlitOp_ColourKey | BlitFlag_FlipX, KeyParams());
}
void BM_Person_Copy(benchmark::State& s) {
  RunOurs(s, PersonImage(32, 64), 2, BlitOp_Copy, KeyParams());
}
void BM_Person_SdlKey(benchmark::State& s) {
  RunSdl(s, PersonImage(32, 64), true, false);
}
void BM_Person_SdlKeyRle(benchmark::State& s) {
  RunSdl(s, PersonImage(32, 64), true, true);
}
void BM_Person_Sdl565KeyRle(benchmark::State& s) {
  RunSdl(s, PersonImage(32, 64), true, true, false, false, true);
}
void BM_Person_Memcpy(benchmark::State& s) {
  RunMemcpy(s, 32, 64);
}

// 64 x 32 blocks: raw rows and colour runs, copied.
void BM_BlockRaw_Copy(benchmark::State& s) {
  RunOurs(s, BlockImage(64, 32, false), 1, BlitOp_Copy, KeyParams());
}
void BM_BlockRuns_Copy(benchmark::State& s) {
  RunOurs(s, BlockImage(64, 32, true), 3, BlitOp_Copy, KeyParams());
}
void BM_Block_SdlKey(benchmark::State& s) {
  RunSdl(s, BlockImage(64, 32, false), true, false);
}
void BM_Block_SdlKeyRle(benchmark::State& s) {
  RunSdl(s, BlockImage(64, 32, true), true, true);
}
void BM_Block_Sdl565KeyRle(benchmark::State& s) {
  RunSdl(s, BlockImage(64, 32, true), true, true, false, false, true);
}
void BM_Block_Memcpy(benchmark::State& s) {
  RunMemcpy(s, 64, 32);
}

// A whole 800 x 496 raw picture.
void BM_Screen_Copy(benchmark::State& s) {
  RunOurs(s, BlockImage(800, 496, false), 1, BlitOp_Copy, KeyParams());
}
void BM_Screen_SdlKey(benchmark::State& s) {
  RunSdl(s, BlockImage(800, 496, false), true, false);
}
void BM_Screen_SdlKeyRle(benchmark::State& s) {
  RunSdl(s, BlockImage(800, 496, false), true, true);
}
void BM_Screen_SdlNoKey(benchmark::State& s) {
  RunSdl(s, BlockImage(800, 496, false), false, false);
}
void BM_Screen_Sdl565KeyRle(benchmark::State& s) {
  RunSdl(s, BlockImage(800, 496, false), true, true, false, false, true);
}
void BM_Screen_Memcpy(benchmark::State& s) {
  RunMemcpy(s, 800, 496);
}

// 8 x 12 glyphs painted in one colour.
void BM_Glyph_Fill(benchmark::State& s) {
  RunOurs(s, GlyphImage(), 2, BlitOp_Fill, KeyParams());
}
void BM_Glyph_SdlKey(benchmark::State& s) {
  RunSdl(s, GlyphImage(), true, false);
}
void BM_Glyph_SdlKeyRle(benchmark::State& s) {
  RunSdl(s, GlyphImage(), true, true);
}
void BM_Glyph_Sdl565KeyRle(benchmark::State& s) {
  RunSdl(s, GlyphImage(), true, true, false, false, true);
}
void BM_Glyph_Memcpy(benchmark::State& s) {
  RunMemcpy(s, 8, 12);
}

// Translucency and intensity on person frames (literal runs of varied indices,
// colour runs of bands) and a whole raw picture, against SDL blending the same
// 8-bit keyed source onto 5-6-5 at the nearest alpha (speed only: its
// arithmetic differs), a plain loop over the same indices, and memcpy.
SpriteImage PersonBands(int w, int h) {
  SpriteImage image = PersonImage(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (image.opaque(x, y)) image.at(x, y) = 1 + (y / 4) * 13 % 255;
  return image;
}

XDSPBlitParams LevelParams(int level) {
  XDSPBlitParams p = KeyParams();
  p.level = int16_t(level);
  p.colour = 0xffe0;
  return p;
}

// Ours, checked once to have changed the destination under the frame.
void RunBlend(benchmark::State& state, const SpriteImage& image, int encoding, uint32_t operation,
              int level) {
  {
    Ours ours(image, encoding);
    XDSPBlitParams p = LevelParams(level);
    if (XDSPDrawSpriteOnTarget(ours.target, 11, ours.set->mFrame(0), PlaceX(image), PlaceY(image), operation,
                               &p) != 0)
      std::abort();
    bool changed = false;
    for (uint16_t v : ours.screen) changed |= v != 0x1234;
    if (!changed) std::abort();
  }
  RunOurs(state, image, encoding, operation, LevelParams(level));
}

// The plain loop: every pixel of the frame's rectangle, key 0 left out,
// blended at the level.
void RunPlainLoop(benchmark::State& state, const SpriteImage& image, int level) {
  std::vector<uint8_t> indices(size_t(image.width) * image.height);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      indices[size_t(y) * image.width + x] = image.opaque(x, y) ? uint8_t(image.at(x, y)) : 0;
  std::vector<uint16_t> table(256);
  for (int i = 0; i < 256; ++i) table[size_t(i)] = To565(PaletteColour(i));
  std::vector<uint16_t> screen(size_t(kScreenW) * kScreenH, 0x1234);
  const int x0 = PlaceX(image), y0 = PlaceY(image);
  for (auto _ : state) {
    for (int y = 0; y < image.height; ++y) {
      uint16_t* dst = &screen[size_t(y0 + y) * kScreenW + x0];
      const uint8_t* src = &indices[size_t(y) * image.width];
      for (int x = 0; x < image.width; ++x) {
        if (src[x] != 0) dst[x] = XDSPBlendLevel(table[src[x]], dst[x], uint32_t(level), 0x7bef);
      }
    }
    benchmark::DoNotOptimize(screen.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * image.width * image.height);
}

void BM_PersonLiteral_Translucent21(benchmark::State& s) {
  RunBlend(s, PersonImage(32, 64), 2, BlitOp_Translucent, 21);
}
void BM_PersonLiteral_Translucent15(benchmark::State& s) {
  RunBlend(s, PersonImage(32, 64), 2, BlitOp_Translucent, 15);
}
void BM_PersonLiteral_Intensity(benchmark::State& s) {
  RunBlend(s, PersonImage(32, 64), 2, BlitOp_IntensityAlpha, 0);
}
void BM_PersonLiteral_SdlAlpha21(benchmark::State& s) {
  RunSdl(s, PersonImage(32, 64), true, false, false, false, false, 173);
}
void BM_PersonLiteral_SdlAlpha15(benchmark::State& s) {
  RunSdl(s, PersonImage(32, 64), true, false, false, false, false, 128);
}
void BM_PersonLiteral_PlainLoop21(benchmark::State& s) {
  RunPlainLoop(s, PersonImage(32, 64), 21);
}
void BM_PersonRuns_Translucent21(benchmark::State& s) {
  RunBlend(s, PersonBands(32, 64), 3, BlitOp_Translucent, 21);
}
void BM_PersonRuns_Translucent15(benchmark::State& s) {
  RunBlend(s, PersonBands(32, 64), 3, BlitOp_Translucent, 15);
}
void BM_PersonRuns_Intensity(benchmark::State& s) {
  RunBlend(s, PersonBands(32, 64), 3, BlitOp_IntensityAlpha, 0);
}
void BM_PersonRuns_SdlAlpha21(benchmark::State& s) {
  RunSdl(s, PersonBands(32, 64), true, false, false, false, false, 173);
}
void BM_PersonRuns_SdlAlpha21Rle(benchmark::State& s) {
  RunSdl(s, PersonBands(32, 64), true, true, false, false, false, 173);
}
void BM_PersonRuns_PlainLoop21(benchmark::State& s) {
  RunPlainLoop(s, PersonBands(32, 64), 21);
}
void BM_ScreenRaw_Translucent21(benchmark::State& s) {
  RunBlend(s, BlockImage(800, 496, false), 1, BlitOp_Translucent, 21);
}
void BM_ScreenRaw_Translucent15(benchmark::State& s) {
  RunBlend(s, BlockImage(800, 496, false), 1, BlitOp_Translucent, 15);
}
void BM_ScreenRaw_Intensity(benchmark::State& s) {
  RunBlend(s, BlockImage(800, 496, false), 1, BlitOp_IntensityAlpha, 0);
}
void BM_ScreenRaw_SdlAlpha21(benchmark::State& s) {
  RunSdl(s, BlockImage(800, 496, false), true, false, false, false, false, 173);
}
void BM_ScreenRaw_SdlAlpha15(benchmark::State& s) {
  RunSdl(s, BlockImage(800, 496, false), true, false, false, false, false, 128);
}
void BM_ScreenRaw_PlainLoop21(benchmark::State& s) {
  RunPlainLoop(s, BlockImage(800, 496, false), 21);
}

// Shadows of person frames; SDL's nearest is a black sprite at half alpha.
void BM_Shadow(benchmark::State& s) {
  RunOurs(s, PersonImage(32, 64), 2, BlitOp_Shadow, KeyParams());
}
void BM_Shadow_SdlHalfBlack(benchmark::State& s) {
  RunSdl(s, PersonImage(32, 64), true, false, true, true);
}
void BM_Shadow_SdlHalfBlackRle(benchmark::State& s) {
  RunSdl(s, PersonImage(32, 64), true, true, true, true);
}

BENCHMARK(BM_Person_Key);
BENCHMARK(BM_Person_KeyMirrored);
BENCHMARK(BM_Person_Copy);
BENCHMARK(BM_Person_SdlKey);
BENCHMARK(BM_Person_SdlKeyRle);
BENCHMARK(BM_Person_Sdl565KeyRle);
BENCHMARK(BM_Person_Memcpy);
BENCHMARK(BM_BlockRaw_Copy);
BENCHMARK(BM_BlockRuns_Copy);
BENCHMARK(BM_Block_SdlKey);
BENCHMARK(BM_Block_SdlKeyRle);
BENCHMARK(BM_Block_Sdl565KeyRle);
BENCHMARK(BM_Block_Memcpy);
BENCHMARK(BM_Screen_Copy);
BENCHMARK(BM_Screen_SdlKey);
BENCHMARK(BM_Screen_SdlKeyRle);
BENCHMARK(BM_Screen_Sdl565KeyRle);
BENCHMARK(BM_Screen_SdlNoKey);
BENCHMARK(BM_Screen_Memcpy);
BENCHMARK(BM_Glyph_Fill);
BENCHMARK(BM_Glyph_SdlKey);
BENCHMARK(BM_Glyph_SdlKeyRle);
BENCHMARK(BM_Glyph_Sdl565KeyRle);
BENCHMARK(BM_Glyph_Memcpy);
BENCHMARK(BM_Shadow);
BENCHMARK(BM_Shadow_SdlHalfBlack);

BENCHMARK(BM_Shadow_SdlHalfBlackRle);
BENCHMARK(BM_PersonLiteral_Translucent21);
BENCHMARK(BM_PersonLiteral_Translucent15);
BENCHMARK(BM_PersonLiteral_Intensity);
BENCHMARK(BM_PersonLiteral_SdlAlpha21);
BENCHMARK(BM_PersonLiteral_SdlAlpha15);
BENCHMARK(BM_PersonLiteral_PlainLoop21);
BENCHMARK(BM_PersonRuns_Translucent21);
BENCHMARK(BM_PersonRuns_Translucent15);
BENCHMARK(BM_PersonRuns_Intensity);
BENCHMARK(BM_PersonRuns_SdlAlpha21);
BENCHMARK(BM_PersonRuns_SdlAlpha21Rle);
BENCHMARK(BM_PersonRuns_PlainLoop21);
BENCHMARK(BM_ScreenRaw_Translucent21);
BENCHMARK(BM_ScreenRaw_Translucent15);
BENCHMARK(BM_ScreenRaw_Intensity);
BENCHMARK(BM_ScreenRaw_SdlAlpha21);
BENCHMARK(BM_ScreenRaw_SdlAlpha15);
BENCHMARK(BM_ScreenRaw_PlainLoop21);

}  // namespace
}  // namespace zarbo
