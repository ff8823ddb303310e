// Buildings: opening hours, calling visitors in and sending them out, the
// entry point, recruits, the power station's blackout, the scene-icon
// queries and the level block.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "game/world/world.h"
#include "game/world/world_math_tables.h"
#include "game/map/map.h"
#include "game/object/object_manager.h"
#include "game/objects/kind_chunk.h"
#include "game/objects/object_kinds.h"
#include "game/player/player.h"
#include "platform/dialogs.h"
#include "support/object_world.h"
#include "zadu/chunk.h"

namespace zarbo {
namespace {

// Minutes since midnight: Hm(9, 0) is 540 and Hm(24, 30) is 1470, so a value past 1440 stands for
// a time after the next midnight.
constexpr int32_t Hm(int32_t h, int32_t m) {
  return h * 60 + m;
}

// Each test gets a fresh ObjectWorld. SetUp resets the runtime random state, so draws such as
// money charges start from the same point in every test.
class BuildingTest : public ::testing::Test {
 protected:
  void SetUp() override { RuntimeRandReset(); }
  ObjectManager& objects() { return world.objects(); }
  Map& map() { return world.map(); }

  // Builds a building whose footprint is given in whole cells as 16.16 fixed point (a width of 4
  // becomes raw 0x40000), then places it.
  Building* mBuilding(int32_t subtype, FixedVector3 at, int32_t width = 1, int32_t depth = 1) {
    auto* b = static_cast<Building*>(objects().mCreateObject(ObjectTypeBuilding, subtype, at));
    b->size = FixedVector3(XFixed(width << 16), XFixed(depth << 16), XFixed(0));
    b->mPlace(0, 0);
    return b;
  }
  // The visitor starts idle with command 0. Position minus previousPosition gives its walking
  // direction, which the call-in test uses to tell a visitor walking towards the entry from one
  // walking away.
  Object* mVisitor(FixedVector3 at, FixedVector3 from, int32_t type = ObjectTypeCivilian) {
    Object* o = objects().mCreateObject(type, 1, at);
    o->mPlace(0, 1);
    o->command = 0;
    o->previousPosition = from;
    return o;
  }
  // Closes one side of a building so the entry-point search cannot step onto that cell.
  void mBlock(int32_t x, int32_t y) { map().mGetCell(x, y)->flags |= MapCellFlag_Blocked; }

  ObjectWorld world;
};

// A window is open only strictly between its bounds. When `to` is below `from` it wraps midnight:
// 17:00 to 03:00 is open at 23:00 and at 02:59, and closed at 03:00 and at 12:00. A `to` past 1440
// does not make the early hours count as inside: 19:00 to 24:30 is open at 23:59 but closed at 0.
TEST(BuildingSchedule, WindowsExcludeBothBoundsAndRunAcrossMidnight) {
  struct Case {
    int32_t from, to, now;
    bool open;
  };
  const Case cases[] = {
      {0, Hm(24, 0), 0, false},
      {0, Hm(24, 0), 1, true},
      {0, Hm(24, 0), Hm(23, 59), true},
      {Hm(9, 0), Hm(17, 0), Hm(8, 40), false},
      {Hm(9, 0), Hm(17, 0), Hm(16, 50), true},
      {Hm(9, 0), Hm(17, 0), Hm(17, 0), false},
      {Hm(17, 0), Hm(3, 0), Hm(23, 0), true},
      {Hm(17, 0), Hm(3, 0), Hm(2, 59), true},
      {Hm(17, 0), Hm(3, 0), Hm(3, 0), false},
      {Hm(17, 0), Hm(3, 0), Hm(12, 0), false},
      {Hm(19, 0), Hm(24, 30), Hm(23, 59), true},
      {Hm(19, 0), Hm(24, 30), 0, false},
  };
  // Each case gets a fresh row with only its bounds set; on failure the message shows the window
  // and the time.
  for (const Case& c : cases) {
    BuildingSchedule row;
    row.from = c.from;
    row.to = c.to;
    EXPECT_EQ(row.mIsOpenNow(c.now), c.open) << c.from << "-" << c.to << " at " << c.now;
  }
}

// After init the table has 54 rows. Row 1 is subtype 1, opens at 09:00 and has a chance of 60, and
// row 17 closes at 1470, which is 00:30 the next day.
TEST(BuildingSchedule, TheTableHas54RowsAndPaysByMode) {
  InitBuildingSchedules();
  ASSERT_EQ(BuildingScheduleCount(), 54);
  const BuildingSchedule& bank = BuildingSchedules()[1];
  EXPECT_EQ(bank.subtype, 1);
  EXPECT_EQ(bank.from, Hm(9, 0));
  EXPECT_EQ(bank.chance, 60);
  EXPECT_EQ(BuildingSchedules()[17].to, 1470);
  EXPECT_EQ(BuildingSchedules()[2].kindMask, 144);

  // The scope gives the visitor a world to be created in. Mode 0 leaves cash alone. Mode 2 takes
  // some cash but keeps at least 1 of 500, and leaves 0 at 0. Mode 3 adds some: 0 ends in 0..99,
  // 100 ends in 100..199, and 65000 is capped at 65535.
  GameWorldScope scope;
  Object* visitor = scope.objects().mCreateObject(ObjectTypeCivilian, 1, FixedVector3());
  struct Case {
    int32_t mode;
    uint16_t cash;
    int32_t low, high;  // the cash afterwards lies in low..high
  };
  const Case cases[] = {
      {0, 500, 500, 500},       {2, 0, 0, 0},       {2, 500, 1, 500}, {3, 0, 0, 99},
      {3, 65000, 65000, 65535}, {3, 100, 100, 199},
  };
  for (const Case& c : cases) {
    BuildingSchedule row;
    row.moneyMode = c.mode;
    // The amount is drawn at random, so each case is charged 50 times and every result must stay
    // inside its range.
    for (int i = 0; i < 50; ++i) {
      visitor->cash = c.cash;
      row.mChargeVisitor(visitor);
      EXPECT_GE(visitor->cash, c.low) << c.mode << " " << c.cash;
      EXPECT_LE(visitor->cash, c.high) << c.mode << " " << c.cash;
    }
  }
  // 65000 plus a gain below 65000 saturates rather than wrapping.
  BuildingSchedule gain;
  gain.moneyMode = 3;
  bool saturated = false;
  // Stops at the first draw that reaches the 16-bit cap of 65535; failing to reach it in 50 draws
  // fails the test.
  for (int i = 0; i < 50 && !saturated; ++i) {
    visitor->cash = 65000;
    gain.mChargeVisitor(visitor);
    saturated = visitor->cash == 65535;
  }
  EXPECT_TRUE(saturated);
}

// The kind mask admits civilians only, and the radius is 5 cells. The entry is at (41, 40). nearA
// and nearB are 2 cells from it, far is 3 and outside is 6. leaving walks east away from the
// entry; the others walk towards it.
TEST_F(BuildingTest, CallInAttractsTheNearestApproachingVisitorOnce) {
  Building* shop = mBuilding(3, CellPoint(40, 40));
  BuildingSchedule row;
  row.kindMask = 1 << ObjectTypeCivilian;
  row.radius = 5;
  // Entry point: the cell east of the 1 x 1 shop.
  Object* leaving = mVisitor(CellPoint(42, 40), CellPoint(41, 40));  // walks away
  Object* far = mVisitor(CellPoint(44, 40), CellPoint(45, 40));
  Object* nearA = mVisitor(CellPoint(41, 42), CellPoint(41, 43));
  Object* nearB = mVisitor(CellPoint(41, 38), CellPoint(41, 37));
  Object* police = mVisitor(CellPoint(41, 41), CellPoint(41, 42), ObjectTypeLaw);
  Object* outside = mVisitor(CellPoint(41, 46), CellPoint(41, 47));  // offset 6 > radius
  // One call attracts exactly one visitor. nearB wins the tie with nearA by being met first in the
  // walk.
  shop->mCallIn(row);
  // nearB (column 41, row 38) comes before nearA (row 42) in the walk; both are 2 away.
  EXPECT_EQ(nearB->command, PersonCommand_Attracted);
  // The police officer is left out by the kind mask, and leaving is left out because it walks
  // away.
  for (Object* o : {leaving, far, nearA, police, outside}) EXPECT_NE(o->command, PersonCommand_Attracted);
  // nearB is already attracted, so the second call takes the next nearest, nearA.
  shop->mCallIn(row);
  EXPECT_EQ(nearA->command, PersonCommand_Attracted);
  // Only far, 3 cells out, remains inside the radius; outside stays beyond it on every call.
  shop->mCallIn(row);
  EXPECT_EQ(far->command, PersonCommand_Attracted);
  EXPECT_NE(outside->command, PersonCommand_Attracted);
}

// All three visitors are attracted and enter. Resetting idle's command to Null shows that a child
// which is no longer attracted is never sent out.
TEST_F(BuildingTest, SendOutTheLastAttractedChildWhoPays) {
  Building* bank = mBuilding(1, CellPoint(40, 40));
  Object* first = mVisitor(CellPoint(41, 40), CellPoint(42, 40));
  Object* second = mVisitor(CellPoint(41, 40), CellPoint(42, 40));
  Object* idle = mVisitor(CellPoint(41, 40), CellPoint(42, 40));
  for (Object* o : {first, second, idle}) {
    o->mBeAttracted(bank);
    o->mEnter(bank);
  }
  idle->command = PersonCommand_Null;
  second->cash = 300;
  BuildingSchedule row;
  row.moneyMode = 2;
  bank->mSendOut(row);  // children are kept newest first: first is the last child
  EXPECT_EQ(first->container, nullptr);
  EXPECT_EQ(second->container, bank);
  // The second call releases second and charges it in mode 2, taking some of its 300.
  bank->mSendOut(row);
  EXPECT_EQ(second->container, nullptr);
  EXPECT_LT(second->cash, 300);
  // Only idle is left, and it is not attracted, so it stays inside.
  bank->mSendOut(row);
  EXPECT_EQ(idle->container, bank);
}

// A 1 x 1 building with all four neighbours blocked keeps its own cell as the entry. With only the
// west side free, the entry moves one cell west to (29, 30).
TEST_F(BuildingTest, EntryPointOfSmallAndLargeBuildings) {
  // A boxed-in 1 x 1 building keeps its seed.
  Building* kiosk = mBuilding(37, CellPoint(20, 20));
  for (auto [x, y] : {std::pair{21, 20}, {19, 20}, {20, 21}, {20, 19}}) mBlock(x, y);
  FixedVector3 p;
  kiosk->mGetEntryPoint(&p);
  EXPECT_EQ(p.x.mInteger(), 20);
  EXPECT_EQ(p.y.mInteger(), 20);
  // With only the west side free it steps there.
  Building* other = mBuilding(37, CellPoint(30, 30));
  for (auto [x, y] : {std::pair{31, 30}, {30, 31}, {30, 29}}) mBlock(x, y);
  other->mGetEntryPoint(&p);
  EXPECT_EQ(p.x.mInteger(), 29);
  EXPECT_EQ(p.y.mInteger(), 30);

  // A 4 x 3 building at (50, 50): columns 48..51, rows 48..50 (the halves
  // 2 and 1.5 cells taken from the middle).
  struct Case {
    int32_t seedX, seedY, wantX, wantY;
  };
  // Footprint for 4 x 3 at 50: columns span 50 - 2 to 50 + 2 (48..51), and rows span 50 - 1.5 to
  // 50 + 1.5 (cells 48..50). A seed on an edge column or row moves one cell outward; any other
  // seed stays where it is.
  const Case cases[] = {
      {48, 49, 47, 49},  // first column: west
      {51, 49, 52, 49},  // last column: east
      {49, 48, 49, 47},  // first row: north
      {50, 50, 50, 51},  // last row: south
      {49, 49, 49, 49},  // inside, on no side: stays
      {60, 60, 60, 60},  // outside both ranges: stays
  };
  for (const Case& c : cases) {
    Building* b = mBuilding(1, CellPoint(50, 50), 4, 3);
    // The seed carries the fractions 0x4000 and 0x2000, so the test can check that only the cell
    // moves and the fraction survives.
    b->moEntrySeed = CellPoint(c.seedX, c.seedY, 0x4000, 0x2000);
    b->mGetEntryPoint(&p);
    EXPECT_EQ(p.x.mInteger(), c.wantX) << c.seedX << "," << c.seedY;
    EXPECT_EQ(p.y.mInteger(), c.wantY) << c.seedX << "," << c.seedY;
    EXPECT_EQ(p.x.raw & 0xffff, 0x4000);  // the fraction within the cell stays
  }
  // A building in column 0 keeps its entry on the grid.
  Building* edge = mBuilding(1, CellPoint(1, 60), 2, 2);
  edge->moEntrySeed = CellPoint(0, 60);
  edge->mGetEntryPoint(&p);
  EXPECT_EQ(p.x.mInteger(), 0);
}

// A building is met at its door: the position the orders, the icons and the
// map's cell link use is its entry point, never its blocked middle.
TEST_F(BuildingTest, ItsPositionIsItsEntryPoint) {
  // The 4 x 3 bank covers rows 38..40. Seed row 43 lies past the last row and on no edge, so the
  // entry stays on row 43.
  Building* bank = mBuilding(1, CellPoint(40, 40), 4, 3);
  bank->moEntrySeed = CellPoint(40, 43);
  FixedVector3 at, entry;
  bank->mGetEntryPoint(&entry);
  // mGetPosition fills the given vector and returns the same pointer.
  EXPECT_EQ(bank->mGetPosition(&at), &at);
  EXPECT_EQ(at, entry);
  EXPECT_EQ(at.y.mInteger(), 43);
  // Only the entry cell (40, 43) is linked to the building; its middle cell (40, 40) gets no link.
  map().mLinkBuildingsToCells();
  EXPECT_EQ(map().mGetCell(40, 43)->building, bank);
  EXPECT_EQ(map().mGetCell(40, 40)->building, nullptr);
}

// At level index 2 no recruits are offered. At level 5 four buildings are made, alternating
// subtypes 7 and 39. No recruit subtype may repeat across buildings, each one offered must be
// marked as a spawned crew type, and more than two must be offered in all.
TEST_F(BuildingTest, RecruitsAreOfferedOnceAndHiredForTheirPrice) {
  Player& player = XPlayer();
  player.miLevelIndex = 2;
  Building* bar = mBuilding(39, CellPoint(20, 20));
  bar->mActivate();
  EXPECT_EQ(bar->miRecruitCount, 0);  // levels 0 to 2 never offer recruits

  player.miLevelIndex = 5;
  std::vector<int32_t> offered;
  for (int i = 0; i < 4; ++i) {
    Building* b = mBuilding(i % 2 ? 39 : 7, CellPoint(20 + i, 30));
    b->mActivate();
    for (int32_t r = 0; r < b->miRecruitCount; ++r) {
      for (int32_t seen : offered) EXPECT_NE(seen, b->recruits[static_cast<std::size_t>(r)]->subtype);
      offered.push_back(b->recruits[static_cast<std::size_t>(r)]->subtype);
      EXPECT_TRUE(player.mIsCrewTypeSpawned(offered.back()));
    }
  }
  EXPECT_GT(offered.size(), 2u);

  // Hiring the only recruit leaves none and current 0, and costs its price.
  Building* motel = mBuilding(7, CellPoint(40, 40));
  // The recruit's price is 750, so the player's cash of 1000 drops to 250 and the crew grows by
  // one.
  auto* recruit = static_cast<Crew*>(objects().mCreateObject(ObjectTypeCrew, 3, CellPoint(40, 40)));
  recruit->mSetUpAsRecruit(motel);
  recruit->miHirePrice = 750;
  motel->recruits = {recruit};
  motel->miRecruitCount = 1;
  motel->mFirstRecruit();
  player.miCash = 1000;
  const int32_t crewBefore = player.miCrewCount;
  motel->mHireCurrentRecruit();
  EXPECT_EQ(player.miCash, 250);
  EXPECT_EQ(player.miCrewCount, crewBefore + 1);
  EXPECT_EQ(motel->miRecruitCount, 0);
  EXPECT_EQ(motel->miCurrentRecruit, 0);
  EXPECT_EQ(motel->mGetCurrentRecruit(), nullptr);
}

TEST_F(BuildingTest, HiringTheLastOfSeveralStepsBack) {
  Building* motel = mBuilding(7, CellPoint(40, 40));
  for (int i = 0; i < 3; ++i) {
    auto* c = static_cast<Crew*>(objects().mCreateObject(ObjectTypeCrew, 3 + i, CellPoint(40, 40)));
    c->mSetUpAsRecruit(motel);
    motel->recruits[static_cast<std::size_t>(i)] = c;
  }
  motel->miRecruitCount = 3;
  Object* middle = motel->recruits[1];
  Object* last = motel->recruits[2];
  // Selects the last of three slots, index 2, before hiring.
  motel->mSelectRecruit(2);
  motel->mHireCurrentRecruit();
  EXPECT_EQ(motel->miRecruitCount, 2);
  EXPECT_EQ(motel->mGetCurrentRecruit(), last);  // the next one moved into its place
  motel->mHireCurrentRecruit();
  // After a second hire the current index is 1.
  EXPECT_EQ(motel->miCurrentRecruit, 1);
  EXPECT_NE(motel->mGetCurrentRecruit(), middle);
}

// The loop runs once with a full blackout length and once with length 0. The robbery cuts power to
// every attached object at once. Power comes back after Building_BlackoutTicks updates only when
// the length was above 0; with 0 the lamp stays dark.
TEST_F(BuildingTest, ARobbedPowerStationBlacksOutItsAttachedObjects) {
  for (int32_t length : {Building_BlackoutTicks, 0}) {
    Building* station = mBuilding(Building_PowerStation, CellPoint(60, 60));
    station->mActivate();
    station->mSetBlackoutLength(length);
    Object* lamp = objects().mCreateObject(ObjectTypeDecor, 1, CellPoint(61, 60));
    lamp->mPowerOn();
    station->mAttach(lamp);
    station->mAfterRobbery();
    EXPECT_EQ(lamp->mIsPowered(), 0);
    // The condition t + 1 < Building_BlackoutTicks runs one update fewer than the blackout, so the
    // next update is the one where power may return.
    for (int32_t t = 0; t + 1 < Building_BlackoutTicks; ++t) station->mUpdate();
    EXPECT_EQ(lamp->mIsPowered(), 0) << length;
    station->mUpdate();
    EXPECT_EQ(lamp->mIsPowered(), length > 0 ? 1 : 0) << length;
  }
  // Other buildings do nothing after a robbery.
  Building* bank = mBuilding(1, CellPoint(70, 70));
  Object* lamp = objects().mCreateObject(ObjectTypeDecor, 1, CellPoint(71, 70));
  lamp->mPowerOn();
  bank->mAttach(lamp);
  bank->mAfterRobbery();
  EXPECT_EQ(lamp->mIsPowered(), 1);
}

TEST_F(BuildingTest, SceneIconQueries) {
  struct Case {
    const char* name;
    int32_t subtype;
    uint32_t flags;
    int32_t timer, money, workState;
    uint32_t cased;
    int32_t timeMode;
    int32_t canCase, canRob, isOpen;
  };
  // Columns: flags, timer, money, work state, cased flags and time mode; then the expected
  // can-case, can-rob and is-open. A building cased by day cannot be robbed in time mode 1 but
  // still can be cased. Flag 0x10 blocks both unless the timer is running. No money blocks
  // robbing, except at a power station. A robbery already in progress blocks robbing.
  // ObjectFlag_NotInCells closes the building but leaves casing and robbing allowed.
  const Case cases[] = {
      {"open, cased by day", 1, 0, 0, 100, 0, PolygonalFlag_CasedDay, 0, 1, 1, 1},
      {"cased by day, now night", 1, 0, 0, 100, 0, PolygonalFlag_CasedDay, 1, 1, 0, 1},
      {"cased at night", 1, 0, 0, 100, 0, PolygonalFlag_CasedNight, 1, 1, 1, 1},
      {"locked", 1, 0x10, 0, 100, 0, PolygonalFlag_CasedDay, 0, 0, 0, 1},
      {"locked, break-in running", 1, 0x10, 5, 100, 0, PolygonalFlag_CasedDay, 0, 1, 1, 1},
      {"empty", 1, 0, 0, 0, 0, PolygonalFlag_CasedDay, 0, 1, 0, 1},
      {"empty power station", Building_PowerStation, 0, 0, 0, 0, PolygonalFlag_CasedDay, 0, 1, 1, 1},
      {"being robbed", 1, 0, 0, 100, PolygonalWork_Robbery, PolygonalFlag_CasedDay, 0, 1, 0, 1},
      {"kept out of the cells", 1, ObjectFlag_NotInCells, 0, 100, 0, PolygonalFlag_CasedDay, 0, 1, 1, 0},
  };
  for (const Case& c : cases) {
    Building* b = mBuilding(c.subtype, CellPoint(10, 10));
    b->flags |= c.flags;
    b->timer = c.timer;
    b->money = c.money;
    b->miWorkState = c.workState;
    b->muLockFlags = c.cased;
    b->miTimeMode = c.timeMode;
    EXPECT_EQ(b->mCanCaseNow(), c.canCase) << c.name;
    EXPECT_EQ(b->mCanRobNow(), c.canRob) << c.name;
    EXPECT_EQ(b->mIsOpen(), c.isOpen) << c.name;
  }
}

// Officer B enters first and A enters second. A, the newer child, is the responder. Activation
// sets HasOfficer while any officer is inside.
TEST_F(BuildingTest, TheFirstOfficerInsideAnswersTheHeat) {
  Building* station = mBuilding(2, CellPoint(50, 50));
  Object* officerA = objects().mCreateObject(ObjectTypeLaw, 1, CellPoint(50, 50));
  Object* officerB = objects().mCreateObject(ObjectTypeLaw, 1, CellPoint(50, 50));
  officerA->mPlace(0, 1);
  officerB->mPlace(0, 1);
  officerB->mEnter(station);
  officerA->mEnter(station);
  station->mActivate();
  EXPECT_NE(station->flags & BuildingFlag_HasOfficer, 0u);
  EXPECT_EQ(station->mGetResponder(), officerA);
  // Each assignment sends out one officer. The flag clears only after the last one has left.
  station->mAssignHeat(nullptr);
  EXPECT_EQ(officerA->container, nullptr);
  EXPECT_NE(station->flags & BuildingFlag_HasOfficer, 0u);
  station->mAssignHeat(nullptr);
  EXPECT_EQ(officerB->container, nullptr);
  EXPECT_EQ(station->flags & BuildingFlag_HasOfficer, 0u);
}

TEST_F(BuildingTest, ItemsWaitForTheCrewAndTheScriptWaitsForThem) {
  Building* shop = mBuilding(3, CellPoint(30, 30));
  Object* item = objects().mCreateObject(ObjectTypeEquipment, 30, CellPoint(30, 30));
  item->mActivate();
  item->mPlace(0, 1);
  // Admitting the item takes it off its map cell and queues it on the waiting list.
  shop->mAdmit(item);
  EXPECT_EQ(item->cell, nullptr);
  EXPECT_EQ(shop->moWaitingItems.count, 1);
  EXPECT_EQ(shop->moWaitingItems.mGetFirst(), item);
  // Freeing an object removes it from the waiting list. The second item shows this also holds for
  // an item that was never activated or placed.
  objects().mFreeObject(item);
  EXPECT_EQ(shop->moWaitingItems.count, 0);
  // A freed item leaves the list.
  Object* other = objects().mCreateObject(ObjectTypeEquipment, 30, CellPoint(30, 30));
  shop->mAdmit(other);
  objects().mFreeObject(other);
  EXPECT_EQ(shop->moWaitingItems.count, 0);
}

TEST_F(BuildingTest, LevelBlockReadsTheSeedLockAndContentsAndSkipsTheRest) {
  std::vector<uint8_t> block;
  // Each chunk is written little-endian: a 2-byte id, then a 4-byte size that counts the 6-byte
  // header, then 4 bytes per word. One word gives a size of 10.
  auto chunk = [&](uint16_t id, std::initializer_list<int32_t> words) {
    const uint32_t size = 6 + 4 * static_cast<uint32_t>(words.size());
    for (int i = 0; i < 2; ++i) block.push_back(static_cast<uint8_t>(id >> (8 * i)));
    for (int i = 0; i < 4; ++i) block.push_back(static_cast<uint8_t>(size >> (8 * i)));
    for (int32_t w : words)
      for (int i = 0; i < 4; ++i) block.push_back(static_cast<uint8_t>(static_cast<uint32_t>(w) >> (8 * i)));
  };
  // The outer block is written first with size 6; its size is patched at 422 so that it spans
  // every chunk after it.
  chunk(KindChunk_Block, {});
  chunk(BuildingChunk_EntrySeed, {12 << 16, 13 << 16});
  chunk(BuildingChunk_FirstLock, {512});
  chunk(BuildingChunk_Contents, {4500});
  chunk(BuildingChunk_Spare, {7});
  chunk(2105, {1});
  chunk(2999, {});
  const uint32_t total = static_cast<uint32_t>(block.size());
  // Bytes 2..5 hold the outer chunk's size, now the whole buffer's length.
  for (int i = 0; i < 4; ++i) block[2 + i] = static_cast<uint8_t>(total >> (8 * i));
  Building* b = mBuilding(1, CellPoint(40, 40));
  // A lock is set beforehand so the test can show that reading index 512, which names no lock,
  // replaces it with null.
  b->mpoFirstLock = objects().mGetLock(3);
  // fmemopen lets the chunk reader work on the in-memory buffer as a FILE.
  FILE* stream = fmemopen(block.data(), block.size(), "rb");
  ASSERT_NE(stream, nullptr);
  XChunk parent;
  XTraceCapture trace;
  ASSERT_EQ(parent.mBeginRead(stream), KindChunk_Block);
  b->mReadKindChunk(&parent);
  parent.mEndRead();
  std::fclose(stream);
  // The unknown id 2105 is reported in the trace, and reading carries on past it.
  EXPECT_TRUE(trace.mContains("Invalid chunk id : 2105"));
  EXPECT_EQ(b->moEntrySeed.x.mInteger(), 12);
  EXPECT_EQ(b->moEntrySeed.y.mInteger(), 13);
  EXPECT_EQ(b->mpoFirstLock, nullptr);  // index 512 names no lock
  EXPECT_EQ(b->money, 4500);
}

// Subtype 1 gives 100 and subtype 44 gives 5. Subtypes 52 and -1 give 0 and trace "has no alarm
// strength".
TEST_F(BuildingTest, AlarmStrengthOutsideTheTableIsZero) {
  Building* bank = mBuilding(1, CellPoint(10, 10));
  EXPECT_EQ(bank->mAlarmValue(), 100);
  bank->subtype = 44;
  EXPECT_EQ(bank->mAlarmValue(), 5);
  XTraceCapture trace;
  bank->subtype = 52;
  EXPECT_EQ(bank->mAlarmValue(), 0);
  bank->subtype = -1;
  EXPECT_EQ(bank->mAlarmValue(), 0);
  EXPECT_TRUE(trace.mContains("has no alarm strength"));
}

// An object inside a building with a content value of its own.
class ValuedChild : public Object {
 public:
  // Binds the list nodes to this object so it can sit in a building's children list, and reports a
  // fixed content value.
  explicit ValuedChild(int16_t value) : miValue(value) { mBindListNodes(this); }
  int16_t mContentValue() override { return miValue; }
  int16_t miValue;
};

// The value is the building's money plus its children's values, held to the int16 range. The
// equipment item adds 0 here, so 1200 + 300 - 100 gives 1400. 32600 + 200 is capped at 32767, and
// -40000 + 200 stops at -32768.
TEST_F(BuildingTest, ContentValueIsItsContentsPlusItsChildren) {
  Building* bank = mBuilding(1, CellPoint(10, 10));
  EXPECT_EQ(bank->mContentValue(), 0);
  Object* item = objects().mCreateObject(ObjectTypeEquipment, 5, CellPoint(10, 10));
  ASSERT_NE(item, nullptr);
  ValuedChild safe(300), loan(-100);
  bank->mPutInside(nullptr, item);
  bank->mPutInside(nullptr, &safe);
  bank->mPutInside(nullptr, &loan);
  struct Case {
    int32_t contents;
    int16_t value;
  };
  // Past the 16-bit range the value holds at its end.
  for (const Case c : {Case{1200, 1400}, Case{0, 200}, Case{32600, 32767}, Case{50000, 32767},
                       Case{-40000, -32768}}) {
    bank->money = c.contents;
    EXPECT_EQ(bank->mContentValue(), c.value) << c.contents;
  }
  // The two children live on the stack, so they are unlinked before the test ends; otherwise the
  // building's list would point at destroyed objects.
  bank->children.mRemoveFromList(&safe.siblingLink);
  bank->children.mRemoveFromList(&loan.siblingLink);
}

}  // namespace
}  // namespace zarbo
