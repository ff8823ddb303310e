/*
 * Implements the test keyboard: opening and acquiring fail on demand through flags, and a read
 * copies the 256-byte snapshot only while the device is both opened and acquired.
 */
#include "platform/headless/headless_keyboard.h"

#include <cstring>

namespace zarbo {

bool HeadlessKeyboard::mOpen() {
  if (mFailOpen) return false;
  mOpened = true;
  return true;
}

void HeadlessKeyboard::mClose() {
  mOpened = false;
  mAcquired = false;
}

bool HeadlessKeyboard::mAcquire() {
  if (!mOpened || mFailAcquire) return false;
  mAcquired = true;
  ++mAcquireCount;
  return true;
}

bool HeadlessKeyboard::mRead(uint8_t* state) {
  // The hook runs before the checks, so a test can press keys or lose the device during this very
  // read.
  if (mReadHook) mReadHook();
  if (!mOpened || !mAcquired || !state) return false;
  std::memcpy(state, mKeys.data(), mKeys.size());
  return true;
}

}  // namespace zarbo
