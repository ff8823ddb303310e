/*
 * Runs one callback at a fixed period on a thread of its own. mStart spawns a thread running mRun,
 * which waits on mWake under mLock until the next due time or until mStopping is set. mStop sets
 * mStopping, clears mId and joins the thread outside the lock. The period calls only count open
 * requests, and the headless timer is the default service.
 */
#include "platform/periodic_timer.h"

#include <chrono>

#include "platform/dialogs.h"
#include "platform/headless/headless_timer.h"

namespace zarbo {

ThreadTimer::~ThreadTimer() {
  uint32_t id;
  {
    std::lock_guard<std::mutex> guard(mLock);
    id = mId;
  }
  mStop(id);
}

void ThreadTimer::mBeginPeriod(uint32_t) {
  mPeriods.fetch_add(1, std::memory_order_acq_rel);
}

void ThreadTimer::mEndPeriod(uint32_t) {
  mPeriods.fetch_sub(1, std::memory_order_acq_rel);
}

uint32_t ThreadTimer::mStart(uint32_t periodMs, XPeriodicTickFn tick, void* user) {
  std::lock_guard<std::mutex> guard(mLock);
  // Only one timer at a time: a live id or an unjoined thread refuses the start.
  if (mId != 0 || mThread.joinable()) return 0;
  if (periodMs == 0) periodMs = 1;
  mStopping = false;
  mId = mNextId++;
  // After wrapping, the id skips 0, which means no timer.
  if (mNextId == 0) mNextId = 1;
  mThread = std::thread([this, periodMs, tick, user] { mRun(periodMs, tick, user); });
  return mId;
}

void ThreadTimer::mStop(uint32_t id) {
  std::thread finished;
  {
    std::lock_guard<std::mutex> guard(mLock);
    if (id == 0 || id != mId) return;
    if (mThread.get_id() == std::this_thread::get_id()) {
      // A tick cannot wait for itself: the thread ends after this call.
      XTrace("ThreadTimer: stopped from its own tick");
      mStopping = true;
      mThread.detach();
      mId = 0;
      return;
    }
    mStopping = true;
    mId = 0;
    // The thread is joined after the lock is released, because mRun must take mLock to see
    // mStopping and return.
    finished = std::move(mThread);
  }
  mWake.notify_all();
  if (finished.joinable()) finished.join();
}

void ThreadTimer::mRun(uint32_t periodMs, XPeriodicTickFn tick, void* user) {
  using Steady = std::chrono::steady_clock;
  const auto period = std::chrono::milliseconds(periodMs);
  auto due = Steady::now() + period;
  std::unique_lock<std::mutex> lock(mLock);
  for (;;) {
    // A timeout with mStopping false also returns here, so the due check below decides whether to
    // tick.
    mWake.wait_until(lock, due, [this] { return mStopping; });
    if (mStopping) return;
    if (Steady::now() < due) continue;
    // The tick runs unlocked so that mStop from another thread, or from the tick itself, can take
    // the lock.
    lock.unlock();
    if (tick) tick(user);
    lock.lock();
    due += period;
    // After a long stall, go on from now rather than firing a burst.
    auto now = Steady::now();
    // For a 10 ms period with due at 100 and a tick that ends at 135, due becomes 110; 135 is past
    // 120, so due becomes 145.
    if (now > due + period) due = now + period;
  }
}

template <>
PeriodicTimer& XService<PeriodicTimer>::mDefault() {
  static HeadlessTimer timer;
  return timer;
}

}  // namespace zarbo
