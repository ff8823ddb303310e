// 8-bit frames onto 8-bit surfaces against SDL2's SDL_BlitSurface of the same
// 8-bit source onto an 8-bit surface (with SDL_SetColorKey for the keyed
// case). Each peer is checked once to draw what ours drew. The table has no
// limit column: a memcpy of the destination bytes (row by row, or the whole
// picture's contiguous block in one call) was beaten by our own copies, so
// it bounds nothing here.
#include <SDL.h>
#include <benchmark/benchmark.h>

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
constexpr int kScreenH = 496;

// A figure of indices 1 to 250 on index 0 (transparent in run frames).
SpriteImage PersonImage(int w, int h, bool opaque) {
  // Each row's figure is centred and spans 2 * half columns, where half runs from w / 4 up to w /
  // 2 - 1. For w = 32 and y = 1, half = 8 + 7 = 15, so x runs from 1 to 30. w must be at least 4,
  // or the modulo divides by zero.
  SpriteImage image(w, h);
  for (int y = 0; y < h; ++y) {
    const int half = w / 4 + (y * 7 % (w / 4));
    for (int x = 0; x < w; ++x) {
      const bool inside = x >= w / 2 - half && x < w / 2 + half;
      if (inside) {
        // Indices stay within 1 to 250, so 0 marks only the surroundings.
        image.at(x, y) = 1 + (x * 13 + y * 7) % 250;
      } else if (opaque) {
        // Without opaque, the surroundings keep the image's default and become transparent runs.
        image.at(x, y) = 0;
      }
    }
  }
  return image;
}

// encoding 1 is the raw frame and 2 the run frame, as the table labels name them.
struct Case {
  SpriteImage image;  // as drawn (raw frames: 0 around the figure)
  int encoding;
  uint32_t flags;
  bool key;  // the SDL peer keys index 0
};

Case PersonCopy() {
  return {PersonImage(32, 64, false), 2, BlitOp_Copy, true};
}
Case PersonKey() {
  return {PersonImage(32, 64, true), 1, BlitOp_ColourKey, true};
}
// A frame as large as the screen, so PlaceX and PlaceY give (0, 0). With no key, SDL copies every
// byte.
Case Screen() {
  return {PersonImage(kScreenW, kScreenH, true), 1, BlitOp_Copy, false};
}

// Centres the frame. The 32 x 64 person lands at ((800 - 32) / 2, (496 - 64) / 2) = (384, 216).
int PlaceX(const SpriteImage& image) {
  return (kScreenW - image.width) / 2;
}
int PlaceY(const SpriteImage& image) {
  return (kScreenH - image.height) / 2;
}

// Indices 251 to 255 in turn, never 0 and never a figure index. Any drawn pixel therefore changes
// the screen, and pixels left out show this pattern.
std::vector<uint8_t> Background() {
  std::vector<uint8_t> b(size_t(kScreenW) * kScreenH);
  for (size_t i = 0; i < b.size(); ++i) b[i] = uint8_t(251 + i % 5);
  return b;
}

struct Ours {
  std::unique_ptr<TestSpriteSet> set;
  std::vector<uint8_t> screen;
  XDSPBlitTarget target;

  // target points into screen's buffer, so an Ours must stay where it was built.
  explicit Ours(const Case& c) : screen(Background()) {
    set = std::make_unique<TestSpriteSet>(1);
    set->mAdd(c.image, c.encoding);
    set->mFinish();
    // An invalid set stops the whole run, because no draw of it could be measured.
    if (XDSPValidateSpriteSet(set->mSet()) != 0) std::abort();
    target = {screen.data(), kScreenW, kScreenW, kScreenH, 1, 1};
  }
  // Fresh zeroed params on each draw, so nothing carries over from the previous draw.
  int32_t mDraw(const Case& c) {
    XDSPBlitParams params{};
    return XDSPDrawSpriteOnTarget(target, 11, set->mFrame(0), PlaceX(c.image), PlaceY(c.image), c.flags,
                                  &params);
  }
};

// The first draw is checked outside the timing. The timed draws then repeat onto the already drawn
// screen. Items are frame pixels per draw, 2048 for the person.
void RunOurs(benchmark::State& state, const Case& c) {
  Ours ours(c);
  if (ours.mDraw(c) != 0) return Refuse(state, "our draw refused the frame");
  if (ours.screen == Background()) return Refuse(state, "our draw changed no pixel");
  for (auto _ : state) {
    ours.mDraw(c);
    benchmark::DoNotOptimize(ours.screen.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * c.image.width * c.image.height);
}

void RunSdl(benchmark::State& state, const Case& c) {
  // Our single draw gives the reference screen that SDL's first blit must equal byte for byte.
  Ours ours(c);
  if (ours.mDraw(c) != 0) return Refuse(state, "our draw refused the frame");
  SDL_Surface* src =
      SDL_CreateRGBSurfaceWithFormat(0, c.image.width, c.image.height, 8, SDL_PIXELFORMAT_INDEX8);
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, kScreenW, kScreenH, 8, SDL_PIXELFORMAT_INDEX8);
  if (!src || !dst) return Refuse(state, std::string("SDL surfaces: ") + SDL_GetError());
  SDL_Color colours[256];
  for (int i = 0; i < 256; ++i) colours[i] = {uint8_t(i), uint8_t(255 - i), uint8_t(i * 3), 255};
  // One palette on both sides, so SDL copies indices without mapping.
  SDL_SetPaletteColors(src->format->palette, colours, 0, 256);
  SDL_SetPaletteColors(dst->format->palette, colours, 0, 256);
  for (int y = 0; y < c.image.height; ++y) {
    auto* row = static_cast<uint8_t*>(src->pixels) + y * src->pitch;
    // Pixels left out become index 0, the index the peer keys.
    for (int x = 0; x < c.image.width; ++x) row[x] = uint8_t(c.image.opaque(x, y) ? c.image.at(x, y) : 0);
  }
  if (c.key) SDL_SetColorKey(src, SDL_TRUE, 0);
  const std::vector<uint8_t> background = Background();
  for (int y = 0; y < kScreenH; ++y)
    std::memcpy(static_cast<uint8_t*>(dst->pixels) + y * dst->pitch, &background[size_t(y) * kScreenW],
                size_t(kScreenW));
  SDL_Rect r{PlaceX(c.image), PlaceY(c.image), c.image.width, c.image.height};
  bool ok = SDL_BlitSurface(src, nullptr, dst, &r) == 0;
  // Rows are compared one at a time because the SDL surface's pitch may be wider than 800 bytes,
  // while ours is exactly 800.
  for (int y = 0; ok && y < kScreenH; ++y)
    ok = std::memcmp(static_cast<uint8_t*>(dst->pixels) + y * dst->pitch, &ours.screen[size_t(y) * kScreenW],
                     size_t(kScreenW)) == 0;
  if (!ok) {
    SDL_FreeSurface(src);
    SDL_FreeSurface(dst);
    return Refuse(state, "SDL drew other pixels than ours");
  }
  for (auto _ : state) {
    // SDL_BlitSurface writes the clipped rectangle back into r, so r is set again before each
    // blit.
    r = {PlaceX(c.image), PlaceY(c.image), c.image.width, c.image.height};
    SDL_BlitSurface(src, nullptr, dst, &r);
    benchmark::DoNotOptimize(dst->pixels);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * c.image.width * c.image.height);
  SDL_FreeSurface(src);
  SDL_FreeSurface(dst);
}

void BM_Person8_Copy(benchmark::State& s) {
  RunOurs(s, PersonCopy());
}
void BM_Person8_Key(benchmark::State& s) {
  RunOurs(s, PersonKey());
}
// The single SDL peer for both person rows of the table.
void BM_Person8_Sdl8Key(benchmark::State& s) {
  RunSdl(s, PersonKey());
}
void BM_Screen8_Copy(benchmark::State& s) {
  RunOurs(s, Screen());
}
void BM_Screen8_Sdl8Copy(benchmark::State& s) {
  RunSdl(s, Screen());
}

BENCHMARK(BM_Person8_Copy);
BENCHMARK(BM_Person8_Key);
BENCHMARK(BM_Person8_Sdl8Key);
BENCHMARK(BM_Screen8_Copy);
BENCHMARK(BM_Screen8_Sdl8Copy);

// Both person rows are compared against the same keyed SDL blit. The empty last argument leaves
// the limit column out.
ZARBO_COMPARE("8-on-8 person 32x64 copy (runs) / SDL 8-bit keyed", "BM_Person8_Copy", "BM_Person8_Sdl8Key",
              "");
ZARBO_COMPARE("8-on-8 person 32x64 key (raw) / SDL 8-bit keyed", "BM_Person8_Key", "BM_Person8_Sdl8Key", "");
ZARBO_COMPARE("8-on-8 screen 800x496 raw / SDL 8-bit", "BM_Screen8_Copy", "BM_Screen8_Sdl8Copy", "");

}  // namespace
}  // namespace zarbo
