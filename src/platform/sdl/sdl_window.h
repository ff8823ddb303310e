// The SDL window: a real window whose events become the program's messages.
//
// It is made for OpenGL where the system has it, so that an OpenGL renderer
// draws into it as it is (a renderer that needs a window made otherwise
// would make it anew and lose its size and place), and without it where
// OpenGL is missing or the software renderer is asked for (SDL_RENDER_DRIVER
// =software); the display then renders in software. Full screen covers the
// whole screen with or without a window manager: the window is placed and
// sized to the screen itself, and a window manager is asked for its full
// screen state too. ZARBO_WINDOW=<width>x<height> shows a window of that
// size where full screen is asked.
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

// The window size ZARBO_WINDOW asks for ("<width>x<height>", such as
// "800x600"), in place of full screen -> false when the text is no size.
bool XSdlWindowAsked(const char* text, int32_t* width, int32_t* height);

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
  // The client size asked for the window when it is not full screen.
  int32_t mWindowedWidth = 0;
  int32_t mWindowedHeight = 0;
  int32_t mCursorCount = 0;
  std::map<std::string, uint16_t> mAtoms;
  std::deque<XMessage> mMessages;
};

}  // namespace zarbo
