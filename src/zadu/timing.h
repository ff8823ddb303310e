// Timing: every time span of the framework is a number of clock ticks. The
// frame-rate test paces the game's states; the millisecond conversion gives
// the input's repeat, hold and double-click times.
#pragma once

#include <cstdint>

namespace zarbo {

// Learns the clock's tick rate and starts the first interval -> 0.
int32_t XClockCalibrate();
// 1 when at least 1/rate second has passed since it last returned 1 (a new
// interval then starts), else 0. A rate of 0x10000 or more is a 16.16 rate
// (0x10000 = once per second). A rate of 0 sets no pace: always 1.
int32_t XClockIntervalElapsed(uint32_t rate);
// The clock's counter; also stored in out[0] (low word) and out[1] when
// out is given.
uint64_t XClockReadTSC(uint32_t* out);

// Ticks in one second, as calibrated.
uint64_t XClockTicksPerSecond();
// Milliseconds to ticks: ticks per second / (1000 / ms) for 1 to 1000 ms, so
// 300 ms is a third of a second; above 1000 ms the exact value; 0 for 0.
uint64_t XClockMsToTicks(uint32_t milliseconds);

// Back to the uncalibrated state (tests).
void XClockResetTiming();

}  // namespace zarbo
