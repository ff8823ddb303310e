// Storage files: the input is written to a file and opened as an owner does
// (header, compound fallback, format test), then read through.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "chunk_walk.h"
#include "input_file.h"
#include "zadu/storage_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const zarbo::fuzz::XFuzzInputFile input("storage", data, size);
  if (!input.mWritten()) return 0;
  const char* path = input.mGetPath();
  {
    zarbo::XFile file;
    if (zarbo::XFileOpenForRead(file, path, 0)) {
      if (file.mChunked) {
        zarbo::fuzz::XWalkChunks(file.mpFile, nullptr, 0, size);
      } else {
        uint8_t block[64];
        uint64_t reads = 0;
        while (file.mRead(block, sizeof block))
          if (++reads > size / sizeof block + 2) std::abort();
        file.mSeek(0);
        file.mSeekRelative(size > 4 ? data[size - 1] : 0);
        file.mRead(block, 7);
      }
      file.mClose();
    }
  }
  return 0;
}
