// Collects SDL's events on the main thread and hands each to the services it
// concerns: the window's messages, the keyboard snapshot and the mouse moves.
#pragma once

#include <cstdint>
#include <functional>

namespace zarbo {

class SdlWindow;
class SdlKeyboard;
class SdlMouse;

class SdlEventPump {
 public:
  SdlEventPump(SdlWindow* window, SdlKeyboard* keyboard, SdlMouse* mouse);
  // Takes every pending SDL event, then calls the pump hook. Main thread only.
  void mPump();
  // Called after each pump, told whether a window's picture was exposed (the
  // backend shows the picture again); null for none.
  void mSetPumpHook(std::function<void(bool exposed)> hook) { mHook = std::move(hook); }

 private:
  SdlWindow* mpWindow;
  SdlKeyboard* mpKeyboard;
  SdlMouse* mpMouse;
  uint32_t mMouseKeys = 0;  // XMouseKey bits of the buttons down
  std::function<void(bool exposed)> mHook;
};

}  // namespace zarbo
