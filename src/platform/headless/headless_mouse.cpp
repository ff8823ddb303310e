/*
 * Implements the test mouse, where every method takes the one mutex so the timer thread can read
 * while a test drives it. Motion and wheel turns pile up in a pending reading only while the mouse
 * is acquired. A read hands over the whole pending reading and zeroes its deltas, while button
 * states carry over from read to read.
 */
#include "platform/headless/headless_mouse.h"

namespace zarbo {

bool HeadlessMouse::mOpen() {
  std::lock_guard<std::mutex> guard(mLock);
  if (mFailOpen) return false;
  mOpened = true;
  return true;
}

void HeadlessMouse::mClose() {
  std::lock_guard<std::mutex> guard(mLock);
  mOpened = false;
  mIsAcquired = false;
}

bool HeadlessMouse::mAcquire() {
  std::lock_guard<std::mutex> guard(mLock);
  if (!mOpened || mFailAcquire) return false;
  mIsAcquired = true;
  // Acquiring starts from zero deltas, so motion left from before a loss or release is dropped
  // rather than reported.
  mPending.dx = mPending.dy = mPending.wheel = 0;
  return true;
}

void HeadlessMouse::mUnacquire() {
  std::lock_guard<std::mutex> guard(mLock);
  mIsAcquired = false;
}

bool HeadlessMouse::mRead(XMouseReading& out) {
  std::lock_guard<std::mutex> guard(mLock);
  if (!mOpened || !mIsAcquired) return false;
  out = mPending;
  mPending.dx = mPending.dy = mPending.wheel = 0;
  return true;
}

void HeadlessMouse::mMove(int32_t dx, int32_t dy) {
  std::lock_guard<std::mutex> guard(mLock);
  if (!mIsAcquired) return;
  mPending.dx += dx;
  mPending.dy += dy;
}

void HeadlessMouse::mTurnWheel(int32_t amount) {
  std::lock_guard<std::mutex> guard(mLock);
  if (mIsAcquired) mPending.wheel += amount;
}

void HeadlessMouse::mSetButton(int button, bool down) {
  std::lock_guard<std::mutex> guard(mLock);
  // Only buttons 0 to 3 are stored, and other indices are ignored; a button keeps its state
  // through reads and through acquiring.
  if (button >= 0 && button < 4) mPending.buttons[button] = down ? 0x80 : 0;
}

void HeadlessMouse::mLose() {
  std::lock_guard<std::mutex> guard(mLock);
  mIsAcquired = false;
}

void HeadlessMouse::mSetFailAcquire(bool fail) {
  std::lock_guard<std::mutex> guard(mLock);
  mFailAcquire = fail;
}

void HeadlessMouse::mSetFailOpen(bool fail) {
  std::lock_guard<std::mutex> guard(mLock);
  mFailOpen = fail;
}

bool HeadlessMouse::mAcquired() {
  std::lock_guard<std::mutex> guard(mLock);
  return mIsAcquired;
}

}  // namespace zarbo
