#include "platform/sdl/sdl_display.h"

#include <SDL.h>

#include <cstring>

#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/sdl/sdl_x11.h"

namespace zarbo {

namespace {

// The index of SDL's render driver of that name, -1 when there is none.
int RenderDriverIndex(const char* name) {
  for (int i = 0, n = SDL_GetNumRenderDrivers(); i < n; ++i) {
    SDL_RendererInfo info;
    if (SDL_GetRenderDriverInfo(i, &info) == 0 && info.name && std::strcmp(info.name, name) == 0) return i;
  }
  return -1;
}

// A renderer for the window as it was made: OpenGL for a window made for it
// (or the driver SDL_RENDER_DRIVER names), else, and where that fails, the
// software renderer, which draws into any window. None of them makes the
// window anew.
SDL_Renderer* MakeRenderer(SDL_Window* window) {
  SDL_Renderer* renderer = nullptr;
  const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if (asked && *asked && std::strcmp(asked, "software") != 0) {
    renderer = SDL_CreateRenderer(window, -1, 0);
  } else if (!asked && (SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL)) {
    const int opengl = RenderDriverIndex("opengl");
    if (opengl >= 0) renderer = SDL_CreateRenderer(window, opengl, 0);
  }
  if (!renderer) {
    const int software = RenderDriverIndex("software");
    renderer = SDL_CreateRenderer(window, software, SDL_RENDERER_SOFTWARE);
  }
  SDL_RendererInfo info;
  if (renderer && SDL_GetRendererInfo(renderer, &info) == 0) XTrace("display: %s renderer", info.name);
  return renderer;
}

}  // namespace

SdlDisplay::SdlDisplay() {
  SDL_DisplayMode desktop;
  if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.w > 0 &&
      desktop.h > 0)
    mDesktop = {static_cast<uint32_t>(desktop.w), static_cast<uint32_t>(desktop.h), 16};
  // The program draws 16-bit pictures whatever the desktop's depth.
  mDesktop.bits = 16;
  mDesktopPixels = mSixteenBit;
}

SdlDisplay::~SdlDisplay() {
  mDropRenderer();
  if (mOwnWindow && mpWindow) SDL_DestroyWindow(mpWindow);
}

void SdlDisplay::mSetWindowSource(std::function<SDL_Window*()> source) {
  mSource = std::move(source);
}

void SdlDisplay::mWindowGoing(SDL_Window* window) {
  if (!window || window != mpWindow) return;
  mDropRenderer();
  mpWindow = nullptr;
  mOwnWindow = false;
  mFullScreen = false;
}

void SdlDisplay::mDropRenderer() {
  if (mpTexture) SDL_DestroyTexture(mpTexture);
  if (mpRenderer) SDL_DestroyRenderer(mpRenderer);
  mpTexture = nullptr;
  mpRenderer = nullptr;
  mTextureFormat = mTextureWidth = mTextureHeight = 0;
}

bool SdlDisplay::mPrepare(const XDisplaySurface& primary) {
  SDL_Window* window = mSource ? mSource() : nullptr;
  if (!window && !mSource) {
    if (!mpWindow) {
      mpWindow = SDL_CreateWindow("Zarbo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  static_cast<int>(primary.width), static_cast<int>(primary.height),
                                  SDL_WINDOW_RESIZABLE);
      mOwnWindow = mpWindow != nullptr;
      if (!mpWindow) XTrace("display: no window (%s)", SDL_GetError());
    }
    window = mpWindow;
  }
  if (!window) return false;
  if (window != mpWindow) {
    mDropRenderer();
    if (mOwnWindow && mpWindow) SDL_DestroyWindow(mpWindow);
    mOwnWindow = false;
    mpWindow = window;
  }
  // The window service places its own window; a window of the display's own
  // covers the screen while the program holds a full-screen mode.
  const bool fullScreen = mCooperativeLevel() == XDisplayLevel_FullScreen && mModeSet();
  if (mOwnWindow && fullScreen != mFullScreen) {
    SDL_SetWindowFullscreen(window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    mFullScreen = fullScreen;
  }
  if (!mpRenderer) {
    mpRenderer = MakeRenderer(window);
    if (!mpRenderer) {
      XTrace("display: no renderer (%s)", SDL_GetError());
      return false;
    }
    // SDL's software renderer puts a full-screen window back where it was
    // first made; where no window manager holds it, it goes back to the
    // screen's corner.
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) {
      int width = 0, height = 0;
      SDL_GetWindowSize(window, &width, &height);
      if (width > 0 && height > 0) XSdlPlaceX11Window(window, width, height);
    }
  }
  uint32_t format = 0;
  if (primary.format.bits == 16 || primary.format.bits == 15)
    format = primary.format.greenMask == 0x07E0 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB555;
  else if (primary.format.bits == 32)
    format = SDL_PIXELFORMAT_RGB888;
  if (!format) return false;
  if (!mpTexture || format != mTextureFormat || primary.width != mTextureWidth ||
      primary.height != mTextureHeight) {
    if (mpTexture) SDL_DestroyTexture(mpTexture);
    mpTexture = SDL_CreateTexture(mpRenderer, format, SDL_TEXTUREACCESS_STREAMING,
                                  static_cast<int>(primary.width), static_cast<int>(primary.height));
    if (!mpTexture) {
      XTrace("display: no texture (%s)", SDL_GetError());
      return false;
    }
    mTextureFormat = format;
    mTextureWidth = primary.width;
    mTextureHeight = primary.height;
    // The picture fills the window with its shape kept, bars at the sides
    // or above and below; SDL maps the window's mouse positions back through
    // the same scaling.
    SDL_RenderSetLogicalSize(mpRenderer, static_cast<int>(primary.width), static_cast<int>(primary.height));
  }
  return true;
}

void SdlDisplay::mShowFrame(const XDisplaySurface& primary) {
  const uint64_t changes = mPrimaryChanges();
  if (!mPrepare(primary)) return;
  SDL_UpdateTexture(mpTexture, nullptr, primary.pixels.data(), primary.pitch);
  SDL_SetRenderDrawColor(mpRenderer, 0, 0, 0, 255);
  SDL_RenderClear(mpRenderer);
  SDL_RenderCopy(mpRenderer, mpTexture, nullptr, nullptr);
  SDL_RenderPresent(mpRenderer);
  mShownChanges = changes;
  mShownAt = XClock().mCounter();
  mExposed = false;
  ++mFrames;
}

void SdlDisplay::mRefresh() {
  if (std::this_thread::get_id() != mOwner || !mpTexture) return;
  if (!mExposed && mPrimaryChanges() == mShownChanges) return;
  Clock& clock = XClock();
  if (clock.mCounter() - mShownAt < clock.mRate() / 60) return;
  // The pointer draws on the timer thread while it holds the guard; then this
  // refresh is left to the next pump or sleep.
  std::unique_lock<std::mutex> guard(mPrimaryGuard(), std::try_to_lock);
  if (!guard.owns_lock()) return;
  XDisplaySurface* primary = mPrimary();
  if (!primary || primary->locked || primary->lost) return;
  mShowFrame(*primary);
}

}  // namespace zarbo
