/*
 * Forwards the blocks of a level file to their owners: objects to the object manager, strings to
 * the global data when one was given, and the graphics list and alpha page to the graphics
 * manager.
 */
#include "game/core/world_level_readers.h"

#include "game/data/global_data.h"
#include "game/object/object_manager.h"
#include "game/render/graphics_manager.h"
#include "platform/dialogs.h"

namespace zarbo {

void WorldLevelReaders::mLoadLevelObjects(XFile& file, const XChunk& block) {
  mObjects.mLoadLevelObjects(file, &block);
}

void WorldLevelReaders::mLoadLevelStrings(const char* levelPath) {
  // Without a GlobalData the level's strings are not loaded.
  if (mpStrings) mpStrings->mLoadLevelStrings(levelPath);
}

void WorldLevelReaders::mReadGraphicsList(XFile& file, const XChunk& block, void* context) {
  (void)context;
  XGraphicsManager().mReadGraphicsList(file, block);
}

void WorldLevelReaders::mLoadAlphaPage(const char* name) {
  // A missing alpha page is only traced; loading goes on.
  if (!XGraphicsManager().mLoadAlphaPage(0, name, 0)) XTrace("Cannot Find Alpha Page, file %s", name);
}

}  // namespace zarbo
