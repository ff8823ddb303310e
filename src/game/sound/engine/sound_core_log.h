// The sound engine's debug lines: "SDBG%04d: %s: %s, %d" with a counter from
// 0, the report site's source file, the message and the site's line, sent to
// the trace. The message is formatted with its arguments first and goes into
// the line as text, so nothing a message holds is ever read as a format.
#pragma once

namespace zarbo {

// The report site that the next SoundCoreLog names.
void SoundCoreSetSite(const char* sourceFile, int line);
void SoundCoreLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The counter back to 0 (engine start-up in tests).
void SoundCoreLogReset();

}  // namespace zarbo

// Sets the site to this line of `sourceFile` and writes the line.
#define SOUND_CORE_REPORT(sourceFile, ...) \
  (::zarbo::SoundCoreSetSite((sourceFile), __LINE__), ::zarbo::SoundCoreLog(__VA_ARGS__))
