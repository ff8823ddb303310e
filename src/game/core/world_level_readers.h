// The readers the world hands a level file to: the object manager reads the
// objects block and the global data the level's strings. The map, the
// graphics list, the block graphics and the alpha page have no reader yet, so
// their blocks are skipped.
#pragma once

#include "game/core/level_file.h"

namespace zarbo {

class GlobalData;
class ObjectManager;

class WorldLevelReaders : public LevelFileReaders {
 public:
  WorldLevelReaders(ObjectManager& objects, GlobalData* strings) : mObjects(objects), mpStrings(strings) {}
  void mLoadLevelObjects(XFile& file, const XChunk& block) override;
  void mLoadLevelStrings(const char* levelPath) override;

 private:
  ObjectManager& mObjects;
  GlobalData* mpStrings;
};

}  // namespace zarbo
