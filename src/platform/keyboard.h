// The keyboard service: the whole keyboard as one 256-byte snapshot.
//
// The snapshot is indexed by the PC set-1 scan code; an extended key (one sent
// with the E0 prefix: right Ctrl, right Alt, the arrows, the navigation block,
// keypad Enter and divide) has 0x80 | code. Bit 7 of a byte is set while the
// key is down.
#pragma once

#include <cstdint>

#include "platform/service.h"

namespace zarbo {

constexpr int XKeyStateSize = 256;

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Opens the device -> false when there is no keyboard input to be had.
  virtual bool mOpen() = 0;
  virtual void mClose() = 0;
  // Takes (and gives back) the device -> false when it cannot be taken now.
  virtual bool mAcquire() = 0;
  virtual void mUnacquire() = 0;
  // Copies the snapshot into state[0..255] -> false when the device is not
  // acquired or was lost; it must then be acquired again.
  virtual bool mRead(uint8_t* state) = 0;
};

inline Keyboard& XKeyboard() {
  return XService<Keyboard>::mGet();
}

}  // namespace zarbo
