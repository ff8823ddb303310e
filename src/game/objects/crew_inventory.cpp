// The crew member's 16 inventory slots, its wielded item, its skills and the
// small state reads of the in-game interface.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "game/data/game_settings.h"
#include "game/world/world.h"
#include "game/map/map.h"
#include "game/object/lock_key.h"
#include "game/objects/crew.h"
#include "game/objects/equipment.h"
#include "game/objects/recruit_slot.h"
#include "game/player/player.h"

namespace zarbo {

namespace {

// Only slot numbers 0..15 pass. CrewSlot_None (255) fails here, which is how a full inventory
// stops the operations that look for a free slot.
bool ValidSlot(int32_t slot) {
  return slot >= 0 && slot < CrewInventory_Slots;
}

// Null for null and for any object whose type is not Equipment, so callers test a single pointer.
Equipment* AsEquipment(Object* object) {
  return object && object->type == ObjectTypeEquipment ? static_cast<Equipment*>(object) : nullptr;
}

// Needs a non-null object; every caller rules out null before calling it.
bool IsHeatCure(const Object* item) {
  return item->type == ObjectTypeEquipment && item->subtype == Equipment_HeatCure;
}

}  // namespace

// Only the item, the subtype and flag bit 0 change. The row and the cell bits 1-5 stay with the
// slot, so an item moved between slots takes the grid place of its new slot.
int32_t CrewInventorySlot::mSet(Equipment* newItem) {
  item = newItem;
  subtype = newItem ? newItem->subtype : 0;
  flags &= ~1u;
  return subtype;
}

// ---- lookups ----------------------------------------------------------------------

int32_t Crew::mIsSlotUsed(int32_t slot) const {
  // A slot counts as used by its subtype, not by its item pointer.
  return ValidSlot(slot) && inventory[static_cast<std::size_t>(slot)].mIsUsed() ? 1 : 0;
}

Equipment* Crew::mGetSlotItem(int32_t slot) const {
  return mIsSlotUsed(slot) ? inventory[static_cast<std::size_t>(slot)].item : nullptr;
}

int32_t Crew::mGetSlotItemType(int32_t slot) const {
  const Equipment* item = mGetSlotItem(slot);
  return item ? item->subtype : 0;
}

// Walks slots 0..15 in order, so the lowest matching slot wins; *slot is written only on a match.
Equipment* Crew::mFindCarriedWithSlot(int32_t kind, int32_t equipmentSubtype, int32_t* slot) const {
  if (kind != ObjectTypeEquipment) return nullptr;
  for (int32_t i = 0; i < CrewInventory_Slots; ++i) {
    Equipment* item = mGetSlotItem(i);
    if (!item || item->subtype != equipmentSubtype) continue;
    if (slot) *slot = i;
    return item;
  }
  return nullptr;
}

Equipment* Crew::mFindEquipment(int32_t equipmentSubtype) const {
  return mFindCarriedWithSlot(ObjectTypeEquipment, equipmentSubtype);
}

int32_t Crew::mHasEquipment(int32_t equipmentSubtype) const {
  const Equipment* item = mFindEquipment(equipmentSubtype);
  if (!item) return 0;
  // Only the lowest-slot match decides between 1 and 2, even when a later item of the same subtype
  // is active.
  return item->miActive ? 2 : 1;
}

Object* Crew::mFindChildOfType(int32_t childType) {
  // Only the low byte of the type is compared, and any equipment in the lowest used slot answers,
  // whatever its subtype.
  if ((childType & 0xff) != ObjectTypeEquipment) return nullptr;
  for (int32_t i = 0; i < CrewInventory_Slots; ++i)
    if (Equipment* item = mGetSlotItem(i)) return item;
  return nullptr;
}

Object* Crew::mFindChild(int32_t childType, int32_t childSubtype) {
  // Both the type and the subtype are cut to their low bytes before the slot search.
  return mFindCarriedWithSlot(childType & 0xff, childSubtype & 0xff);
}

bool Crew::mHoldsInSlot(const Object* item) const {
  // Compares pointers across all 16 slots, used or not.
  return item && std::any_of(inventory.begin(), inventory.end(),
                             [item](const CrewInventorySlot& slot) { return slot.item == item; });
}

int32_t Crew::mFindFreeSlot() const {
  for (int32_t i = 0; i < CrewInventory_Slots; ++i)
    if (!inventory[static_cast<std::size_t>(i)].mIsUsed()) return i;
  return CrewSlot_None;
}

// ---- putting items in and out ---------------------------------------------------------

int32_t Crew::mCanCarry(const Object* item, int32_t* slot) const {
  // Null and non-equipment never fit. A Heat Cure fits even with every slot taken, since it is
  // applied and not stored.
  if (!item || item->type != ObjectTypeEquipment) return 0;
  if (IsHeatCure(item)) {
    if (slot) *slot = CrewSlot_None;
    return 1;
  }
  const int32_t free = mFindFreeSlot();
  if (free == CrewSlot_None) return 0;
  if (slot) *slot = free;
  return 1;
}

int32_t Crew::mAddToInventory(Object* object) {
  Equipment* item = AsEquipment(object);
  if (!item) return 0;
  if (IsHeatCure(item)) {
    // The cure sets the heat source's progress to its level. The return of 0 is what lets
    // mLeaveContainer free the cure.
    if (heatSource) heatSource->progress = heatSource->level;
    return 0;
  }
  const int32_t free = mFindFreeSlot();
  // An item already in a slot is refused, so one item never takes two slots.
  if (free == CrewSlot_None || mHoldsInSlot(item)) return 0;
  inventory[static_cast<std::size_t>(free)].mSet(item);
  // The item joins the children too, so that what the slots hold and what the
  // crew member carries stay one.
  item->mSetContainer(this);
  return 1;
}

int32_t Crew::mPutInSlot(int32_t slot, Object* object) {
  Equipment* item = AsEquipment(object);
  if (!item || !ValidSlot(slot)) return 0;
  // Money is never stored. Its cash goes to the player, capped at INT32_MAX (2147483600 + 100
  // stays 2147483647), and the item is taken out and marked for freeing.
  if (item->subtype == Equipment_Money) {
    Player& player = XWorld().moPlayer;
    player.miCash = static_cast<int32_t>(
        std::min<int64_t>(int64_t{player.miCash} + item->cash, std::numeric_limits<int32_t>::max()));
    TakeItemOutOfHolder(item);
    item->mMarkForFree();
    return 1;
  }
  // An item this member already holds is refused; moves between its own slots go through
  // mMoveInventoryItem.
  if (item->container == this || mHoldsInSlot(item)) return 0;
  CrewInventorySlot& target = inventory[static_cast<std::size_t>(slot)];
  // A used slot is never overwritten, and the item stays with its old holder.
  if (target.mIsUsed()) return 0;
  // Out of whoever held it before: its slots, its hand.
  TakeItemOutOfHolder(item);
  target.mSet(item);
  item->mSetContainer(this);
  return 1;
}

int32_t Crew::mMoveInventoryItem(int32_t fromSlot, int32_t toSlot) {
  // Works within this member only, so the container and children need no change.
  if (!ValidSlot(fromSlot) || !ValidSlot(toSlot) || fromSlot == toSlot) return 0;
  CrewInventorySlot& from = inventory[static_cast<std::size_t>(fromSlot)];
  CrewInventorySlot& to = inventory[static_cast<std::size_t>(toSlot)];
  if (!from.mIsUsed() || to.mIsUsed()) return 0;
  to.mSet(from.item);
  from.mSet(nullptr);
  return 1;
}

int32_t Crew::mTakeInventoryItem(Crew* other, int32_t otherSlot, int32_t ownSlot) {
  if (!other || !ValidSlot(otherSlot)) return 0;
  // CrewSlot_None picks the first free own slot. With none free, ValidSlot fails and nothing
  // moves.
  if (ownSlot == CrewSlot_None) ownSlot = mFindFreeSlot();
  if (!ValidSlot(ownSlot)) return 0;
  CrewInventorySlot& from = other->inventory[static_cast<std::size_t>(otherSlot)];
  CrewInventorySlot& to = inventory[static_cast<std::size_t>(ownSlot)];
  if (!from.mIsUsed() || !from.item || to.mIsUsed()) return 0;
  // Within one member only the slot changes.
  if (other == this) return mMoveInventoryItem(otherSlot, ownSlot);
  Equipment* item = from.item;
  other->mForgetItem(item);  // its slots, hand and selection
  to.mSet(item);
  item->mSetContainer(this);
  return 1;
}

int32_t Crew::mSwapInventoryItems(Crew* other, int32_t otherSlot, int32_t ownSlot) {
  if (!other || !ValidSlot(otherSlot) || !ValidSlot(ownSlot)) return 0;
  CrewInventorySlot& theirs = other->inventory[static_cast<std::size_t>(otherSlot)];
  CrewInventorySlot& mine = inventory[static_cast<std::size_t>(ownSlot)];
  if (!theirs.mIsUsed() || !mine.mIsUsed()) return 0;
  // The same slot of the same member is not a swap.
  if (&theirs == &mine) return 0;
  Equipment* given = mine.item;
  Equipment* taken = theirs.item;
  if (other != this) {
    // Neither keeps the other's item in hand.
    if (given) Person::mForgetItem(given);
    if (taken) other->Person::mForgetItem(taken);
    if (given) given->mSetContainer(other);
    if (taken) taken->mSetContainer(this);
  }
  // Each slot keeps its row and cell number; only the items trade places.
  mine.mSet(taken);
  theirs.mSet(given);
  return 1;
}

void Crew::mForgetItem(Object* item) {
  if (!item) return;
  // Every slot holding the item is emptied, then Person clears the hand and selection.
  for (CrewInventorySlot& slot : inventory)
    if (slot.item == item) slot.mSet(nullptr);
  Person::mForgetItem(item);
}

int32_t Crew::mSwapEquipment(int32_t equipmentSubtype, int32_t newSubtype) {
  int32_t slot = 0;
  Equipment* old = mFindCarriedWithSlot(ObjectTypeEquipment, equipmentSubtype, &slot);
  if (!old) return 0;
  Object* created = XWorld().moObjectManager.mCreateObject(ObjectTypeEquipment, newSubtype, position);
  Equipment* item = AsEquipment(created);
  // An object that is not equipment is freed, and the old item stays in place.
  if (!item) {
    if (created) XWorld().moObjectManager.mFreeObject(created);
    return 0;
  }
  item->mActivate();
  // The old item goes first, so its slot is empty when mPutInSlot fills it with the new one.
  TakeItemOutOfHolder(old);  // empties the slot, the hand and the selection
  old->mMarkForFree();
  mPutInSlot(slot, item);
  return 1;
}

void Crew::mResetInventorySlots() {
  for (int32_t i = 0; i < CrewInventory_Slots; ++i) {
    CrewInventorySlot& slot = inventory[static_cast<std::size_t>(i)];
    // Slot i gets row i / 4 and cell i in flag bits 1-5: slot 13 gets row 3 and flags 26, and
    // mGetCell reads 13 back.
    slot = CrewInventorySlot();
    slot.row = i / 4;
    slot.flags = static_cast<uint32_t>(i) << 1;
  }
}

void Crew::mSlotCarriedEquipment() {
  mResetInventorySlots();
  std::size_t next = 0;
  // Non-equipment children are skipped, and equipment past the 16th stays a child with no slot.
  for (Object* child = children.mGetFirst(); child && next < inventory.size();
       child = child->mGetNextSibling())
    if (Equipment* item = AsEquipment(child)) inventory[next++].mSet(item);
}

void Crew::mLoadInventory() {
  // For a member not in play the slots are emptied; the items themselves are not touched.
  if (!mIsInPlay()) {
    for (CrewInventorySlot& slot : inventory) slot.mSet(nullptr);
    return;
  }
  // Without a recruit slot the existing slots are left as they are.
  if (!mpoRecruitSlot) return;
  ObjectManager& objects = XWorld().moObjectManager;
  for (std::size_t i = 0; i < inventory.size(); ++i) {
    const RecruitLoadoutCell& cell = mpoRecruitSlot->cells[i];
    CrewInventorySlot& slot = inventory[i];
    // Even an empty cell passes its row and flags on, so the recruit layout carries over.
    slot.row = cell.row;
    slot.flags = cell.flags;
    slot.mSet(nullptr);
    // A saved player record may name anything: only equipment rows make items.
    if (cell.subtype < 1 || cell.subtype >= EquipDef_Amount) continue;
    Equipment* item = AsEquipment(objects.mCreateObject(ObjectTypeEquipment, cell.subtype, position));
    // Only an equipment subtype from 1 to EquipDef_Amount − 1 makes an item; a create that gives
    // no equipment leaves the slot empty.
    if (!item) continue;
    item->mPlace(0, 0);
    item->mActivate();
    item->mSetContainer(this);
    slot.mSet(item);
  }
}

// ---- wielding ----------------------------------------------------------------------

void Crew::mSetWeaponReady(int32_t ready) {
  // The flag is stored before the arrest check, so an arrested member records it while its hand
  // stays unchanged.
  muCrewFlags =
      static_cast<uint8_t>((muCrewFlags & ~CrewFlagBit_WeaponReady) | (ready ? CrewFlagBit_WeaponReady : 0));
  if (mIsArrested()) return;
  int32_t action = 0;
  if (ready) {
    // Readying with nothing selected leaves the flag set and the hand as it was.
    if (!mpoSelectedItem) return;
    action = mReadyWeapon(mpoSelectedItem);
  } else {
    action = mReadyWeapon(nullptr);
  }
  // The action is applied only while standing still, so a moving pose is not cut short.
  if (mIsStandingStill()) mSetAction(action);
}

int32_t Crew::mGetHeldItemType() {
  const Object* item = mGetSelectedItem();
  return item && item->type == ObjectTypeEquipment ? item->subtype : 0;
}

int32_t Crew::mGetReadyWeaponType() {
  return mIsWeaponReady() ? mGetHeldItemType() : 0;
}

int32_t Crew::mHasWeaponDrawn() {
  if (!mIsWeaponReady()) return 0;
  const Object* item = mGetSelectedItem();
  if (!item || item->type != ObjectTypeEquipment) return 0;
  const EquipDef* def = GetEquipDef(item->subtype);
  // Drawn needs the ready flag, selected equipment and a definition flagged as a weapon; a subtype
  // without a definition is not drawn.
  return def && (def->muFlags & EquipDefFlag_Weapon) ? 1 : 0;
}

int32_t Crew::mIsArmed() {
  // A member with a drawn weapon does not count as armed while inside a container.
  return !container && mHasWeaponDrawn() ? 1 : 0;
}

// ---- skills --------------------------------------------------------------------------

int32_t Crew::mGetSkill(int32_t index) const {
  // Index 3 returns 0 and 4 reads Stealth. Only the value byte of each pair is used, never the
  // limit.
  switch (index) {
    case 0:
      return CrewSkill::mRead(moProfile, CrewDef::Skill_Weapons).value;
    case 1:
      return CrewSkill::mRead(moProfile, CrewDef::Skill_Electronics).value;
    case 2:
      return CrewSkill::mRead(moProfile, CrewDef::Skill_Locks).value;
    case 4:
      return CrewSkill::mRead(moProfile, CrewDef::Skill_Stealth).value;
    default:
      return 0;
  }
}

int32_t Crew::mGetWeaponSkill() const {
  return mGetSkill(0);
}

int32_t Crew::mGetLockSkill(int32_t lockClass) const {
  switch (lockClass) {
    case 0:
      return mGetSkill(0);
    case 1:
      return mGetSkill(1);
    case 2:
    case 3:
      return mGetSkill(2);
    case 4:
      return CrewSkill_FixedLevel;
    default:
      return CrewSkill_OtherClass;
  }
}

int32_t Crew::mCanOpenLock(const Lock* lock) const {
  if (!lock) return 0;
  // A lock without a GlobalLock reads as class 5 needing skill 0, so anyone
  // beats it, as its work time of 0 says.
  const int32_t lockClass = lock->mGetClass();
  const int32_t required = lock->mGetRequiredSkill();
  switch (lockClass) {
    case 0:
    case 1:
    case 2:
    case 3:
      // For classes 0..3 the member's skill must reach the requirement: Electronics 40 against a
      // class 1 lock needing 45 fails.
      return mGetLockSkill(lockClass) >= required ? 1 : 0;
    case 4:
      // Class 4 ignores the member: any requirement of 50 or less opens.
      return required <= CrewSkill_FixedLevel ? 1 : 0;
    default:
      // Any other class opens only when nothing is required.
      return required == 0 ? 1 : 0;
  }
}

// ---- state reads ---------------------------------------------------------------------

int32_t Crew::mGetHealth() const {
  // Health above 100 shows as 100; there is no lower bound.
  return std::min<int32_t>(hitPoints, 100);
}

int32_t Crew::mGetHeat() {
  return std::min<int32_t>(mHeatValue(), 100);
}

int32_t Crew::mGetBodyVestHealth() const {
  const Equipment* vest = mFindEquipment(Equipment_BodyVest);
  // The vest in the lowest slot counts, and -1 stays distinct from a vest at 0 hit points.
  return vest ? vest->hitPoints : -1;
}

void Crew::mSetSelected(int32_t on) {
  // The acknowledgement plays only for on == 1 on a member not yet selected; any other non-zero
  // value selects it silently.
  if (on == 1 && !mIsSelected()) mPlaySound(1 + static_cast<int32_t>(XWorld().mRandom(5)));
  if (on)
    muCrewFlags |= CrewFlagBit_Selected;
  else
    muCrewFlags = static_cast<uint8_t>(muCrewFlags & ~CrewFlagBit_Selected);
}

void Crew::mForgetObject(Object* freed) {
  Person::mForgetObject(freed);
  // After Person's own clearing, the used object and every slot naming the freed object are
  // emptied.
  if (mpoUsedObject == freed) mpoUsedObject = nullptr;
  for (CrewInventorySlot& slot : inventory)
    if (slot.item == freed) slot.mSet(nullptr);
}

}  // namespace zarbo
