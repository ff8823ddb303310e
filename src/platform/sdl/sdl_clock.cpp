#include "platform/sdl/sdl_clock.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace zarbo {

void SdlClock::mSleep(uint32_t milliseconds) {
  if (!mHook) {
    mSystem.mSleep(milliseconds);
    return;
  }
  // Waits in slices of about a frame, so that what other threads draw in the
  // meantime is seen while the program sleeps.
  constexpr std::chrono::milliseconds kSlice(16);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    mHook();
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return;
    std::this_thread::sleep_until(std::min(deadline, now + kSlice));
  }
}

}  // namespace zarbo
