// The level file: a storage file whose top-level chunks are handed to their
// readers (objects, keys and locks; the map; the graphics list), with the
// format version travelling in the storage file's version field.
#pragma once

#include <cstdint>
#include <string>

namespace zarbo {

class XChunk;
class XFile;

enum LevelChunk : uint16_t {
  LevelChunk_Objects = 1025,
  LevelChunk_Map = 1026,
  LevelChunk_GraphicsList = 1027,
  LevelChunk_Unused = 1028,
  LevelChunk_Version = 1029,
  LevelChunk_Version2 = 1030,
  LevelChunk_Version3 = 1031,
};

// Who reads the blocks of a level file, and what is loaded around it. Each
// block reader is called with the stream on its chunk's payload and the
// block's cursor (nested reads stay inside it); the loop ends the chunk
// afterwards, whatever the reader consumed. What has no reader yet does
// nothing, which skips its block.
class LevelFileReaders {
 public:
  virtual ~LevelFileReaders() = default;
  virtual void mLoadLevelObjects(XFile& file, const XChunk& block) { (void)file, (void)block; }
  virtual void mLoadMap(XFile& file, const XChunk& block, void* context) {
    (void)file, (void)block, (void)context;
  }
  virtual void mReadGraphicsList(XFile& file, const XChunk& block, void* context) {
    (void)file, (void)block, (void)context;
  }
  virtual void mLinkBuildingsToCells() {}
  virtual void mLoadLevelStrings(const char* levelPath) { (void)levelPath; }
  virtual void mLoadBlockGraphics(const char* levelPath) { (void)levelPath; }
  virtual void mLoadAlphaPage(const char* name) { (void)name; }
};

// Opens and reads a level file: 1 when it was opened and read, 0 when it does
// not open. The block graphics and the alpha page of the level record are
// loaded either way (alphaPage may be null).
int32_t LevelFileLoad(const char* path, void* context, const char* alphaPage, LevelFileReaders& readers);
// The top-level chunk loop over an open file; returns 1.
// `content`, when given, tells whether an objects or a map chunk was found.
int32_t LevelFileReadChunks(XFile& file, void* context, LevelFileReaders& readers, bool* content = nullptr);

// The path of the level to play: the level record's file in the campaign,
// else the editor's level.
std::string LevelFilePath(bool campaign, int32_t levelIndex, const std::string& editorLevelPath);

}  // namespace zarbo
