// What the display library asks of the program's one window: its style
// (windowed or covering the screen), its client size and origin, hiding it,
// and posting the quit message.
#pragma once

#include <cstdint>

namespace zarbo {

using XDSPWindow = uint32_t;  // 0: no window

struct XDSPWindowPoint {
  int32_t x;
  int32_t y;
};

void XDSPWindowSetFullScreen(XDSPWindow window, bool fullScreen);
// Gives the client area the size, keeping its origin.
void XDSPWindowSetClientSize(XDSPWindow window, int32_t width, int32_t height);
XDSPWindowPoint XDSPWindowClientSize(XDSPWindow window);
XDSPWindowPoint XDSPWindowClientOrigin(XDSPWindow window);
void XDSPWindowHide(XDSPWindow window);
void XDSPWindowPostQuit(int32_t exitCode);

}  // namespace zarbo
