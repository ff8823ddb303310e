#include "platform/headless/headless_window.h"

namespace zarbo {

uint16_t HeadlessWindow::mRegisterClass(const std::string& className) {
  if (mFailRegister || className.empty()) return 0;
  auto found = mAtoms.find(className);
  if (found != mAtoms.end()) return found->second;
  // New classes get atoms counting up from 0xC000 in order of first registration, so the first is
  // 0xC000 and the second 0xC001. Registering a known name again returns its atom and adds nothing
  // to mRegistered.
  uint16_t atom = static_cast<uint16_t>(0xC000 + mAtoms.size());
  mAtoms.emplace(className, atom);
  mRegistered.push_back(className);
  return atom;
}

XWindowHandle HeadlessWindow::mCreate(const std::string& className, const std::string& title, int32_t width,
                                      int32_t height) {
  // Creating fails while a window is live or for a class that was never registered; handles come
  // from mNextHandle and are not reused.
  if (mFailCreate || mCurrent != 0 || mAtoms.find(className) == mAtoms.end()) return 0;
  mCurrent = mNextHandle++;
  mClassName = className;
  mTitleText = title;
  mModeValue = XWindowMode_Hidden;
  mOrigin = {0, 0};
  mSize = {width, height};
  mPlacementCount = 0;
  return mCurrent;
}

void HeadlessWindow::mDestroy(XWindowHandle window) {
  if (window == 0 || window != mCurrent) return;
  // The destroy message is queued before the handle is cleared, so it still names the window that
  // went away.
  mQueue.push_back({window, XMsg_Destroy, 0, 0});
  mCurrent = 0;
  mModeValue = XWindowMode_Hidden;
}

void HeadlessWindow::mSetTitle(XWindowHandle window, const std::string& title) {
  if (window != 0 && window == mCurrent) mTitleText = title;
}

std::string HeadlessWindow::mTitle(XWindowHandle window) {
  return window != 0 && window == mCurrent ? mTitleText : std::string();
}

void HeadlessWindow::mSetMode(XWindowHandle window, XWindowMode mode) {
  if (window != 0 && window == mCurrent) mModeValue = mode;
}

XWindowMode HeadlessWindow::mMode(XWindowHandle window) {
  return window != 0 && window == mCurrent ? mModeValue : XWindowMode_Hidden;
}

void HeadlessWindow::mSetPlacement(XWindowHandle window, int32_t x, int32_t y, int32_t width,
                                   int32_t height) {
  if (window == 0 || window != mCurrent) return;
  mOrigin = {x, y};
  mSize = {width, height};
  ++mPlacementCount;
}

XWindowSize HeadlessWindow::mClientSize(XWindowHandle window) {
  return window != 0 && window == mCurrent ? mSize : XWindowSize{0, 0};
}

XWindowPoint HeadlessWindow::mClientOrigin(XWindowHandle window) {
  return window != 0 && window == mCurrent ? mOrigin : XWindowPoint{0, 0};
}

bool HeadlessWindow::mPeekMessage(XMessage& out) {
  // The pump hook runs before the queue is checked, so a message it posts can be returned by this
  // same call.
  if (mPumpHook) mPumpHook();
  if (mQueue.empty()) return false;
  out = mQueue.front();
  mQueue.pop_front();
  return true;
}

void HeadlessWindow::mPostMessage(const XMessage& message) {
  mQueue.push_back(message);
}

void HeadlessWindow::mPostQuit(int32_t exitCode) {
  // The exit code goes through uint32_t first, so a negative code is not sign-extended into
  // wParam.
  mQueue.push_back({0, XMsg_Quit, static_cast<XWParam>(static_cast<uint32_t>(exitCode)), 0});
}

int32_t HeadlessWindow::mDefaultHandling(const XMessage& message) {
  mDefaulted.push_back(message);
  if (message.message == XMsg_Close) mDestroy(message.window);
  return 0;
}

int32_t HeadlessWindow::mShowCursor(bool show) {
  return show ? ++mCursorCount : --mCursorCount;
}

void HeadlessWindow::mPost(uint32_t message, XWParam wParam, XLParam lParam) {
  mQueue.push_back({mCurrent, message, wParam, lParam});
}

}  // namespace zarbo
