// The clock of the sdl backend: the machine's clock, whose sleep lets the
// backend show the picture again (the display's refresh) before it waits and,
// in a long sleep, about once a frame while it waits.
#pragma once

#include <functional>

#include "platform/clock.h"

namespace zarbo {

class SdlClock final : public Clock {
 public:
  uint64_t mCounter() override { return mSystem.mCounter(); }
  uint64_t mRate() override { return mSystem.mRate(); }
  void mSleep(uint32_t milliseconds) override;
  // Called on the sleeping thread (the hook decides whether that is the
  // right one); null for none.
  void mSetSleepHook(std::function<void()> hook) { mHook = std::move(hook); }

 private:
  SystemClock mSystem;
  std::function<void()> mHook;
};

}  // namespace zarbo
