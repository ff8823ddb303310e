// The ".zqv" mesh reader: any bytes read into a sound model (or none), which
// the renderer then draws at three angles into its guarded buffers with an
// 8 x 8 texture; every byte around the buffers must stay untouched.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "game/graphics/mesh_renderer.h"
#include "support/screen_scope.h"
#include "zadu/palette.h"
#include "zadu/surface.h"

using namespace zarbo;

namespace {

struct FuzzSetup {
  FuzzSetup() {
    renderer->mInit(screen.mScreen);
    texture.mpoImage = XDSPCreateSurface(8, 8, 8, XDSPCreate_SystemMemory | XDSPCreate_Palettised);
    XDSPPalette* palette = XDSPCreatePalette(256, 1);
    for (XDSPPalette*& shade : texture.mapoPalettes) shade = palette;
    XDSPLockSurface(texture.mpoImage);
    XDSPSurface* image = texture.mpoImage;
    for (int32_t y = 0; y < 8; ++y)
      for (int32_t x = 0; x < 8; ++x) image->pixels[size_t(y) * size_t(image->pitch) + size_t(x)] = uint8_t(y * 8 + x + 190);
  }
  ScreenScope screen{16, 800, 600};
  std::unique_ptr<MeshRenderer> renderer = std::make_unique<MeshRenderer>();
  MeshTexture texture;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzSetup* setup = new FuzzSetup();
  if (size == 0) return 0;
  FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (!file) return 0;
  MeshModel model;
  model.msName = "fuzz";
  MeshStore::mReadModelFrom(file, model, 1);
  std::fclose(file);
  if (model.miPointCount != int32_t(model.moPoints.size()) ||
      model.miPolygonCount != int32_t(model.moPolygons.size()))
    std::abort();
  for (const MeshPolygon& polygon : model.moPolygons)
    for (int32_t v : polygon.maiPoint)
      if (v < 0 || v >= model.miPointCount) std::abort();

  MeshRenderer& renderer = *setup->renderer;
  MeshInstance instance;
  instance.mpoModel = &model;
  instance.mpoTexture = &setup->texture;
  instance.moPoints.resize(model.moPoints.size());
  instance.moSpecials.resize(model.moSpecials.size());
  renderer.mPlaceInstance(instance);
  const float angles[3][3] = {{0, 0, 90}, {0, 0, 37}, {12, 0, 200}};
  for (const auto& a : angles) {
    instance.mSetAngles(a[0], a[1], a[2]);
    renderer.mDrawInstance(nullptr, &instance, 400, 300);
  }
  if (!renderer.mGuardsIntact()) std::abort();
  renderer.mClearCache();  // the model dies here; its address may come back
  return 0;
}
