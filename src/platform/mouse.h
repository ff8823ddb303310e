// The mouse service: relative moves, the wheel and four buttons.
//
// Reads may come from the timer thread as well as from the main thread; every
// implementation is safe to read from either.
#pragma once

#include <cstdint>

#include "platform/service.h"

namespace zarbo {

// Wheel movement per notch, as the game expects it.
constexpr int32_t XMouseWheelNotch = 120;

struct XMouseReading {
  int32_t dx;          // moved right since the last read
  int32_t dy;          // moved down since the last read
  int32_t wheel;       // wheel turned since the last read (away from the user > 0)
  uint8_t buttons[4];  // left, right, middle, fourth; bit 7 = down now
};

class Mouse {
 public:
  virtual ~Mouse() = default;
  virtual bool mOpen() = 0;
  virtual void mClose() = 0;
  // Takes the device (moves from then on are the program's alone); false
  // when it cannot be taken now.
  virtual bool mAcquire() = 0;
  virtual void mUnacquire() = 0;
  // Moves and wheel since the last read, and the buttons now -> false when
  // not acquired or lost (then `out` is left untouched).
  virtual bool mRead(XMouseReading& out) = 0;
};

inline Mouse& XMouse() {
  return XService<Mouse>::mGet();
}

}  // namespace zarbo
