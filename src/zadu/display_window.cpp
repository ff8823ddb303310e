// A thin stand-in for the window service until the shell's window lands:
// one window record in memory.
#include "zadu/display_window.h"

namespace zarbo {

namespace {

struct WindowRecord {
  bool fullScreen = false;
  bool visible = false;
  int32_t width = 640;
  int32_t height = 480;
  int32_t quitPosted = 0;
};

WindowRecord& Record() {
  static WindowRecord record;
  return record;
}

}  // namespace

void XDSPWindowSetFullScreen(XDSPWindow window, bool fullScreen) {
  if (!window) return;
  Record().fullScreen = fullScreen;
  Record().visible = true;
}

void XDSPWindowSetClientSize(XDSPWindow window, int32_t width, int32_t height) {
  if (!window) return;
  Record().width = width;
  Record().height = height;
}

XDSPWindowPoint XDSPWindowClientSize(XDSPWindow window) {
  if (!window) return {0, 0};
  return {Record().width, Record().height};
}

XDSPWindowPoint XDSPWindowClientOrigin(XDSPWindow) {
  return {0, 0};
}

void XDSPWindowHide(XDSPWindow window) {
  if (window) Record().visible = false;
}

void XDSPWindowPostQuit(int32_t) {
  ++Record().quitPosted;
}

}  // namespace zarbo
