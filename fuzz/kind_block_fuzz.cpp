// An object's per-kind block (chunk 2100 of a level file's object): the first
// byte picks the kind, the second its subtype, the rest is the block's
// payload. The object is created in a world whose pools were built once, reads
// the block, is activated, placed and run for a few ticks, and is freed again.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "game/objects/kind_chunk.h"
#include "game/objects/object_kinds.h"
#include "support/game_world.h"
#include "zadu/chunk.h"

using namespace zarbo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::unique_ptr<GameWorldScope> scope = std::make_unique<GameWorldScope>();
  if (size < 2 || size > (1u << 20)) return 0;
  const int32_t type = data[0];
  const int32_t subtype = data[1];
  std::vector<uint8_t> block(ChunkHeaderSize + size - 2);
  XWriteLE16(block.data(), KindChunk_Block);
  XWriteLE32(block.data() + 2, static_cast<uint32_t>(block.size()));
  std::copy(data + 2, data + size, block.begin() + ChunkHeaderSize);

  ObjectManager& objects = scope->objects();
  objects.mFreeAllObjects();
  Object* object = objects.mCreateObject(type, subtype, CellPoint(10, 10, 0x8000, 0x8000));
  if (!object) return 0;
  FILE* stream = fmemopen(block.data(), block.size(), "rb");
  if (!stream) return 0;
  XChunk chunk;
  if (chunk.mBeginRead(stream) == KindChunk_Block) {
    object->mReadKindChunk(&chunk);
    chunk.mEndRead();
  }
  std::fclose(stream);
  object->mActivate();
  object->mPlace(object->facing, 1);
  for (int tick = 0; tick < 4; ++tick) objects.mUpdateAll();
  objects.mFreeAllObjects();
  return 0;
}
