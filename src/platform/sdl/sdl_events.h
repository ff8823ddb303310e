// Collects SDL's events on the main thread and hands each to the services it
// concerns: the window's messages, the keyboard snapshot and the mouse moves.
#pragma once

#include <cstdint>

namespace zarbo {

class SdlWindow;
class SdlKeyboard;
class SdlMouse;

class SdlEventPump {
 public:
  SdlEventPump(SdlWindow* window, SdlKeyboard* keyboard, SdlMouse* mouse);
  // Takes every pending SDL event. Main thread only.
  void mPump();

 private:
  SdlWindow* mpWindow;
  SdlKeyboard* mpKeyboard;
  SdlMouse* mpMouse;
  uint32_t mMouseKeys = 0;  // XMouseKey bits of the buttons down
};

}  // namespace zarbo
