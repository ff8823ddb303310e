#include "game/objects/object_kinds.h"

#include <algorithm>

#include "game/core/world.h"
#include "game/render/draw_list.h"
#include "game/render/scene_item.h"

namespace zarbo {

void SpriteObject::mSubmitForDrawing() {
  flags |= ObjectFlag_Drawn;
  XMainViewDrawList().mAdd<SceneItemSprite>(this);
}

int32_t Decor::mIsTargetable() {
  if (subtype == 4 || (subtype >= 96 && subtype <= 99)) return 0;
  return hitPoints <= 100 ? 1 : 0;
}

int32_t Decor::mCameraAlertLevel() {
  if (command == DecorCommand_CCTVAlerted || command == DecorCommand_ThermalCameraAlerted) return 1;
  if (command == DecorCommand_CCTVSoundingAlarm || command == DecorCommand_ThermalCameraSoundingAlarm)
    return 2;
  return 0;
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

int32_t PersonStatRanges::mRandomWalkSpeed() const {
  return walkBase + static_cast<int32_t>(XWorld().mRandom(static_cast<uint32_t>(walkSpread)));
}

int32_t PersonStatRanges::mRandomRunSpeed() const {
  return runBase + static_cast<int32_t>(XWorld().mRandom(static_cast<uint32_t>(runSpread)));
}

int32_t PersonStatRanges::mRandomHitPoints() const {
  return hitPointsBase + static_cast<int32_t>(XWorld().mRandom(static_cast<uint32_t>(hitPointsSpread)));
}

const EquipDef* GetEquipDef(int32_t /*subtype*/) {
  return nullptr;
}

int32_t Crew::mHasEquipment(int32_t equipmentSubtype) {
  for (const CrewInventorySlot& slot : inventory) {
    if (!slot.count || !slot.item || slot.item->type != ObjectTypeEquipment) continue;
    if (slot.item->subtype != equipmentSubtype) continue;
    return static_cast<Equipment*>(slot.item)->miActiveValue ? 2 : 1;
  }
  return 0;
}

void Crew::mSwapEquipment(int32_t equipmentSubtype, int32_t newSubtype) {
  for (CrewInventorySlot& slot : inventory) {
    if (!slot.count || !slot.item || slot.item->type != ObjectTypeEquipment ||
        slot.item->subtype != equipmentSubtype)
      continue;
    Object* item = XWorld().moObjectManager.mCreateObject(ObjectTypeEquipment, newSubtype, position);
    if (!item) return;
    item->mActivate();
    slot.item->mMarkForFree();
    slot.item = item;
    return;
  }
}

int32_t Crew::mAddToInventory(Object* item) {
  for (CrewInventorySlot& slot : inventory)
    if (!slot.count) {
      slot.item = item;
      slot.count = 1;
      return 1;
    }
  return 0;
}

Object* Guard::mSpawnDog(Object* object, int32_t roll) {
  if (!object) return nullptr;
  World& world = XWorld();
  if (roll && world.mRandom(4) == 0) object->flags |= ObjectFlag_DogHandler;
  if (!(object->flags & ObjectFlag_DogHandler)) return nullptr;
  FixedVector3 beside = object->position;
  beside.x.mAddAssign(0x8000);
  Object* dog = world.moObjectManager.mCreateObject(ObjectTypeDog, 1, beside);
  if (!dog) return nullptr;
  dog->mActivate();
  dog->linkedObject = object;  // the handler it follows
  dog->mPlace(object->facing, 1);
  return dog;
}

DefinitionTablesState& XDefinitionTablesState() {
  static DefinitionTablesState state;
  return state;
}

void RegisterWeaponDefs() {
  DefinitionTablesState& state = XDefinitionTablesState();
  ++state.weaponDefs;
  state.order = 1;
}

void LinkEquipWeaponDefs() {
  DefinitionTablesState& state = XDefinitionTablesState();
  ++state.linkedDefs;
  state.order = state.order && state.weaponDefs >= state.linkedDefs ? 1 : 0;
}

void InitBuildingSchedules() {
  DefinitionTablesState& state = XDefinitionTablesState();
  ++state.schedules;
  state.order = state.order && state.linkedDefs >= state.schedules ? 1 : 0;
}

}  // namespace zarbo
