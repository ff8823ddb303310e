// The software mesh renderer: draws a MeshInstance seen from the game's fixed
// isometric camera. Points are transformed and projected orthographically,
// polygons culled by their facing and sorted farthest first, textured
// triangles scan-converted into an 8-bit render buffer, and the buffer drawn
// as a raw-rows sprite frame with colour key 255 through one of the
// texture's shaded palettes. Renders of instances at a right-angle heading
// are kept in cache slots and drawn again without rendering.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "game/graphics/matrix4.h"
#include "game/graphics/mesh_store.h"
#include "zadu/sprite_set.h"

namespace zarbo {

class SceneItem;
struct XDSPSurface;

constexpr int32_t MESH_RENDER_BUFFERS = 50;   // slot 0 scratch, 1-49 the cache
constexpr int32_t MESH_ORIGIN_GRID = 129;
constexpr uint8_t MESH_TRANSPARENT = 255;
// Render buffers are never smaller than at 800 x 600, and never larger than
// a render can be drawn from (the formula grows without bound on small targets).
constexpr int32_t MESH_MIN_BUFFER_SIDE = 175;
constexpr int32_t MESH_MAX_BUFFER_SIDE = 512;
// Bytes kept around every render buffer and checked by mGuardsIntact.
constexpr int32_t MESH_BUFFER_GUARD = 16;

using MeshDrawHook = void (*)(SceneItem* item, MeshInstance* instance, int32_t x, int32_t y);

// One render buffer with the key of the render it holds.
struct MeshRenderSlot {
  std::vector<uint8_t> moStorage;  // guard, buffer, guard
  uint8_t* mpuBuffer = nullptr;    // buffer width x buffer height bytes
  float mfHeading = 0.0f;
  const MeshModel* mpoModel = nullptr;
  const XDSPSurface* mpoImage = nullptr;
  int32_t miWidth = 0;   // the render's size (its box)
  int32_t miHeight = 0;
  XDSPSpriteSet moSet{};  // a one-frame raw-rows set over the buffer
  XDSPSpriteFrame moFrame{};
};

class MeshRenderer {
 public:
  MeshRenderer();
  ~MeshRenderer();
  MeshRenderer(const MeshRenderer&) = delete;
  MeshRenderer& operator=(const MeshRenderer&) = delete;

  // First call: settings, buffers, camera and store for the target's size.
  // Later calls only change the target. Returns the initialised bit.
  int32_t mInit(XDSPSurface* target);
  void mSetTargets(XDSPSurface* sizeSurface, XDSPSurface* drawSurface);
  void mBeginFrame();
  void mEndFrame();
  int32_t mShutdown(int32_t keepMeshes);
  void mFreeMeshes();

  int32_t mLoadModel(MeshInstance& instance, std::string_view model, std::string_view texture);
  int32_t mLoadModelCentred(MeshInstance& instance, std::string_view model, std::string_view texture,
                            int32_t centre);
  void mSetInstanceAngles(MeshInstance& instance, float x, float y, float z);
  // Draws the instance with its origin on screen point (x, y): the sprite
  // drawer's result (0 drawn, 7 nothing drawn, 1 lock failure).
  int32_t mDrawInstance(SceneItem* item, MeshInstance* instance, int32_t x, int32_t y);

  // Places a freshly bound instance at the origin and projects it.
  void mPlaceInstance(MeshInstance& instance);
  // Transforms and projects an instance whose matrices are set.
  void mProjectInstance(MeshInstance& instance);
  // Renders the instance into a slot's buffer (no key is stored).
  void mRenderInto(MeshInstance& instance, MeshRenderSlot& slot);
  // Forgets every cached render (the models and textures they name are gone).
  void mClearCache();
  // True while the bytes around every render buffer are untouched.
  bool mGuardsIntact() const;

  // A freed object's instance: the frame already closed may still name it in
  // its draw items, so it is kept until a frame begun after the free closes.
  void mRetireInstance(std::unique_ptr<MeshInstance> instance);
  // The main view's draw frames opening and closing.
  void mDrawFrameBegun();
  void mDrawFrameClosed();
  // Instances retired since the open frame began, and before it.
  std::vector<std::unique_ptr<MeshInstance>> moRetiring, moRetired;

  int32_t miInitialised = 0;
  int32_t miWidth = 0;   // of the size surface
  int32_t miHeight = 0;
  int32_t miHalfWidth = 0;
  int32_t miHalfHeight = 0;
  int32_t miNominalBufferWidth = 0;  // by the screen-size formula
  int32_t miNominalBufferHeight = 0;
  int32_t miBufferWidth = 0;         // as allocated
  int32_t miBufferHeight = 0;
  float mfHorizontal = 0.0f;
  float mfVertical = 0.0f;
  float mfScaleX = 0.0f;  // pixels per model unit
  float mfScaleY = 0.0f;
  MeshPoint moEye;
  MeshPoint moTarget;
  MeshPoint moView;  // the view direction d
  Matrix4 moViewMatrix;
  int32_t miShade = 0;  // which of the texture's palettes the frame uses
  MeshDrawHook mpPreDraw = nullptr;
  MeshDrawHook mpPostDraw = nullptr;
  XDSPSurface* mpoSizeSurface = nullptr;
  XDSPSurface* mpoDrawSurface = nullptr;
  int32_t miNextSlot = 1;
  int64_t miRenders = 0;  // renders made since start (for tests and benchmarks)
  int64_t miSpans = 0;    // spans written since start
  std::array<MeshRenderSlot, MESH_RENDER_BUFFERS> moSlots;
  MeshStore moStore;

  // Working storage, sized by the model being drawn.
  std::vector<MeshPoint> moNormals;
  std::vector<MeshPolygon*> moDrawList;
  std::vector<float> moDepths;

 private:
  void mScanTriangle(MeshInstance& instance, MeshPolygon& polygon, MeshRenderSlot& slot);
  int32_t mDrawSlot(MeshInstance& instance, MeshRenderSlot& slot, int32_t x, int32_t y);
};

// The game's renderer.
MeshRenderer& XMeshRenderer();

}  // namespace zarbo
