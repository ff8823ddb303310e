// The SDL window: a real window whose events become the program's messages.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>

#include "platform/window.h"

struct SDL_Window;
union SDL_Event;

namespace zarbo {

class SdlEventPump;

class SdlWindow final : public WindowSystem {
 public:
  ~SdlWindow() override;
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
  XWindowSize mScreenSize() override;
  bool mPeekMessage(XMessage& out) override;
  void mPostMessage(const XMessage& message) override;
  void mPostQuit(int32_t exitCode) override;
  int32_t mDefaultHandling(const XMessage& message) override;
  int32_t mShowCursor(bool show) override;

  // The SDL window behind the handle (null when none), for the display.
  SDL_Window* mSdlWindow(XWindowHandle window) const;
  XWindowHandle mCurrent() const { return mHandle; }
  // Turns one SDL event that concerns the window into messages.
  void mOnEvent(const SDL_Event& event, uint32_t mouseKeys);
  void mSetPump(SdlEventPump* pump) { mpPump = pump; }
  // Told of the SDL window just before it is destroyed, so that what was made
  // for it (the display's renderer) goes first.
  void mSetBeforeDestroy(std::function<void(SDL_Window*)> hook) { mBeforeDestroy = std::move(hook); }
  // Destroys the window without queueing anything (backend shutdown).
  void mShutdown();

 private:
  void mQueue(uint32_t message, XWParam wParam = 0, XLParam lParam = 0);
  // Queues a close unless one is still waiting to be taken.
  void mQueueClose();

  SdlEventPump* mpPump = nullptr;
  std::function<void(SDL_Window*)> mBeforeDestroy;
  SDL_Window* mpWindow = nullptr;
  XWindowHandle mHandle = 0;
  XWindowHandle mNextHandle = 1;
  XWindowMode mModeValue = XWindowMode_Hidden;
  int32_t mCursorCount = 0;
  std::map<std::string, uint16_t> mAtoms;
  std::deque<XMessage> mMessages;
};

}  // namespace zarbo
