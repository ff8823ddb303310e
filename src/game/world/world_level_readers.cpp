/*
 * Adapts the level file's block callbacks to the world's object manager, map, global data and
 * graphics store. The two block readers note the current content file's problem count before
 * reading. When that count has grown, they add loss messages naming what the damaged block did not
 * yield; without a current content file they just read.
 */
#include "game/world/world_level_readers.h"

#include "game/data/global_data.h"
#include "game/map/map.h"
#include "game/object/object_manager.h"
#include "game/graphics/graphics_manager.h"
#include "game/graphics/level_block_graphics.h"
#include "platform/dialogs.h"

namespace zarbo {

void WorldLevelReaders::mLoadLevelObjects(XFile& file, const XChunk& block) {
  XContentFile* account = XContentFile::mCurrent();
  const int32_t before = account ? account->mProblems() : 0;
  mObjects.mLoadLevelObjects(file, &block);
  // A damaged block says what it lost: the key and lock records its tables
  // did not yield.
  if (!account || account->mProblems() == before) return;
  // Example: 12 keys in the table with 9 loaded gives "3 keys not loaded". A difference of zero or
  // below adds nothing.
  const int32_t keysLost = int32_t(mObjects.keys.size()) - mObjects.keysLoaded;
  const int32_t locksLost = int32_t(mObjects.locks.size()) - mObjects.locksLoaded;
  if (keysLost > 0) account->mAddLoss(std::to_string(keysLost) + " keys not loaded");
  if (locksLost > 0) account->mAddLoss(std::to_string(locksLost) + " locks not loaded");
}

void WorldLevelReaders::mLoadMap(XFile& file, const XChunk& block, void* context) {
  (void)context;
  XContentFile* account = XContentFile::mCurrent();
  const int32_t before = account ? account->mProblems() : 0;
  mMap.mLoad(file, block);
  // The missing start point is reported only alongside a new problem raised by this block.
  if (account && account->mProblems() > before && mMap.miStartPositionCount == 0)
    account->mAddLoss("no crew start point");
  int32_t pieces = 0, scripts = 0, events = 0;
  // The walk stops at MAP_PIECES, so even a list that loops back on itself ends. Scripts count
  // when non-empty, events when their type is non-zero.
  for (const MapPiece* p = mMap.usedPieces.head; p && pieces < MAP_PIECES; p = p->next) ++pieces;
  for (const Script& script : mMap.scripts) scripts += script.count != 0 ? 1 : 0;
  for (const Event& event : mMap.events) events += event.mGetType() != 0 ? 1 : 0;
  XTrace("Map: %d pieces, %d scripts, %d events, %d start positions, fail list %d, required %d, optional %d",
         pieces, scripts, events, mMap.miStartPositionCount, mMap.miFailCount, mMap.miRequiredCount,
         mMap.miOptionalCount);
}

void WorldLevelReaders::mLinkBuildingsToCells() {
  mMap.mLinkBuildingsToCells();
}

void WorldLevelReaders::mLoadLevelStrings(const char* levelPath) {
  // A null strings pointer skips the level strings.
  if (mpStrings) mpStrings->mLoadLevelStrings(levelPath);
}

void WorldLevelReaders::mReadGraphicsList(XFile& file, const XChunk& block, void* context) {
  (void)context;
  XGraphicsManager().mReadGraphicsList(file, block);
}

void WorldLevelReaders::mLoadAlphaPage(const char* name) {
  if (!XGraphicsManager().mLoadAlphaPage(0, name, 0)) XTrace("Cannot Find Alpha Page, file %s", name);
}

void WorldLevelReaders::mLoadBlockGraphics(const char* levelPath) {
  LevelBlockGraphics::mLoad(levelPath);
}

}  // namespace zarbo
