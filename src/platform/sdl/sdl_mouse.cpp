/*
 * Gathers the mouse's moves, wheel and buttons from the event pump into one pending reading
 * guarded by a mutex, so mRead can run on another thread. Moves and wheel add up only while the
 * mouse is acquired, and each acquire and each read zeroes them. Button states follow every event,
 * but presses are latched only while acquired. mApplyHold, run by the pump, switches SDL's
 * relative mode to match the hold.
 */
#include "platform/sdl/sdl_mouse.h"

#include <SDL.h>

#include "platform/dialogs.h"

namespace zarbo {

bool SdlMouse::mOpen() {
  if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return false;
  std::lock_guard<std::mutex> guard(mLock);
  mOpened = true;
  return true;
}

void SdlMouse::mClose() {
  std::lock_guard<std::mutex> guard(mLock);
  mOpened = false;
  mAcquired = false;
}

bool SdlMouse::mAcquire() {
  std::lock_guard<std::mutex> guard(mLock);
  if (!mOpened) return false;
  mAcquired = true;
  mPending.dx = mPending.dy = mPending.wheel = 0;
  return true;
}

void SdlMouse::mUnacquire() {
  std::lock_guard<std::mutex> guard(mLock);
  mAcquired = false;
}

bool SdlMouse::mRead(XMouseReading& out) {
  std::lock_guard<std::mutex> guard(mLock);
  if (!mOpened || !mAcquired) return false;
  out = mPending;
  // Indices 0 to 3 are left, right, middle and X1, as mOnButton sets them. A latched press reads
  // as 0x80 even if the button is already up.
  for (int i = 0; i < 4; ++i) {
    if (mPressed[i]) out.buttons[i] = 0x80;
    mPressed[i] = false;
  }
  mPending.dx = mPending.dy = mPending.wheel = 0;
  return true;
}

void SdlMouse::mApplyHold() {
  bool held = false;
  {
    std::lock_guard<std::mutex> guard(mLock);
    held = mOpened && mAcquired;
  }
  // Nothing changes when relative mode already matches the hold, or when SDL's video is not
  // started.
  if (held == mRelative || SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  // This is set before the SDL call, so a refused switch is retried only when the hold changes
  // again, not on each pump.
  mRelative = held;
  if (SDL_SetRelativeMouseMode(held ? SDL_TRUE : SDL_FALSE) != 0)
    XTrace("SdlMouse: relative mouse mode refused: %s", SDL_GetError());
}

void SdlMouse::mOnMotion(int32_t dx, int32_t dy) {
  std::lock_guard<std::mutex> guard(mLock);
  if (!mAcquired) return;
  mPending.dx += dx;
  mPending.dy += dy;
}

void SdlMouse::mOnWheel(int32_t amount) {
  std::lock_guard<std::mutex> guard(mLock);
  if (mAcquired) mPending.wheel += amount;
}

void SdlMouse::mOnButton(int sdlButton, bool down) {
  int index = sdlButton == SDL_BUTTON_LEFT     ? 0
              : sdlButton == SDL_BUTTON_RIGHT  ? 1
              : sdlButton == SDL_BUTTON_MIDDLE ? 2
              : sdlButton == SDL_BUTTON_X1     ? 3
                                               : -1;
  if (index < 0) return;
  std::lock_guard<std::mutex> guard(mLock);
  mPending.buttons[index] = down ? 0x80 : 0;
  // Without the hold, the state still follows the button, but no press is latched.
  if (down && mAcquired) mPressed[index] = true;
}

void SdlMouse::mReleaseButtons() {
  std::lock_guard<std::mutex> guard(mLock);
  for (uint8_t& button : mPending.buttons) button = 0;
  for (bool& pressed : mPressed) pressed = false;
}

}  // namespace zarbo
