/*
 * Adds building behaviour on top of PolygonalObject: opening-hour schedules, the cell where
 * persons step out, recruits for hire, items waiting for crew, healing cost, robbery checks, power
 * blackouts, alarm strength and officer dispatch, and the building's level chunks. All buildings
 * share one static schedule table, and every Building_ScheduleTicks updates each building either
 * draws a nearby passer-by in or sends an attracted visitor back out. mPlace, or a seed chunk read
 * from the level, sets the entry seed; mEntryPoint turns it into a cached entry point, and
 * mActivate clears that cache. Each mUpdate runs the script, then the schedules, then the blackout
 * countdown.
 */
#include "game/objects/building.h"

#include <algorithm>
#include <cstdio>

#include "game/world/world.h"
#include "game/world/world_math_tables.h"
#include "game/map/map.h"
#include "game/object/object_manager.h"
#include "game/objects/crew.h"
#include "game/objects/equipment.h"
#include "game/objects/kind_chunk.h"
#include "game/player/player.h"
#include "game/graphics/draw_list.h"
#include "game/script/script_commands.h"
#include "platform/dialogs.h"
#include "zadu/chunk.h"

namespace zarbo {

namespace {

// One value per building subtype from 0 to 51. BuildingAlarmStrength reads it only after a bounds
// check.
constexpr int32_t kAlarmStrength[] = {
    0,  100, 100, 50, 70, 70,  80, 50, 50, 50, 50, 50, 50, 50, 30,  50,  60, 60,
    50, 50,  50,  50, 50, 100, 30, 10, 50, 50, 50, 50, 50, 70, 50,  100, 60, 100,
    80, 10,  50,  50, 50, 100, 50, 50, 5,  5,  50, 50, 50, 50, 100, 50,
};
constexpr int32_t kAlarmStrengthRows =
    static_cast<int32_t>(sizeof(kAlarmStrength) / sizeof(kAlarmStrength[0]));
// Fixes the row count at 52, so adding or dropping a value fails the build instead of shifting the
// strength of every later subtype.
static_assert(kAlarmStrengthRows == 52);

constexpr int32_t kWaitGiveEquipmentToCrew = 76;
// Charged per joined crew member who is below full hit points, whatever the amount of damage. Two
// hurt members cost 100 even if one is missing a single point.
constexpr int32_t kHealingPrice = 50;
constexpr int32_t kMaxCell = MAP_SIZE - 1;
// These are the low 16 bits of an XFixed raw value, which hold the fraction within a cell; the
// cell index is held in the bits above.
constexpr int32_t kCellMask = 0xffff;

// Holds at most BuildingSchedule_Max rows. Only the first count rows are read.
struct ScheduleTable {
  std::array<BuildingSchedule, BuildingSchedule_Max> rows{};
  int32_t count = 0;
};

// A function-local static, so it is built on first use and every building reads the same rows.
ScheduleTable& Schedules() {
  static ScheduleTable table;
  return table;
}

// The same fraction within another cell.
XFixed InCell(XFixed v, int32_t cell) {
  // Keeps v's 16 fraction bits and puts cell in the integer part. For example, raw 0x00034000
  // (3.25) moved to cell 7 becomes 0x00074000 (7.25).
  return XFixed(
      static_cast<int32_t>((static_cast<uint32_t>(cell) << 16) | (static_cast<uint32_t>(v.raw) & kCellMask)));
}

// Compares x and y only; height is ignored. Each coordinate is widened to 64 bits before
// subtracting, so the squares of 32-bit raw differences cannot overflow.
int64_t SquaredDistance(const FixedVector3& a, const FixedVector3& b) {
  const int64_t dx = static_cast<int64_t>(a.x.raw) - b.x.raw;
  const int64_t dy = static_cast<int64_t>(a.y.raw) - b.y.raw;
  return dx * dx + dy * dy;
}

// A cell persons may step out to: not blocked, and no road, road item,
// building footprint or blocker piece.
bool IsUsableEntryCell(MapCell* cell) {
  if (!cell || cell->mIsBlocked(nullptr, nullptr)) return false;
  // A pieceIndex of 0 means the cell has no piece, so mGetPiece is only called for cells that have
  // one.
  const MapPiece* piece = cell->pieceIndex != 0 ? cell->mGetPiece() : nullptr;
  if (!piece) return true;
  return piece->type != MapPieceType_Road && piece->type != MapPieceType_RoadItem &&
         piece->type != MapPieceType_Building && piece->type != MapPieceType_Blocker;
}

}  // namespace

// ---- opening hours ------------------------------------------------------------

bool BuildingSchedule::mIsOpenNow(int32_t now) const {
  // When from < to, the window excludes both ends: 540 to 1020 is open at 600 but not at 540.
  // Otherwise it wraps past midnight: 1320 to 360 is open at 1380 and at 100. If from equals to,
  // it is open at every minute except that one.
  if (from < to) return from < now && now < to;
  return now > from || now < to;
}

// In moneyMode 2 the visitor keeps between 1 and all of their cash; with cash 10, between 0 and 9
// is taken. Mode 3 adds up to cash-1, or up to 99 for an empty purse, and caps the result at 65535
// because cash is stored as uint16. Any other mode leaves cash alone.
void BuildingSchedule::mChargeVisitor(Object* visitor) const {
  if (!visitor) return;
  const int32_t cash = visitor->cash;
  if (moneyMode == 2) {
    // Nothing to take from an empty purse.
    if (cash > 0) visitor->cash = static_cast<uint16_t>(cash - RuntimeRand() % cash);
  } else if (moneyMode == 3) {
    const int32_t gain = RuntimeRand() % (cash > 0 ? cash : 100);
    visitor->cash = static_cast<uint16_t>(std::min(cash + gain, 65535));
  }
}

const BuildingSchedule* BuildingSchedules() {
  return Schedules().rows.data();
}

int32_t BuildingScheduleCount() {
  return Schedules().count;
}

// A row added to a full table is dropped without notice. The return is the count after the call,
// so an unchanged count tells the caller the row was not added.
int32_t AddBuildingSchedule(const BuildingSchedule& row) {
  ScheduleTable& table = Schedules();
  if (table.count < BuildingSchedule_Max) table.rows[static_cast<std::size_t>(table.count++)] = row;
  return table.count;
}

// Only resets the count. The old rows stay in the array but are no longer read.
void ClearBuildingSchedules() {
  Schedules().count = 0;
}

// An out-of-range subtype is traced and gives a strength of 0.
int32_t BuildingAlarmStrength(int32_t subtype) {
  if (subtype >= 0 && subtype < kAlarmStrengthRows) return kAlarmStrength[subtype];
  XTrace("Building subtype %d has no alarm strength", subtype);
  return 0;
}

// ---- life cycle -----------------------------------------------------------------

void Building::mInit() {
  miRequiredItem = 0;
  moWaitingItems.mClear();
  moEntryPoint = FixedVector3();
  moEntrySeed = FixedVector3();
  miEntryKnown = 0;
  miSeedKnown = 0;
  recruits = {};
  miRecruitCount = 0;
  miCurrentRecruit = 0;
  miScheduleTimer = 0;
  PolygonalObject::mInit();
}

void Building::mForgetObject(Object* freed) {
  PolygonalObject::mForgetObject(freed);
  // The recruits after it move up; the current one stays in the count.
  for (int32_t i = 0; i < miRecruitCount && i < static_cast<int32_t>(recruits.size());) {
    if (recruits[static_cast<std::size_t>(i)] != freed) {
      ++i;
      continue;
    }
    for (int32_t k = i; k + 1 < miRecruitCount; ++k)
      recruits[static_cast<std::size_t>(k)] = recruits[static_cast<std::size_t>(k + 1)];
    recruits[static_cast<std::size_t>(--miRecruitCount)] = nullptr;
    // Keeps the 1-based cursor on the same recruit. For example, with recruits A, B, C and the
    // cursor on C (3), freeing A leaves B, C and the cursor at 2, still on C. The cursor is also
    // pulled back when it points past the shortened list.
    if (miCurrentRecruit > i + 1 || miCurrentRecruit > miRecruitCount) --miCurrentRecruit;
  }
}

// Empties the waiting items and recruit slots; this does not call the base class.
void Building::mOnFree() {
  moWaitingItems.mClear();
  recruits = {};
  miRecruitCount = miCurrentRecruit = 0;
}

void Building::mPlace(int32_t newFacing, int32_t link) {
  Object::mPlace(newFacing, link);
  // The seed is the whole cell under the building's position, with the fraction dropped.
  // miSeedKnown then stops mEntryPoint from overwriting it.
  moEntrySeed =
      FixedVector3(XFixed(position.x.mInteger() << 16), XFixed(position.y.mInteger() << 16), XFixed(0));
  miSeedKnown = 1;
  mSetBlackoutLength(Building_BlackoutTicks);
  miRequiredItem = 0;
}

void Building::mActivate() {
  Object::mActivate();
  hitPoints = maxHitPoints = Building_HitPoints;
  // Records whether a law child is inside; mAssignHeat recomputes this after sending one out.
  if (mFindChildOfType(ObjectTypeLaw))
    flags |= BuildingFlag_HasOfficer;
  else
    flags &= ~BuildingFlag_HasOfficer;
  // A random starting count, so that buildings activated on the same tick run their schedules on
  // different ticks.
  miScheduleTimer = RuntimeRand() % Building_ScheduleTicks;
  if (subtype == Building_ManHole) {
    // Links a manhole into the object list of the map cell at its position, unless it is already
    // in that list.
    if (MapCell* here = XWorld().moMap.mGetCellAt(position); here && cellLink.list != &here->objects)
      mLinkToMapCell();
    miRequiredItem = Building_ArchitecturalPlans;
  } else {
    miRequiredItem = 0;
  }
  // Recruits are spawned again on every activation, and the entry point is marked for recomputing
  // on its next use.
  mSpawnRecruits();
  miEntryKnown = 0;
}

void Building::mUpdate() {
  PolygonalObject::mUpdate();
  mProcessScript();
  mRunSchedules();
  // Power returns to attached objects on the tick the count reaches 0. While the count stays at 0,
  // nothing happens.
  if (mGetBlackoutRemaining() > 0) {
    mSetBlackoutRemaining(mGetBlackoutRemaining() - 1);
    if (mGetBlackoutRemaining() == 0) mSetAttachedPower(1);
  }
}

// ---- schedules ------------------------------------------------------------------

void Building::mRunSchedules() {
  if (--miScheduleTimer > 0) return;
  miScheduleTimer = Building_ScheduleTicks;
  const World& world = XWorld();
  // Minutes since midnight, on the same scale as a schedule's from and to: 14:30 gives 870.
  const int32_t now = world.miHours * 60 + world.miMinutes;
  const ScheduleTable& table = Schedules();
  for (int32_t i = 0; i < table.count; ++i) {
    const BuildingSchedule& row = table.rows[static_cast<std::size_t>(i)];
    if (row.subtype != subtype || !row.mIsOpenNow(now)) continue;
    // chance is a percentage: with chance 25 the row acts when the random value mod 100 is 0 to
    // 24.
    if (RuntimeRand() % 100 >= row.chance) continue;
    if (row.action == BuildingSchedule_CallIn)
      mCallIn(row);
    else if (row.action == BuildingSchedule_SendOut)
      mSendOut(row);
  }
}

// Scans the square of cells within radius of the entry cell for objects whose type bit is set in
// kindMask, that are not already attracted, and that have just moved closer to the entry point.
// The nearest is chosen by the offset between cells, not by exact position.
void Building::mCallIn(const BuildingSchedule& row) {
  const FixedVector3 point = mEntryPoint();
  const int32_t ex = point.x.mInteger();
  const int32_t ey = point.y.mInteger();
  const int32_t r = std::max(row.radius, 0);
  Map& map = XWorld().moMap;
  Object* best = nullptr;
  int64_t bestOffset = static_cast<int64_t>(r) * r;  // the winner must lie below radius²
  for (int32_t cx = std::max(ex - r, 0); cx <= std::min(ex + r, kMaxCell); ++cx) {
    for (int32_t cy = std::max(ey - r, 0); cy <= std::min(ey + r, kMaxCell); ++cy) {
      MapCell* here = map.mGetCell(cx, cy);
      if (!here) continue;
      for (Object* o = here->objects.mGetFirst(); o; o = o->mGetNextInCell()) {
        // Types outside 0..31 cannot be tested against a 32-bit mask, so they are skipped before
        // the shift.
        if (o->type < 0 || o->type > 31 || !((row.kindMask >> o->type) & 1)) continue;
        if (o->command == PersonCommand_Attracted) continue;
        if (SquaredDistance(o->position, point) >= SquaredDistance(o->previousPosition, point)) continue;
        // With ex, ey = (10, 10), an object in cell (12, 11) has offset 5; with radius 3,
        // bestOffset starts at 9, so it qualifies.
        const int64_t offset =
            static_cast<int64_t>(cx - ex) * (cx - ex) + static_cast<int64_t>(cy - ey) * (cy - ey);
        if (offset < bestOffset) {
          best = o;
          bestOffset = offset;
        }
      }
    }
  }
  if (best) best->mBeAttracted(this);
}

void Building::mSendOut(const BuildingSchedule& row) {
  Object* visitor = nullptr;
  // Later matches overwrite earlier ones, so the last attracted child in the list is the one sent
  // out.
  for (Object* child = children.mGetFirst(); child; child = child->mGetNextSibling())
    if (child->command == PersonCommand_Attracted) visitor = child;
  if (!visitor) return;
  row.mChargeVisitor(visitor);
  visitor->mLeaveContainer();
}

// ---- entry point ----------------------------------------------------------------

FixedVector3* Building::mGetEntryPoint(FixedVector3* out) {
  if (out) *out = mEntryPoint();
  return out;
}

FixedVector3 Building::mEntryPoint() {
  // The cached value is used until mActivate, or reading a seed chunk, clears miEntryKnown.
  if (miEntryKnown) return moEntryPoint;
  // Neither placed nor given a seed by the level: its own cell.
  if (!miSeedKnown)
    moEntrySeed =
        FixedVector3(XFixed(position.x.mInteger() << 16), XFixed(position.y.mInteger() << 16), XFixed(0));
  // x and y start at the seed; the height comes from the building's own position.
  FixedVector3 p(moEntrySeed.x, moEntrySeed.y, position.z);
  const int32_t sc = p.x.mInteger();
  const int32_t sr = p.y.mInteger();
  const int32_t w = size.x.mInteger();
  const int32_t d = size.y.mInteger();
  Map& map = XWorld().moMap;
  if (subtype == Building_ManHole) {
    // The seed itself.
  } else if (w == 1 && d == 1) {
    // Tries the +x, -x, +y and -y neighbours in that order and takes the first usable one. If none
    // is usable, the entry stays in the seed cell.
    const int32_t tries[4][2] = {{sc + 1, sr}, {sc - 1, sr}, {sc, sr + 1}, {sc, sr - 1}};
    for (const auto& t : tries) {
      if (t[0] < 0 || t[0] > kMaxCell || t[1] < 0 || t[1] > kMaxCell) continue;
      if (!IsUsableEntryCell(map.mGetCell(t[0], t[1]))) continue;
      p.x = InCell(p.x, t[0]);
      p.y = InCell(p.y, t[1]);
      break;
    }
  } else {
    // c0 and r0 are the first column and row of a footprint centred on the position. For example,
    // x 10.5 with width 4 gives 8.5, which is column 8, so the columns are 8 to 11.
    const int32_t c0 = XFixed(position.x.raw - size.x.raw / 2).mInteger();
    const int32_t r0 = XFixed(position.y.raw - size.y.raw / 2).mInteger();
    const bool inColumns = sc >= c0 && sc <= c0 + w - 1;
    const bool inRows = sr >= r0 && sr <= r0 + d - 1;
    // A seed in line with the footprint on an edge column or row moves one cell outward across
    // that edge. The checks run in order: first column, last column, first row, last row. With c0
    // 8 and w 4, a seed in column 11 gives dc 3 and moves to column 12.
    if (inColumns || inRows) {
      const int32_t dc = sc - c0;
      const int32_t dr = sr - r0;
      // A building at the map's edge keeps its entry on the grid.
      if (dc == 0)
        p.x = InCell(p.x, std::clamp(c0 - 1, 0, kMaxCell));
      else if (dc == w - 1)
        p.x = InCell(p.x, std::clamp(c0 + w, 0, kMaxCell));
      else if (dr == 0)
        p.y = InCell(p.y, std::clamp(r0 - 1, 0, kMaxCell));
      else if (dr == d - 1)
        p.y = InCell(p.y, std::clamp(r0 + d, 0, kMaxCell));
    }
  }
  // A seed off the map (from a damaged level) is kept to its nearest cell.
  p.x = InCell(p.x, std::clamp(p.x.mInteger(), 0, kMaxCell));
  p.y = InCell(p.y, std::clamp(p.y.mInteger(), 0, kMaxCell));
  moEntryPoint = p;
  miEntryKnown = 1;
  return moEntryPoint;
}

// ---- recruits -------------------------------------------------------------------

void Building::mSpawnRecruits() {
  recruits = {};
  miRecruitCount = 0;
  miCurrentRecruit = 0;
  // Only levels after index 2, and subtypes 7 and 39 (Bar and Strip Bar in the debug name table),
  // get recruits. Each of the 2 to 4 attempts may fail.
  if (XPlayer().miLevelIndex <= 2 || (subtype != 7 && subtype != 39)) return;
  const int32_t n = 2 + RuntimeRand() % 3;
  for (int32_t i = 0; i < n; ++i) mSpawnRecruit();
}

// Draws a base crew type, then counts the types base, base+5, and so on up to 25 that the player
// has not spawned yet, and returns the n-th free one. Example: base 6 with 6 and 11 taken leaves
// 16 and 21, so there are 2 candidates; earlierRandom 7 gives 7%5=2, then 2%2=0, so n is 1 and 16
// is returned. It returns -1 when none is free.
int32_t Building::mPickRecruitType(uint32_t earlierRandom) {
  int32_t base = 0;
  if (subtype == 7) {
    static constexpr int32_t kBases[3] = {10, 6, 7};
    base = kBases[RuntimeRand() % 3];
  } else if (subtype == 39) {
    base = RuntimeRand() % 2 ? 9 : 8;
  }
  const Player& player = XPlayer();
  int32_t candidates = 0;
  for (int32_t t = base; t <= 25 && t <= base + 15; t += 5)
    candidates += player.mIsCrewTypeSpawned(t) ? 0 : 1;
  if (candidates == 0) return -1;
  int32_t n = static_cast<int32_t>((earlierRandom % 5) % static_cast<uint32_t>(candidates)) + 1;
  for (int32_t t = base; t <= 25; t += 5) {
    if (player.mIsCrewTypeSpawned(t)) continue;
    if (--n == 0) return t;
  }
  return -1;
}

void Building::mSpawnRecruit() {
  const uint32_t earlier = static_cast<uint32_t>(RuntimeRand());
  const int32_t type = mPickRecruitType(earlier);
  // The fixed size of the recruits array also caps the count.
  if (type < 0 || miRecruitCount >= static_cast<int32_t>(recruits.size())) return;
  Object* spawned = XWorld().moMap.mSpawnObject(ObjectTypeCrew, type, position, 0, 0);
  // A full crew pool leaves the recruit out.
  if (!spawned || spawned->type != ObjectTypeCrew) return;
  auto* crew = static_cast<Crew*>(spawned);
  recruits[static_cast<std::size_t>(miRecruitCount++)] = crew;
  crew->mSetUpAsRecruit(this);
  // Marking the type as spawned on the player makes later picks in any building skip it.
  XPlayer().mMarkCrewTypeSpawned(type);
}

// The cursor is 1-based, and 0 means no recruit is selected; anything outside 1..count yields
// nullptr.
Object* Building::mGetCurrentRecruit() {
  if (miCurrentRecruit < 1 || miCurrentRecruit > miRecruitCount ||
      miCurrentRecruit > static_cast<int32_t>(recruits.size()))
    return nullptr;
  return recruits[static_cast<std::size_t>(miCurrentRecruit - 1)];
}

void Building::mSelectRecruit(int32_t n) {
  // With 3 recruits, n 0 selects 1 and n 9 selects 3; with none, the cursor becomes 0.
  miCurrentRecruit = miRecruitCount <= 0 ? 0 : std::clamp(n, 1, miRecruitCount);
}

Object* Building::mFirstRecruit() {
  if (miRecruitCount <= 0) return nullptr;
  miCurrentRecruit = 1;
  return mGetCurrentRecruit();
}

Object* Building::mNextRecruit() {
  // At the last recruit the cursor stays put, and the same recruit is returned.
  if (mHasNextRecruit()) ++miCurrentRecruit;
  return mGetCurrentRecruit();
}

Object* Building::mPreviousRecruit() {
  if (mHasPreviousRecruit()) --miCurrentRecruit;
  return mGetCurrentRecruit();
}

void Building::mHireCurrentRecruit() {
  Object* current = mGetCurrentRecruit();
  if (!current || current->type != ObjectTypeCrew) return;
  auto* crew = static_cast<Crew*>(current);
  Player& player = XPlayer();
  // Subtracts the hire price from the player's cash, then joins the crew member and closes the gap
  // in the list. For example, hiring the third of three leaves two recruits with the cursor on 2;
  // hiring the only recruit leaves the cursor at 0.
  player.miCash -= crew->miHirePrice;
  player.mJoinCrew(crew);
  const auto at = static_cast<std::size_t>(miCurrentRecruit - 1);
  for (std::size_t i = at; i + 1 < static_cast<std::size_t>(miRecruitCount); ++i)
    recruits[i] = recruits[i + 1];
  recruits[static_cast<std::size_t>(--miRecruitCount)] = nullptr;
  // The nearest entry still filled: the one that moved into the place, else
  // the one before it.
  miCurrentRecruit = std::min(miCurrentRecruit, miRecruitCount);
}

// ---- items for the crew, healing ------------------------------------------------------

void Building::mAdmit(Object* item) {
  // Only equipment is admitted. It leaves its map cell and joins moWaitingItems, whose count
  // decides when script wait code 76 completes.
  if (!item || item->type != ObjectTypeEquipment) return;
  item->mUnlinkFromMapCell();
  moWaitingItems.mAddToList(&static_cast<Equipment*>(item)->moItemLink);
}

int32_t Building::mHasActiveItemInside() {
  for (Object* child = children.mGetFirst(); child; child = child->mGetNextSibling())
    if (child->type == ObjectTypeEquipment && static_cast<Equipment*>(child)->miActive) return 1;
  return 0;
}

int32_t Building::mCountWaitingCrew() {
  int32_t n = 0;
  for (Object* child = children.mGetFirst(); child; child = child->mGetNextSibling()) {
    if (child->type != ObjectTypeCrew) continue;
    const auto* crew = static_cast<const Crew*>(child);
    // Counts joined crew being healed whose hit points have not reached their heal target and
    // whose heal was accepted (value 1).
    if (!(crew->muCrewFlags & CrewFlagBit_Joined) || crew->command != CrewCommand_BeingHealed) continue;
    if (crew->hitPoints != crew->mi16HealTarget && crew->miHealAccepted == 1) ++n;
  }
  return n;
}

int32_t Building::mGetHealingCost() {
  int32_t cost = 0;
  for (Object* child = children.mGetFirst(); child; child = child->mGetNextSibling()) {
    if (child->type != ObjectTypeCrew) continue;
    const auto* crew = static_cast<const Crew*>(child);
    if ((crew->muCrewFlags & CrewFlagBit_Joined) && crew->hitPoints < crew->maxHitPoints)
      cost += kHealingPrice;
  }
  return cost;
}

void Building::mScriptProcess(int32_t code) {
  if (code == kWaitGiveEquipmentToCrew) {
    // With items still waiting, it returns without completing, so the script wait continues.
    if (moWaitingItems.count == 0) ScriptComplete(*this);
    return;
  }
  PolygonalObject::mScriptProcess(code);
}

// ---- robbery, alarm and heat ------------------------------------------------------------

int32_t Building::mCanCaseNow() {
  // Casing is allowed unless ObjectFlag_Bit4 is set and timer is 0.
  return !(flags & ObjectFlag_Bit4) || timer != 0 ? 1 : 0;
}

// Needs contents (a power station is exempt), the same flag and timer rule as casing, an idle work
// state, and the cased flag for the current time mode: day when miTimeMode is 0, otherwise night.
int32_t Building::mCanRobNow() {
  if (!mHasContents() && subtype != Building_PowerStation) return 0;
  if ((flags & ObjectFlag_Bit4) && timer == 0) return 0;
  if (miWorkState != PolygonalWork_Idle) return 0;
  const uint32_t cased = miTimeMode == 0 ? PolygonalFlag_CasedDay : PolygonalFlag_CasedNight;
  return muLockFlags & cased ? 1 : 0;
}

void Building::mAfterRobbery() {
  // Only a power station starts a full-length blackout and cuts power to attached objects; mUpdate
  // turns the power back on when the count runs out.
  if (subtype != Building_PowerStation) return;
  mSetBlackoutRemaining(mGetBlackoutLength());
  mSetAttachedPower(0);
}

void Building::mSetAttachedPower(int32_t on) {
  for (ObjectListNode* node = attached.head; node; node = node->next) {
    // Nodes without an owner are skipped.
    if (!node->owner) continue;
    if (on)
      node->owner->mPowerOn();
    else
      node->owner->mPowerOff();
  }
}

int32_t Building::mAlarmValue() {
  return BuildingAlarmStrength(subtype);
}

Object* Building::mGetResponder() {
  return mFindChildOfType(ObjectTypeLaw);
}

int16_t Building::mContentValue() {
  int64_t value = money;
  for (Object* child = children.mGetFirst(); child; child = child->mGetNextSibling())
    value += child->mContentValue();
  // The sum is kept in 64 bits and then clamped to int16: money 30000 plus a child worth 5000
  // gives 32767.
  return static_cast<int16_t>(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX));
}

void Building::mAssignHeat(HeatSource* heat) {
  if (Object* officer = mGetResponder()) {
    officer->mLeaveContainer();
    officer->mRespondToHeat(heat);
  }
  // Recomputed because another officer may still be inside after the first one leaves.
  if (mFindChildOfType(ObjectTypeLaw))
    flags |= BuildingFlag_HasOfficer;
  else
    flags &= ~BuildingFlag_HasOfficer;
}

// In the debug name table these are Shop, Electronics Shop, Hardware Shop, Gun Shop, Supermarket,
// Drug Store and FastFood.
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

// ---- level block -------------------------------------------------------------------

void Building::mWriteKindChunk(XChunk* file) {
  // Writes three chunks in this order: the seed's raw x and y, the first lock as an object-manager
  // index, then money.
  WriteKindBlock(file, [this](FILE* stream) {
    XChunk chunk;
    chunk.mBeginWrite(BuildingChunk_EntrySeed, stream);
    chunk.mWriteS32(moEntrySeed.x.raw);
    chunk.mWriteS32(moEntrySeed.y.raw);
    chunk.mEndWrite();
    chunk.mBeginWrite(BuildingChunk_FirstLock, stream);
    chunk.mWriteS32(XWorld().moObjectManager.mGetLockIndex(mpoFirstLock));
    chunk.mEndWrite();
    chunk.mBeginWrite(BuildingChunk_Contents, stream);
    chunk.mWriteS32(money);
    chunk.mEndWrite();
  });
}

void Building::mReadKindChunk(XChunk* file) {
  // Unknown ids return false, and the spare chunk is accepted and ignored. A seed chunk marks the
  // seed as known and forces the entry point to be recomputed.
  ReadKindChunks(file, [this](uint16_t id, XChunk& chunk) {
    switch (id) {
      case BuildingChunk_EntrySeed: {
        int32_t x = moEntrySeed.x.raw, y = moEntrySeed.y.raw;
        chunk.mReadS32(&x);
        chunk.mReadS32(&y);
        moEntrySeed.x = XFixed(x);
        moEntrySeed.y = XFixed(y);
        miSeedKnown = 1;
        miEntryKnown = 0;
        return true;
      }
      case BuildingChunk_FirstLock: {
        int32_t index = -1;
        // The lock changes only when the index is read; otherwise mpoFirstLock keeps its value.
        if (chunk.mReadS32(&index)) mpoFirstLock = XWorld().moObjectManager.mGetLock(index);
        return true;
      }
      case BuildingChunk_Contents:
        chunk.mReadS32(&money);
        return true;
      case BuildingChunk_Spare:
        return true;
      default:
        return false;
    }
  });
}

}  // namespace zarbo
