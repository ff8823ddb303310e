#include "platform/media/media_log.h"

#include <cstdarg>
#include <mutex>
#include <string>

extern "C" {
#include <libavutil/log.h>
}

#include "platform/dialogs.h"

namespace zarbo {

namespace {

void TraceFfmpegLine(void* context, int level, const char* format, va_list args) {
  if (level > AV_LOG_WARNING) return;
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
