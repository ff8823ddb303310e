// Screenshots of the X display, kept apart from the code that uses them: the
// X11 headers define names (Display, None, Bool) that clash with ours.
#pragma once

#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__) && __has_include(<sanitizer/lsan_interface.h>)
#include <sanitizer/lsan_interface.h>
#define ZARBO_LSAN 1
#endif

namespace zarbo {

// Runs what with the leak checker paused: the system libraries that SDL's
// video start and a first renderer bring in (session bus, input methods) keep
// blocks to the end; they are not ours to check.
template <typename F>
void WithoutLeakChecks(F&& what) {
#ifdef ZARBO_LSAN
  __lsan_disable();
#endif
  what();
#ifdef ZARBO_LSAN
  __lsan_enable();
#endif
}

// A colour read off the screen, and a match that allows for the scaling and
// 16-bit rounding on the way there.
struct Rgb {
  int r, g, b;
};

inline bool Near(const Rgb& a, const Rgb& b) {
  return std::abs(a.r - b.r) <= 12 && std::abs(a.g - b.g) <= 12 && std::abs(a.b - b.b) <= 12;
}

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
