/*
 * Frames an object's per-kind block in the level file's chunk format. Each object kind only reads
 * or writes its own sub-chunks through a callback.
 */
#include "game/objects/kind_chunk.h"

#include "platform/dialogs.h"
#include "zadu/chunk.h"

namespace zarbo {

void ReadKindChunks(XChunk* parent, const std::function<bool(uint16_t id, XChunk& chunk)>& read) {
  if (!parent || !parent->mpFile) return;
  XChunk chunk;
  for (;;) {
    const uint16_t id = chunk.mBeginRead(parent->mpFile, parent);
    // An id of 0 means no further sub-chunk could be begun, so the loop returns without ending
    // anything.
    if (id == 0) return;
    if (id == ChunkEndOfObject) {
      chunk.mEndRead();
      return;
    }
    if (!read(id, chunk)) XTrace("Invalid chunk id : %d", id);
    chunk.mEndRead();
  }
}

void WriteKindBlock(XChunk* parent, const std::function<void(FILE* stream)>& write) {
  if (!parent || !parent->mpFile) return;
  XChunk block;
  // The end chunk is written inside the block, before the block is closed, so a reader finds it as
  // the last sub-chunk.
  block.mBeginWrite(KindChunk_Block, parent->mpFile);
  write(parent->mpFile);
  XChunk end;
  end.mBeginWrite(ChunkEndOfObject, parent->mpFile);
  end.mEndWrite();
  block.mEndWrite();
}

void WriteKindChunkS32(FILE* stream, uint16_t id, int32_t value) {
  XChunk chunk;
  chunk.mBeginWrite(id, stream);
  chunk.mWriteS32(value);
  chunk.mEndWrite();
}

void WriteKindChunkU8(FILE* stream, uint16_t id, uint8_t value) {
  XChunk chunk;
  chunk.mBeginWrite(id, stream);
  chunk.mWriteU8(value);
  chunk.mEndWrite();
}

}  // namespace zarbo
