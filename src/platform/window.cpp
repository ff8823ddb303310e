/*
 * Supplies a static headless window as the window service's default.
 */
#include "platform/window.h"

#include "platform/headless/headless_window.h"

namespace zarbo {

template <>
WindowSystem& XService<WindowSystem>::mDefault() {
  static HeadlessWindow window;
  return window;
}

}  // namespace zarbo
