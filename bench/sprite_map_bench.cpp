// Lit isometric blocks covering a whole 800 x 496 view, in pixels per second:
// the light map with one and with two maps, raw and run-encoded blocks,
// against a plain C loop on the same pixels (one table lookup per pixel) and a
// memcpy of the view's destination bytes (the physical limit). The goal: a
// fully lit view well inside a 50 ms frame.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "sprite/draw_sprite.h"
#include "sprite/frame.h"
#include "support/ratios.h"
#include "content/sprite_encoder.h"

namespace zarbo {
namespace {

constexpr int kViewW = 800;
constexpr int kViewH = 496;
constexpr int kBlockW = 64;
constexpr int kBlockH = 32;
constexpr int kBanks = 32;

// An isometric block: a diamond of varied indices, transparent outside.
SpriteImage DiamondImage() {
  SpriteImage image(kBlockW, kBlockH);
  uint32_t s = 11;
  for (int y = 0; y < kBlockH; ++y) {
    const int half = y < kBlockH / 2 ? (y + 1) * 2 : (kBlockH - y) * 2;
    for (int x = kBlockW / 2 - half; x < kBlockW / 2 + half; ++x) {
      s = s * 1103515245u + 12345u;
      image.at(x, y) = 1 + int((s >> 16) % 255);
    }
  }
  return image;
}

// Where the blocks go: staggered rows half a block apart, covering the view
// with blocks cut at its edges.
struct Place {
  int x, y;
};
std::vector<Place> BlockPlaces() {
  std::vector<Place> places;
  for (int row = -1; row * (kBlockH / 2) < kViewH; ++row) {
    const int shift = (row & 1) != 0 ? kBlockW / 2 : 0;
    for (int x = -kBlockW / 2 + shift; x < kViewW; x += kBlockW) places.push_back({x, row * (kBlockH / 2)});
  }
  return places;
}

// The map bytes of a block: banks 0 to 31 in a gradient.
std::vector<std::vector<uint8_t>> MapBytes(int seed) {
  std::vector<std::vector<uint8_t>> rows(kBlockH, std::vector<uint8_t>(kBlockW));
  for (int y = 0; y < kBlockH; ++y) {
    for (int x = 0; x < kBlockW; ++x) rows[size_t(y)][size_t(x)] = uint8_t((x / 4 + y / 2 + seed) % 20);
  }
  return rows;
}

struct Scene {
  std::vector<uint16_t> screenTable;
  XDSPPalette palette;
  SpriteImage image = DiamondImage();
  TestSpriteSet blocks{1, &palette};
  TestSpriteSet maps{1};
  std::vector<std::vector<uint8_t>> mapBytes[2] = {MapBytes(0), MapBytes(7)};
  std::vector<uint16_t> screen;
  XDSPBlitTarget target{};
  std::vector<Place> places = BlockPlaces();
  bool valid = false;

  Scene() : screenTable(size_t(kBanks) * 256), screen(size_t(kViewW) * kViewH, 0x1234) {
    for (size_t e = 0; e < screenTable.size(); ++e) screenTable[e] = uint16_t(e * 2654435761u >> 16);
    palette.entries = 256;
    palette.banks = kBanks;
    palette.screen = screenTable.data();
    palette.screenBytes = 2;
    blocks.mAdd(image, XDSPFrame_Raw);
    blocks.mAdd(image, XDSPFrame_Runs);
    blocks.mFinish();
    valid = XDSPValidateSpriteSet(blocks.mSet()) == 0;
    for (const auto& bytes : mapBytes) {
      SpriteImage map(kBlockW, kBlockH);
      for (int y = 0; y < kBlockH; ++y) {
        for (int x = 0; x < kBlockW; ++x) map.at(x, y) = bytes[size_t(y)][size_t(x)];
      }
      maps.mAdd(map, XDSPFrame_Raw);
    }
    maps.mFinish();
    target = {reinterpret_cast<uint8_t*>(screen.data()), kViewW * 2, kViewW, kViewH, 0x42, 2};
  }

  int64_t mPixels(bool raw) const {
    int64_t n = 0;
    for (const Place& p : places) {
      for (int y = 0; y < kBlockH; ++y) {
        for (int x = 0; x < kBlockW; ++x) {
          const int vx = p.x + x, vy = p.y + y;
          n += (raw || image.opaque(x, y)) && vx >= 0 && vx < kViewW && vy >= 0 && vy < kViewH;
        }
      }
    }
    return n;
  }

  // The view as the plain loop draws it.
  std::vector<uint16_t> mPeer(int mapCount, bool raw) const {
    std::vector<uint16_t> out(size_t(kViewW) * kViewH, 0x1234);
    PeerDraw(out.data(), mapCount, raw);
    return out;
  }

  // The plain C loop: every opaque pixel of every block, clipped to the view,
  // its bank summed from the maps and its colour looked up once (raw blocks
  // draw their transparent corners as index 0).
  void PeerDraw(uint16_t* view, int mapCount, bool raw) const {
    for (const Place& p : places) {
      for (int y = 0; y < kBlockH; ++y) {
        const int vy = p.y + y;
        if (vy < 0 || vy >= kViewH) continue;
        const int32_t* src = &image.pixels[size_t(y) * kBlockW];
        const uint8_t* m0 = mapBytes[0][size_t(y)].data();
        const uint8_t* m1 = mapBytes[1][size_t(y)].data();
        uint16_t* row = view + size_t(vy) * kViewW;
        for (int x = 0; x < kBlockW; ++x) {
          const int vx = p.x + x;
          if (vx < 0 || vx >= kViewW || (src[x] < 0 && !raw)) continue;
          uint32_t bank = mapCount == 2 ? m0[x] + m1[x] : m0[x];
          bank = bank < 31 ? bank : 31;
          row[vx] = screenTable[bank * 256 + uint32_t(src[x] < 0 ? 0 : src[x])];
        }
      }
    }
  }
};

// Draws every block; false when a draw was refused.
bool DrawOurs(Scene& scene, XDSPSpriteFrame* frame, int mapCount, XDSPBlitMap* records) {
  bool drawn = true;
  for (const Place& p : scene.places) {
    XDSPBlitParams params{};
    params.mapFrame = scene.maps.mFrame(0);
    params.mapCount = mapCount;
    params.maps = records;
    params.palette = &scene.palette;
    drawn &= XDSPDrawSpriteOnTarget(scene.target, 11, frame, p.x, p.y, BlitOp_LightMap | BlitFlag_Palette,
                                    &params) == 0;
  }
  return drawn;
}

void LitView(benchmark::State& state, int encoding, int mapCount) {
  Scene scene;
  XDSPSpriteFrame* frame = scene.blocks.mFrame(encoding == XDSPFrame_Raw ? 0 : 1);
  XDSPBlitMap records[2] = {{scene.maps.mFrame(0), 0, 0, nullptr, nullptr},
                            {scene.maps.mFrame(1), 0, 0, nullptr, nullptr}};
  // Once: ours draws what the plain loop draws.
  const bool raw = encoding == XDSPFrame_Raw;
  if (!scene.valid || !DrawOurs(scene, frame, mapCount, records)) {
    return bench::Refuse(state, "our draw refused a block");
  }
  if (scene.screen != scene.mPeer(mapCount, raw))
    return bench::Refuse(state, "the plain loop drew other pixels");
  for (auto _ : state) {
    DrawOurs(scene, frame, mapCount, records);
    benchmark::DoNotOptimize(scene.screen.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * scene.mPixels(raw));
}

void PeerLoop(benchmark::State& state, int mapCount, bool raw) {
  Scene scene;
  for (auto _ : state) {
    scene.PeerDraw(scene.screen.data(), mapCount, raw);
    benchmark::DoNotOptimize(scene.screen.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * scene.mPixels(raw));
}

void ViewMemcpy(benchmark::State& state) {
  std::vector<uint16_t> src(size_t(kViewW) * kViewH, 0x5555), dst(src.size());
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size() * 2);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kViewW * kViewH);
}

void BM_Lit_RawOneMap(benchmark::State& state) {
  LitView(state, XDSPFrame_Raw, 1);
}
void BM_Lit_RawTwoMaps(benchmark::State& state) {
  LitView(state, XDSPFrame_Raw, 2);
}
void BM_Lit_RunsOneMap(benchmark::State& state) {
  LitView(state, XDSPFrame_Runs, 1);
}
void BM_Lit_RunsTwoMaps(benchmark::State& state) {
  LitView(state, XDSPFrame_Runs, 2);
}
void BM_Lit_RawOneMap_PlainLoop(benchmark::State& state) {
  PeerLoop(state, 1, true);
}
void BM_Lit_RawTwoMaps_PlainLoop(benchmark::State& state) {
  PeerLoop(state, 2, true);
}
void BM_Lit_RunsOneMap_PlainLoop(benchmark::State& state) {
  PeerLoop(state, 1, false);
}
void BM_Lit_RunsTwoMaps_PlainLoop(benchmark::State& state) {
  PeerLoop(state, 2, false);
}
void BM_View_Memcpy(benchmark::State& state) {
  ViewMemcpy(state);
}

BENCHMARK(BM_Lit_RawOneMap)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Lit_RawOneMap_PlainLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Lit_RawTwoMaps)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Lit_RawTwoMaps_PlainLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Lit_RunsOneMap)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Lit_RunsOneMap_PlainLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Lit_RunsTwoMaps)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Lit_RunsTwoMaps_PlainLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_View_Memcpy)->Unit(benchmark::kMicrosecond);

ZARBO_COMPARE("lit view, raw blocks, one map / plain loop", "BM_Lit_RawOneMap", "BM_Lit_RawOneMap_PlainLoop",
              "BM_View_Memcpy");
ZARBO_COMPARE("lit view, raw blocks, two maps / plain loop", "BM_Lit_RawTwoMaps",
              "BM_Lit_RawTwoMaps_PlainLoop", "BM_View_Memcpy");
ZARBO_COMPARE("lit view, run blocks, one map / plain loop", "BM_Lit_RunsOneMap",
              "BM_Lit_RunsOneMap_PlainLoop", "BM_View_Memcpy");
ZARBO_COMPARE("lit view, run blocks, two maps / plain loop", "BM_Lit_RunsTwoMaps",
              "BM_Lit_RunsTwoMaps_PlainLoop", "BM_View_Memcpy");

}  // namespace
}  // namespace zarbo
