// Chunk files: the tagged, length-prefixed records every structured data file
// of the game is made of, and the two cursors that walk them over a FILE*.
//
// On disk (little-endian, no padding): uint16 id, uint32 length, payload. The
// length counts the 6 header bytes and everything nested in the payload, so the
// next chunk starts at start + length. Nested chunks are read with a second
// cursor over the same stream; hand it the parent cursor so that it can never
// leave the parent's payload.
//
// Damaged input is refused, never followed: a length below 6, a chunk that
// runs past its parent or past the end of the file, or positions that do not
// fit 32 bits make the begin-read trace a line and return 0, which ends every
// reader's loop. Reads are bounded by the chunk's end, computed in 64 bits.
#pragma once

#include <cstdint>
#include <cstdio>

namespace zarbo {

constexpr uint16_t ChunkFormatMarker = 1024;  // empty chunk that opens a chunked storage file
constexpr uint16_t ChunkEndOfObject = 2999;   // empty chunk that ends an object block or a key/lock record
constexpr uint16_t ChunkEndOfList = 0x7fff;   // empty chunk that ends a run of sub-chunks
constexpr uint32_t ChunkHeaderSize = 6;

// One cursor per chunk being read or written. It never owns the stream.
class XChunk {
 public:
  XChunk();

  int32_t mClear();  // every field to zero; returns 0

  // Begins the chunk at the stream's position and returns its id; 0 at the end
  // of the file, for a null stream, for a refused header, and, with a parent,
  // once the position has reached the parent's end. A refused header leaves the
  // stream where the chunk began.
  uint16_t mBeginRead(FILE* file, const XChunk* parent = nullptr);
  // Reads size x count bytes when they all lie inside the chunk; returns the
  // bytes read, 0 when refused or without a stream.
  int32_t mRead(void* buffer, uint32_t size, uint32_t count);
  // Reads a string written by mWriteString into buffer (bufferSize bytes with
  // the NUL). Returns its length; 0 when the length cannot be read, is negative
  // or does not fit (buffer untouched); -1 when the characters run past the
  // chunk's end (buffer untouched). The stored string is always terminated.
  // A string that cannot be read is noted as a content problem.
  int32_t mReadString(char* buffer, int32_t bufferSize);
  // Leaves the chunk: the stream moves to its end, skipping what was not read.
  int32_t mEndRead();
  // Puts the stream back on the chunk's header.
  void mRewind();

  // Little-endian fields through mRead: bytes read; the value is left as it was
  // when the read is refused.
  int32_t mReadU8(uint8_t* value);
  int32_t mReadU16(uint16_t* value);
  int32_t mReadS16(int16_t* value);
  int32_t mReadU32(uint32_t* value);
  int32_t mReadS32(int32_t* value);

  // Starts a chunk at the stream's position; 0 (nothing written) without a stream.
  uint16_t mBeginWrite(uint16_t id, FILE* file);
  int32_t mWrite(const void* buffer, uint32_t size, uint32_t count);  // bytes written
  // int32 length, the characters, NUL; returns the character bytes written.
  int32_t mWriteString(const char* text);
  int32_t mWriteU8(uint8_t value);
  int32_t mWriteU16(uint16_t value);
  int32_t mWriteS16(int16_t value) { return mWriteU16(static_cast<uint16_t>(value)); }
  int32_t mWriteU32(uint32_t value);
  int32_t mWriteS32(int32_t value) { return mWriteU32(static_cast<uint32_t>(value)); }
  // Patches the chunk's length (header and nested chunks included) and returns it.
  uint32_t mEndWrite();

  FILE* mpFile;
  uint16_t mu16Id;
  uint32_t mu32Length;
  uint32_t mu32Start;
  uint32_t mu32End;
  int32_t mOpen;
};

// The plain-function cursor of the sprite-set file. Reads count items, not
// bytes. A refused header moves the stream to the end of the file with the
// end-of-file indicator set, since that loader runs until the indicator is set.
struct XChunkReader {
  FILE* mpFile;
  uint16_t mu16Id;
  uint32_t mu32Length;
  uint32_t mu32Start;
  uint32_t mu32End;
};

void XChunkReaderClear(XChunkReader* reader);
uint16_t XChunkReaderBegin(XChunkReader* reader, FILE* file);
// Reads count items of size bytes when they end at or before the chunk's end;
// returns the items read, 0 when refused or without a stream.
int32_t XChunkReaderRead(XChunkReader* reader, void* buffer, uint32_t size, uint32_t count);
// 0 normally (the stream moves to the chunk's end), 1 when the stream already
// stood past the end (no seek).
int32_t XChunkReaderEnd(XChunkReader* reader);

// Little-endian helpers shared by the file readers.
inline uint16_t XReadLE16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t XReadLE32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline void XWriteLE16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void XWriteLE32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace zarbo
