/*
 * Runs the program's single SDL window with a message queue in front of it. SDL events that the
 * pump forwards to mOnEvent become messages, which the program takes with mPeekMessage, itself
 * pumping first. A class name must get an atom before a window of that class can be created. Each
 * created window gets a fresh handle, and each call does nothing for a handle other than the
 * current one. Modes hide the window, show it at its remembered size, or fill the screen, with
 * extra steps for setups without a window manager.
 */
#include "platform/sdl/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/dialogs.h"
#include "platform/environment.h"
#include "platform/sdl/sdl_events.h"
#include "platform/sdl/sdl_x11.h"

namespace zarbo {

// Fits width x height into the area minus the frame, keeping the aspect ratio, and centres it.
// Example: 1600 x 1200 in a 1920 x 1080 area with no frame gives 1920*1200 > 1080*1600, so height
// limits. Then w = 1600*1080/1200 = 1440, h = 1080, x = 240 and y = 0.
XScreenPlace XSdlFitWindow(int32_t width, int32_t height, const XScreenPlace& area, const XWindowBorders& frame) {
  // 64-bit sums and products keep the arithmetic from overflowing. A frame larger than the area
  // still leaves 1 pixel of room.
  const int64_t roomWidth = std::max<int64_t>(1, int64_t(area.width) - frame.left - frame.right);
  const int64_t roomHeight = std::max<int64_t>(1, int64_t(area.height) - frame.top - frame.bottom);
  int64_t w = std::max(1, width), h = std::max(1, height);
  // Shrunk by the smaller of the two ratios, rounded down so that it fits.
  if (w > roomWidth || h > roomHeight) {
    // Compares roomWidth/w with roomHeight/h by cross-multiplying, so no division rounds the
    // choice of side.
    if (roomWidth * h <= roomHeight * w) {
      h = std::max<int64_t>(1, h * roomWidth / w);
      w = roomWidth;
    } else {
      w = std::max<int64_t>(1, w * roomHeight / h);
      h = roomHeight;
    }
  }
  XScreenPlace place;
  place.width = int32_t(w);
  place.height = int32_t(h);
  // A size that already fits is kept unchanged. The leftover room is halved, rounding down, to
  // centre it.
  place.x = int32_t(area.x + frame.left + (roomWidth - w) / 2);
  place.y = int32_t(area.y + frame.top + (roomHeight - h) / 2);
  return place;
}

SdlWindow::~SdlWindow() {
  mShutdown();
}

void SdlWindow::mShutdown() {
  // mBeforeDestroy gets the SDL window while it still exists.
  if (mpWindow && mBeforeDestroy) mBeforeDestroy(mpWindow);
  if (mpWindow) SDL_DestroyWindow(mpWindow);
  mpWindow = nullptr;
  // A zero handle makes every handle check fail until the next mCreate.
  mHandle = 0;
}

uint16_t SdlWindow::mRegisterClass(const std::string& className) {
  // Example: the first new name gets 0xC000 and the second 0xC001. A name seen before gets its
  // atom again, and an empty name gets 0.
  if (className.empty()) return 0;
  auto found = mAtoms.find(className);
  if (found != mAtoms.end()) return found->second;
  uint16_t atom = static_cast<uint16_t>(0xC000 + mAtoms.size());
  mAtoms.emplace(className, atom);
  return atom;
}

XWindowHandle SdlWindow::mCreate(const std::string& className, const std::string& title, int32_t width,
                                 int32_t height) {
  // Only one window can exist at a time, and only for a class registered before.
  if (mpWindow || mAtoms.find(className) == mAtoms.end()) return 0;
  if (width <= 0 || height <= 0) return 0;
  const Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE;
  const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  const bool software = driver && std::strcmp(driver, "software") == 0;
  // An OpenGL window is tried first unless the render driver hint says software. If that fails, a
  // window without OpenGL is made.
  if (!software) {
    mpWindow = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                flags | SDL_WINDOW_OPENGL);
    if (!mpWindow) XTrace("SdlWindow: no OpenGL window (%s); the picture is drawn in software", SDL_GetError());
  }
  if (!mpWindow)
    mpWindow = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                flags);
  if (!mpWindow) {
    XTrace("SdlWindow: cannot create the window: %s", SDL_GetError());
    return 0;
  }
  // The screen saver stays off while the program has its window.
  SDL_DisableScreenSaver();
  // The handle counter keeps counting past destroyed windows, so an earlier window's handle does
  // not match the new one.
  mHandle = mNextHandle++;
  // The window is created hidden; a later mSetMode shows it.
  mModeValue = XWindowMode_Hidden;
  // The creation size is what Windowed mode restores until mSetPlacement sets another.
  mWindowedWidth = width;
  mWindowedHeight = height;
  return mHandle;
}

void SdlWindow::mDestroy(XWindowHandle window) {
  if (window == 0 || window != mHandle) return;
  // Queued before mShutdown, because mShutdown zeroes mHandle and mQueue stamps mHandle on the
  // message.
  mQueue(XMsg_Destroy);
  mShutdown();
}

SDL_Window* SdlWindow::mSdlWindow(XWindowHandle window) const {
  // A 0 or stale handle gives null, which each caller takes as no window.
  return window != 0 && window == mHandle ? mpWindow : nullptr;
}

void SdlWindow::mSetTitle(XWindowHandle window, const std::string& title) {
  if (SDL_Window* w = mSdlWindow(window)) SDL_SetWindowTitle(w, title.c_str());
}

std::string SdlWindow::mTitle(XWindowHandle window) {
  SDL_Window* w = mSdlWindow(window);
  return w ? std::string(SDL_GetWindowTitle(w)) : std::string();
}

void SdlWindow::mSetMode(XWindowHandle window, XWindowMode mode) {
  SDL_Window* w = mSdlWindow(window);
  if (!w) return;
  switch (mode) {
    case XWindowMode_Hidden:
      SDL_HideWindow(w);
      break;
    case XWindowMode_Windowed:
      SDL_SetWindowFullscreen(w, 0);
      SDL_SetWindowBordered(w, SDL_TRUE);
      // Without a window manager nobody gives the window its old size back.
      if (mWindowedWidth > 0 && mWindowedHeight > 0) SDL_SetWindowSize(w, mWindowedWidth, mWindowedHeight);
      SDL_ShowWindow(w);
      break;
    case XWindowMode_FullScreen: {
      // A player who asked for a window (ZARBO_WINDOW) gets one of that
      // size in place of full screen (the program refuses a value that is
      // no size before it starts).
      int32_t askedWidth = 0, askedHeight = 0;
      std::string refused;
      if (!XParseWindowSize(std::getenv("ZARBO_WINDOW"), askedWidth, askedHeight, refused))
        XTrace("SdlWindow: %s; full screen", refused.c_str());
      // A parsed size puts up a bordered, fitted window in place of full screen, while the mode is
      // still recorded as FullScreen.
      if (askedWidth > 0) {
        SDL_SetWindowFullscreen(w, 0);
        SDL_SetWindowBordered(w, SDL_TRUE);
        mShowFitted(w, askedWidth, askedHeight);
        break;
      }
      // Asking a window manager for full screen does nothing where there is
      // none: the window itself goes to the screen's corner at its size.
      const XWindowSize screen = mScreenSize();
      SDL_SetWindowBordered(w, SDL_FALSE);
      // The manual move and resize are skipped when SDL already has the window full screen.
      if (!(SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN) && screen.width > 0 && screen.height > 0) {
        SDL_SetWindowPosition(w, 0, 0);
        SDL_SetWindowSize(w, screen.width, screen.height);
      }
      SDL_ShowWindow(w);
      // A refusal is only traced; the borderless, screen-sized window set up above stays.
      if (SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        XTrace("SdlWindow: full screen refused: %s", SDL_GetError());
      // SDL now takes the window for the screen's size at its corner; where
      // no window manager made it so, X is told to.
      if (screen.width > 0 && screen.height > 0) XSdlPlaceX11Window(w, screen.width, screen.height);
      break;
    }
    default:
      // Any other mode value changes nothing and leaves the recorded mode as it was.
      return;
  }
  mModeValue = mode;
}

void SdlWindow::mShowFitted(SDL_Window* w, int32_t width, int32_t height) {
  // A window whose display is unknown (a negative index) is fitted to display 0.
  const int display = std::max(0, SDL_GetWindowDisplayIndex(w));
  SDL_Rect usable{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(display, &usable) != 0 || usable.w <= 0 || usable.h <= 0) {
    const XWindowSize screen = mScreenSize();
    usable = SDL_Rect{0, 0, screen.width, screen.height};
  }
  // With no known screen size, the window just takes the asked size at its current place.
  if (usable.w <= 0 || usable.h <= 0) {
    SDL_SetWindowSize(w, width, height);
    SDL_ShowWindow(w);
    return;
  }
  const XScreenPlace area{usable.x, usable.y, usable.w, usable.h};
  XScreenPlace place = XSdlFitWindow(width, height, area, XWindowBorders{});
  SDL_SetWindowSize(w, place.width, place.height);
  SDL_SetWindowPosition(w, place.x, place.y);
  SDL_ShowWindow(w);
  // A window manager's frame is known once the window is shown (its events
  // tell SDL): the frame has to fit as well.
  SDL_PumpEvents();
  XWindowBorders frame;
  if (SDL_GetWindowBordersSize(w, &frame.top, &frame.left, &frame.bottom, &frame.right) != 0) return;
  // With no frame the first fit stands. Otherwise the window is fitted again with the frame
  // subtracted, which can shrink it further.
  if (frame.top == 0 && frame.left == 0 && frame.bottom == 0 && frame.right == 0) return;
  place = XSdlFitWindow(width, height, area, frame);
  SDL_SetWindowSize(w, place.width, place.height);
  SDL_SetWindowPosition(w, place.x, place.y);
  XTrace("SdlWindow: a window of %d x %d at (%d, %d) in a frame of %d, %d, %d, %d", place.width, place.height,
         place.x, place.y, frame.top, frame.left, frame.bottom, frame.right);
}

XWindowMode SdlWindow::mMode(XWindowHandle window) {
  return mSdlWindow(window) ? mModeValue : XWindowMode_Hidden;
}

void SdlWindow::mSetPlacement(XWindowHandle window, int32_t x, int32_t y, int32_t width, int32_t height) {
  SDL_Window* w = mSdlWindow(window);
  if (!w) return;
  // Full screen keeps the whole screen.
  if (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN) return;
  SDL_SetWindowPosition(w, x, y);
  if (width > 0 && height > 0) {
    SDL_SetWindowSize(w, width, height);
    // Only a positive size is remembered for Windowed mode; the position is not.
    mWindowedWidth = width;
    mWindowedHeight = height;
  }
}

XWindowSize SdlWindow::mClientSize(XWindowHandle window) {
  XWindowSize size{0, 0};
  if (SDL_Window* w = mSdlWindow(window)) SDL_GetWindowSize(w, &size.width, &size.height);
  return size;
}

XWindowPoint SdlWindow::mClientOrigin(XWindowHandle window) {
  XWindowPoint origin{0, 0};
  if (SDL_Window* w = mSdlWindow(window)) SDL_GetWindowPosition(w, &origin.x, &origin.y);
  return origin;
}

XWindowSize SdlWindow::mScreenSize() {
  SDL_DisplayMode mode;
  // With no window, display 0 is used. A failed query gives 0 x 0, which callers here take as no
  // screen size.
  int display = mpWindow ? SDL_GetWindowDisplayIndex(mpWindow) : 0;
  if (display < 0 || SDL_GetDesktopDisplayMode(display, &mode) != 0) return {0, 0};
  return {mode.w, mode.h};
}

bool SdlWindow::mPeekMessage(XMessage& out) {
  // Pumping first turns waiting SDL events into messages, which then come out in the order they
  // were queued.
  if (mpPump) mpPump->mPump();
  if (mMessages.empty()) return false;
  out = mMessages.front();
  mMessages.pop_front();
  return true;
}

void SdlWindow::mPostMessage(const XMessage& message) {
  mMessages.push_back(message);
}

void SdlWindow::mPostQuit(int32_t exitCode) {
  // The quit message is tied to no window. The exit code passes through uint32_t, so -1 becomes
  // 0xFFFFFFFF.
  mMessages.push_back({0, XMsg_Quit, static_cast<XWParam>(static_cast<uint32_t>(exitCode)), 0});
}

int32_t SdlWindow::mDefaultHandling(const XMessage& message) {
  // A close destroys the window, which also queues XMsg_Destroy; every other message is left
  // alone.
  if (message.message == XMsg_Close) mDestroy(message.window);
  return 0;
}

int32_t SdlWindow::mShowCursor(bool show) {
  // A count of 0 or more shows the cursor. Example: from 0, hiding gives -1 (hidden) and showing
  // again gives 0 (shown).
  mCursorCount += show ? 1 : -1;
  SDL_ShowCursor(mCursorCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
  return mCursorCount;
}

void SdlWindow::mQueue(uint32_t message, XWParam wParam, XLParam lParam) {
  mMessages.push_back({mHandle, message, wParam, lParam});
}

void SdlWindow::mQueueClose() {
  // Scans the whole queue, so a close already waiting for this window, from either source, is not
  // doubled.
  for (const XMessage& waiting : mMessages)
    if (waiting.message == XMsg_Close && waiting.window == mHandle) return;
  mQueue(XMsg_Close);
}

void SdlWindow::mOnEvent(const SDL_Event& event, uint32_t mouseKeys) {
  // Events arriving after the window is gone are dropped.
  if (!mpWindow) return;
  const Uint32 id = SDL_GetWindowID(mpWindow);
  switch (event.type) {
    case SDL_QUIT:
      // The last window's close button also ends up here; one close is enough.
      mQueueClose();
      break;
    case SDL_WINDOWEVENT:
      // Window events of other SDL windows are skipped; SDL_QUIT carries no window and is always
      // taken.
      if (event.window.windowID != id) break;
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          mQueueClose();
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          // Gaining focus queues app activation before window activation; losing it queues them in
          // the reverse order.
          mQueue(XMsg_ActivateApp, 1);
          mQueue(XMsg_Activate, XActivate_Active);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          mQueue(XMsg_Activate, XActivate_Inactive);
          mQueue(XMsg_ActivateApp, 0);
          break;
        case SDL_WINDOWEVENT_MOVED:
          // data1 and data2 carry the new position, or for SIZE_CHANGED the new size, packed into
          // the lParam by XPointParam.
          mQueue(XMsg_Move, 0, XPointParam(event.window.data1, event.window.data2));
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          mQueue(XMsg_Size, 0, XPointParam(event.window.data1, event.window.data2));
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          mQueue(XMsg_Paint);
          break;
        default:
          break;
      }
      break;
    case SDL_MOUSEMOTION:
      if (event.motion.windowID == id)
        mQueue(XMsg_MouseMove, mouseKeys, XPointParam(event.motion.x, event.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (event.button.windowID != id) break;
      const bool down = event.type == SDL_MOUSEBUTTONDOWN;
      uint32_t message = 0;
      // Buttons other than left, right and middle, such as X1, leave message at 0 and queue
      // nothing.
      if (event.button.button == SDL_BUTTON_LEFT) message = down ? XMsg_LButtonDown : XMsg_LButtonUp;
      if (event.button.button == SDL_BUTTON_RIGHT) message = down ? XMsg_RButtonDown : XMsg_RButtonUp;
      if (event.button.button == SDL_BUTTON_MIDDLE) message = down ? XMsg_MButtonDown : XMsg_MButtonUp;
      if (message) mQueue(message, mouseKeys, XPointParam(event.button.x, event.button.y));
      break;
    }
    default:
      break;
  }
}

}  // namespace zarbo
