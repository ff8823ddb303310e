// The base of every kind drawn from sprite-page animations.
#pragma once

#include "game/object/object.h"

namespace zarbo {

class SpriteObject : public Object {
 public:
  int32_t mIsSpriteObject() override { return 1; }
  // The sprite kinds' draw submission: marks the object drawn and adds a
  // sprite scene item for it to the Main View Draw List.
  void mSubmitDraw() override { mSubmitForDrawing(); }
  void mSubmitForDrawing();
};

}  // namespace zarbo
