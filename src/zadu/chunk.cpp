/*
 * Reads and writes chunks on stdio streams: a header of a little-endian 16-bit id and 32-bit
 * length, where the length counts from the header's first byte, then the payload, with every
 * position kept within 32 bits. XChunk's mBeginRead checks a header against the file's size and,
 * when nested, against the open parent's end; its reads stay inside the chunk, and mEndRead seeks
 * to the end so the next chunk can begin there. Writing puts a header with length 0 first, and
 * mEndWrite patches in the length from the final position. The XChunkReader functions read
 * top-level chunks only and, on a refused header, leave the stream at end-of-file.
 */
#include "zadu/chunk.h"

#include <cstring>

#include "platform/dialogs.h"

namespace zarbo {

namespace {

// Chunk starts and ends are kept in uint32_t fields, so no position may exceed this.
constexpr uint64_t kMaxPosition = 0xFFFFFFFFull;
// The largest single read or write, so a byte count still fits the int32_t results.
constexpr uint64_t kMaxBlock = 0x7FFFFFFFull;

// The stream's position, or -1 when it cannot be told or does not fit the
// 32-bit positions of the chunk layout.
int64_t positionOf(FILE* file) {
  long pos = std::ftell(file);
  if (pos < 0 || static_cast<uint64_t>(pos) > kMaxPosition) return -1;
  return pos;
}

// The stream's size; the position is kept (the end-of-file indicator is cleared).
int64_t sizeOf(FILE* file, int64_t position) {
  if (std::fseek(file, 0, SEEK_END) != 0) return -1;
  long size = std::ftell(file);
  // Returns to the position given, which callers pass as the one just after the header; this
  // seek's result is not checked.
  std::fseek(file, static_cast<long>(position), SEEK_SET);
  return size;
}

// Checks a header that was read at `start`: the reason it cannot be walked, or
// null when it can. `parentEnd` is 0 without a parent.
const char* headerFault(FILE* file, uint64_t start, uint32_t length, const XChunk* parent) {
  // Example: start 100, length 50 gives end 150, accepted only if the parent's end and the file's
  // size are both at least 150. A length below the header's size is refused before any end is
  // computed.
  if (length < ChunkHeaderSize) return "is shorter than its header";
  uint64_t end = start + length;
  if (end > kMaxPosition) return "ends beyond 4 GiB";
  if (parent && end > parent->mu32End) return "runs past its parent chunk";
  int64_t size = sizeOf(file, static_cast<int64_t>(start + ChunkHeaderSize));
  if (size < 0 || end > static_cast<uint64_t>(size)) return "runs past the end of the file";
  return nullptr;
}

}  // namespace

XChunk::XChunk() {
  mClear();
}

int32_t XChunk::mClear() {
  mpFile = nullptr;
  mu16Id = 0;
  mu32Length = 0;
  mu32Start = 0;
  mu32End = 0;
  mOpen = 0;
  return 0;
}

uint16_t XChunk::mBeginRead(FILE* file, const XChunk* parent) {
  mClear();
  if (!file) return 0;
  int64_t start = positionOf(file);
  if (start < 0) {
    XContentProblem("Chunk: stream position unknown or beyond 4 GiB; chunk refused");
    return 0;
  }
  if (parent) {
    // A nested reader never leaves its parent: its payload ends the list.
    if (!parent->mOpen || parent->mpFile != file) return 0;
    // A start exactly at the parent's end is the normal end of its child list and returns 0
    // without a report; a start beyond it is reported.
    if (static_cast<uint64_t>(start) >= parent->mu32End) {
      if (static_cast<uint64_t>(start) > parent->mu32End)
        XContentProblem("Chunk: begin at %lld past the parent chunk's end %u", static_cast<long long>(start),
               parent->mu32End);
      return 0;
    }
    if (static_cast<uint64_t>(start) + ChunkHeaderSize > parent->mu32End) {
      XContentProblem("Chunk at %lld: header runs past the parent chunk's end %u; chunk refused",
             static_cast<long long>(start), parent->mu32End);
      return 0;
    }
  }
  uint8_t header[ChunkHeaderSize];
  // Fewer than two bytes is taken as the end of the stream: 0 is returned with nothing reported.
  if (std::fread(header, 1, 2, file) != 2 || std::feof(file)) {
    mClear();
    return 0;
  }
  uint16_t id = XReadLE16(header);
  mpFile = file;
  mu16Id = id;
  mu32Start = static_cast<uint32_t>(start);
  // The chunk counts as open from here, so a header cut off below still leaves an open chunk whose
  // id is returned.
  mOpen = 1;
  if (std::fread(header + 2, 1, 4, file) != 4) {
    // A header cut off by the end of the file: the id stands, the length stays
    // 0 and end = start, so nothing can be read and end-read does not move.
    XContentProblem("Chunk %u at %lld: header cut off by the end of the file", id, static_cast<long long>(start));
    mu32End = mu32Start;
    return id;
  }
  uint32_t length = XReadLE32(header + 2);
  if (const char* fault = headerFault(file, static_cast<uint64_t>(start), length, parent)) {
    XContentProblem("Chunk %u at %lld: length %u %s; chunk refused", id, static_cast<long long>(start), length, fault);
    // A refused header puts the stream back at its start, where it stood before the call.
    std::fseek(file, static_cast<long>(start), SEEK_SET);
    mClear();
    return 0;
  }
  mu32Length = length;
  // Cannot overflow: headerFault refused any end beyond kMaxPosition.
  mu32End = static_cast<uint32_t>(start + length);
  return id;
}

int32_t XChunk::mRead(void* buffer, uint32_t size, uint32_t count) {
  if (!mpFile) return 0;
  // The product is taken in 64 bits so two large 32-bit factors cannot wrap.
  uint64_t bytes = static_cast<uint64_t>(size) * count;
  int64_t pos = positionOf(mpFile);
  // The whole request must end by the chunk's end or nothing is read: at position 140 with end
  // 150, four items of 4 bytes (16) give 0. The result counts bytes, not items.
  if (pos < 0 || static_cast<uint64_t>(pos) + bytes > mu32End) return 0;
  if (bytes == 0 || bytes > kMaxBlock || !buffer) return 0;
  return static_cast<int32_t>(std::fread(buffer, 1, static_cast<size_t>(bytes), mpFile));
}

int32_t XChunk::mReadString(char* buffer, int32_t bufferSize) {
  uint8_t raw[4];
  // The layout is a 32-bit length, the text, then one terminator byte, as mWriteString writes it.
  if (mRead(raw, 4, 1) != 4) {
    XContentProblem("Chunk %u at %u: ends before its string; the string is left empty", mu16Id, mu32Start);
    return 0;
  }
  int32_t length = static_cast<int32_t>(XReadLE32(raw));
  if (!buffer) return 0;
  if (length < 0 || length >= bufferSize) {
    XContentProblem("Chunk %u at %u: a string of %d bytes does not fit its field of %d; the string is left empty",
                    mu16Id, mu32Start, length, bufferSize);
    return 0;
  }
  // The terminator byte is read with the text, so length + 1 bytes must lie inside the chunk.
  int32_t got = mRead(buffer, 1, static_cast<uint32_t>(length) + 1);
  if (got <= 0) {
    XContentProblem("Chunk %u at %u: a string of %d bytes runs past the chunk's end; the string is left empty",
                    mu16Id, mu32Start, length);
    return -1;
  }
  // The file's own terminator is not trusted.
  buffer[got <= length ? got : length] = '\0';
  // With length 5 and six bytes read, buffer[5] is set to 0 and 5 is returned; an empty string
  // also returns 0.
  return got - 1;
}

int32_t XChunk::mEndRead() {
  mOpen = 0;
  if (!mpFile) return 0;
  // A chunk with length 0, as after a cut-off header, leaves the stream where reading stopped.
  if (mu32Length != 0) std::fseek(mpFile, static_cast<long>(mu32End), SEEK_SET);
  mClear();
  return 0;
}

void XChunk::mRewind() {
  // Returns to the header's first byte, not to the payload.
  if (mpFile) std::fseek(mpFile, static_cast<long>(mu32Start), SEEK_SET);
}

int32_t XChunk::mReadU8(uint8_t* value) {
  uint8_t b[1];
  int32_t got = mRead(b, 1, 1);
  // The value is written only on a full read; the result is the byte count, so callers compare it
  // with the type's size.
  if (got == 1) *value = b[0];
  return got;
}

int32_t XChunk::mReadU16(uint16_t* value) {
  uint8_t b[2];
  int32_t got = mRead(b, 2, 1);
  if (got == 2) *value = XReadLE16(b);
  return got;
}

int32_t XChunk::mReadS16(int16_t* value) {
  uint8_t b[2];
  int32_t got = mRead(b, 2, 1);
  if (got == 2) *value = static_cast<int16_t>(XReadLE16(b));
  return got;
}

int32_t XChunk::mReadU32(uint32_t* value) {
  uint8_t b[4];
  int32_t got = mRead(b, 4, 1);
  if (got == 4) *value = XReadLE32(b);
  return got;
}

int32_t XChunk::mReadS32(int32_t* value) {
  uint8_t b[4];
  int32_t got = mRead(b, 4, 1);
  if (got == 4) *value = static_cast<int32_t>(XReadLE32(b));
  return got;
}

uint16_t XChunk::mBeginWrite(uint16_t id, FILE* file) {
  if (!file) return 0;
  int64_t start = positionOf(file);
  if (start < 0) {
    XTrace("Chunk %u: stream position unknown or beyond 4 GiB; nothing written", id);
    return 0;
  }
  // The header goes out with length 0; mEndWrite patches the real length in later. The header
  // write's result is not checked.
  mOpen = 1;
  mpFile = file;
  mu16Id = id;
  mu32Length = 0;
  mu32Start = static_cast<uint32_t>(start);
  uint8_t header[ChunkHeaderSize];
  XWriteLE16(header, id);
  XWriteLE32(header + 2, 0);
  std::fwrite(header, 1, sizeof header, file);
  return id;
}

int32_t XChunk::mWrite(const void* buffer, uint32_t size, uint32_t count) {
  if (!mpFile || !buffer) return 0;
  uint64_t bytes = static_cast<uint64_t>(size) * count;
  if (bytes == 0 || bytes > kMaxBlock) return 0;
  return static_cast<int32_t>(std::fwrite(buffer, 1, static_cast<size_t>(bytes), mpFile));
}

int32_t XChunk::mWriteString(const char* text) {
  if (!mpFile) return 0;
  if (!text) text = "";
  size_t length = std::strlen(text);
  if (length >= kMaxBlock) return 0;
  mWriteU32(static_cast<uint32_t>(length));
  int32_t written = length ? mWrite(text, 1, static_cast<uint32_t>(length)) : 0;
  // The terminator byte always follows the text, even an empty one; the result counts only the
  // text's bytes, not the prefix or terminator.
  mWrite("", 1, 1);
  return written;
}

int32_t XChunk::mWriteU8(uint8_t value) {
  return mWrite(&value, 1, 1);
}

int32_t XChunk::mWriteU16(uint16_t value) {
  uint8_t b[2];
  XWriteLE16(b, value);
  return mWrite(b, 2, 1);
}

int32_t XChunk::mWriteU32(uint32_t value) {
  uint8_t b[4];
  XWriteLE32(b, value);
  return mWrite(b, 4, 1);
}

uint32_t XChunk::mEndWrite() {
  mOpen = 0;
  if (!mpFile) return 0;
  int64_t now = positionOf(mpFile);
  // A position before the chunk's start means the stream was moved back; the header is then left
  // with length 0.
  if (now < 0 || now < static_cast<int64_t>(mu32Start)) {
    XTrace("Chunk %u: stream position lost before the end of the chunk; length not written", mu16Id);
    return 0;
  }
  // The length includes the header: a chunk begun at 200 and ended at 216 gets 16, written at 202.
  mu32Length = static_cast<uint32_t>(now - mu32Start);
  uint8_t b[4];
  XWriteLE32(b, mu32Length);
  // Taken before the patch so a failed patch write can be told apart from an error the stream
  // already had.
  bool hadError = std::ferror(mpFile) != 0;
  std::fseek(mpFile, static_cast<long>(mu32Start) + 2, SEEK_SET);
  // On a stream opened for reading the write is refused; that is no error of
  // the stream's reader, so its state is left as it was.
  if (std::fwrite(b, 1, 4, mpFile) != 4 && !hadError) std::clearerr(mpFile);
  // Returns to the chunk's end so that writing continues after it.
  std::fseek(mpFile, static_cast<long>(now), SEEK_SET);
  return mu32Length;
}

void XChunkReaderClear(XChunkReader* reader) {
  if (!reader) return;
  reader->mpFile = nullptr;
  reader->mu16Id = 0;
  reader->mu32Length = 0;
  reader->mu32Start = 0;
  reader->mu32End = 0;
}

uint16_t XChunkReaderBegin(XChunkReader* reader, FILE* file) {
  if (!reader) return 0;
  XChunkReaderClear(reader);
  // An end-of-file indicator already set ends the walk without reading.
  if (!file || std::feof(file)) return 0;
  int64_t start = positionOf(file);
  const char* fault = nullptr;
  uint8_t header[ChunkHeaderSize];
  uint32_t length = 0;
  if (start < 0) {
    fault = "stands at an unknown position or beyond 4 GiB";
  } else {
    reader->mpFile = file;
    reader->mu32Start = static_cast<uint32_t>(start);
    if (std::fread(header, 1, 2, file) != 2) {  // end of file
      XChunkReaderClear(reader);
      return 0;
    }
    reader->mu16Id = XReadLE16(header);
    if (std::fread(header + 2, 1, 4, file) != 4) {
      XContentProblem("Chunk %u at %lld: header cut off by the end of the file", reader->mu16Id,
             static_cast<long long>(start));
      reader->mu32End = reader->mu32Start;
      return reader->mu16Id;
    }
    length = XReadLE32(header + 2);
    fault = headerFault(file, static_cast<uint64_t>(start), length, nullptr);
  }
  if (fault) {
    // The sprite-set loader runs until the end-of-file indicator is set: a
    // refused chunk ends the walk there.
    XContentProblem("Chunk %u at %lld: length %u %s; rest of the file skipped", reader->mu16Id,
           static_cast<long long>(start), length, fault);
    XChunkReaderClear(reader);
    // The seek clears the end-of-file indicator; the fgetc at the end sets it again, so the
    // loader's test sees it.
    std::fseek(file, 0, SEEK_END);
    std::fgetc(file);
    return 0;
  }
  reader->mu32Length = length;
  reader->mu32End = static_cast<uint32_t>(start + length);
  return reader->mu16Id;
}

int32_t XChunkReaderRead(XChunkReader* reader, void* buffer, uint32_t size, uint32_t count) {
  if (!reader || !reader->mpFile) return 0;
  uint64_t bytes = static_cast<uint64_t>(size) * count;
  int64_t pos = positionOf(reader->mpFile);
  if (pos < 0 || static_cast<uint64_t>(pos) + bytes > reader->mu32End) return 0;
  if (bytes == 0 || bytes > kMaxBlock || !buffer) return 0;
  // Unlike XChunk::mRead, this passes size and count to fread, so the result counts whole items,
  // not bytes.
  return static_cast<int32_t>(std::fread(buffer, size, count, reader->mpFile));
}

int32_t XChunkReaderEnd(XChunkReader* reader) {
  if (!reader || !reader->mpFile) return 0;
  int64_t pos = positionOf(reader->mpFile);
  // A position past the end, or one that cannot be told, returns 1 without seeking; otherwise the
  // stream moves to the chunk's end and 0 is returned.
  if (pos < 0 || static_cast<uint64_t>(pos) > reader->mu32End) {
    XChunkReaderClear(reader);
    return 1;
  }
  std::fseek(reader->mpFile, static_cast<long>(reader->mu32End), SEEK_SET);
  XChunkReaderClear(reader);
  return 0;
}

}  // namespace zarbo
