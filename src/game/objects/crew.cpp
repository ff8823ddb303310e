// Stand-in for the crew until its issue builds it: only what the player and
// the heat sources ask of it.
#include "game/objects/crew.h"

#include <algorithm>

#include "game/core/world.h"
#include "game/objects/equipment.h"

namespace zarbo {

namespace {

bool ValidSlot(int32_t slot) {
  return slot >= 0 && slot < 16;
}

}  // namespace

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
  const uint32_t was = muCrewFlags & 4u;
  if (on) {
    muCrewFlags |= 4u;
    if (!was) ++miAcknowledgements;
  } else {
    muCrewFlags &= ~4u;
  }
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
