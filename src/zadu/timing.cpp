/*
 * Converts time spans to clock ticks and paces loops by intervals, all from a tick rate read once
 * by calibration. Calibrate must run first: before it, the rate is 0, so every conversion gives 0
 * and any nonzero pacing rate passes at once.
 */
#include "zadu/timing.h"

#include "platform/clock.h"
#include "platform/dialogs.h"

namespace zarbo {

namespace {

struct XTimingState {
  uint64_t ticksPerSecond;
  uint64_t lastIntervalStart;
};

XTimingState gTiming{};

}  // namespace

void XClockResetTiming() {
  gTiming = {};
}

uint64_t XClockReadTSC(uint32_t* out) {
  uint64_t now = XClock().mCounter();
  if (out) {
    out[0] = static_cast<uint32_t>(now);
    out[1] = static_cast<uint32_t>(now >> 32);
  }
  return now;
}

int32_t XClockCalibrate() {
  // The clock service knows its own rate, so nothing needs measuring; the
  // process priority is left alone.
  uint64_t rate = XClock().mRate();
  if (rate == 0) {
    // A rate of 0 would make every span 0; 1000 ticks per second is used in its place.
    XMessageBox("Error reading RDTSC - timing may be incorrect", "ZADU Error", XBoxIcon_Error);
    rate = 1000;
  }
  gTiming.ticksPerSecond = rate;
  gTiming.lastIntervalStart = XClockReadTSC(nullptr);
  return 0;
}

uint64_t XClockTicksPerSecond() {
  return gTiming.ticksPerSecond;
}

uint64_t XClockMsToTicks(uint32_t milliseconds) {
  if (milliseconds == 0) return 0;
  // Integer division rounds the divisor down: 300 ms gives ticks / 3, while 700 ms gives 1000 /
  // 700 = 1 and so a whole second.
  if (milliseconds <= 1000) return gTiming.ticksPerSecond / (1000 / milliseconds);
  // The 128-bit product cannot overflow, whatever the tick rate and milliseconds.
  return static_cast<uint64_t>(static_cast<unsigned __int128>(gTiming.ticksPerSecond) * milliseconds / 1000);
}

int32_t XClockIntervalElapsed(uint32_t rate) {
  if (rate == 0) return 1;
  uint64_t interval;
  if (rate < 0x10000)
    interval = gTiming.ticksPerSecond / rate;
  else
    interval = static_cast<uint64_t>((static_cast<unsigned __int128>(gTiming.ticksPerSecond) << 16) / rate);
  uint64_t now = XClockReadTSC(nullptr);
  // The unsigned difference stays right when the counter wraps.
  if (now - gTiming.lastIntervalStart >= interval) {
    gTiming.lastIntervalStart = now;
    return 1;
  }
  return 0;
}

}  // namespace zarbo
