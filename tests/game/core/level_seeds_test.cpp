// The fuzz seeds of the level loader are written by the level builder. With
// ZARBO_WRITE_LEVEL_SEEDS set to a folder this test writes them there; it
// always checks that the builder's layouts are whole chunk files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/level_builder.h"
#include "zadu/chunk.h"

using namespace zarbo;

namespace {

// Builds the seed levels at versions 106, 101 and 100, each paired with the file name it is
// written under; the version-100 one gets chunks appended after its objects.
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
  // The references (6 << 10) | 3 and (2 << 10) | 4 hold the first mObject argument and the pool
  // index of objects built here, so these objects refer to one another.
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
  return levels;
}

}  // namespace

TEST(LevelSeeds, BuilderWritesWholeChunkFiles) {
  const char* folder = std::getenv("ZARBO_WRITE_LEVEL_SEEDS");
  for (auto& [name, level] : SeedLevels()) {
    std::vector<uint8_t> bytes = level.mBuild();
    if (folder) XWriteBytesToFile(std::string(folder) + "/" + name, bytes);
    StreamPtr stream = XMakeReadStream(bytes);
    // The chunks start after an 8-byte header, and end starts there too: a level with no chunk
    // passes only if it is 8 bytes long.
    std::fseek(stream.get(), 8, SEEK_SET);
    XChunk chunk;
    long end = 8;
    while (chunk.mBeginRead(stream.get())) {
      // Only the end of the last top-level chunk is kept: the file is whole when that end equals
      // its size, with no bytes after it and no chunk running past it.
      end = static_cast<long>(chunk.mu32End);
      chunk.mEndRead();
    }
    EXPECT_EQ(end, static_cast<long>(bytes.size())) << name;
  }
}
