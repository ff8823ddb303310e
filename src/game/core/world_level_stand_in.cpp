// Stand-in for the world's level loading until the level-file work lands in
// full: the level file is opened and walked with readers that skip every
// block.
#include "game/core/game_app.h"
#include "game/core/level_file.h"
#include "game/core/world.h"

namespace zarbo {

int32_t World::mLoadLevel(const char* path, void* context) {
  LevelFileReaders readers;
  return LevelFileLoad(path, context, nullptr, readers);
}

std::string World::mLevelPath() const {
  const GameApp& app = XGameApp();
  return LevelFilePath(app.miCampaign != 0, moPlayer.miLevelIndex, app.msEditorLevelPath);
}

}  // namespace zarbo
