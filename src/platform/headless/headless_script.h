// A script of timed actions for the headless backend: each action runs once
// the clock has reached its time, when the backend's services are next read
// (the message pump and the keyboard poll). Tests use it to drive a whole run
// without waiting.
#pragma once

#include <cstdint>
#include <functional>
#include <map>

namespace zarbo {

class HeadlessScript {
 public:
  // Runs `action` once the clock (XClock) reads at least `milliseconds`.
  void mAt(uint64_t milliseconds, std::function<void()> action);
  // Runs every action whose time has come, earliest first (same time: in the
  // order they were added).
  void mRunDue();
  bool mEmpty() const { return mActions.empty(); }
  void mClear() { mActions.clear(); }

 private:
  std::multimap<uint64_t, std::function<void()>> mActions;
};

// The clock's reading in whole milliseconds.
uint64_t XClockMilliseconds();

}  // namespace zarbo
