#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace zarbo {

int SdlDialogs::mShow(const XBoxRequest& request) {
  // The echo is one line whatever the box says (its text may name a file).
  std::fprintf(stderr, "[%s] %s\n", XPrintable(request.caption).c_str(), XPrintable(request.text).c_str());
  Uint32 flags = request.icon == XBoxIcon_Error     ? SDL_MESSAGEBOX_ERROR
                 : request.icon == XBoxIcon_Warning ? SDL_MESSAGEBOX_WARNING
                                                    : SDL_MESSAGEBOX_INFORMATION;
  SDL_MessageBoxButtonData buttons[2] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, XBoxAnswer_Ok, "OK"},
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, XBoxAnswer_Cancel, "Cancel"},
  };
  SDL_MessageBoxData data = {};
  data.flags = flags;
  data.title = request.caption.c_str();
  data.message = request.text.c_str();
  data.numbuttons = request.buttons == XBoxButtons_OkCancel ? 2 : 1;
  data.buttons = buttons;
  int chosen = XBoxAnswer_Ok;
  if (SDL_ShowMessageBox(&data, &chosen) != 0) return XBoxAnswer_Ok;
  return chosen < 0 ? XBoxAnswer_Cancel : chosen;
}

SdlBackend::SdlBackend() {
  mVideoStarted = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  if (!mVideoStarted) {
    mStartFailure = std::string("SDL video cannot start: ") + SDL_GetError();
  } else {
    // Drivers that draw nowhere would run the game with no window at all.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
        std::strcmp(driver, "evdev") == 0)
      mStartFailure = std::string("SDL found no screen to show a window on (video driver \"") +
                (driver ? driver : "none") + "\"; is DISPLAY or WAYLAND_DISPLAY set?)";
    else if (SDL_GetNumVideoDisplays() < 1)
      mStartFailure = std::string("SDL video driver \"") + driver + "\" reports no display";
  }
  mWindow.mSetPump(&mPump);
  mKeyboard.mSetPump(&mPump);
  mDisplay = std::make_unique<SdlDisplay>();
  mDisplay->mSetWindowSource([this] { return mWindow.mSdlWindow(mWindow.mCurrent()); });
  mWindow.mSetBeforeDestroy([this](SDL_Window* window) {
    if (mDisplay) mDisplay->mWindowGoing(window);
  });
  mDisplayScope = std::make_unique<XServiceScope<Display>>(mDisplay.get());
  mPump.mSetPumpHook([this](bool exposed) { mRefreshDisplay(exposed); });
  mClock.mSetSleepHook([this] { mRefreshDisplay(false); });
}

void SdlBackend::mRefreshDisplay(bool exposed) {
  if (std::this_thread::get_id() != mMainThread || !mDisplay) return;
  if (exposed) mDisplay->mWindowExposed();
  mDisplay->mRefresh();
}

SdlBackend::~SdlBackend() {
  mPump.mSetPumpHook(nullptr);
  mClock.mSetSleepHook(nullptr);
  // The display's renderer goes before the window, the window before SDL.
  mDisplayScope.reset();
  mDisplay.reset();
  mWindow.mShutdown();
  // The sound output goes before SDL, too.
  mSoundScope.reset();
  mSound.mShutdown();
  if (mVideoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // With nothing else of SDL in use, let it close its system connections too.
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

}  // namespace zarbo
