/*
 * Makes one function-local static HeadlessKeyboard the default Keyboard service, shared by every
 * caller.
 */
#include "platform/keyboard.h"

#include "platform/headless/headless_keyboard.h"

namespace zarbo {

template <>
Keyboard& XService<Keyboard>::mDefault() {
  static HeadlessKeyboard keyboard;
  return keyboard;
}

}  // namespace zarbo
