// Compound files from memory: open, find streams, read and seek through them.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/compound_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // fmemopen takes a writable buffer, so the const input is copied first.
  std::vector<uint8_t> copy(data, data + size);
  FILE* file = fmemopen(copy.data(), copy.size(), "rb");
  if (!file) return 0;
  zarbo::CompoundFile compound;
  if (!compound.mAdopt(file)) return 0;
  // Three fixed stream names are probed, and a name the file lacks is skipped.
  for (const char16_t* name : {u"stream", u"Other", u"data"}) {
    zarbo::CompoundStream stream;
    if (!compound.mOpenStream(name, stream)) continue;
    if (stream.mSize() > size) std::abort();  // sizes are capped by the file
    std::vector<uint8_t> block(777);
    uint64_t total = 0;
    // Reads continue until mRead returns 0; the running total must never pass the stream's
    // reported size.
    for (uint32_t got; (got = stream.mRead(block.data(), static_cast<uint32_t>(block.size()))) > 0;) {
      total += got;
      if (total > stream.mSize()) std::abort();
    }
    // These seek back from the end and then forward from the start (data[0] exists because size is
    // not 0), possibly past the end, and read from there.
    stream.mSeek(-static_cast<int64_t>(size % 97), zarbo::CompoundStream::End);
    stream.mRead(block.data(), 100);
    stream.mSeek(static_cast<int64_t>(data[0]) * 13, zarbo::CompoundStream::Begin);
    stream.mRead(block.data(), 300);
  }
  return 0;
}
