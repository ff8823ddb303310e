#include "game/sound/engine/sound_core_log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/dialogs.h"

namespace zarbo {

namespace {

// The engine runs on the main thread only; the counter is atomic so that a
// stray report from elsewhere cannot tear it.
std::atomic<int> gCounter{0};
const char* gSourceFile = "";
int gLine = 0;

}  // namespace

void SoundCoreSetSite(const char* sourceFile, int line) {
  gSourceFile = sourceFile ? sourceFile : "";
  gLine = line;
}

void SoundCoreLog(const char* format, ...) {
  char message[2048] = "";
  if (format) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
  }
  char counter[16];
  std::snprintf(counter, sizeof counter, "SDBG%04d: ", gCounter.fetch_add(1));
  std::string line =
      std::string(counter) + gSourceFile + ": " + message + ", " + std::to_string(gLine) + "\n";
  if (line.size() > 2047) line.resize(2047);
  XTrace("%s", line.c_str());
}

void SoundCoreLogReset() {
  gCounter.store(0);
}

}  // namespace zarbo
