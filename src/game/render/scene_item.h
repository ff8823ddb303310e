// Scene items: what an object submits to be drawn in the main view. An item
// does not draw when its list runs: it hands itself to the main view, which
// collects the frame's items, sorts them by depth key and draws them one after
// another between the level's block tiles. The sprite item's own drawing is
// still a stand-in that draws nothing.
#pragma once

#include <cstdint>

#include "game/render/draw_list.h"
#include "game/render/scene_item_layers.h"
#include "zadu/fixed.h"

namespace zarbo {

class Object;
class MeshInstance;

enum SceneItemFlag : uint32_t {
  SceneItemFlag_OnTop = 1u << 11,
  SceneItemFlag_Hovered = 1u << 12,
};

class SceneItem : public DrawItem {
 public:
  // Adds the item to the main view's scene list.
  void mDraw() override;
  // 9999 for an item drawn on top, else the anchor's y.
  virtual int32_t mGetDepthKey() { return (muFlags & SceneItemFlag_OnTop) ? 9999 : miY; }
  // Draws the item on the view surface.
  virtual void mDrawScene() {}
  virtual int32_t mHasLights() { return 0; }
  virtual void mAddLights() {}
  virtual void mRemoveLights() {}

  // Sets the cell rectangle from the box grown by 8 pixels on every side.
  void mSetCellsFromBox() {
    miCellX1 = (miBoxX1 - 8) >> 5;
    miCellY1 = (miBoxY1 - 8) >> 4;
    miCellX2 = (miBoxX2 + 8) >> 5;
    miCellY2 = (miBoxY2 + 8) >> 4;
  }

  int32_t miX = 0;  // anchor in view pixels
  int32_t miY = 0;
  int32_t miHeight = 0;  // pixels
  int32_t miHitPoints = 0;
  int32_t miMaxHitPoints = 0;
  int32_t miBoxX1 = 0, miBoxY1 = 0, miBoxX2 = 0, miBoxY2 = 0;  // drawn extent in view pixels
  int32_t miCellX1 = 0, miCellY1 = 0, miCellX2 = 0, miCellY2 = 0;
  uint32_t muFlags = 0;
  uint32_t muKind = 0;
  const Object* mpObject = nullptr;
};

class SceneItemSprite : public SceneItem {
 public:
  explicit SceneItemSprite(const Object* object) { mpObject = object; }
  // Copies the point, box, cells and layers worked out by a sprite kind; bit 0
  // of the flags marks the light overlay.
  void mTakeLayers(const SceneItemLayers& layers);

  struct Layer {
    AnimFrame* mpFrame = nullptr;
    XDSPPalette* mpPalette = nullptr;
  };
  int32_t miLayerCount = 0;
  Layer maoLayers[SceneItem_Layers] = {};
};

inline void SceneItemSprite::mTakeLayers(const SceneItemLayers& layers) {
  miX = layers.miX;
  miY = layers.miY;
  miHeight = layers.miHeight;
  muFlags = (muFlags & ~1u) | (layers.muFlags & 1u);
  miBoxX1 = layers.miBoxX1;
  miBoxY1 = layers.miBoxY1;
  miBoxX2 = layers.miBoxX2;
  miBoxY2 = layers.miBoxY2;
  miCellX1 = layers.miCellX1;
  miCellY1 = layers.miCellY1;
  miCellX2 = layers.miCellX2;
  miCellY2 = layers.miCellY2;
  miLayerCount = layers.miLayerCount;
  for (int32_t i = 0; i < layers.miLayerCount && i < SceneItem_Layers; ++i)
    maoLayers[i] = {layers.maoLayers[i].mpFrame, layers.maoLayers[i].mpPalette};
}

// A pool of light of a kind laid on the ground at a world point.
class SceneItemLight : public SceneItem {
 public:
  SceneItemLight(int32_t kind, const FixedVector3& position) : miKind(kind), moPosition(position) {}
  int32_t miKind = 0;
  FixedVector3 moPosition;
};

// A decor object drawn as a mesh: its instance at its screen point.
class SceneItemDecorModel : public SceneItem {
 public:
  SceneItemDecorModel(const Object* object, MeshInstance* instance, int32_t x, int32_t y)
      : mpInstance(instance) {
    mpObject = object;
    miX = x;
    miY = y;
  }
  MeshInstance* mpInstance = nullptr;
};

}  // namespace zarbo
