// The SDL mouse: moves, wheel and buttons gathered from SDL's events by the
// main thread, read from either thread. While the program holds the mouse it
// has it alone, as a game takes it: SDL's relative mode hides the system
// cursor, keeps the mouse in the window and reports plain moves, so that the
// program's own pointer follows the hand wherever the window shows its
// picture and however it scales it.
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
  // Brings SDL's relative mode in line with whether the mouse is held.
  // Called by the event pump (main thread), since taking and giving up the
  // mouse may happen on any thread.
  void mApplyHold();

 private:
  std::mutex mLock;
  XMouseReading mPending{};
  bool mOpened = false;
  bool mAcquired = false;
  bool mRelative = false;  // what mApplyHold last set (main thread)
};

}  // namespace zarbo
