// The headless periodic timer: ticks only when stepped, on the caller's
// thread: by hand (mStep) or as the clock says they are due (mRunDue).
#pragma once

#include <cstdint>

#include "platform/periodic_timer.h"

namespace zarbo {

class HeadlessTimer final : public PeriodicTimer {
 public:
  uint32_t mMinPeriod() override { return 1; }
  uint32_t mMaxPeriod() override { return 1000000; }
  void mBeginPeriod(uint32_t) override { ++mPeriods; }
  void mEndPeriod(uint32_t) override { --mPeriods; }
  int32_t mOpenPeriods() override { return mPeriods; }
  uint32_t mStart(uint32_t periodMs, XPeriodicTickFn tick, void* user) override;
  void mStop(uint32_t id) override;

  // Runs `count` ticks now (nothing when stopped).
  void mStep(uint32_t count = 1);
  // Runs the ticks that have come due on the clock since the start.
  void mRunDue();
  bool mRunning() const { return mId != 0; }
  uint32_t mPeriod() const { return mPeriodMs; }
  uint64_t mTicks() const { return mTickCount; }

 private:
  uint32_t mId = 0;
  uint32_t mNextId = 1;
  uint32_t mPeriodMs = 0;
  XPeriodicTickFn mTick = nullptr;
  void* mpUser = nullptr;
  uint64_t mStartMs = 0;
  uint64_t mDueRun = 0;
  uint64_t mTickCount = 0;
  int32_t mPeriods = 0;
};

}  // namespace zarbo
