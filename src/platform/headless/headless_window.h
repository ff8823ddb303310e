// The headless window: records what is asked of the window and hands out the
// messages tests post, in order.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/window.h"

namespace zarbo {

class HeadlessWindow final : public WindowSystem {
 public:
  uint16_t mRegisterClass(const std::string& className) override;
  XWindowHandle mCreate(const std::string& className, const std::string& title, int32_t width,
                        int32_t height) override;
  void mDestroy(XWindowHandle window) override;
  void mSetTitle(XWindowHandle window, const std::string& title) override;
  std::string mTitle(XWindowHandle window) override;
  void mSetMode(XWindowHandle window, XWindowMode mode) override;
  XWindowMode mMode(XWindowHandle window) override;
  void mSetPlacement(XWindowHandle window, int32_t x, int32_t y, int32_t width, int32_t height) override;
  XWindowSize mClientSize(XWindowHandle window) override;
  XWindowPoint mClientOrigin(XWindowHandle window) override;
  XWindowSize mScreenSize() override { return mScreen; }
  bool mPeekMessage(XMessage& out) override;
  void mPostMessage(const XMessage& message) override;
  void mPostQuit(int32_t exitCode) override;
  int32_t mDefaultHandling(const XMessage& message) override;
  int32_t mShowCursor(bool show) override;

  // Test controls.
  void mPost(uint32_t message, XWParam wParam = 0, XLParam lParam = 0);  // to the current window
  void mSetScreenSize(int32_t width, int32_t height) { mScreen = {width, height}; }
  void mSetPumpHook(std::function<void()> hook) { mPumpHook = std::move(hook); }

  // What happened, for tests to read.
  bool mFailRegister = false;
  bool mFailCreate = false;
  XWindowHandle mCurrent = 0;            // the live window, 0 when none
  std::string mClassName;                // class of the live window
  int32_t mPlacementCount = 0;           // mSetPlacement calls on a live window
  int32_t mCursorCount = 0;              // the system cursor's display count
  std::vector<XMessage> mDefaulted;      // messages that reached the default handling
  std::vector<std::string> mRegistered;  // class names, in order

 private:
  std::map<std::string, uint16_t> mAtoms;
  std::deque<XMessage> mQueue;
  std::function<void()> mPumpHook;
  XWindowHandle mNextHandle = 1;
  std::string mTitleText;
  XWindowMode mModeValue = XWindowMode_Hidden;
  XWindowPoint mOrigin{0, 0};
  XWindowSize mSize{0, 0};
  XWindowSize mScreen{1024, 768};
};

}  // namespace zarbo
