// Crew members: the player's people.
#pragma once

#include <array>
#include <cstddef>

#include "game/data/global_data.h"
#include "game/objects/person.h"

namespace zarbo {

struct RecruitSlot;
struct LevelRecord;
struct Lock;
class Equipment;

// A recruit's hire price from a level record's pair of the crew type's group:
// base + rand() mod (2 × spread) − spread; the base alone when the spread is 0
// or below; 100 for crew type 5 and without a record.
int32_t CrewHirePrice(const LevelRecord* record, int32_t crewType);

enum CrewFlagBits : uint8_t {
  CrewFlagBit_InPlay = 1u << 0,
  CrewFlagBit_WeaponReady = 1u << 1,
  CrewFlagBit_Selected = 1u << 2,
  CrewFlagBit_Arrested = 1u << 3,
  CrewFlagBit_Joined = 1u << 4,
  CrewFlagBit_Crew = 1u << 5,
};

constexpr int32_t CrewBuddyGroup = 99;
constexpr int32_t RecruitBuddyGroup = 98;
constexpr int32_t CrewRefusalTicks = 50;
constexpr int32_t CrewTransferTicks = 60;

// A skill as the crew profile stores it: two signed bytes, the value that the
// game compares and the limit kept beside it.
struct CrewSkill {
  int8_t value = 0;
  int8_t limit = 0;

  void mSet(int32_t newValue, int32_t newLimit) {
    value = static_cast<int8_t>(newValue);
    limit = static_cast<int8_t>(newLimit);
  }
  // The skill of a profile (CrewDef::Skill order: Weapons, Locks,
  // Electronics, Stealth).
  static CrewSkill mRead(const CrewDef& profile, int32_t skill) {
    const std::size_t at = static_cast<std::size_t>(skill & 3) * 2;
    return {static_cast<int8_t>(profile.mau8Data[at]), static_cast<int8_t>(profile.mau8Data[at + 1])};
  }
};

constexpr int32_t CrewSkill_FixedLevel = 50;  // lock class 4 needs no skill
constexpr int32_t CrewSkill_OtherClass = 10;  // any other lock class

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
    muCrewFlags = static_cast<uint8_t>((muCrewFlags & ~CrewFlagBit_Crew) | ((on & 1) << 5));
  }
  void mSetExitPoint(const FixedVector3* point) override {
    if (point) moExitPoint = *point;
    miExitTimer = CrewTransferTicks;
  }
  int32_t mIsCrewMember() override { return 1; }
  // Crew types 4, 10, 15, 20 and 25 are women.
  int32_t mIsMale() override;
  void mInit() override;
  // Speeds from the game's person speed setting, 100 hit points, idle.
  void mPlace(int32_t newFacing, int32_t link) override;
  // A member of the player's crew keeps its state; any other crew object
  // takes its profile and looks from its crew type.
  void mActivate() override;
  // Counts the refusal timer down; 1 while it is still running.
  int32_t mCountDownCrewTimer() override;
  // The figure's refusal mark asks through the root's slot.
  int32_t mTickRefusal() override { return mCountDownCrewTimer(); }
  using Object::mGenerateHeat;
  int32_t mGenerateHeat(uint16_t level) { return mGenerateHeatEx(level, 0, 0, 5); }
  // A recruit waiting in a building for the player.
  void mSetUpAsRecruit(Object* building);
  // Hire price from the level's pair of the crew type's group.
  void mSetRecruitPrice();
  // "Join Crew" joins the player's crew and ends the script.
  void mScriptStart(int32_t code) override;
  // Empties the inventory slots naming the item, then the hand and selection.
  void mForgetItem(Object* item) override;
  // Crew members get their own per-tick behaviour; until then they run their
  // script only.
  void mUpdate() override { mProcessScript(); }
  int32_t mIsArrested() const { return (muCrewFlags >> 3) & 1u; }
  void mSetArrested(int32_t on) {
    muCrewFlags = static_cast<uint8_t>((muCrewFlags & ~CrewFlagBit_Arrested) | (on ? CrewFlagBit_Arrested : 0));
  }

  // ---- skills ---------------------------------------------------------------
  // The profile's skill values, compared as signed bytes: 0 Weapons,
  // 1 Electronics, 2 Locks, 4 Stealth; any other index 0.
  int32_t mGetSkill(int32_t index) const;
  int32_t mGetWeaponSkill() const;
  int32_t mWeaponSkill() override { return mGetWeaponSkill(); }
  // The skill that counts for a lock class: 0 Weapons, 1 Electronics, 2 and 3
  // Locks, 4 the fixed 50, any other 10.
  int32_t mGetLockSkill(int32_t lockClass) const;
  // Whether the skills reach the required level of the lock's global lock
  // definition; 0 without a lock or definition.
  int32_t mCanOpenLock(const Lock* lock) const;

  // ---- what the interface reads -------------------------------------------
  // Hit points, at most 100.
  int32_t mGetHealth() const;
  // The heat value, at most 100.
  int32_t mGetHeat();
  // The hit points of the carried Body Vest, -1 without one.
  int32_t mGetBodyVestHealth() const;
  // Slots 0..15; any other slot reads as empty.
  int32_t mGetSlotItemType(int32_t slot) const;
  int32_t mIsSlotUsed(int32_t slot) const;
  Equipment* mGetSlotItem(int32_t slot) const;
  // The carried item of the equipment subtype in the lowest used slot.
  Equipment* mFindEquipment(int32_t equipmentSubtype) const;
  // 0 when the crew member carries no item of that equipment subtype, 1 when
  // it does, 2 when it does and the item is active.
  int32_t mHasEquipment(int32_t equipmentSubtype);
  // Replaces the carried item of one subtype by a new item of another, in the
  // same inventory slot.
  void mSwapEquipment(int32_t equipmentSubtype, int32_t newSubtype);
  // Stand-in: the recruit slot's loadout is not yet turned into items.
  void mLoadInventory() {}
  // Puts an item in the first free slot; 0 when none is free.
  int32_t mAddToInventory(Object* item);
  // 1 when a slot is free for the item.
  int32_t mCanCarry(const Object* item) const;
  // Inventory moves between slots 0..15 (other slots do nothing). Taking into
  // slot 255 uses the first free slot.
  void mTakeInventoryItem(int32_t toSlot, Crew* giver, int32_t fromSlot);
  void mMoveInventoryItem(int32_t fromSlot, int32_t toSlot);
  void mSwapInventoryItems(int32_t slot, Crew* other, int32_t otherSlot);

  int32_t mIsSelected() const { return (muCrewFlags >> 2) & 1u; }
  // A newly selected crew member acknowledges with one of the entries 1..5 of
  // its sound set.
  void mSetSelected(int32_t on);
  // Stand-in until the crew orders are built: the weapon readied and the last
  // order kept.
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
  int32_t miWeaponReady = 0;
  int32_t miCurrentOrder = 0;
  int32_t miItemSlot = 0;
  Object* mpoOrderTarget = nullptr;
  int32_t miCrewState = 0;

  uint8_t muCrewFlags = 0;
  int16_t mi16RefusalTimer = 0;
  int32_t miOrderSlot = 0;
  Object* mpoUsedObject = nullptr;
  CrewDef moProfile;
  RecruitSlot* mpoRecruitSlot = nullptr;
  int16_t mi16HealWait = 0;
  int16_t mi16HealTarget = 0;
  int32_t miHealAccepted = 0;
  int32_t miHirePrice = 0;
  int32_t miScanX = -1;
  std::array<CrewInventorySlot, 16> inventory{};
  FixedVector3 moExitPoint;
  int32_t miExitTimer = 0;
};

}  // namespace zarbo
