// Stand-in for the main view's scene items until the scene is built: an item
// hands itself to the main view when its list runs; a sprite object's item
// keeps the object it was made for.
#pragma once

#include "game/render/draw_list.h"
#include "game/render/scene_item_layers.h"

namespace zarbo {

class Object;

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

}  // namespace zarbo
