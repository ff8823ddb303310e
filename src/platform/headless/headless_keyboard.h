// The headless keyboard: tests press and release keys by scan code and can
// make the device refuse to open, to be taken, or be lost.
#pragma once

#include <array>
#include <functional>

#include "platform/keyboard.h"

namespace zarbo {

class HeadlessKeyboard final : public Keyboard {
 public:
  bool mOpen() override;
  void mClose() override;
  bool mAcquire() override;
  void mUnacquire() override { mAcquired = false; }
  bool mRead(uint8_t* state) override;

  // Test controls.
  void mSetKey(uint8_t code, bool down) { mKeys[code] = down ? 0x80 : 0; }
  void mReleaseAll() { mKeys.fill(0); }
  void mLose() { mAcquired = false; }  // the next read fails until acquired again
  void mSetReadHook(std::function<void()> hook) { mReadHook = std::move(hook); }

  bool mFailOpen = false;
  bool mFailAcquire = false;
  bool mOpened = false;
  bool mAcquired = false;
  int32_t mAcquireCount = 0;

 private:
  std::array<uint8_t, XKeyStateSize> mKeys{};
  std::function<void()> mReadHook;
};

}  // namespace zarbo
