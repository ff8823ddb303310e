// Stand-in for the map's per-tick work and level set-up until the map issue
// builds them: each call is counted so that the world's order can be seen.
#include "game/map/map.h"

namespace zarbo {

int32_t Map::mInit() {
  if (!miInitialised) {
    miInitialised = 1;
    mResetPools();
  }
  return miInitialised;
}

void Map::mBuild() {
  ++moTickCalls.build;
}
void Map::mUpdate() {
  ++moTickCalls.update;
}
void Map::mSwitchOffRepeatingWindows() {
  ++moTickCalls.switchOff;
}
void Map::mCheckLevelEnd() {
  ++moTickCalls.checkLevelEnd;
}
void Map::mUpdatePathSearches() {
  ++moTickCalls.pathSearches;
}
void Map::mSetPathFinderMap() {}

}  // namespace zarbo
