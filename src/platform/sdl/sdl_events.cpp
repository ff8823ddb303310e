/*
 * Drains SDL's event queue on the main thread and hands each event out: keys go to the keyboard,
 * and buttons, moves and wheel go to the mouse. Then every event, handled here or not, goes to the
 * window, which turns it into messages. Before the drain, the mouse's relative mode is brought in
 * line with its hold. After the drain, the pump hook learns whether any expose came in. The pump
 * keeps its own bit set of the buttons down, and the window's messages carry it.
 */
#include "platform/sdl/sdl_events.h"

#include <SDL.h>

#include "platform/sdl/sdl_keyboard.h"
#include "platform/sdl/sdl_mouse.h"
#include "platform/sdl/sdl_window.h"
#include "platform/window.h"

namespace zarbo {

SdlEventPump::SdlEventPump(SdlWindow* window, SdlKeyboard* keyboard, SdlMouse* mouse)
    : mpWindow(window), mpKeyboard(keyboard), mpMouse(mouse) {}

// X1 and any other button give 0, so they set and clear no bit in mMouseKeys.
static uint32_t XSdlMouseKey(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return XMouseKey_Left;
    case SDL_BUTTON_RIGHT:
      return XMouseKey_Right;
    case SDL_BUTTON_MIDDLE:
      return XMouseKey_Middle;
    default:
      return 0;
  }
}

void SdlEventPump::mPump() {
  bool exposed = false;
  if (mpMouse) mpMouse->mApplyHold();
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (mpKeyboard) mpKeyboard->mOnKey(event.key.keysym.scancode, event.type == SDL_KEYDOWN);
        break;
      case SDL_MOUSEBUTTONDOWN:
        // This is updated before the window sees the event, so a button-down message already
        // carries its own button's bit.
        mMouseKeys |= XSdlMouseKey(event.button.button);
        if (mpMouse) mpMouse->mOnButton(event.button.button, true);
        break;
      case SDL_MOUSEBUTTONUP:
        mMouseKeys &= ~XSdlMouseKey(event.button.button);
        if (mpMouse) mpMouse->mOnButton(event.button.button, false);
        break;
      case SDL_MOUSEMOTION:
        if (mpMouse) mpMouse->mOnMotion(event.motion.xrel, event.motion.yrel);
        break;
      case SDL_MOUSEWHEEL: {
        // A flipped wheel is negated: y of 1 with SDL_MOUSEWHEEL_FLIPPED gives -1 notch, that is
        // -XMouseWheelNotch.
        int32_t notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        if (mpMouse) mpMouse->mOnWheel(notches * XMouseWheelNotch);
        break;
      }
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED) exposed = true;
        // Keys and buttons let go while another window has the focus are never seen.
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          if (mpKeyboard) mpKeyboard->mReleaseAll();
          if (mpMouse) mpMouse->mReleaseButtons();
          mMouseKeys = 0;
        }
        break;
      default:
        break;
    }
    if (mpWindow) mpWindow->mOnEvent(event, mMouseKeys);
  }
  // The hook runs once per pump, even when no event came in.
  if (mHook) mHook(exposed);
}

}  // namespace zarbo
