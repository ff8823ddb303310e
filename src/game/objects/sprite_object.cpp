#include "game/objects/sprite_object.h"

#include "game/render/draw_list.h"
#include "game/render/scene_item.h"

namespace zarbo {

void SpriteObject::mSubmitForDrawing() {
  flags |= ObjectFlag_Drawn;
  XMainViewDrawList().mAdd<SceneItemSprite>(this);
}

}  // namespace zarbo
