// The periodic timer service: one callback called at a fixed period on a
// thread of its own, independently of the main loop.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "platform/service.h"

namespace zarbo {

using XPeriodicTickFn = void (*)(void* user);

class PeriodicTimer {
 public:
  virtual ~PeriodicTimer() = default;
  // The range of periods the timer can keep, in milliseconds.
  virtual uint32_t mMinPeriod() = 0;
  virtual uint32_t mMaxPeriod() = 0;
  // Asks for (and gives back) a timer resolution; calls pair up. Recorded
  // only: the count of open requests is visible to tests.
  virtual void mBeginPeriod(uint32_t milliseconds) = 0;
  virtual void mEndPeriod(uint32_t milliseconds) = 0;
  virtual int32_t mOpenPeriods() = 0;
  // Starts calling tick(user) every periodMs (at least 1) -> a non-zero id;
  // 0 when a timer already runs or none can be made.
  virtual uint32_t mStart(uint32_t periodMs, XPeriodicTickFn tick, void* user) = 0;
  // Stops the timer `id`. When it returns, no call is running and none will
  // start. Nothing for an unknown id.
  virtual void mStop(uint32_t id) = 0;
};

// The real timer: a thread that sleeps until each period is due.
class ThreadTimer final : public PeriodicTimer {
 public:
  ThreadTimer() = default;
  ~ThreadTimer() override;
  uint32_t mMinPeriod() override { return 1; }
  uint32_t mMaxPeriod() override { return 1000000; }
  void mBeginPeriod(uint32_t milliseconds) override;
  void mEndPeriod(uint32_t milliseconds) override;
  int32_t mOpenPeriods() override { return mPeriods.load(std::memory_order_acquire); }
  uint32_t mStart(uint32_t periodMs, XPeriodicTickFn tick, void* user) override;
  void mStop(uint32_t id) override;

 private:
  void mRun(uint32_t periodMs, XPeriodicTickFn tick, void* user);

  std::mutex mLock;
  std::condition_variable mWake;
  std::thread mThread;
  bool mStopping = false;
  uint32_t mId = 0;
  uint32_t mNextId = 1;
  std::atomic<int32_t> mPeriods{0};
};

inline PeriodicTimer& XPeriodicTimer() {
  return XService<PeriodicTimer>::mGet();
}

}  // namespace zarbo
