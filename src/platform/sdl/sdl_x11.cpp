/*
 * Moves the X window behind an SDL window to the screen's top-left corner at the given size, and
 * reports false when X is not built in or the window is not an X window.
 */
#include "platform/sdl/sdl_x11.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace zarbo {

bool XSdlPlaceX11Window(SDL_Window* window, int width, int height) {
#if defined(ZARBO_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  // SDL_GetWindowWMInfo needs the caller's SDL version filled in first.
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  XMoveResizeWindow(info.info.x11.display, info.info.x11.window, 0, 0, static_cast<unsigned>(width),
                    static_cast<unsigned>(height));
  // Sends the queued move and resize to the X server now instead of at the next event round.
  XFlush(info.info.x11.display);
  return true;
#else
  (void)window;
  (void)width;
  (void)height;
  return false;
#endif
}

}  // namespace zarbo
