// Storage files: the input is written to a file and opened as an owner does
// (header, compound fallback, format test), then read through.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "chunk_walk.h"
#include "zadu/storage_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  char path[] = "/tmp/zarbo-storage-fuzz-XXXXXX";
  int fd = ::mkstemp(path);
  if (fd < 0) return 0;
  FILE* out = ::fdopen(fd, "wb");
  if (!out) {
    ::close(fd);
    ::unlink(path);
    return 0;
  }
  if (size) std::fwrite(data, 1, size, out);
  std::fclose(out);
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
  ::unlink(path);
  return 0;
}
