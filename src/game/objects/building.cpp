#include "game/objects/building.h"

#include <algorithm>

#include "game/objects/equipment.h"
#include "game/render/draw_list.h"
#include "game/render/main_view.h"
#include "game/render/scene_item.h"

namespace zarbo {

namespace {
constexpr int32_t kPowerStation = 43;

constexpr int32_t kAlarmStrength[] = {
    0,  100, 100, 50, 70, 70,  80, 50, 50, 50, 50, 50, 50, 50, 30,  50,  60, 60,
    50, 50,  50,  50, 50, 100, 30, 10, 50, 50, 50, 50, 50, 70, 50,  100, 60, 100,
    80, 10,  50,  50, 50, 100, 50, 50, 5,  5,  50, 50, 50, 50, 100, 50,
};
static_assert(sizeof(kAlarmStrength) / sizeof(kAlarmStrength[0]) == 52);
}  // namespace

int32_t Building::mAlarmValue() {
  return subtype >= 0 && subtype < 52 ? kAlarmStrength[subtype] : 0;
}

void Building::mAddWaitingItem(Object* item) {
  if (!item || item->type != ObjectTypeEquipment) return;
  item->mUnlinkFromMapCell();
  moWaitingItems.mAddToList(&static_cast<Equipment*>(item)->moItemLink);
}

void Building::mSubmitDraw() {
  MainView& view = XMainView();
  const int32_t x = depthKey - view.moCamera.alignedX;
  const int32_t y = depthKey2 - view.moCamera.alignedY;
  if (subtype == kPowerStation && miBlackoutRemaining > 0) {
    const int32_t barY = y - 16;
    if (x >= 0 && x < view.miWidth && barY >= 0 && barY < view.miHeight) {
      flags |= ObjectFlag_Drawn;
      XMainViewDrawList().mAdd<SceneItemBuildingBar>(this, x, barY, miBlackoutLength, miBlackoutRemaining);
    }
  }
}

int32_t Building::mIsShop() {
  switch (subtype) {
    case 3:
    case 4:
    case 5:
    case 6:
    case 27:
    case 30:
    case 47:
      return 1;
    default:
      return 0;
  }
}

Object* Building::mGetCurrentRecruit() {
  if (miCurrentRecruit < 1 || miCurrentRecruit > miRecruitCount ||
      miCurrentRecruit > static_cast<int32_t>(recruits.size()))
    return nullptr;
  return recruits[static_cast<std::size_t>(miCurrentRecruit - 1)];
}

void Building::mSelectRecruit(int32_t n) {
  miCurrentRecruit = miRecruitCount <= 0 ? 0 : std::clamp(n, 1, miRecruitCount);
}

Object* Building::mFirstRecruit() {
  if (miRecruitCount <= 0) return nullptr;
  miCurrentRecruit = 1;
  return mGetCurrentRecruit();
}

Object* Building::mNextRecruit() {
  if (mHasNextRecruit()) ++miCurrentRecruit;
  return mGetCurrentRecruit();
}

Object* Building::mPreviousRecruit() {
  if (mHasPreviousRecruit()) --miCurrentRecruit;
  return mGetCurrentRecruit();
}

}  // namespace zarbo
