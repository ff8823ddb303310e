/*
 * Sends FFmpeg's log lines to XTrace through one callback installed once, and counts per-demuxer
 * "Packet corrupt" warnings on each thread. The counters form a thread-local stack: each is pushed
 * when built and popped when destroyed, so they must end in the reverse order of creation.
 */
#include "platform/media/media_log.h"

#include <cstdarg>
#include <cstring>
#include <mutex>
#include <string>

extern "C" {
#include <libavutil/log.h>
}

#include "platform/dialogs.h"

namespace zarbo {

namespace {
thread_local XMediaCorruptPackets* tCorruptCounter = nullptr;
}  // namespace

XMediaCorruptPackets::XMediaCorruptPackets(const void* context) : mpContext(context), mpOuter(tCorruptCounter) {
  tCorruptCounter = this;
}

XMediaCorruptPackets::~XMediaCorruptPackets() {
  tCorruptCounter = mpOuter;
}

// Each live counter for that context counts the packet, so nested counters on one context all see
// it; a null context matches none.
void XMediaNoteCorruptPacket(const void* context) {
  for (XMediaCorruptPackets* counter = tCorruptCounter; counter; counter = counter->mpOuter)
    if (counter->mpContext && counter->mpContext == context) ++counter->miCount;
}

namespace {

void TraceFfmpegLine(void* context, int level, const char* format, va_list args) {
  if (level > AV_LOG_WARNING) return;
  // The demuxer's note of a corrupt packet (its flag does not outlive a parser).
  if (format && std::strncmp(format, "Packet corrupt", 14) == 0) XMediaNoteCorruptPacket(context);
  // Kept per thread across calls so that av_log_format_line2 knows whether a line starts fresh and
  // needs its prefix.
  thread_local int printPrefix = 1;
  char line[1024];
  va_list copy;
  va_copy(copy, args);
  int length = av_log_format_line2(context, level, format, copy, line, sizeof line, &printPrefix);
  va_end(copy);
  if (length <= 0) return;
  XTrace("%s", line);
}

}  // namespace

void XMediaRouteLog() {
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_callback(TraceFfmpegLine); });
}

}  // namespace zarbo
