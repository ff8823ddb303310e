/*
 * Makes a single static headless mouse the Mouse service's default.
 */
#include "platform/mouse.h"

#include "platform/headless/headless_mouse.h"

namespace zarbo {

template <>
Mouse& XService<Mouse>::mDefault() {
  static HeadlessMouse mouse;
  return mouse;
}

}  // namespace zarbo
