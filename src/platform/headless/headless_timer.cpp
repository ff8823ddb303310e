/*
 * Implements a timer with one slot that ticks on the caller's thread; mRunDue turns the clock time
 * since mStart into a count of due ticks and runs the ones not yet run.
 */
#include "platform/headless/headless_timer.h"

#include "platform/headless/headless_script.h"

namespace zarbo {

uint32_t HeadlessTimer::mStart(uint32_t periodMs, XPeriodicTickFn tick, void* user) {
  if (mId != 0) return 0;
  mId = mNextId++;
  // A zero period becomes 1 ms, so mRunDue never divides by zero.
  mPeriodMs = periodMs ? periodMs : 1;
  mTick = tick;
  mpUser = user;
  mStartMs = XClockMilliseconds();
  mDueRun = 0;
  return mId;
}

void HeadlessTimer::mStop(uint32_t id) {
  if (id == 0 || id != mId) return;
  mId = 0;
  mTick = nullptr;
  mpUser = nullptr;
}

void HeadlessTimer::mStep(uint32_t count) {
  for (uint32_t i = 0; i < count && mId != 0; ++i) {
    ++mTickCount;
    if (mTick) mTick(mpUser);
  }
}

void HeadlessTimer::mRunDue() {
  if (mId == 0) return;
  // A timer started at 1000 ms with a 16 ms period has 3 ticks due when the clock reads 1050 ms; a
  // tick that stops the timer ends the loop.
  uint64_t due = (XClockMilliseconds() - mStartMs) / mPeriodMs;
  while (mId != 0 && mDueRun < due) {
    ++mDueRun;
    mStep(1);
  }
}

}  // namespace zarbo
