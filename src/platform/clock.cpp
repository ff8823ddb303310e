/*
 * Implements the steady system clock and the virtual clock's sleep, and makes one virtual clock
 * the default service when none is installed.
 */
#include "platform/clock.h"

#include <chrono>
#include <thread>

namespace zarbo {

uint64_t SystemClock::mCounter() {
  auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
}

void SystemClock::mSleep(uint32_t milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void VirtualClock::mSleep(uint32_t milliseconds) {
  // Sleeps are totalled apart from the counter, which also moves on mAdvance.
  mSlept.fetch_add(milliseconds, std::memory_order_acq_rel);
  mAdvanceMs(milliseconds);
}

template <>
Clock& XService<Clock>::mDefault() {
  static VirtualClock clock;
  return clock;
}

}  // namespace zarbo
