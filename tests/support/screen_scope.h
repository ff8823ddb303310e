// A headless display with a screen surface of the given depth, the palette
// and sprite-set pools started, and everything emptied again at the end of the test.
#pragma once

#include "support/display_scope.h"
#include "zadu/display_state.h"
#include "zadu/palette.h"
#include "zadu/sprite_set.h"
#include "zadu/surface.h"

namespace zarbo {

class ScreenScope {
 public:
  explicit ScreenScope(int32_t bits = 16, int32_t width = 64, int32_t height = 48) {
    XDSPInitPalettes();
    XDSPInitSpriteSets();
    mScreen = XDSPCreateSurface(width, height, bits, XDSPCreate_SystemMemory);
    XDSPLibrary().screen = mScreen;
  }
  ~ScreenScope() {
    XDSPShutdownSpriteSets();
    XDSPFreePalettes();
    XDSPLibrary().screen = nullptr;
  }
  ScreenScope(const ScreenScope&) = delete;
  ScreenScope& operator=(const ScreenScope&) = delete;

  XDSPSurface* mScreen = nullptr;
  DisplayScope mDisplay;  // outlives the palettes; takes every surface with it
};

}  // namespace zarbo
