// A headless display of the test's own, installed for the test's length;
// every surface still in the display library's list is destroyed at the end.
#pragma once

#include "platform/headless/headless_display.h"
#include "platform/service.h"
#include "zadu/surface.h"

namespace zarbo {

class DisplayScope {
 public:
  DisplayScope() = default;
  ~DisplayScope() { XDSPDestroyAllSurfaces(); }
  DisplayScope(const DisplayScope&) = delete;
  DisplayScope& operator=(const DisplayScope&) = delete;

  HeadlessDisplay mDisplay;

 private:
  XServiceScope<Display> mScope{&mDisplay};
};

}  // namespace zarbo
