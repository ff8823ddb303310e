// The readers the world hands a level file to: the object manager reads the
// objects block, the map its block and the buildings' cells, and the global
// data the level's strings. The graphics list, the block graphics and the
// alpha page have no reader yet, so their blocks are skipped.
#pragma once

#include "game/core/level_file.h"

namespace zarbo {

class GlobalData;
class Map;
class ObjectManager;

class WorldLevelReaders : public LevelFileReaders {
 public:
  WorldLevelReaders(ObjectManager& objects, Map& map, GlobalData* strings)
      : mObjects(objects), mMap(map), mpStrings(strings) {}
  void mLoadLevelObjects(XFile& file, const XChunk& block) override;
  void mLoadMap(XFile& file, const XChunk& block, void* context) override;
  void mLinkBuildingsToCells() override;
  void mLoadLevelStrings(const char* levelPath) override;

 private:
  ObjectManager& mObjects;
  Map& mMap;
  GlobalData* mpStrings;
};

}  // namespace zarbo
