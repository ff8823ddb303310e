// Stand-in for the main view's scene items until the scene is built: an item
// hands itself to the main view when its list runs; a sprite object's item
// keeps the object it was made for.
#pragma once

#include <cstdint>

#include "game/render/draw_list.h"
#include "game/render/scene_item_layers.h"
#include "zadu/fixed.h"

namespace zarbo {

class Object;
class MeshInstance;

class SceneItem : public DrawItem {
 public:
  // Adds the item to the main view's scene list.
  void mDraw() override;
};

class SceneItemSprite : public SceneItem {
 public:
  explicit SceneItemSprite(const Object* object) : mpObject(object) {}
  const Object* mpObject = nullptr;
  SceneItemLayers moLayers;
};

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
      : mpObject(object), mpInstance(instance), miX(x), miY(y) {}
  const Object* mpObject = nullptr;
  MeshInstance* mpInstance = nullptr;
  int32_t miX = 0;
  int32_t miY = 0;
};

}  // namespace zarbo
