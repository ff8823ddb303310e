/*
 * Tests gates, which the level loader creates from kind chunks that store a one-byte state.
 * mBuildWall loads three gates, then rewrites the map flags to build a blocked wall down column 10
 * whose only openings are the three gate cells. mRoute runs one A* request across that wall, from
 * (5, 21) to (15, 21), and returns the path cells. The tests cover loading and placement, routes
 * and scripts that never get past a gate, a junction that never picks a gated lane, and how the
 * state chunk survives writing, reading and malformed input.
 */
#include "game/objects/gate.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

#include "game/map/astar.h"
#include "game/map/roads.h"
#include "game/objects/object_kinds.h"
#include "platform/dialogs.h"
#include "support/object_world.h"
#include "zadu/chunk.h"

namespace zarbo {
namespace {

// Script command codes that ScriptsLeaveTheGateAsItIs writes into map script 0.
constexpr int32_t kOpenGate = 64;
constexpr int32_t kCloseGate = 65;
constexpr int32_t kWall = 10;
// Gate i stands at row kGateRows[i] of column kWall with subtype kGateSubtypes[i] and pool index
// i.
const int32_t kGateRows[] = {20, 21, 22};
const int32_t kGateSubtypes[] = {3, 15, 31};

// Gives the point in cell (column, row) at sub-cell offset 0x8000 on both axes; gates, the walker
// and the car are all placed this way.
FixedVector3 Centre(int32_t column, int32_t row) {
  return CellPoint(column, row, 0x8000, 0x8000);
}

class GateTest : public ::testing::Test {
 protected:
  // Every cell legal and open, but for a wall across column 10 with three gate
  // cells in it (rows 20 to 22), each holding a gate loaded from a level file.
  void mBuildWall() {
    LevelBuilder level(106);
    for (int32_t i = 0; i < 3; ++i)
      level.mObject(ObjectTypeGate, static_cast<uint8_t>(kGateSubtypes[i]))
          .mPoolIndex(i)
          .mPosition(Centre(kWall, kGateRows[i]).x.raw, Centre(kWall, kGateRows[i]).y.raw, 0)
          .mKind([i](ChunkBuilder& b) {
            // Gate i's kind chunk holds a state byte of 7 + i followed by an empty 2999 chunk, so
            // LoadedAndPlaced expects states 7, 8 and 9.
            b.mBegin(GateChunk_State).mU8(static_cast<uint8_t>(7 + i)).mEnd().mEmpty(2999);
          });
    ASSERT_EQ(world.mLoadLevel(level), 1);
    // Every cell is made legal, then all of column 10 is blocked. The three gate cells get the
    // gate flag together with the legal-path flag, so only the gate flag stands between a route
    // and those cells.
    for (MapCell& cell : map().cells) cell.flags = MapCellFlag_LegalPath;
    for (int32_t row = 0; row < MAP_SIZE; ++row) map().mGetCell(kWall, row)->flags = MapCellFlag_Blocked;
    for (int32_t i = 0; i < 3; ++i) {
      map().mGetCell(kWall, kGateRows[i])->flags = MapCellFlag_Gate | MapCellFlag_LegalPath;
      // Placing happens after the flags are set; LoadedAndPlaced checks that each gate is listed
      // in its cell.
      mGate(i)->mPlace(0, 0);
    }
    // The path finder is pointed at this map so its requests read the flags just written.
    world.world->moAStar.mSetMap(&map());
  }
  Gate* mGate(int32_t i) { return static_cast<Gate*>(world.objects().mGetObject(ObjectTypeGate, i)); }
  Map& map() { return world.map(); }

  // The cells of a route from (5, 21) to (15, 21), or nothing when there is none.
  std::vector<std::pair<int32_t, int32_t>> mRoute(int32_t mode, Object* mover) {
    AStar& finder = world.world->moAStar;
    AStarRequest* request = finder.mStartRequest(mover, 5, 21, 15, 21, mode);
    // A failed start is recorded as a test failure, and the empty route is returned.
    EXPECT_NE(request, nullptr);
    std::vector<std::pair<int32_t, int32_t>> cells;
    if (!request) return cells;
    // The request runs to completion in this one call; the state check below requires it.
    finder.mRunRequest(request, 0, 1);
    EXPECT_EQ(request->state, AStarState_Done);
    // The path is read from pathHead through each node's next index until that index is negative.
    if (request->result == AStarResult_Found)
      for (int32_t p = request->pathHead; p >= 0; p = finder.mGetPathNode(p).next)
        cells.emplace_back(finder.mGetPathNode(p).column, finder.mGetPathNode(p).row);
    // The request is released whether or not a route was found.
    request->mRelease();
    return cells;
  }

  ObjectWorld world;
  // Captures trace output so tests can look for messages such as an invalid chunk id.
  XTraceCapture trace;
};

TEST_F(GateTest, LoadedAndPlaced) {
  mBuildWall();
  for (int32_t i = 0; i < 3; ++i) {
    Gate* gate = mGate(i);
    EXPECT_EQ(gate->mu8State, 7 + i);
    EXPECT_EQ(gate->hitPoints, 100);
    EXPECT_EQ(gate->maxHitPoints, 100);
    EXPECT_TRUE(map().mGetCell(kWall, kGateRows[i])->objects.mContains(gate));
    EXPECT_EQ(gate->mIsOpen(), 0);
    EXPECT_EQ(gate->mLetsThrough(nullptr), 0);
  }
  // Subtypes 3 and 15 read different definition rows, one with kind 2 and flag 16, the other with
  // flag 68.
  EXPECT_EQ(mGate(0)->mGetDefKind(), 2);
  EXPECT_EQ(mGate(0)->mGetDefFlag(), 16);
  EXPECT_EQ(mGate(1)->mGetDefFlag(), 68);

  // A gate subtype beyond the table reads the fallback row; one off the map
  // stands in no cell.
  Object* stray = world.objects().mCreateObject(ObjectTypeGate, 200, CellPoint(130, 4));
  ASSERT_NE(stray, nullptr);
  stray->mPlace(0, 0);
  EXPECT_EQ(stray->hitPoints, 100);
  EXPECT_EQ(static_cast<Gate*>(stray)->mGetDefKind(), 0);
  EXPECT_EQ(static_cast<Gate*>(stray)->mGetDefFlag(), 0);
  EXPECT_EQ(stray->cell, nullptr);
  EXPECT_FALSE(map().mGetCell(2, 4)->objects.mContains(stray));
}

TEST_F(GateTest, NoRouteCrossesAGateCell) {
  mBuildWall();
  Object* walker = world.objects().mCreateObject(ObjectTypeCivilian, 1, Centre(5, 21));
  // Both path modes, with the walker and with no mover, must fail while the gate cells are the
  // only openings.
  for (int32_t mode : {AStarMode_Unblocked, AStarMode_Legal}) {
    for (Object* mover : {walker, static_cast<Object*>(nullptr)})
      EXPECT_TRUE(mRoute(mode, mover).empty()) << mode;
  }
  // With a plain gap further down, the route goes round through it.
  map().mGetCell(kWall, 60)->flags = MapCellFlag_LegalPath;
  for (int32_t mode : {AStarMode_Unblocked, AStarMode_Legal}) {
    const auto cells = mRoute(mode, walker);
    ASSERT_FALSE(cells.empty()) << mode;
    for (auto [column, row] : cells) EXPECT_FALSE(column == kWall && row != 60) << column << "," << row;
  }
}

TEST_F(GateTest, ScriptsLeaveTheGateAsItIs) {
  mBuildWall();
  Gate* gate = mGate(1);
  Script& script = map().scripts[0];
  // Script 0 holds open-gate and then close-gate, and the gate is set to run it from its first
  // instruction.
  script.count = 2;
  script.commands[0] = kOpenGate;
  script.commands[1] = kCloseGate;
  gate->script.mCallScript(map(), 0);
  gate->script.mSetRunning(1);
  gate->script.newInstructionFlag = 1;
  // The flags, command and cell flags are recorded so the checks below can show that neither
  // command changed them.
  const uint32_t flags = gate->flags;
  const int32_t command = gate->command;
  const uint8_t cellFlags = gate->cell->flags;
  // A gate's update runs nothing, its script included.
  gate->mUpdate();
  EXPECT_EQ(gate->script.mGetInstructionIndex(), 0);
  // Run by hand, both commands complete at once and change nothing.
  gate->mProcessScript();
  gate->mProcessScript();
  EXPECT_EQ(gate->script.mGetInstructionIndex(), 2);
  EXPECT_EQ(gate->mIsOpen(), 0);
  EXPECT_EQ(gate->flags, flags);
  EXPECT_EQ(gate->command, command);
  EXPECT_EQ(gate->cell->flags, cellFlags);
  EXPECT_EQ(gate->hitPoints, 100);
  // The gate cell still blocks a route after both commands have run.
  EXPECT_TRUE(mRoute(AStarMode_Unblocked, nullptr).empty());
}

TEST_F(GateTest, AGatedLaneIsNeverChosen) {
  // A junction at (20, 20) with a lane coming in from the north and two
  // leaving, west and east; a gate stands on the east one.
  map().mAddPiece(MapPieceType_Road, 1, 20, 20, 22, 22, 0, 0);
  // The lane from the north ends at the junction, with west and east lanes leaving it; the other
  // three pieces run the opposite way.
  MapPiece* in = map().mAddPiece(MapPieceType_Road, 0, 20, 10, 21, 20, MapDirection_South, 0);
  MapPiece* west = map().mAddPiece(MapPieceType_Road, 0, 10, 20, 20, 21, MapDirection_West, 0);
  MapPiece* east = map().mAddPiece(MapPieceType_Road, 0, 22, 21, 32, 22, MapDirection_East, 0);
  map().mAddPiece(MapPieceType_Road, 0, 21, 10, 22, 20, MapDirection_North, 0);
  map().mAddPiece(MapPieceType_Road, 0, 22, 20, 32, 21, MapDirection_West, 0);
  map().mAddPiece(MapPieceType_Road, 0, 10, 21, 20, 22, MapDirection_East, 0);
  // Roads are reset and rebuilt so that each piece gets the record read below.
  map().mResetRoads();
  map().mBuildRoads();
  auto* junction = static_cast<Junction*>(map().mGetCell(20, 20)->mGetPiece()->record);
  ASSERT_NE(junction, nullptr);
  auto* gate = static_cast<Gate*>(world.objects().mCreateObject(ObjectTypeGate, 3, Centre(25, 21)));
  // Only the east lane gets a gate; the car enters from the north.
  static_cast<Lane*>(east->record)->gate = gate;
  auto* car = static_cast<Car*>(world.objects().mCreateObject(ObjectTypeCar, 1, Centre(20, 19)));
  car->size.y.raw = 0x10000;
  car->hitPoints = 100;
  // The car makes the choice 40 times and each time must take the west lane; releasing the
  // crossing after each choice lets the next pass start from the same state.
  for (int32_t i = 0; i < 40; ++i) {
    Lane* chosen = junction->mChooseExitLane(car, static_cast<Lane*>(in->record), XFixed());
    EXPECT_EQ(chosen, static_cast<Lane*>(west->record));
    junction->mReleaseCrossing(car);
  }
}

TEST_F(GateTest, StateBlockRoundTrips) {
  Gate* gate = static_cast<Gate*>(world.objects().mCreateObject(ObjectTypeGate, 5, Centre(3, 3)));
  Gate* copy = static_cast<Gate*>(world.objects().mCreateObject(ObjectTypeGate, 5, Centre(4, 3)));
  gate->mu8State = 0xA5;
  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  XChunk parent;
  parent.mpFile = file;
  // The gate's kind block is written first, then an unknown 2202 chunk right after it in the same
  // file.
  gate->mWriteKindChunk(&parent);
  // An unknown sub-chunk after the end is never reached.
  XChunk extra;
  extra.mBeginWrite(2202, file);
  extra.mEndWrite();
  std::rewind(file);
  XChunk block;
  // After rewinding, the first chunk read must be the gate's kind block with id 2100.
  ASSERT_EQ(block.mBeginRead(file), 2100);
  // The copy starts at 3, so reading 0xA5 proves the value came from the file.
  copy->mu8State = 3;
  copy->mReadKindChunk(&block);
  EXPECT_EQ(copy->mu8State, 0xA5);
  EXPECT_FALSE(trace.mContains("Invalid chunk id"));
  std::fclose(file);
}

TEST_F(GateTest, BadBlocksAreSkippedOrCutShort) {
  struct Case {
    const char* name;
    std::function<void(ChunkBuilder&)> kind;
    int32_t state;
    const char* traced;
  };
  // An unknown 2202 chunk is skipped with a trace and the later state 4 is still read. An empty
  // state chunk leaves 0, and a missing end chunk still yields 6. A state that comes after the end
  // chunk is ignored.
  const Case cases[] = {
      {"unknown id skipped",
       [](ChunkBuilder& b) { b.mBegin(2202).mU32(9).mEnd().mBegin(2201).mU8(4).mEnd().mEmpty(2999); }, 4,
       "Invalid chunk id : 2202"},
      {"empty state chunk", [](ChunkBuilder& b) { b.mEmpty(2201).mEmpty(2999); }, 0, nullptr},
      {"no end chunk", [](ChunkBuilder& b) { b.mBegin(2201).mU8(6).mEnd(); }, 6, nullptr},
      {"nothing after the state", [](ChunkBuilder& b) { b.mEmpty(2999).mBegin(2201).mU8(9).mEnd(); }, 0,
       nullptr},
  };
  for (const Case& c : cases) {
    // A fresh trace and world for each case keep messages and object pools from carrying over
    // between cases.
    XTraceCapture caseTrace;
    ObjectWorld fresh;
    LevelBuilder level(106);
    level.mObject(ObjectTypeGate, 3)
        .mPoolIndex(0)
        .mPosition(Centre(2, 2).x.raw, Centre(2, 2).y.raw, 0)
        .mKind(c.kind);
    EXPECT_EQ(fresh.mLoadLevel(level), 1) << c.name;
    auto* gate = static_cast<Gate*>(fresh.objects().mGetObject(ObjectTypeGate, 0));
    EXPECT_EQ(gate->mu8State, c.state) << c.name;
    // Only cases that name a message check the trace.
    if (c.traced) {
      EXPECT_TRUE(caseTrace.mContains(c.traced)) << c.name;
    }
  }
}

}  // namespace
}  // namespace zarbo
