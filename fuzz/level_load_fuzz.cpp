// The level loader over a memory stream: the storage header, the format
// marker and the top-level chunks, with the objects block and the map read
// into a world whose pools were built once and are emptied before every
// input; the map is then set up as at level start.
#include <cstdint>
#include <cstdio>
#include <memory>

#include "game/core/level_file.h"
#include "game/core/world_level_readers.h"
#include "support/game_world.h"
#include "zadu/chunk.h"
#include "zadu/storage_file.h"

using namespace zarbo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::unique_ptr<GameWorldScope> scope = std::make_unique<GameWorldScope>();
  if (size < XFileHeaderSize || XReadLE32(data) != XFileMagic) return 0;
  FILE* stream = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (!stream) return 0;
  ObjectManager& objects = scope->objects();
  objects.mFreeAllObjects();
  Map& map = scope->map();
  map.mResetPools();
  XFile file;
  file.mpFile = stream;
  file.mu8Flags = XFileFlag_Open;
  file.mu32Version = XReadLE32(data + 4);
  std::fseek(stream, XFileHeaderSize, SEEK_SET);
  XChunk marker;
  if (marker.mBeginRead(stream) == ChunkFormatMarker) {
    file.mChunked = 1;
    marker.mEndRead();
  } else {
    marker.mRewind();
  }
  WorldLevelReaders readers(objects, map, nullptr);
  LevelFileReadChunks(file, nullptr, readers);
  map.mBuild();
  // The piece lists end and every cell names an existing piece.
  int32_t used = 0, free = 0;
  for (MapPiece* p = map.usedPieces.head; p; p = p->next)
    if (++used >= MAP_PIECES) __builtin_trap();
  for (MapPiece* p = map.freePieces.head; p; p = p->next)
    if (++free >= MAP_PIECES) __builtin_trap();
  for (const MapCell& cell : map.cells)
    if (cell.pieceIndex < 0 || cell.pieceIndex >= MAP_PIECES) __builtin_trap();
  // Every loaded container chain ends.
  for (Object* object = objects.mGetFirstActive(); object; object = object->mGetNextActive()) {
    int depth = 0;
    for (Object* at = object->container; at; at = at->container)
      if (++depth > 4096) __builtin_trap();
  }
  return 0;  // the file closes the stream
}
