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
  void mOnKey(int sdlScancode, bool down);
  void mReleaseAll() { mKeys.fill(0); }

 private:
  SdlEventPump* mpPump = nullptr;
  std::array<uint8_t, XKeyStateSize> mKeys{};
  bool mOpened = false;
  bool mAcquired = false;
};

}  // namespace zarbo
