// A fresh world whose map is loaded from a level made by the level builder.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "game/world/level_file.h"
#include "game/world/world_level_readers.h"
#include "platform/dialogs.h"
#include "support/game_world.h"
#include "content/level_builder.h"
#include "support/temp_dir.h"

namespace zarbo {

class MapFixture : public ::testing::Test {
 protected:
  Map& map() { return scope.map(); }
  World& world() { return *scope.world; }
  int32_t mLoad(const LevelBuilder& level) { return mLoadBytes(level.mBuild()); }
  int32_t mLoadBytes(const std::vector<uint8_t>& bytes) {
    XWriteBytesToFile(dir.mFile("level.lvl"), bytes);
    WorldLevelReaders readers(scope.objects(), scope.map(), nullptr);
    return LevelFileLoad("level.lvl", nullptr, nullptr, readers);
  }
  // A level of the given version with a map block.
  static LevelBuilder mLevel(int32_t version, const LevelMapSpec& plan, bool chunked = true) {
    LevelBuilder level(version);
    level.chunked = chunked;
    level.map = plan;
    return level;
  }
  int32_t mListLength(const MapPiece* head) {
    int32_t n = 0;
    for (const MapPiece* p = head; p && n <= MAP_PIECES; p = p->next) ++n;
    return n;
  }

  TempDir dir;
  ContentRootScope root{dir.mPath().string()};
  GameWorldScope scope;
  XTraceCapture trace;
};

}  // namespace zarbo
