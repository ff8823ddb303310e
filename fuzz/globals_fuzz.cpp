// The global data reader over arbitrary bytes: the chunk list when the body
// starts with the format marker, else the flat layout of older files.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "game/data/global_data.h"
#include "platform/dialogs.h"
#include "zadu/chunk.h"

using namespace zarbo;

namespace {

// The read position over the fuzz input, for the flat reader.
struct Cursor {
  const uint8_t* data;
  size_t size;
  size_t at;
};

bool ReadBlock(void* context, void* buffer, uint32_t size) {
  auto* cursor = static_cast<Cursor*>(context);
  // Compares the bytes left rather than at + size, so the sum cannot overflow; a short read
  // returns false and consumes nothing.
  if (cursor->size - cursor->at < size) return false;
  std::memcpy(buffer, cursor->data + cursor->at, size);
  cursor->at += size;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Allocated once for the whole run and cleared by mReset before each input.
  static std::unique_ptr<GlobalData> global = std::make_unique<GlobalData>();
  HeadlessDialogs dialogs;
  XServiceScope<Dialogs> scope(&dialogs);
  global->mReset();
  // The size check comes first so that the 16-bit marker read stays inside the input.
  if (size >= 2 && XReadLE16(data) == ChunkFormatMarker) {
    // The cast only satisfies fmemopen; the stream is opened "rb".
    FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!file) return 0;
    uint32_t version = 0;
    global->mReadGlobalsChunks(file, version);
    std::fclose(file);
  } else {
    Cursor cursor{data, size, 0};
    global->mReadGlobalsFlat(ReadBlock, &cursor);
  }
  // Every global string and brush text must end with a NUL inside its record: strnlen reaching the
  // full record size means there is none, and the run traps.
  for (int i = 0; i < GlobalStringAmount; ++i)
    if (strnlen(global->mGetGlobalString(i), GlobalString_RecordSize) == GlobalString_RecordSize)
      __builtin_trap();
  for (const GlobalBrush& brush : global->maoBrushes)
    if (strnlen(brush.macText, sizeof brush.macText) == sizeof brush.macText) __builtin_trap();
  return 0;
}
