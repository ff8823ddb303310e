// The mesh renderer per frame at 800 x 600: 30 moving cars (their heading
// changes every frame) and 20 parked ones (drawn from the render cache) of a
// 200-polygon textured model, against memset of the render buffers' bytes
// that the 30 renders clear. A frame has 50 ms; the goal is under 2.5 ms.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "game/graphics/mesh_renderer.h"
#include "content/mesh_file.h"
#include "support/ratios.h"
#include "support/screen_scope.h"
#include "zadu/palette.h"
#include "zadu/surface.h"

using namespace zarbo;

namespace {

constexpr int32_t kMoving = 30;
constexpr int32_t kParked = 20;

struct Scene {
  Scene() {
    renderer->mInit(screen.mScreen);
    texture.mpoImage = XDSPCreateSurface(32, 32, 8, XDSPCreate_SystemMemory | XDSPCreate_Palettised);
    XDSPPalette* palette = XDSPCreatePalette(256, 1);
    for (XDSPPalette*& shade : texture.mapoPalettes) shade = palette;
    XDSPLockSurface(texture.mpoImage);
    for (int32_t y = 0; y < 32; ++y)
      for (int32_t x = 0; x < 32; ++x)
        texture.mpoImage->pixels[size_t(y) * size_t(texture.mpoImage->pitch) + size_t(x)] = uint8_t(x * 7 + y);
    const std::vector<uint8_t> bytes = XTestMeshFile(XTestPrism(50));
    FILE* file = fmemopen(const_cast<uint8_t*>(bytes.data()), bytes.size(), "rb");
    model.msName = "Prism";
    MeshStore::mReadModelFrom(file, model, 1);
    std::fclose(file);
    if (model.miPolygonCount != 200) std::abort();
    for (MeshInstance& instance : instances) {
      instance.mpoModel = &model;
      instance.mpoTexture = &texture;
      instance.moPoints.resize(model.moPoints.size());
      renderer->mPlaceInstance(instance);
    }
  }
  void mFrame(int32_t frame) {
    for (int32_t i = 0; i < kMoving + kParked; ++i) {
      MeshInstance& instance = instances[size_t(i)];
      const float heading = i < kMoving ? float((frame * 3 + i * 11) % 360) + 0.5f : float(90 * (i % 4));
      if (heading != instance.mfAngleZ) instance.mSetAngles(0, 0, heading);
      renderer->mDrawInstance(nullptr, &instance, 60 + (i % 10) * 75, 60 + (i / 10) * 110);
    }
  }
  ScreenScope screen{16, 800, 600};
  std::unique_ptr<MeshRenderer> renderer = std::make_unique<MeshRenderer>();
  MeshTexture texture;
  MeshModel model;
  std::vector<MeshInstance> instances = std::vector<MeshInstance>(kMoving + kParked);
};

void BM_MeshFrame(benchmark::State& state) {
  Scene scene;
  int32_t frame = 0;
  scene.mFrame(frame++);
  // The first frame renders every moving car and stays inside the buffers.
  if (scene.renderer->miRenders < kMoving || !scene.renderer->mGuardsIntact()) return bench::Refuse(state, "nothing rendered");
  const int64_t spans = scene.renderer->miSpans;
  const int64_t renders = scene.renderer->miRenders;
  for (auto _ : state) {
    scene.mFrame(frame++);
    benchmark::ClobberMemory();
  }
  const double frames = double(state.iterations());
  state.counters["renders_per_frame"] = double(scene.renderer->miRenders - renders) / frames;
  state.counters["spans"] = benchmark::Counter(double(scene.renderer->miSpans - spans), benchmark::Counter::kIsRate);
}

void BM_MemsetRenderBuffers(benchmark::State& state) {
  const size_t bytes = size_t(kMoving) * 175 * 175;
  std::vector<uint8_t> buffers(bytes);
  for (auto _ : state) {
    std::memset(buffers.data(), MESH_TRANSPARENT, buffers.size());
    benchmark::ClobberMemory();
  }
  if (buffers.front() != MESH_TRANSPARENT || buffers.back() != MESH_TRANSPARENT) bench::Refuse(state, "memset");
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

}  // namespace

BENCHMARK(BM_MeshFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemsetRenderBuffers)->Unit(benchmark::kMicrosecond);

// No library draws this model the same way: the limit only (the bytes the
// frame's renders clear). The goal, under 2.5 ms a frame, is its time above.
ZARBO_COMPARE("50 cars of 200 polygons, one frame", "BM_MeshFrame", "", "BM_MemsetRenderBuffers");
