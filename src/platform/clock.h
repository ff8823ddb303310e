// The clock service: a 64-bit monotonic counter with its rate, and sleep.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/service.h"

namespace zarbo {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual uint64_t mCounter() = 0;  // monotonic, never wraps in practice
  virtual uint64_t mRate() = 0;     // counts per second, never 0
  virtual void mSleep(uint32_t milliseconds) = 0;
};

// The machine's steady clock in nanoseconds; sleep really waits.
class SystemClock final : public Clock {
 public:
  uint64_t mCounter() override;
  uint64_t mRate() override { return 1000000000ull; }
  void mSleep(uint32_t milliseconds) override;
};

// A clock that only moves when told to: sleeping advances it at once, so
// timing behaviour is tested without waiting. Safe to read from any thread.
class VirtualClock final : public Clock {
 public:
  explicit VirtualClock(uint64_t rate = 1000000000ull, uint64_t start = 0) : mRateValue(rate ? rate : 1), mNow(start) {}
  uint64_t mCounter() override { return mNow.load(std::memory_order_acquire); }
  uint64_t mRate() override { return mRateValue; }
  void mSleep(uint32_t milliseconds) override;
  void mAdvance(uint64_t counts) { mNow.fetch_add(counts, std::memory_order_acq_rel); }
  void mAdvanceMs(uint64_t milliseconds) { mAdvance(milliseconds * mRateValue / 1000); }
  uint64_t mSleptMs() const { return mSlept.load(std::memory_order_acquire); }

 private:
  uint64_t mRateValue;
  std::atomic<uint64_t> mNow;
  std::atomic<uint64_t> mSlept{0};
};

inline Clock& XClock() { return XService<Clock>::mGet(); }

}  // namespace zarbo
