// Sound readers: the input is written to a file, a reader is opened on it as
// the engine does (PCM first, then compressed) and read to the end in reads
// of varying length, then rewound and read once more. Whatever opens must
// deliver exactly its size, the same bytes both times.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "game/sound/engine/sound_reader.h"
#include "input_file.h"

namespace {

std::vector<uint8_t> ReadThrough(zarbo::SoundReader& reader, const uint8_t* data, size_t size) {
  std::vector<uint8_t> out;
  std::vector<uint8_t> buffer(5000);
  size_t turn = 0;
  while (out.size() < reader.mSize()) {
    const uint32_t length = 1 + (size ? data[turn % size] : 0) * 19u;
    ++turn;
    const int32_t n = reader.mRead(buffer.data(), length);
    if (n < 0 || uint32_t(n) > length) std::abort();
    if (n == 0) std::abort();  // short of the size it reported
    out.insert(out.end(), buffer.begin(), buffer.begin() + n);
  }
  if (out.size() != reader.mSize()) std::abort();
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = zarbo::SoundReadersInit();
  (void)started;
  const zarbo::fuzz::XFuzzInputFile input("wave", data, size);
  if (!input.mWritten()) return 0;
  const char* path = input.mGetPath();
  {
    zarbo::XWaveFormat format;
    std::unique_ptr<zarbo::SoundReader> reader = zarbo::SoundReaderOpen(path, format);
    // Only small sounds are read through, so that every input runs quickly.
    if (reader && reader->mSize() <= (1u << 22)) {
      const std::vector<uint8_t> first = ReadThrough(*reader, data, size);
      if (!reader->mRewind()) std::abort();
      if (ReadThrough(*reader, data + size / 2, size - size / 2) != first) std::abort();
    }
  }
  return 0;
}
