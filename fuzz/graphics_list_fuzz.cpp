// The level's graphics list (level chunk 1027) in both layouts: a storage
// header, the format marker for the chunked layout, then the chunk. Names
// reach the page loaders over the fuzz target's own, empty content folder.
#include "graphics_fuzz.h"
#include "zadu/chunk.h"
#include "zadu/storage_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zarbo;
  static GraphicsFuzzScope scope;
  if (size < XFileHeaderSize || XReadLE32(data) != XFileMagic) return 0;
  FILE* stream = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (!stream) return 0;
  XFile file;
  file.mpFile = stream;
  file.mu8Flags = XFileFlag_Open;
  std::fseek(stream, XFileHeaderSize, SEEK_SET);
  XChunk marker;
  if (marker.mBeginRead(stream) == ChunkFormatMarker) {
    file.mChunked = 1;
    marker.mEndRead();
  } else {
    marker.mRewind();
  }
  XChunk block;
  while (const uint16_t id = block.mBeginRead(stream)) {
    if (id == 1027) scope.mGm().mReadGraphicsList(file, block);
    block.mEndRead();
  }
  scope.mCheckAndFree();
  return 0;  // the file closes the stream
}
