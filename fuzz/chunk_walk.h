// Walks every chunk of a stream the way the game's readers do (begin, read
// fields and strings, walk nested chunks with the parent as bound, end) and
// aborts when an invariant of the cursor breaks: a walk that does not move
// forward, an end-read that does not land on the chunk's end, an unterminated
// string. Shared by the fuzz targets.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "zadu/chunk.h"

namespace zarbo::fuzz {

inline void XWalkChunks(FILE* file, const XChunk* parent, int depth, uint64_t fileSize) {
  XChunk c;
  uint64_t steps = 0;
  for (uint16_t id; (id = c.mBeginRead(file, parent)) != 0;) {
    // Every chunk begun spans at least its header, except a header cut off by
    // the end of the file, which can only come last.
    if (++steps > fileSize / ChunkHeaderSize + 2) std::abort();
    if (parent && c.mu32Length && c.mu32End > parent->mu32End) std::abort();
    switch (id % 4) {
      case 0: {
        uint32_t value = 0;
        c.mReadU32(&value);
        break;
      }
      case 1: {
        char text[16];
        std::memset(text, 'x', sizeof text);
        int32_t n = c.mReadString(text, sizeof text);
        if (n > 0 &&
            (std::memchr(text, 0, sizeof text) == nullptr || std::strlen(text) > static_cast<size_t>(n)))
          std::abort();
        break;
      }
      case 2:
        if (depth < 24) XWalkChunks(file, &c, depth + 1, fileSize);
        break;
      default: {
        uint8_t block[8];
        c.mRead(block, 1, sizeof block);
        break;
      }
    }
    uint32_t end = c.mu32End, length = c.mu32Length;
    c.mEndRead();
    if (length != 0 && std::ftell(file) != static_cast<long>(end)) std::abort();
    if (id == ChunkEndOfList) break;
  }
}

// The sprite-set loader's loop over the plain-function reader.
inline void XWalkChunkReader(FILE* file, uint64_t fileSize) {
  XChunkReader r;
  XChunkReaderBegin(&r, file);
  uint64_t steps = 0;
  while (!std::feof(file)) {
    if (++steps > fileSize / ChunkHeaderSize + 2) std::abort();
    uint8_t items[6];
    XChunkReaderRead(&r, items, 2, 3);
    XChunkReaderEnd(&r);
    XChunkReaderBegin(&r, file);
  }
}

}  // namespace zarbo::fuzz
