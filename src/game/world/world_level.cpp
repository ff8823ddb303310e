// The world's level file: the path of the level to play and its loading,
// with the object manager and the global data as the block readers.
#include "game/data/game_settings.h"
#include "game/world/level_file.h"
#include "game/world/level_record.h"
#include "game/world/world.h"
#include "game/world/world_level_readers.h"

namespace zarbo {

int32_t World::mLoadLevel(const char* path, void* context) {
  WorldLevelReaders readers(moObjectManager, moMap, &XGameSettings().mGlobalData());
  const LevelRecord* record = GetCurrentLevelRecord();
  return LevelFileLoad(path, context, record ? record->alphaPage : nullptr, readers);
}

std::string World::mLevelPath() const {
  const GameSettings& app = XGameSettings();
  return LevelFilePath(app.miCampaign != 0, moPlayer.miLevelIndex, app.msEditorLevelPath);
}

}  // namespace zarbo
