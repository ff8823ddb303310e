/*
 * Loads a level file by walking its chunks and handing each known block to a LevelFileReaders
 * object, whose overrides decide what is actually read. LevelFileLoad checks the file's size
 * against the storage header, opens it, runs LevelFileReadChunks and the level strings, then
 * always asks for the block graphics and, when named, the alpha page. LevelFilePath chooses the
 * editor's path or the campaign record's file.
 */
#include "game/core/level_file.h"

#include "game/core/level_record.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "zadu/chunk.h"
#include "zadu/storage_file.h"

namespace zarbo {

int32_t LevelFileReadChunks(XFile& file, void* context, LevelFileReaders& readers, bool* found) {
  // The version is zeroed first so a file without a version chunk does not keep an earlier file's
  // number.
  file.mu32Version = 0;
  XChunk chunk;
  bool content = false;
  // Reads chunks until mBeginRead returns id 0; each chunk is closed by mEndRead whether it was
  // read or skipped.
  while (uint16_t id = chunk.mBeginRead(file.mpFile)) {
    switch (id) {
      case LevelChunk_Objects:
        readers.mLoadLevelObjects(file, chunk);
        content = true;
        break;
      case LevelChunk_Map:
        readers.mLoadMap(file, chunk, context);
        content = true;
        break;
      case LevelChunk_GraphicsList:
        readers.mReadGraphicsList(file, chunk, context);
        // A graphics list alone does not count as content, so a file with only that still gets the
        // empty-level warning.
        break;
      case LevelChunk_Version:
      case LevelChunk_Version2:
      case LevelChunk_Version3:
        // Any of the three version ids sets the version; a later one overwrites an earlier one.
        chunk.mReadU32(&file.mu32Version);
        break;
      default:
        break;
    }
    chunk.mEndRead();
  }
  if (found) *found = content;
  // Called after every chunk is read, even when no map or objects were found.
  readers.mLinkBuildingsToCells();
  // Always 1; whether anything was read is reported only through `found`.
  return 1;
}

int32_t LevelFileLoad(const char* path, void* context, const char* alphaPage, LevelFileReaders& readers) {
  int32_t result = 0;
  XFile file;
  // A file too short for the storage header is refused like one that does
  // not open (the reader would take the missing bytes as a valid header).
  const int64_t size = path ? XFileSize(path) : -1;
  if (size >= 0 && size < int64_t(XFileHeaderSize)) {
    XWarn(path, "is too short (%lld bytes) to be a level file; the level starts empty", (long long)size);
  } else if (path && XFileOpenForRead(file, path, 0)) {
    bool content = false;
    LevelFileReadChunks(file, context, readers, &content);
    if (!content) XWarn(path, "holds neither objects nor a map; the level starts empty");
    readers.mLoadLevelStrings(path);
    result = 1;
  } else {
    XWarn(path ? path : "(no level file)", "cannot be opened; the level starts empty");
  }
  // Runs whether or not the file opened, so an empty level still gets its block graphics.
  readers.mLoadBlockGraphics(path);
  if (alphaPage) readers.mLoadAlphaPage(alphaPage);
  file.mClose();
  // 1 only when the file opened, even if it held no objects or map.
  return result;
}

std::string LevelFilePath(bool campaign, int32_t levelIndex, const std::string& editorLevelPath) {
  if (!campaign) return editorLevelPath;
  const LevelRecord* record = GetLevelRecord(levelIndex);
  // An unknown index or a record without a file gives an empty path.
  return record && record->levelFile ? record->levelFile : "";
}

}  // namespace zarbo
