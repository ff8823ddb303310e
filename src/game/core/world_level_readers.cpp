#include "game/core/world_level_readers.h"

#include "game/data/global_data.h"
#include "game/object/object_manager.h"

namespace zarbo {

void WorldLevelReaders::mLoadLevelObjects(XFile& file, const XChunk& block) {
  mObjects.mLoadLevelObjects(file, &block);
}

void WorldLevelReaders::mLoadLevelStrings(const char* levelPath) {
  if (mpStrings) mpStrings->mLoadLevelStrings(levelPath);
}

}  // namespace zarbo
