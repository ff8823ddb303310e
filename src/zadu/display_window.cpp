#include "zadu/display_window.h"

#include "platform/window.h"
#include "zadu/app_shell.h"

namespace zarbo {

void XDSPWindowSetFullScreen(XDSPWindow window, bool fullScreen) {
  if (!window) return;
  XWindows().mSetMode(window, fullScreen ? XWindowMode_FullScreen : XWindowMode_Windowed);
}

void XDSPWindowSetClientSize(XDSPWindow window, int32_t width, int32_t height) {
  if (!window) return;
  const XWindowPoint origin = XWindows().mClientOrigin(window);
  XWindows().mSetPlacement(window, origin.x, origin.y, width, height);
}

XDSPWindowPoint XDSPWindowClientSize(XDSPWindow window) {
  if (!window) return {0, 0};
  const XWindowSize size = XWindows().mClientSize(window);
  return {size.width, size.height};
}

XDSPWindowPoint XDSPWindowClientOrigin(XDSPWindow window) {
  if (!window) return {0, 0};
  const XWindowPoint origin = XWindows().mClientOrigin(window);
  return {origin.x, origin.y};
}

void XDSPWindowHide(XDSPWindow window) {
  XAppHideWindow(window);
}

void XDSPWindowPostQuit(int32_t exitCode) {
  XWindows().mPostQuit(exitCode);
}

}  // namespace zarbo
