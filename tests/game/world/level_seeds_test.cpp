// The fuzz seeds of the level loader are written by the level builder. With
// ZARBO_WRITE_LEVEL_SEEDS set to a folder this test writes them there; it
// always checks that the builder's layouts are whole chunk files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "content/level_builder.h"
#include "zadu/chunk.h"

using namespace zarbo;

namespace {

std::vector<std::pair<std::string, LevelBuilder>> SeedLevels() {
  std::vector<std::pair<std::string, LevelBuilder>> levels;
  LevelBuilder full(106);
  full.mKey(0) = LevelKey(1, -1, 4, 5, 300);
  full.mKey(1).first = 2;
  full.mLock(0) = LevelLock(-1, 1, 0, 20, 0x0803);
  full.mLock(1).key = 1;
  full.freeKey = 2;
  full.freeLock = 2;
  full.mObject(6, 1).mPoolIndex(3).mPosition(20 << 16, 30 << 16, 0).mFacing(2).mHitPoints(100);
  full.mObject(2, 0).mPoolIndex(4).mPosition(21 << 16, 30 << 16, 0).mLinkedObject((6 << 10) | 3);
  full.mObject(5, 3).mPoolIndex(7).mContainer((2 << 10) | 4).mAttachedTo((2 << 10) | 4);
  full.mObject(1, 2).mPoolIndex(0).mKind([](ChunkBuilder& b) { b.mBegin(2101).mU32(9).mEnd(); });
  levels.emplace_back("v106.lvl", full);

  LevelBuilder old(101);
  old.mKey(5).value = -3;
  old.mObject(2, 1).mPoolIndex(2).mContainer(0x0605);
  levels.emplace_back("v101.lvl", old);

  LevelBuilder oldest(100);
  oldest.mObject(4, 0).mPosition(5 << 16, 5 << 16, 0);
  oldest.mAddVersion(1029, 100).mAddObjects().mAddChunk(1026).mAddChunk(1027);
  levels.emplace_back("v100_map_after.lvl", oldest);

  // Maps: every kind of record, in the versions whose layouts differ.
  LevelMapSpec map;
  map.mAddPiece(1, 2, 10, 10, 20, 12, 0x55, 0, 1);
  map.mAddPiece(3, 0, 10, 22, 20, 2, 0, 64);
  map.mAddPiece(3, 1, 30, 22, 2, 2);
  map.mAddPiece(7, 0, 40, 10, 2, 8);
  map.mLinkUsed();
  map.cellRecords = 2;
  map.namedRecords = 1;
  LevelMapScriptSpec script;
  script.name = "Pay";
  script.commands = {19, 43, 14};
  script.operands = {5, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 3, 4};
  map.scripts.push_back(script);
  LevelMapEventSpec event;
  event.type = 14;
  event.message = 0x3002;
  map.events.push_back(event);
  event.type = 17;
  event.params = {5, 6, 0, 0};
  map.events.push_back(event);
  map.fail = {0};
  map.required = {1};
  map.countdown = 3;
  map.startPositions = {{{12 << 16, 12 << 16, 0}}};
  for (int32_t version : {106, 103, 102}) {
    LevelBuilder level(version);
    level.mObject(6, 0).mPoolIndex(0).mPosition(15 << 16, 15 << 16, 0).size = {{4 << 16, 4 << 16, 0}};
    level.map = map;
    levels.emplace_back("map_v" + std::to_string(version) + ".lvl", level);
  }
  LevelBuilder flat(100);
  flat.chunked = false;
  flat.map = map;
  levels.emplace_back("map_flat_v100.lvl", flat);

  // Hostile maps: a piece far past the grid, a cyclic list, list counts out
  // of range, too many start positions, an overlong script and a block
  // without its end.
  LevelMapSpec hostile = map;
  hostile.mAddPiece(1, 0, 200, 200, 255, 255);
  hostile.mLinkUsed();
  hostile.pieces[3].next = 1;
  hostile.requiredCount = 300;
  hostile.failCount = -5;
  for (int i = 0; i < 20; ++i) hostile.startPositions.push_back({{i << 16, 0, 0}});
  hostile.crewSlots[0] = 12;
  hostile.scripts[0].commands.assign(64, 43);
  hostile.scripts[0].count = 200;
  hostile.noEnd = true;
  LevelBuilder bad(104);
  bad.map = hostile;
  levels.emplace_back("map_hostile.lvl", bad);

  // Hostile roads: junctions at the grid's edges with lanes beside them, a
  // junction box of 0 and one of 12 cells, lanes without a direction, a wide
  // lane found at one of its cells, and road items at the edge.
  LevelMapSpec roads;
  roads.mAddPiece(3, 1, 0, 0, 2, 2);
  roads.mAddPiece(3, 0, 2, 0, 10, 1, 0, 64);
  roads.mAddPiece(3, 0, 0, 2, 1, 10, 0, 16);
  roads.mAddPiece(3, 1, 126, 126, 2, 2);
  roads.mAddPiece(3, 0, 126, 116, 1, 10, 0, 16);
  roads.mAddPiece(3, 0, 116, 127, 10, 1, 0, 4);
  roads.mAddPiece(3, 1, 40, 40, 0, 0);
  roads.mAddPiece(3, 1, 60, 60, 12, 12);
  roads.mAddPiece(3, 0, 64, 50, 6, 10, 0, 16);
  roads.mAddPiece(3, 0, 72, 64, 10, 1, 0, 64);
  roads.mAddPiece(3, 0, 59, 64, 1, 4, 0, 0);
  roads.mAddPiece(3, 1, 20, 20, 1, 1);
  roads.mAddPiece(3, 0, 20, 10, 1, 10, 0, 0);
  roads.mAddPiece(3, 0, 21, 20, 10, 1, 0, 64);
  roads.mAddPiece(1, 0, 18, 21, 1, 1, 0x55);
  roads.mAddPiece(4, 0, 0, 127, 3, 1, 0, 16);
  roads.mAddPiece(4, 0, 100, 0, 20, 1, 0, 1);
  roads.mLinkUsed();
  LevelBuilder roadLevel(106);
  roadLevel.map = roads;
  levels.emplace_back("map_roads.lvl", roadLevel);

  // Hostile locks and keys: a chain that loops back after three locks and one
  // that crosses into it, a second link out of the table, GlobalLock indices
  // past the Globals' 256 (300 and the largest), a key list that loops, key
  // subtypes past the 77 definitions, and lock and key indices out of range.
  // Buildings and a car stand on the chains (the target gives each lockable
  // the chain that starts at its pool index).
  LevelBuilder locks(106);
  locks.mLock(0) = LevelLock(1, -7, 0, 10, 0x1801);
  locks.mLock(1) = LevelLock(2, 9999, 1, 200, 0x1800 | 300);
  locks.mLock(2) = LevelLock(0, -1, 5000, 255, 0x1fff);
  locks.mLock(3) = LevelLock(4, -1, 2, 30, 0x0802);
  locks.mLock(4) = LevelLock(1, -1, -1, 0, 0x1003);
  locks.mLock(5) = LevelLock(-1, -1, 3, 40, 0x1807);
  locks.mKey(0) = LevelKey(1, -1, 200, 0, 0);
  locks.mKey(1) = LevelKey(0, 4096, 16, 1, -1);
  locks.mKey(2) = LevelKey(-1, -1, 76, 0, 0);
  locks.mKey(3) = LevelKey(2047, -1, 255, 0, 0);
  locks.mKey(2047) = LevelKey(3, -1, 0, 0, 0);
  for (int32_t i = 0; i < 6; ++i)
    locks.mObject(6, static_cast<uint8_t>(i == 5 ? 44 : 1 + i))
        .mPoolIndex(i)
        .mPosition((10 + 3 * i) << 16, 20 << 16, 0);
  locks.mObject(1, 2).mPoolIndex(2).mPosition(40 << 16, 40 << 16, 0).size = {{0x7fff0000, 0x7fff0000, 0}};
  levels.emplace_back("locks_hostile.lvl", locks);
  return levels;
}

}  // namespace

TEST(LevelSeeds, BuilderWritesWholeChunkFiles) {
  const char* folder = std::getenv("ZARBO_WRITE_LEVEL_SEEDS");
  for (auto& [name, level] : SeedLevels()) {
    std::vector<uint8_t> bytes = level.mBuild();
    if (folder) XWriteBytesToFile(std::string(folder) + "/" + name, bytes);
    StreamPtr stream = XMakeReadStream(bytes);
    std::fseek(stream.get(), 8, SEEK_SET);
    XChunk chunk;
    long end = 8;
    while (chunk.mBeginRead(stream.get())) {
      end = static_cast<long>(chunk.mu32End);
      chunk.mEndRead();
    }
    EXPECT_EQ(end, static_cast<long>(bytes.size())) << name;
  }
}
