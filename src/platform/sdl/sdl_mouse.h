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
  // A press is latched until the next read: a button pressed and let go
  // between two reads reads as down once, then up, so that a quick click
  // is never lost.
  void mOnButton(int sdlButton, bool down);
  // Lets every button go and drops the latched presses (focus lost).
  void mReleaseButtons();
  // Brings SDL's relative mode in line with whether the mouse is held.
  // Called by the event pump (main thread), since taking and giving up the
  // mouse may happen on any thread.
  void mApplyHold();

 private:
  std::mutex mLock;
  XMouseReading mPending{};  // moves and wheel since the last read; buttons down now
  bool mPressed[4] = {};      // pressed since the last read
  bool mOpened = false;
  bool mAcquired = false;
  bool mRelative = false;  // what mApplyHold last set (main thread)
};

}  // namespace zarbo
