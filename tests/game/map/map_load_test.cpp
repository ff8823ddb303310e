// The map block: both layouts, the fix-ups of older versions, and hostile
// blocks that must load bounded and set up without a fault.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "map_fixture.h"

namespace zarbo {
namespace {

class MapLoadTest : public MapFixture {};

LevelMapSpec SmallMap() {
  LevelMapSpec plan;
  plan.mAddPiece(1, 2, 10, 10, 8, 6, 0x11, 0, 3);
  plan.mAddPiece(3, 0, 10, 16, 8, 1, 0, 64);
  plan.mAddPiece(7, 0, 20, 10, 1, 1);
  plan.mLinkUsed();
  LevelMapScriptSpec script;
  script.name = "Walk";
  script.commands = {1, 9};
  script.operands = {5, 6, 7, 8};
  plan.scripts.push_back(script);
  LevelMapEventSpec event;
  event.name = "Vault";
  event.type = 8;
  event.on = true;
  event.autoOff = true;
  event.trace = true;
  event.counter = 3;
  event.message = 0x3004;
  event.params = {1, 22, 30, 15};
  plan.events.push_back(event);
  plan.required = {0};
  plan.fail = {0, 0};
  plan.goalCount = 1;
  plan.startPositions = {{{5 << 16, 6 << 16, 0}}, {{7 << 16, 8 << 16, 0}}};
  plan.countdown = 600;
  plan.startHour = 21;
  plan.startMinute = 45;
  plan.crewSlots = {1, 0, 1, 9, -1};
  return plan;
}

TEST_F(MapLoadTest, BothLayoutsReadTheSameMap) {
  for (bool chunked : {true, false}) {
    SCOPED_TRACE(chunked ? "chunked" : "flat");
    scope.world->mReset();
    map().mResetPools();
    ASSERT_EQ(mLoad(mLevel(106, SmallMap(), chunked)), 1);
    EXPECT_EQ(mListLength(map().usedPieces.head), 3);
    EXPECT_EQ(mListLength(map().freePieces.head), LevelMapSpec::kSparePieces);
    const MapPiece& area = map().pieces[1];
    EXPECT_EQ(area.type, 1);
    EXPECT_EQ(area.exitDirections, 0x11);
    EXPECT_EQ(area.zone, 3);
    EXPECT_EQ(area.x + area.width, 18);
    EXPECT_EQ(map().pieces[2].laneDirection, 64);
    EXPECT_STREQ(map().scripts[0].name, "Walk");
    EXPECT_EQ(map().scripts[0].count, 2);
    EXPECT_EQ(map().scripts[0].mGetOperandOffset(1), 2);
    const Event& event = map().events[0];
    EXPECT_STREQ(event.name, "Vault");
    EXPECT_EQ(event.typeByte, 8 | 0x40 | 0x80);
    EXPECT_EQ(event.flagsByte, 1 | (3 << 1));
    EXPECT_EQ(event.message, 0x3004);
    EXPECT_EQ(event.mGetParam(), 1 | 22 << 8 | 30 << 16 | 15 << 24);
    EXPECT_EQ(map().miRequiredCount, 1);
    EXPECT_EQ(map().miFailCount, 2);
    EXPECT_EQ(map().miGoalCount, 1);
    EXPECT_EQ(map().miStartPositionCount, 2);
    EXPECT_EQ(map().mGetStartPosition(1), CellPoint(7, 8));
    EXPECT_EQ(map().miCountdown, 600);
    EXPECT_EQ(map().miStartHour, 21);
    EXPECT_EQ(map().miStartMinute, 45);
    // Slot 0 names position 1; slot 3 names position 9 and slot 4 -1: both start at 0.
    EXPECT_EQ(map().mGetCrewStartPosition(0), CellPoint(7, 8));
    EXPECT_EQ(map().mGetCrewStartPosition(3), CellPoint(5, 6));
    EXPECT_EQ(map().mGetCrewStartPosition(4), CellPoint(5, 6));
    EXPECT_EQ(map().mGetCrewStartPosition(99), CellPoint(5, 6));
  }
}

TEST_F(MapLoadTest, AFlatScriptNameKeepsAllSixteenCharacters) {
  for (bool chunked : {true, false}) {
    SCOPED_TRACE(chunked ? "chunked" : "flat");
    map().mResetPools();
    LevelMapSpec plan = SmallMap();
    plan.scripts[0].name = "fix_message_firs";
    ASSERT_EQ(mLoad(mLevel(106, plan, chunked)), 1);
    EXPECT_STREQ(map().scripts[0].name, "fix_message_firs");
  }
}

// The file's lists stand as written: a short free list runs dry and a split
// that needs more pieces is refused; the pieces split off are the file's own.
TEST_F(MapLoadTest, ThePieceListsAreTakenAsTheFileWritesThem) {
  for (bool chunked : {true, false}) {
    SCOPED_TRACE(chunked ? "chunked" : "flat");
    scope.world->mReset();
    LevelMapSpec plan = SmallMap();
    plan.mLinkUsed(3);
    ASSERT_EQ(mLoad(mLevel(106, plan, chunked)), 1);
    EXPECT_EQ(map().usedPieces.head, &map().pieces[1]);
    EXPECT_EQ(map().freePieces.head, &map().pieces[6]);
    EXPECT_EQ(mListLength(map().freePieces.head), 3);
    EXPECT_EQ(map().pieces[4095].next, &map().pieces[4094]);  // the rest of the table is on neither list
    // Four copies around a cut in the middle of the 8 x 6 area: one short.
    EXPECT_EQ(map().mAddPieceSplitting(5, 0, 12, 12, 2, 2, 0, 0), nullptr);
    EXPECT_EQ(mListLength(map().usedPieces.head), 3);
    // A cut at its corner: two copies from the file's spares, and the
    // area's own entry takes the cut.
    MapPiece* cut = map().mAddPieceSplitting(5, 0, 10, 10, 2, 2, 0, 0);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut, &map().pieces[1]);
    EXPECT_EQ(map().mGetCell(11, 10)->pieceIndex, 1);
    const MapPiece& right = map().pieces[6];
    EXPECT_EQ(right.type, 1);
    EXPECT_EQ(right.x, 12);
    EXPECT_EQ(right.width, 6);
    const MapPiece& below = map().pieces[5];
    EXPECT_EQ(below.type, 1);
    EXPECT_EQ(below.y, 12);
    EXPECT_EQ(below.height, 4);
    EXPECT_EQ(map().freePieces.head, &map().pieces[4]);
    EXPECT_EQ(mListLength(map().freePieces.head), 1);
    EXPECT_FALSE(trace.mContains("damaged"));
  }
}

TEST_F(MapLoadTest, WithoutListHeadsTheResetListsStay) {
  scope.world->mReset();
  LevelMapSpec plan = SmallMap();
  plan.mLinkUsed(0);
  plan.noListHeads = true;
  ASSERT_EQ(mLoad(mLevel(106, plan)), 1);
  EXPECT_EQ(map().usedPieces.head, nullptr);
  EXPECT_EQ(map().freePieces.head, &map().pieces[MAP_PIECES - 1]);
  // The reset list runs down the table into the file's last piece, which ends it.
  EXPECT_EQ(mListLength(map().freePieces.head), MAP_PIECES - 4 + 1);
  EXPECT_EQ(map().pieces[3].type, 7);
  EXPECT_FALSE(trace.mContains("damaged"));
}

// A piece record that gives no links keeps the ones the pool reset gave its
// entry, so the reset free list runs through the whole table.
TEST_F(MapLoadTest, PieceRecordsWithoutLinksKeepTheResetFreeList) {
  for (int32_t records : {3, MAP_PIECES}) {
    SCOPED_TRACE(records);
    scope.world->mReset();
    LevelMapSpec plan;  // only the empty entry is written with links
    plan.noListHeads = true;
    plan.extra = [records](ChunkBuilder& b) {
      for (int32_t i = 1; i < records; ++i) {
        b.mBegin(2054);
        b.mBegin(2086).mU8(i == 1 ? 7 : 0).mEnd();
        b.mBegin(2091).mU8(20).mEnd();
        b.mEmpty(0x7fff);
        b.mEnd();
      }
    };
    ASSERT_EQ(mLoad(mLevel(106, plan)), 1);
    EXPECT_EQ(map().usedPieces.head, nullptr);
    EXPECT_EQ(map().freePieces.head, &map().pieces[MAP_PIECES - 1]);
    EXPECT_EQ(mListLength(map().freePieces.head), MAP_PIECES - 1);
    EXPECT_EQ(map().pieces[1].type, 7);
    EXPECT_EQ(map().pieces[1].x, 20);
    EXPECT_EQ(map().pieces[2].next, &map().pieces[1]);
    EXPECT_FALSE(trace.mContains("damaged"));
  }
}

TEST_F(MapLoadTest, CellRecordsEndAt2080FromVersion103) {
  for (int32_t version : {102, 103}) {
    map().mResetPools();
    LevelMapSpec plan = SmallMap();
    plan.cellRecords = 3;
    ASSERT_EQ(mLoad(mLevel(version, plan)), 1);
    EXPECT_EQ(mListLength(map().usedPieces.head), 3) << version;
    EXPECT_EQ(map().miCountdown, 600) << version;
  }
}

// One script per rule, in the form of the version it was written with.
struct FixUpCase {
  const char* name;
  int32_t version;
  std::vector<uint8_t> commands;
  std::vector<uint8_t> operands;
  std::vector<uint8_t> expected;  // the first operand bytes after loading
};

TEST_F(MapLoadTest, ScriptFixUpsByVersion) {
  const std::vector<FixUpCase> cases = {
      {"teleport 100", 100, {14}, {5, 7}, {0, 0}},
      {"teleport 101", 101, {14}, {5, 7}, {0x05, 0x1c}},
      {"teleport 105", 105, {14}, {5, 7}, {0x05, 0x1c}},
      {"teleport 106", 106, {14}, {5, 7}, {5, 7}},
      {"message 100", 100, {19}, {5, 1, 0xaa}, {0x05, 0x20, 0x00, 0xaa}},
      {"message 101", 101, {19}, {5, 1, 0xaa}, {0x05, 0x10, 0xaa}},
      {"message 102", 102, {19}, {5, 1, 0xaa}, {5, 1, 0xaa}},
      {"attack 100", 100, {42}, {1, 2, 3, 4, 5}, {0, 0, 0, 0, 5}},
      {"attack 103", 103, {42}, {1, 2, 3, 4, 5}, {0x01, 0x08, 3, 4, 5}},
      {"minimap 100", 100, {48}, {9, 9, 3, 4}, {0, 0, 3, 4}},
      {"pay now 103", 103, {43}, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 0, 0, 0, 0, 0, 0, 4, 5, 6}},
      {"pay now 104", 104, {43}, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 3, 4, 0, 0, 0, 0, 5, 6}},
      {"pay now 105", 105, {43}, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"goto object 105", 105, {69}, {3, 4}, {0x03, 0x10}},
      {"goto object 106", 106, {69}, {3, 4}, {3, 4}},
      // The insert moves the next command's operands to where today's sizes put them.
      {"message then goto 100", 100, {19, 69}, {5, 1, 3, 4}, {0x05, 0x20, 0x00, 0x03, 0x10}},
  };
  for (const FixUpCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool chunked : {true, false}) {
      map().mResetPools();
      LevelMapSpec plan;
      LevelMapScriptSpec script;
      script.commands = c.commands;
      script.operands = c.operands;
      plan.scripts.push_back(script);
      ASSERT_EQ(mLoad(mLevel(c.version, plan, chunked)), 1);
      const Script& loaded = map().scripts[0];
      std::vector<uint8_t> got(loaded.operands, loaded.operands + c.expected.size());
      EXPECT_EQ(got, c.expected) << (chunked ? "chunked" : "flat");
    }
  }
}

TEST_F(MapLoadTest, EventFixUpsByVersion) {
  struct Case {
    int32_t version;
    uint8_t type;
    int16_t message;
    int32_t expectedParam;
    int16_t expectedMessage;
  } cases[] = {
      {101, 17, 0x0007, (0x06 << 10) | 0x05, 0x2007},  // global text; handle of type 6, index 5
      {101, 6, 0x0107, 0x0605, 0x1007},                // the high byte moves up to bits 12-15
      {101, 6, 0x0307, 0x0605, 0x3007},
      {105, 3, 0x0307, (0x06 << 10) | 0x05, 0x0307},
      {106, 3, 0x0307, 0x0605, 0x0307},
  };
  for (const Case& c : cases) {
    map().mResetPools();
    LevelMapSpec plan;
    LevelMapEventSpec event;
    event.type = c.type;
    event.message = c.message;
    event.params = {0x05, 0x06, 0, 0};
    plan.events.push_back(event);
    ASSERT_EQ(mLoad(mLevel(c.version, plan)), 1);
    EXPECT_EQ(map().events[0].mGetParam(), c.expectedParam) << c.version << " type " << int(c.type);
    EXPECT_EQ(map().events[0].message, c.expectedMessage) << c.version << " type " << int(c.type);
  }
}

TEST_F(MapLoadTest, HandleChunkWidensBelow106) {
  LevelMapSpec plan;
  plan.handle = 0x0605;
  ASSERT_EQ(mLoad(mLevel(105, plan)), 1);
  EXPECT_EQ(map().miStoredHandle, (6 << 10) | 5);
}

// Hostile blocks (version 104, so Pay Now commands insert): each loads, sets up, and leaves bounded, disjoint
// lists and cells that name existing pieces.
struct HostileCase {
  const char* name;
  bool chunked;
  void (*build)(LevelMapSpec&);
  void (*check)(Map&);
};

TEST_F(MapLoadTest, HostileMaps) {
  const HostileCase cases[] = {
      {"a 255 x 255 piece at (200, 200) and one at (100, 100)", true,
       [](LevelMapSpec& m) {
         m.mAddPiece(1, 0, 200, 200, 255, 255);
         m.mAddPiece(7, 0, 100, 100, 255, 255);
         m.mLinkUsed();
       },
       [](Map& map) {
         EXPECT_EQ(map.pieces[1].width, 0);
         EXPECT_EQ(map.pieces[2].width, 28);
         EXPECT_EQ(map.pieces[2].height, 28);
         EXPECT_TRUE(map.mGetCell(127, 127)->flags & MapCellFlag_Blocked);
       }},
      {"a cyclic used list", true,
       [](LevelMapSpec& m) {
         m.mAddPiece(1, 0, 0, 0, 4, 4);
         m.mAddPiece(7, 0, 2, 2, 4, 4);
         m.mLinkUsed(2);
         m.pieces[2].next = 1;
       },
       [](Map& map) {
         EXPECT_EQ(map.freePieces.head, &map.pieces[4]);  // the sound free list stays as written
         EXPECT_EQ(map.pieces[4].next, &map.pieces[3]);
         EXPECT_EQ(map.pieces[3].next, nullptr);
         EXPECT_EQ(map.usedPieces.head, &map.pieces[1]);
         EXPECT_EQ(map.pieces[1].next, &map.pieces[2]);
         EXPECT_EQ(map.pieces[2].next, nullptr);
         EXPECT_EQ(map.mGetCell(3, 3)->pieceIndex, 2);  // file order: the later piece wins
       }},
      {"a piece on both lists", true,
       [](LevelMapSpec& m) {
         m.mAddPiece(1, 0, 0, 0, 4, 4);
         m.mAddPiece(1, 0, 8, 8, 4, 4);
         m.mLinkUsed();
         m.freeHead = 2;
       },
       [](Map& map) {
         EXPECT_EQ(map.mGetCell(9, 9)->pieceIndex, 2);
         EXPECT_EQ(map.usedPieces.head, &map.pieces[1]);  // the used list stays; the free one is rebuilt
         EXPECT_EQ(map.freePieces.head, &map.pieces[MAP_PIECES - 1]);
       }},
      {"piece links beyond the table and the empty entry on a list", true,
       [](LevelMapSpec& m) {
         m.mAddPiece(1, 0, 0, 0, 4, 4);
         m.pieces[1].next = 5000;
         m.pieces[1].previous = -7;
         m.usedHead = 1;
         m.freeHead = 0;
       },
       [](Map& map) { EXPECT_EQ(map.mGetCell(1, 1)->pieceIndex, 1); }},
      {"list counts 300 and -5", true,
       [](LevelMapSpec& m) {
         m.required = {1};
         m.requiredCount = 300;
         m.optionalCount = -5;
         m.failCount = 1 << 30;
         m.goalCount = -5;
       },
       [](Map& map) {
         EXPECT_EQ(map.miRequiredCount, 256);
         EXPECT_EQ(map.miOptionalCount, 0);
         EXPECT_EQ(map.miFailCount, 256);
         EXPECT_EQ(map.miGoalCount, 0);
         map.mCheckLevelEnd();
       }},
      {"300 events in the flat layout", false,
       [](LevelMapSpec& m) {
         m.events.resize(300);
         m.events[255].type = 6;
         m.events[299].type = 7;
         m.startHour = 7;
       },
       [](Map& map) {
         EXPECT_EQ(map.events[255].mGetType(), 6);
         EXPECT_EQ(map.miStartHour, 7);  // the surplus was skipped by size
       }},
      {"20 start positions", true,
       [](LevelMapSpec& m) {
         for (int i = 0; i < 20; ++i) m.startPositions.push_back({{i << 16, 0, 0}});
         m.crewSlots[0] = 10;
         m.crewSlots[1] = 7;
       },
       [](Map& map) {
         EXPECT_EQ(map.miStartPositionCount, 20);
         EXPECT_EQ(map.mGetCrewStartPosition(0), CellPoint(0, 0));
         EXPECT_EQ(map.mGetCrewStartPosition(1), CellPoint(7, 0));
       }},
      {"20 start positions in the flat layout", false,
       [](LevelMapSpec& m) {
         m.startCount = 20;
         for (int i = 0; i < 8; ++i) m.startPositions.push_back({{i << 16, 0, 0}});
         m.startHour = 5;
       },
       [](Map& map) {
         EXPECT_EQ(map.miStartPositionCount, 20);
         EXPECT_EQ(map.miStartHour, 5);
       }},
      {"script count 200 over 64 long commands", true,
       [](LevelMapSpec& m) {
         LevelMapScriptSpec script;
         script.commands.assign(64, 43);  // Pay Now: 9 bytes, 576 in all, and inserts below 105
         script.operands.assign(384, 0x11);
         script.count = 200;
         m.scripts.push_back(script);
       },
       [](Map& map) {
         const Script& script = map.scripts[0];
         EXPECT_EQ(script.count, 64);
         EXPECT_EQ(script.mGetOperandOffset(64), 64 * 9);
         EXPECT_EQ(script.mGetOperandByte(64 * 9), 0);
         EXPECT_EQ(script.mGetCommand(64), 0);
       }},
      {"a block without its end and a piece cut short", true,
       [](LevelMapSpec& m) {
         m.noEnd = true;
         m.extra = [](ChunkBuilder& b) {
           b.mBegin(2054).mBegin(2086).mU8(7).mEnd().mBegin(2091).mU8(3).mEnd().mBegin(2093).mU8(2).mEnd();
           b.mBegin(2094).mU8(2).mEnd().mRawHeader(2095, 400).mEnd();
         };
       },
       [](Map& map) { EXPECT_EQ(map.miCountdown, -1); }},
  };
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.name);
    scope.world->mReset();
    LevelMapSpec plan;
    c.build(plan);
    ASSERT_EQ(mLoad(mLevel(104, plan, c.chunked)), 1);
    map().mBuild();
    c.check(map());
    // Both lists end, never hold entry 0 and share no entry.
    std::vector<int32_t> seen(MAP_PIECES, 0);
    for (const MapPiece* head : {map().usedPieces.head, map().freePieces.head})
      for (const MapPiece* p = head; p; p = p->next) {
        const int32_t index = static_cast<int32_t>(p - map().pieces.data());
        ASSERT_TRUE(index > 0 && index < MAP_PIECES && !seen[static_cast<std::size_t>(index)]) << index;
        seen[static_cast<std::size_t>(index)] = 1;
      }
    for (const MapCell& cell : map().cells) ASSERT_TRUE(cell.pieceIndex >= 0 && cell.pieceIndex < MAP_PIECES);
  }
}

}  // namespace
}  // namespace zarbo
