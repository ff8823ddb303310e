// The SDL keyboard: a set-1 snapshot kept from SDL's key events.
#pragma once

#include <array>
#include <cstdint>

#include "platform/keyboard.h"

namespace zarbo {

class SdlEventPump;

// The set-1 scan code (extended keys 0x80 | code) of an SDL scan code, 0 for
// keys that have none.
uint8_t XSdlScancodeToSet1(int sdlScancode);

class SdlKeyboard final : public Keyboard {
 public:
  bool mOpen() override;
  void mClose() override;
  bool mAcquire() override;
  void mUnacquire() override;
  bool mRead(uint8_t* state) override;

  void mSetPump(SdlEventPump* pump) { mpPump = pump; }
  // A key pressed since the last read reads as down once, then as it is: a
  // tap that goes down and up between two reads is never lost.
  void mOnKey(int sdlScancode, bool down);
  // Lets every key go and drops the latched presses (focus lost).
  void mReleaseAll() {
    mKeys.fill(0);
    mPressed.fill(0);
  }

 private:
  SdlEventPump* mpPump = nullptr;
  std::array<uint8_t, XKeyStateSize> mKeys{};     // bit 7: down now
  std::array<uint8_t, XKeyStateSize> mPressed{};  // bit 7: pressed since the last read
  bool mOpened = false;
  bool mAcquired = false;
};

}  // namespace zarbo
