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
// size where full screen is asked: centred on the screen's usable area, and
// shrunk with its shape kept (frame and all) when the area is smaller.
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

// A window's client area on the screen.
struct XScreenPlace {
  int32_t x = 0, y = 0, width = 0, height = 0;
};
// What a window manager's frame adds round the client area.
struct XWindowBorders {
  int top = 0, left = 0, bottom = 0, right = 0;
};
// A client area of width x height with its frame, centred in `area`; when
// the two do not fit, the client area is shrunk with its shape kept.
XScreenPlace XSdlFitWindow(int32_t width, int32_t height, const XScreenPlace& area, const XWindowBorders& frame);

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
  // Sizes, places and shows the window as XSdlFitWindow has it on the
  // screen's usable area.
  void mShowFitted(SDL_Window* w, int32_t width, int32_t height);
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
