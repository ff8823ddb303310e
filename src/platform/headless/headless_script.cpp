#include "platform/headless/headless_script.h"

#include "platform/clock.h"

namespace zarbo {

uint64_t XClockMilliseconds() {
  Clock& clock = XClock();
  unsigned __int128 counter = clock.mCounter();
  return static_cast<uint64_t>(counter * 1000u / clock.mRate());
}

void HeadlessScript::mAt(uint64_t milliseconds, std::function<void()> action) {
  mActions.emplace(milliseconds, std::move(action));
}

void HeadlessScript::mRunDue() {
  const uint64_t now = XClockMilliseconds();
  // An action may add further actions; take them one at a time.
  while (!mActions.empty() && mActions.begin()->first <= now) {
    auto action = std::move(mActions.begin()->second);
    mActions.erase(mActions.begin());
    if (action) action();
  }
}

}  // namespace zarbo
