// The level loader over a memory stream: the storage header, the format
// marker and the top-level chunks with every block handed to its reader.
#include <cstdint>
#include <cstdio>

#include "game/core/level_file.h"
#include "zadu/chunk.h"
#include "zadu/storage_file.h"

using namespace zarbo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < XFileHeaderSize || XReadLE32(data) != XFileMagic) return 0;
  FILE* stream = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (!stream) return 0;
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
  LevelFileReaders readers;
  LevelFileReadChunks(file, nullptr, readers);
  return 0;  // the file closes the stream
}
