// Screenshots of the X display, kept apart from the code that uses them: the
// X11 headers define names (Display, None, Bool) that clash with ours.
#pragma once

namespace zarbo {

class XScreenshot {
 public:
  XScreenshot();
  ~XScreenshot();
  XScreenshot(const XScreenshot&) = delete;
  XScreenshot& operator=(const XScreenshot&) = delete;
  bool mOpen() const { return mpDisplay != nullptr; }
  // Waits until the X server has handled everything asked of it so far.
  void mSync();
  // The colour (8 bits a channel) at a point of the root window.
  bool mPixel(int x, int y, int* r, int* g, int* b);

 private:
  void* mpDisplay = nullptr;
};

}  // namespace zarbo
