// Crew members: the player's people.
#pragma once

#include <array>
#include <cstddef>

#include "game/data/global_data.h"
#include "game/object/object_command.h"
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

// The entry of the common sound set that a crew type cries out when killed;
// -1 (none) for types above 25.
int32_t CrewDeathCry(int32_t crewType);

enum CrewFlagBits : uint8_t {
  CrewFlagBit_InPlay = 1u << 0,
  CrewFlagBit_WeaponReady = 1u << 1,
  CrewFlagBit_Selected = 1u << 2,
  CrewFlagBit_Arrested = 1u << 3,
  CrewFlagBit_Joined = 1u << 4,
  CrewFlagBit_Crew = 1u << 5,
};

// The crew state value: 2 once the member has been killed. A killed member
// stays in play (it lies where it fell and counts for the events that ask
// how many are down) but can no longer carry the job on.
constexpr int32_t CrewState_Killed = 2;

constexpr int32_t CrewBuddyGroup = 99;
constexpr int32_t RecruitBuddyGroup = 98;
constexpr int32_t CrewRefusalTicks = 50;
constexpr int32_t CrewTransferTicks = 60;

// The crew commands after CrewCommand_Dead, which have no debug name.
constexpr int32_t CrewCommand_Transfer = ObjectCommand_UndergroundExit;  // hidden between two buildings
constexpr int32_t CrewCommand_WaitingForHealing = 23;
constexpr int32_t CrewCommand_BeingHealed = 24;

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

constexpr int32_t CrewInventory_Slots = 16;
constexpr int32_t CrewSlot_None = 255;  // no free slot; in a take, the first free one

// One of the 16 inventory slots (4 rows of 4). A slot is used while its
// subtype is non-zero; the row and the cell number (flag bits 1-5) place it in
// the grid, as the recruit loadout cells do.
struct CrewInventorySlot {
  Equipment* item = nullptr;
  int32_t subtype = 0;
  int32_t row = 0;
  uint32_t flags = 0;

  // The item (null empties the slot) and its subtype; flag bit 0 cleared.
  // Returns the subtype.
  int32_t mSet(Equipment* newItem);
  bool mIsUsed() const { return subtype != 0; }
  int32_t mGetCell() const { return static_cast<int32_t>((flags >> 1) & 31u); }
};

class Crew : public Person {
 public:
  void mForgetObject(Object* freed) override;
  // Crew flags: bit 0 in play, bit 1 weapon ready, bit 2 selected, bit 3
  // arrested, bit 4 joined, bit 5 the crew flag of mGetCrewFlag.
  int32_t mIsInPlay() override { return muCrewFlags & 1u; }
  int32_t mIsInWorld() override { return hitPoints > 0 ? 1 : 0; }
  // A member of the player's crew (object flag bit 0) always shows its bar.
  int32_t mShowsHealthNow() override { return flags & 1u; }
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
  int32_t mIsArrested() const { return (muCrewFlags >> 3) & 1u; }
  int32_t mIsKilled() const { return miCrewState == CrewState_Killed ? 1 : 0; }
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
  int32_t mHasEquipment(int32_t equipmentSubtype) const;
  // The carried item of the kind (Equipment only) and subtype in the lowest
  // used slot, and that slot; null otherwise.
  Equipment* mFindCarriedWithSlot(int32_t kind, int32_t equipmentSubtype, int32_t* slot = nullptr) const;
  // The root's child queries answered from the slots (Equipment only).
  Object* mFindChildOfType(int32_t childType) override;
  Object* mFindChild(int32_t childType, int32_t childSubtype) override;

  // ---- inventory --------------------------------------------------------------
  // Slot numbers run 0..15; every operation does nothing for any other slot.
  // The first slot whose subtype is 0, CrewSlot_None when all are used.
  int32_t mFindFreeSlot() const;
  bool mHoldsInSlot(const Object* item) const;
  // Whether the item fits (a Heat Cure always does, as it is never stored);
  // the free slot it would take goes to *slot (CrewSlot_None for a Heat Cure).
  int32_t mCanCarry(const Object* item, int32_t* slot = nullptr) const;
  // A Heat Cure is applied to the heat source (nothing without one) and not
  // stored: 0. Any other item goes into the first free slot with the crew
  // member as its container: 1; 0 when full, null or not equipment.
  int32_t mAddToInventory(Object* item);
  // Cash (subtype 73) is paid to the player and removed; any other item not
  // yet carried by this crew member goes into the slot when that is empty.
  // 1 when the item was taken.
  int32_t mPutInSlot(int32_t slot, Object* item);
  // From one own slot into an empty one; 1 when it moved.
  int32_t mMoveInventoryItem(int32_t fromSlot, int32_t toSlot);
  // The item of the other's slot moves into the own slot (CrewSlot_None: the
  // first free one) with its container and child link; 1 when it moved.
  int32_t mTakeInventoryItem(Crew* other, int32_t otherSlot, int32_t ownSlot);
  // Exchanges the items of two used slots, of two crew members or of one;
  // between two, containers and children are exchanged too. 1 when swapped.
  int32_t mSwapInventoryItems(Crew* other, int32_t otherSlot, int32_t ownSlot);
  // Replaces the first carried item of one subtype by a new item of another
  // in the same slot; the old item is taken out and removed. 1 when found.
  int32_t mSwapEquipment(int32_t equipmentSubtype, int32_t newSubtype);
  // A member of the player's crew takes its recruit slot's loadout: the cells'
  // rows and numbers, and a new item for each cell with an equipment subtype.
  // Any other crew member has its slots emptied.
  void mLoadInventory();
  // Every slot renumbered as 4 rows of 4 and emptied.
  void mResetInventorySlots();
  // The slots renumbered and filled with the first 16 Equipment children, in
  // child order (a person joining the player's crew).
  void mSlotCarriedEquipment();

  // ---- wielding ---------------------------------------------------------------
  // The wielded item is the selected item; while the weapon is ready (crew
  // flag bit 1) it is in hand. An arrested crew member only keeps the flag.
  void mSetWeaponReady(int32_t ready);
  int32_t mIsWeaponReady() const { return (muCrewFlags >> 1) & 1u; }
  // The equipment subtype of the wielded item, 0 without one.
  int32_t mGetHeldItemType();
  // The same while the weapon is ready, else 0.
  int32_t mGetReadyWeaponType();
  // A weapon ready in hand; mIsArmed also needs the crew member outside.
  int32_t mHasWeaponDrawn();
  int32_t mIsArmed();

  int32_t mIsSelected() const { return (muCrewFlags >> 2) & 1u; }
  // A newly selected crew member acknowledges with one of the entries 1..5 of
  // its sound set.
  void mSetSelected(int32_t on);
  // ---- orders and the per-tick update (crew_orders.cpp) ----------------------
  // The order is carried out at once when its target is the container the
  // crew member is in; otherwise it goes there first (an attack order from
  // inside only stands it idle).
  void mIssueOrder(int32_t code, Object* target, const FixedVector3& point, const FixedVector3& offset,
                   int32_t legal);
  // Plans the route to the target (its position) or the point, leaving a
  // container first; the command becomes CrewCommand_Path.
  void mGoToTarget(Object* target, const FixedVector3* point, const FixedVector3* offset, int32_t legal) override;
  // The order on the route's goal object, or on the given target; arrived is
  // 0 when it is carried out from inside the target.
  void mCarryOutOrder(int32_t code, int32_t arrived);
  void mCarryOutOrder(int32_t code, int32_t arrived, Object* target);
  // Enters the target as an arrested crew member; 1.
  int32_t mCrewEnter(Object* target) override;
  // The root's enter; a lockable target takes the crew member as a worker in
  // the current entering mode and raises its alarm against a drawn weapon.
  void mEnter(Object* target) override;
  // Collects what it can carry of a building's waiting items, then leaves.
  void mLeaveContainer() override;
  // A dead crew member given a living command is removed; commands are
  // refused while it travels hidden.
  int32_t mSetCommand(int32_t newCommand) override;
  // A Body Vest takes most of the damage; a killed member starts dying.
  void mTakeDamage(int32_t amount, Object* source) override;
  // 0 without chasers, 3 while one of them pursues, else 2.
  int32_t mThreatLevel() override;
  void mUpdate() override;
  // The Dead command: the heat gets its wear-down flag and is let go, and the
  // member lies in Death from then on.
  void mOnDeadTick();
  // Up to 10 cells a tick of the square around the member that its heat
  // reaches; every law officer met is told about it.
  void mScanForLaw();
  void mReleaseChasers();
  // The member's worker suspicion summed over the buildings within 2 cells.
  int32_t mSumSuspicionNearby();
  // Every carried item put down where the member is.
  void mDropAllCarried();
  // 0 enter, 1 case, 2 rob: how mEnter makes the crew member a worker.
  static int32_t siEnteringMode;

  ObjectList moChasers;  // the law officers chasing this crew member
  int32_t miScanY = 0;
  int32_t maiScanSquare[4] = {0, 0, 0, 0};  // lowest x, lowest y, highest x, highest y

  uint8_t muCrewFlags = 0;
  int32_t miCrewState = 0;  // CrewState_Killed once killed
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
  std::array<CrewInventorySlot, CrewInventory_Slots> inventory{};
  FixedVector3 moExitPoint;
  int32_t miExitTimer = 0;
};

}  // namespace zarbo
