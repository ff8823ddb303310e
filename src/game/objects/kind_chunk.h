// Reading and writing an object's per-kind block (chunk 2100 of a level
// file's object): sub-chunks up to the end chunk 2999.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>

namespace zarbo {

class XChunk;

constexpr uint16_t KindChunk_Block = 2100;

// Walks the sub-chunks of the block the parent cursor stands on. Each one is
// handed to read (begun; it is ended afterwards); read returns false for an
// id it does not know, which is traced with "Invalid chunk id : %d" and
// skipped. Stops at 2999, at the end of the block and at damaged input.
void ReadKindChunks(XChunk* parent, const std::function<bool(uint16_t id, XChunk& chunk)>& read);

// Writes a block 2100 to the parent's stream: write adds the sub-chunks to the
// stream it is given, the end chunk 2999 follows.
void WriteKindBlock(XChunk* parent, const std::function<void(FILE* stream)>& write);

// One sub-chunk holding a single value, for the writers above.
void WriteKindChunkS32(FILE* stream, uint16_t id, int32_t value);
void WriteKindChunkU8(FILE* stream, uint16_t id, uint8_t value);

}  // namespace zarbo
