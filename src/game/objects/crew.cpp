/*
 * Sets crew members up at their life-cycle points and prices recruits. mInit clears the crew
 * flags, the order, healing, exit and scan state, and renumbers the inventory. mPlace derives the
 * speeds from the game's crew speed setting and gives full health. mActivate loads the profile,
 * inventory and sprites for a crew object not yet in play. A recruit gets its building as
 * container, a hire price from the current level record, and the recruit buddy group in the kill
 * statistics.
 */
#include "game/objects/crew.h"

#include <algorithm>
#include <cstring>

#include "game/data/game_settings.h"
#include "game/world/level_record.h"
#include "game/world/world.h"
#include "game/world/world_math_tables.h"
#include "game/object/object_command.h"
#include "game/objects/equipment.h"
#include "game/player/player.h"
#include "game/graphics/graphics_manager.h"

namespace zarbo {

namespace {

// Hire price groups: types 0, 6, 11, 16, 21 (and those above 25) share the
// first pair, 1, 7, 12, 17, 22 the second, and so on.
int32_t CrewPriceGroup(int32_t crewType) {
  // Types outside 0..25 fall into group 0. Type 5 never gets here from CrewHirePrice, which prices
  // it at 100 first.
  if (crewType < 0 || crewType > 25) return 0;
  if (crewType < 5) return crewType;
  // Types 6..10 map onto 0..4, e.g. type 9 gives group 3.
  if (crewType < 11) return crewType - 6;
  // From 11 on the groups repeat every five types: type 18 gives (18 − 11) % 5 = 2.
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
  // Only the six defined flag bits (0..5) are cleared; bits 6 and 7 survive.
  muCrewFlags = static_cast<uint8_t>(muCrewFlags & ~0x3fu);
  miCrewState = 0;
  mi16RefusalTimer = 0;
  miOrderSlot = 0;
  mpoUsedObject = nullptr;
  mpoRecruitSlot = nullptr;
  mi16HealWait = mi16HealTarget = 0;
  miHealAccepted = 0;
  miExitTimer = 0;
  moExitPoint = position;
  miScanX = -1;
  miScanY = 0;
  moChasers.mClear();
  moProfile = CrewDef();
  mResetInventorySlots();
  mu8BuddyGroup = CrewBuddyGroup;
}

void Crew::mPlace(int32_t newFacing, int32_t link) {
  Person::mPlace(newFacing, link);
  const int64_t s = XGameSettings().miCrewSpeed;
  // 202.2716 raw units per tick for each step of the setting.
  runSpeed = static_cast<int16_t>(s * 2022716 / 10000);
  // The walk speed uses a quarter of the setting, rounded down before scaling: a setting of 10
  // gives a run speed of 2022 and a walk speed of 2 * 2022716 / 10000 = 404.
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
  // Hit points return to 100 before the in-play check, so activation restores even a member
  // already in play.
  hitPoints = maxHitPoints = 100;
  if (muCrewFlags & CrewFlagBit_InPlay) return;
  mu8BuddyGroup = CrewBuddyGroup;
  Person::mActivate();
  GlobalData* data = XGameSettings().mFindGlobalData();
  const CrewDef* definition = data ? data->mGetCrewDef(subtype) : nullptr;
  moProfile = definition ? *definition : CrewDef();
  // A fresh crew object is neither joined nor flagged as crew. mLoadInventory then sees the
  // in-play bit and empties the slots of one that is not in play.
  muCrewFlags = static_cast<uint8_t>(muCrewFlags & ~(CrewFlagBit_Joined | CrewFlagBit_Crew));
  mLoadInventory();
  if (definition)
    if (SpritePage* page = XGraphicsManager().mGetSpritePage(moProfile.mSpritePage(), 1)) mSetAnimSet(page, 0, 0);
  miExitTimer = 0;
}

int32_t Crew::mCountDownCrewTimer() {
  // Returns 1 only while the timer is still above zero after this tick's decrement, so a timer of
  // 1 drops to 0 and returns 0.
  if (mi16RefusalTimer > 0) --mi16RefusalTimer;
  return mi16RefusalTimer > 0 ? 1 : 0;
}

void Crew::mSetUpAsRecruit(Object* building) {
  container = building;
  mSetRecruitPrice();
  // The recruit moves from CrewBuddyGroup to RecruitBuddyGroup in the kill statistics.
  XWorld().moKillStatistics.mChangeBuddyGroup(this, RecruitBuddyGroup);
}

int32_t CrewHirePrice(const LevelRecord* record, int32_t crewType) {
  if (!record || crewType == 5) return 100;
  const LevelValuePair& pair = record->crewValues[CrewPriceGroup(crewType)];
  int64_t price = pair.base;
  // With a spread of 50 and a draw of 130: 130 % 100 = 30, minus 50, so the price is the base −
  // 20.
  if (pair.spread > 0) price += RuntimeRand() % (2 * static_cast<int64_t>(pair.spread)) - pair.spread;
  return static_cast<int32_t>(price);
}

void Crew::mSetRecruitPrice() {
  miHirePrice = CrewHirePrice(GetCurrentLevelRecord(), subtype);
}

}  // namespace zarbo
