// The headless mouse: tests move it, turn the wheel and press buttons. Safe
// to read from the timer thread while a test drives it.
#pragma once

#include <mutex>

#include "platform/mouse.h"

namespace zarbo {

class HeadlessMouse final : public Mouse {
 public:
  bool mOpen() override;
  void mClose() override;
  bool mAcquire() override;
  void mUnacquire() override;
  bool mRead(XMouseReading& out) override;

  // Test controls.
  void mMove(int32_t dx, int32_t dy);
  void mTurnWheel(int32_t amount);
  void mSetButton(int button, bool down);
  void mLose();
  void mSetFailAcquire(bool fail);
  void mSetFailOpen(bool fail);
  bool mAcquired();

 private:
  std::mutex mLock;
  XMouseReading mPending{};
  bool mOpened = false;
  bool mIsAcquired = false;
  bool mFailAcquire = false;
  bool mFailOpen = false;
};

}  // namespace zarbo
