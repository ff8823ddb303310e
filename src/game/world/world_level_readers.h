// The readers the world hands a level file to: the object manager reads the
// objects block, the map its block and the buildings' cells, the global data
// the level's strings, and the graphics store the graphics list and the
// level's alpha page, and the level block graphics the tile pages and vis
// tables of the level's folder.
#pragma once

#include "game/world/level_file.h"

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
  void mReadGraphicsList(XFile& file, const XChunk& block, void* context) override;
  void mLoadAlphaPage(const char* name) override;
  void mLoadBlockGraphics(const char* levelPath) override;

 private:
  ObjectManager& mObjects;
  Map& mMap;
  GlobalData* mpStrings;
};

}  // namespace zarbo
