#include "game/objects/car.h"

#include "game/render/draw_list.h"
#include "game/render/main_view.h"
#include "game/render/scene_item.h"

namespace zarbo {

int32_t Car::mIsOccupied() {
  for (ObjectListNode* node = children.head; node; node = node->next)
    if (node->owner && node->owner->mIsPersonKind()) return 1;
  return 0;
}

void Car::mSubmitDraw() {
  constexpr int32_t kMargin = 20;
  MainView& view = XMainView();
  const int32_t x = depthKey - view.moCamera.alignedX;
  const int32_t y = depthKey2 - view.moCamera.alignedY;
  if (x < -kMargin || x >= view.miWidth + kMargin || y < -kMargin || y >= view.miHeight + kMargin) return;
  flags |= ObjectFlag_Drawn;
  MeshInstance* instance = mpoMeshInstance.get();
  // The car keeps its heading and tilt in its instance until it drives.
  const float heading = instance ? instance->mfAngleZ : 0.0f;
  const float tilt = instance ? instance->mfAngleY : 0.0f;
  XMainViewDrawList().mAdd<SceneItemCar>(this, x, y, instance, heading, tilt, mIsOccupied());
}

}  // namespace zarbo
