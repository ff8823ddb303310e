#include "game/world/level_file.h"

#include "game/world/level_record.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "zadu/chunk.h"
#include "zadu/storage_file.h"

namespace zarbo {

namespace {

// How many of a level's top-level chunks of one kind were read and how many
// of them had a part refused, for the level's one report line.
struct ChunkTally {
  const char* name;
  int32_t total = 0;
  int32_t refused = 0;
};

std::string TallyText(const ChunkTally& tally) {
  if (tally.total == 1) return std::string("the ") + tally.name + " chunk refused";
  return std::to_string(tally.refused) + " of " + std::to_string(tally.total) + " " + tally.name + " chunks refused";
}

}  // namespace

int32_t LevelFileReadChunks(XFile& file, void* context, LevelFileReaders& readers, bool* found) {
  file.mu32Version = 0;
  XChunk chunk;
  bool content = false;
  // With an account open for the file, each chunk whose reading noted a
  // problem counts as refused.
  XContentFile* account = XContentFile::mCurrent();
  const auto problems = [account] { return account ? account->mProblems() : 0; };
  ChunkTally objects{"object"}, map{"map"}, graphics{"graphics list"}, other{"other"};
  int32_t before = problems();
  while (uint16_t id = chunk.mBeginRead(file.mpFile)) {
    ChunkTally* tally = &other;
    switch (id) {
      case LevelChunk_Objects:
        readers.mLoadLevelObjects(file, chunk);
        content = true;
        tally = &objects;
        break;
      case LevelChunk_Map:
        readers.mLoadMap(file, chunk, context);
        content = true;
        tally = &map;
        break;
      case LevelChunk_GraphicsList:
        readers.mReadGraphicsList(file, chunk, context);
        tally = &graphics;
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
    ++tally->total;
    if (problems() > before) ++tally->refused;
    before = problems();
  }
  const bool cutShort = problems() > before;
  if (found) *found = content;
  readers.mLinkBuildingsToCells();
  if (account && account->mProblems() > 0) {
    std::string summary;
    for (const ChunkTally* tally : {&objects, &map, &graphics, &other}) {
      if (tally->refused == 0) continue;
      if (!summary.empty()) summary += ", ";
      summary += TallyText(*tally);
    }
    if (cutShort) summary += std::string(summary.empty() ? "" : ", ") + "a chunk refused and the rest of the file skipped";
    if (!summary.empty()) account->mSetSummary(summary);
  }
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
  } else if (path) {
    {
      // Problems found while the file is read are summed up in one line when
      // this block ends: the chunks refused and what was lost.
      XContentFile account(path, "the level goes on with what was read");
      if (XFileOpenForRead(file, path, 0)) {
        bool content = false;
        LevelFileReadChunks(file, context, readers, &content);
        if (!content) XWarn(path, "holds neither objects nor a map; the level starts empty");
        result = 1;
      } else if (account.mProblems() > 0) {
        account.mSetSummary("is not a level file");
        account.mSetInstead("the level starts empty");
      } else {
        XWarn(path, "cannot be opened; the level starts empty");
      }
    }
    if (result) readers.mLoadLevelStrings(path);
  } else {
    XWarn("(no level file)", "cannot be opened; the level starts empty");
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
