// The SDL mouse: moves, wheel and buttons gathered from SDL's events by the
// main thread, read from either thread.
#pragma once

#include <mutex>

#include "platform/mouse.h"

namespace zarbo {

class SdlMouse final : public Mouse {
 public:
  bool mOpen() override;
  void mClose() override;
  bool mAcquire() override;
  void mUnacquire() override;
  bool mRead(XMouseReading& out) override;

  // Fed by the event pump (main thread).
  void mOnMotion(int32_t dx, int32_t dy);
  void mOnWheel(int32_t amount);
  void mOnButton(int sdlButton, bool down);
  void mReleaseButtons();

 private:
  std::mutex mLock;
  XMouseReading mPending{};
  bool mOpened = false;
  bool mAcquired = false;
};

}  // namespace zarbo
