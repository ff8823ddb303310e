// Crew members: the player's people.
#pragma once

#include <array>

#include "game/objects/person.h"

namespace zarbo {

struct CrewInventorySlot {
  Object* item = nullptr;
  int32_t count = 0;
};

class Crew : public Person {
 public:
  // Crew flags: bit 0 in play, bit 2 selected, bit 3 arrested, bit 4 joined,
  // bit 5 the crew flag of mGetCrewFlag.
  int32_t mIsInPlay() override { return muCrewFlags & 1u; }
  int32_t mIsInWorld() override { return hitPoints > 0 ? 1 : 0; }
  int32_t mIsMarked() override { return flags & 1u; }
  int32_t mGetCrewFlag() override { return (muCrewFlags >> 5) & 1u; }
  void mSetCrewFlag(int32_t on) override {
    muCrewFlags = (muCrewFlags & ~(1u << 5)) | (static_cast<uint32_t>(on & 1) << 5);
  }
  void mSetExitPoint(const FixedVector3* point) override {
    if (point) moExitPoint = *point;
    miExitTimer = 60;
  }
  int32_t mIsCrewMember() override { return 1; }
  // "Join Crew" joins the player's crew and ends the script.
  void mScriptStart(int32_t code) override;
  // Empties the inventory slots naming the item, then the hand and selection.
  void mForgetItem(Object* item) override;
  // Crew members get their own per-tick behaviour; until then they run their
  // script only.
  void mUpdate() override { mProcessScript(); }
  int32_t mIsArrested() const { return (muCrewFlags >> 3) & 1u; }
  // 0 when the crew member carries no item of that equipment subtype, 1 when
  // it does, 2 when it does and the item is active.
  int32_t mHasEquipment(int32_t equipmentSubtype);
  // Replaces the carried item of one subtype by a new item of another, in the
  // same inventory slot.
  void mSwapEquipment(int32_t equipmentSubtype, int32_t newSubtype);
  // Puts an item in the first free slot; 0 when none is free.
  int32_t mAddToInventory(Object* item);
  // 1 when a slot is free for the item.
  int32_t mCanCarry(const Object* item) const;
  // Inventory moves between slots 0..15 (other slots do nothing). Taking into
  // slot 255 uses the first free slot.
  void mTakeInventoryItem(int32_t toSlot, Crew* giver, int32_t fromSlot);
  void mMoveInventoryItem(int32_t fromSlot, int32_t toSlot);
  void mSwapInventoryItems(int32_t slot, Crew* other, int32_t otherSlot);

  // Stand-in until the crew is built: selection (bit 2; a newly selected crew
  // member acknowledges), the weapon readied, and the last order kept.
  int32_t mIsSelected() const { return (muCrewFlags >> 2) & 1u; }
  void mSetSelected(int32_t on);
  void mSetWeaponReady(int32_t on) { miWeaponReady = on ? 1 : 0; }
  void mIssueOrder(int32_t code, Object* target, const FixedVector3& point, const FixedVector3& offset,
                   int32_t legal);

  struct IssuedOrder {
    int32_t code = 0;
    Object* target = nullptr;
    FixedVector3 point;
    FixedVector3 offset;
    int32_t legal = 0;
  };
  IssuedOrder moLastOrder;
  int32_t miOrdersIssued = 0;
  int32_t miAcknowledgements = 0;
  int32_t miWeaponReady = 0;
  int32_t miCurrentOrder = 0;
  int32_t miItemSlot = 0;
  Object* mpoOrderTarget = nullptr;
  int32_t miCrewState = 0;

  uint32_t muCrewFlags = 0;
  std::array<CrewInventorySlot, 16> inventory{};
  FixedVector3 moExitPoint;
  int32_t miExitTimer = 0;
};

}  // namespace zarbo
