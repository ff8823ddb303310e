// Chunk files from memory: nested walks with bounded reads, and the
// sprite-set loader's loop.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "chunk_walk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::vector<uint8_t> copy(data, data + size);
  FILE* file = fmemopen(copy.data(), copy.size(), "rb");
  if (!file) return 0;
  zarbo::fuzz::XWalkChunks(file, nullptr, 0, size);
  std::rewind(file);
  zarbo::fuzz::XWalkChunkReader(file, size);
  std::fclose(file);
  return 0;
}
