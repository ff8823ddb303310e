/*
 * Runs the script's and then the timer's due actions whenever the window is pumped or the keyboard
 * is read.
 */
#include "platform/headless/headless_backend.h"

namespace zarbo {

HeadlessBackend::HeadlessBackend() {
  mWindow.mSetPumpHook([this] { mRunDue(); });
  mKeyboard.mSetReadHook([this] { mRunDue(); });
}

void HeadlessBackend::mRunDue() {
  mScript.mRunDue();
  mTimer.mRunDue();
}

}  // namespace zarbo
