// The string-table reader over arbitrary text: the first byte picks the table
// kind and the current language, the rest is the file.
#include <cstdint>
#include <cstring>
#include <memory>

#include "game/data/global_data.h"
#include "platform/dialogs.h"

using namespace zarbo;

// The first byte's top bit selects the misc table or the numbered level table, and its low seven
// bits, modulo the language count, pick the current language. The remaining bytes are the file
// text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The data store is static and lives across runs, so mReset clears what the previous input left
  // before each read.
  static std::unique_ptr<GlobalData> global = std::make_unique<GlobalData>();
  if (size == 0) return 0;
  HeadlessDialogs dialogs;
  XServiceScope<Dialogs> scope(&dialogs);
  global->mReset();
  StringTableTarget target;
  target.errorCaption = "Fuzz";
  if (data[0] & 0x80) {
    target.misc = global->maoMiscEntries;
    target.miscCount = MiscString_Amount;
  } else {
    target.numbered = global->maoLevelEntries;
    target.numberedCount = LevelStringTable_Amount;
  }
  StringTableReader reader(target, (data[0] & 0x7f) % StringLanguage_Amount);
  {
    XContentFile account("strings", "");
    reader.mReadBuffer(data + 1, size - 1);
    reader.mFinish();
  }
  char joined[300];
  // Joining the level group into a 300-byte buffer checks that the join respects the buffer size
  // whatever the strings hold.
  global->mConcatStringGroup(joined, sizeof joined, StringTable_Level, 0);
  // Every level id must resolve to non-null text shorter than STRING_TEXT_SIZE, even when the
  // input set none of them.
  for (uint32_t id = 0x3000; id < 0x3000 + LevelStringTable_Amount; ++id) {
    const char* text = global->mGetStringText(id);
    if (!text || std::strlen(text) >= STRING_TEXT_SIZE) __builtin_trap();
  }
  return 0;
}
