#include "game/core/level_file.h"

#include "game/core/level_record.h"
#include "platform/dialogs.h"
#include "zadu/chunk.h"
#include "zadu/storage_file.h"

namespace zarbo {

int32_t LevelFileReadChunks(XFile& file, void* context, LevelFileReaders& readers) {
  file.mu32Version = 0;
  XChunk chunk;
  while (uint16_t id = chunk.mBeginRead(file.mpFile)) {
    switch (id) {
      case LevelChunk_Objects:
        readers.mLoadLevelObjects(file, chunk);
        break;
      case LevelChunk_Map:
        readers.mLoadMap(file, chunk, context);
        break;
      case LevelChunk_GraphicsList:
        readers.mReadGraphicsList(file, chunk, context);
        break;
      case LevelChunk_Version:
      case LevelChunk_Version2:
      case LevelChunk_Version3:
        chunk.mReadU32(&file.mu32Version);
        break;
      default:
        break;
    }
    chunk.mEndRead();
  }
  readers.mLinkBuildingsToCells();
  return 1;
}

int32_t LevelFileLoad(const char* path, void* context, const char* alphaPage, LevelFileReaders& readers) {
  int32_t result = 0;
  XFile file;
  if (path && XFileOpenForRead(file, path, 0)) {
    LevelFileReadChunks(file, context, readers);
    readers.mLoadLevelStrings(path);
    result = 1;
  } else {
    XTrace("Level file %s could not be opened", path ? path : "(none)");
  }
  readers.mLoadBlockGraphics(path);
  if (alphaPage) readers.mLoadAlphaPage(alphaPage);
  file.mClose();
  return result;
}

std::string LevelFilePath(bool campaign, int32_t levelIndex, const std::string& editorLevelPath) {
  if (!campaign) return editorLevelPath;
  const LevelRecord* record = GetLevelRecord(levelIndex);
  return record && record->levelFile ? record->levelFile : "";
}

}  // namespace zarbo
