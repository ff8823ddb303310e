/*
 * Reads single pixels of the root window over an X connection of its own, kept from construction
 * to destruction. mPixel fetches a one-pixel image and scales each channel from its mask to the
 * range 0 to 255.
 */
#include "x_screenshot.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace zarbo {

XScreenshot::XScreenshot() {
  mpDisplay = XOpenDisplay(nullptr);
}

XScreenshot::~XScreenshot() {
  if (mpDisplay) XCloseDisplay(static_cast<::Display*>(mpDisplay));
}

void XScreenshot::mSync() {
  if (mpDisplay) XSync(static_cast<::Display*>(mpDisplay), False);
}

bool XScreenshot::mPixel(int x, int y, int* r, int* g, int* b) {
  auto* display = static_cast<::Display*>(mpDisplay);
  if (!display) return false;
  XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return false;
  const unsigned long v = XGetPixel(image, 0, 0);
  auto channel = [&](unsigned long mask) {
    // A zero mask would keep the shift loop below from ever stopping.
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    const unsigned long top = mask >> shift;
    // For the 5-6-5 green mask 0x07e0, the shift is 5 and top is 63, so a raw 32 gives 32*255/63 =
    // 129.
    return static_cast<int>(((v & mask) >> shift) * 255 / top);
  };
  *r = channel(image->red_mask);
  *g = channel(image->green_mask);
  *b = channel(image->blue_mask);
  XDestroyImage(image);
  return true;
}

}  // namespace zarbo
