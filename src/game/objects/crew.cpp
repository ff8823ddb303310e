#include "game/objects/crew.h"

#include <algorithm>
#include <cstring>

#include "game/core/game_app.h"
#include "game/core/level_record.h"
#include "game/core/world.h"
#include "game/core/world_math_tables.h"
#include "game/object/lock_key.h"
#include "game/object/object_command.h"
#include "game/objects/equipment.h"
#include "game/player/player.h"
#include "game/render/graphics_manager.h"

namespace zarbo {

namespace {

bool ValidSlot(int32_t slot) {
  return slot >= 0 && slot < 16;
}

// Hire price groups: types 0, 6, 11, 16, 21 (and those above 25) share the
// first pair, 1, 7, 12, 17, 22 the second, and so on.
int32_t CrewPriceGroup(int32_t crewType) {
  if (crewType < 0 || crewType > 25) return 0;
  if (crewType < 5) return crewType;
  if (crewType < 11) return crewType - 6;
  return (crewType - 11) % 5;
}

}  // namespace

int32_t Crew::mIsMale() {
  switch (subtype) {
    case 4: case 10: case 15: case 20: case 25: return 0;
    default: return 1;
  }
}

void Crew::mInit() {
  Person::mInit();
  muCrewFlags = static_cast<uint8_t>(muCrewFlags & ~0x3fu);
  mi16RefusalTimer = 0;
  miOrderSlot = 0;
  mpoUsedObject = nullptr;
  mpoRecruitSlot = nullptr;
  mi16HealWait = mi16HealTarget = 0;
  miHealAccepted = 0;
  miExitTimer = 0;
  moExitPoint = position;
  miScanX = -1;
  moProfile = CrewDef();
  inventory.fill(CrewInventorySlot());
  mu8BuddyGroup = CrewBuddyGroup;
}

void Crew::mPlace(int32_t newFacing, int32_t link) {
  Person::mPlace(newFacing, link);
  const int64_t s = XGameApp().miCrewSpeed;
  // 202.2716 raw units per tick for each step of the setting.
  runSpeed = static_cast<int16_t>(s * 2022716 / 10000);
  walkSpeed = static_cast<int16_t>((s >> 2) * 2022716 / 10000);
  size = FixedVector3(XFixed(0x8000), XFixed(0x8000), XFixed(0));
  flags |= 1u << 1;
  hitPoints = maxHitPoints = 100;
  command = CrewCommand_Idle;
  mpoRecruitSlot = nullptr;
  muCrewFlags = static_cast<uint8_t>(muCrewFlags & ~CrewFlagBit_Joined);
  miExitTimer = 0;
  mu8BuddyGroup = CrewBuddyGroup;
}

void Crew::mActivate() {
  hitPoints = maxHitPoints = 100;
  if (muCrewFlags & CrewFlagBit_InPlay) return;
  mu8BuddyGroup = CrewBuddyGroup;
  Person::mActivate();
  GlobalData* data = XGameApp().mFindGlobalData();
  const CrewDef* definition = data ? data->mGetCrewDef(subtype) : nullptr;
  moProfile = definition ? *definition : CrewDef();
  muCrewFlags = static_cast<uint8_t>(muCrewFlags & ~(CrewFlagBit_Joined | CrewFlagBit_Crew));
  if (definition)
    if (SpritePage* page = XGraphicsManager().mGetSpritePage(moProfile.mSpritePage(), 1)) mSetAnimSet(page, 0, 0);
  miExitTimer = 0;
}

int32_t Crew::mCountDownCrewTimer() {
  if (mi16RefusalTimer > 0) --mi16RefusalTimer;
  return mi16RefusalTimer > 0 ? 1 : 0;
}

void Crew::mSetUpAsRecruit(Object* building) {
  container = building;
  mSetRecruitPrice();
  XWorld().moKillStatistics.mChangeBuddyGroup(this, RecruitBuddyGroup);
}

int32_t CrewHirePrice(const LevelRecord* record, int32_t crewType) {
  if (!record || crewType == 5) return 100;
  const LevelValuePair& pair = record->crewValues[CrewPriceGroup(crewType)];
  int64_t price = pair.base;
  if (pair.spread > 0) price += RuntimeRand() % (2 * static_cast<int64_t>(pair.spread)) - pair.spread;
  return static_cast<int32_t>(price);
}

void Crew::mSetRecruitPrice() {
  miHirePrice = CrewHirePrice(GetCurrentLevelRecord(), subtype);
}

int32_t Crew::mCanCarry(const Object* item) const {
  if (!item) return 0;
  return std::any_of(inventory.begin(), inventory.end(),
                     [](const CrewInventorySlot& s) { return s.count == 0; })
             ? 1
             : 0;
}

void Crew::mTakeInventoryItem(int32_t toSlot, Crew* giver, int32_t fromSlot) {
  if (!giver || !ValidSlot(fromSlot)) return;
  CrewInventorySlot& from = giver->inventory[static_cast<std::size_t>(fromSlot)];
  if (!from.count) return;
  if (toSlot == 255) {
    if (!mAddToInventory(from.item)) return;
    from = CrewInventorySlot();
    return;
  }
  if (!ValidSlot(toSlot)) return;
  CrewInventorySlot& to = inventory[static_cast<std::size_t>(toSlot)];
  if (to.count) return;
  to = from;
  from = CrewInventorySlot();
}

void Crew::mMoveInventoryItem(int32_t fromSlot, int32_t toSlot) {
  if (!ValidSlot(fromSlot) || !ValidSlot(toSlot)) return;
  CrewInventorySlot& to = inventory[static_cast<std::size_t>(toSlot)];
  CrewInventorySlot& from = inventory[static_cast<std::size_t>(fromSlot)];
  if (to.count || !from.count) return;
  to = from;
  from = CrewInventorySlot();
}

void Crew::mSwapInventoryItems(int32_t slot, Crew* other, int32_t otherSlot) {
  if (!other || !ValidSlot(slot) || !ValidSlot(otherSlot)) return;
  std::swap(inventory[static_cast<std::size_t>(slot)], other->inventory[static_cast<std::size_t>(otherSlot)]);
}

void Crew::mSetSelected(int32_t on) {
  if (on == 1 && !mIsSelected()) mPlaySound(1 + static_cast<int32_t>(XWorld().mRandom(5)));
  if (on)
    muCrewFlags |= CrewFlagBit_Selected;
  else
    muCrewFlags = static_cast<uint8_t>(muCrewFlags & ~CrewFlagBit_Selected);
}

int32_t Crew::mGetSkill(int32_t index) const {
  switch (index) {
    case 0: return CrewSkill::mRead(moProfile, CrewDef::Skill_Weapons).value;
    case 1: return CrewSkill::mRead(moProfile, CrewDef::Skill_Electronics).value;
    case 2: return CrewSkill::mRead(moProfile, CrewDef::Skill_Locks).value;
    case 4: return CrewSkill::mRead(moProfile, CrewDef::Skill_Stealth).value;
    default: return 0;
  }
}

int32_t Crew::mGetWeaponSkill() const {
  return mGetSkill(0);
}

int32_t Crew::mGetLockSkill(int32_t lockClass) const {
  switch (lockClass) {
    case 0: return mGetSkill(0);
    case 1: return mGetSkill(1);
    case 2:
    case 3: return mGetSkill(2);
    case 4: return CrewSkill_FixedLevel;
    default: return CrewSkill_OtherClass;
  }
}

int32_t Crew::mCanOpenLock(const Lock* lock) const {
  if (!lock) return 0;
  // Bits 0-10 of the definition word name the GlobalLock (bits 11 and 12 are
  // the lock's day and night switches).
  const GlobalLock* definition = lock->mGetGlobalLock();
  if (!definition) return 0;
  const int32_t required = definition->mu8RequiredLevel;
  switch (definition->miClass) {
    case 0:
    case 1:
    case 2:
    case 3: return mGetLockSkill(definition->miClass) >= required ? 1 : 0;
    case 4: return required <= CrewSkill_FixedLevel ? 1 : 0;
    default: return required == 0 ? 1 : 0;
  }
}

int32_t Crew::mGetHealth() const {
  return std::min<int32_t>(hitPoints, 100);
}

int32_t Crew::mGetHeat() {
  return std::min<int32_t>(mHeatValue(), 100);
}

int32_t Crew::mIsSlotUsed(int32_t slot) const {
  return ValidSlot(slot) && inventory[static_cast<std::size_t>(slot)].count ? 1 : 0;
}

Equipment* Crew::mGetSlotItem(int32_t slot) const {
  if (!mIsSlotUsed(slot)) return nullptr;
  Object* item = inventory[static_cast<std::size_t>(slot)].item;
  return item && item->type == ObjectTypeEquipment ? static_cast<Equipment*>(item) : nullptr;
}

int32_t Crew::mGetSlotItemType(int32_t slot) const {
  const Equipment* item = mGetSlotItem(slot);
  return item ? item->subtype : 0;
}

Equipment* Crew::mFindEquipment(int32_t equipmentSubtype) const {
  for (int32_t i = 0; i < 16; ++i)
    if (Equipment* item = mGetSlotItem(i); item && item->subtype == equipmentSubtype) return item;
  return nullptr;
}

int32_t Crew::mGetBodyVestHealth() const {
  const Equipment* vest = mFindEquipment(Equipment_BodyVest);
  return vest ? vest->hitPoints : -1;
}

void Crew::mIssueOrder(int32_t code, Object* target, const FixedVector3& point, const FixedVector3& offset,
                       int32_t legal) {
  miCurrentOrder = code;
  moLastOrder = {code, target, point, offset, legal};
  ++miOrdersIssued;
}

int32_t Crew::mHasEquipment(int32_t equipmentSubtype) {
  for (const CrewInventorySlot& slot : inventory) {
    if (!slot.count || !slot.item || slot.item->type != ObjectTypeEquipment) continue;
    if (slot.item->subtype != equipmentSubtype) continue;
    return static_cast<Equipment*>(slot.item)->miActive ? 2 : 1;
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
    Object* old = slot.item;
    const int32_t count = slot.count;
    TakeItemOutOfHolder(old);  // empties the slot, the hand and the selection
    old->mMarkForFree();
    slot.item = item;
    slot.count = count;
    return;
  }
}

void Crew::mForgetItem(Object* item) {
  for (CrewInventorySlot& slot : inventory)
    if (slot.item == item) slot = CrewInventorySlot{};
  Person::mForgetItem(item);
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

}  // namespace zarbo
