/*
 * Keeps a keyboard snapshot indexed by set-1 scan code, filled from the SDL key events that the
 * event pump delivers through mOnKey. Each byte has bit 7 set while its key is down. A second
 * array latches presses, so mRead reports a key tapped between two reads as down once. mRead first
 * pumps SDL's events so the snapshot is current, then hands it out only while the keyboard is
 * opened and acquired. Opening needs SDL's events subsystem to be started.
 */
#include "platform/sdl/sdl_keyboard.h"

#include <SDL.h>

#include <cstring>

#include "platform/sdl/sdl_events.h"

namespace zarbo {

// Letters go through a table indexed by the offset from SDL_SCANCODE_A. The digit row and F1 to
// F10 count up from a base. The rest are listed case by case. Any key not listed gives 0, which
// mOnKey drops.
uint8_t XSdlScancodeToSet1(int sdlScancode) {
  if (sdlScancode >= SDL_SCANCODE_A && sdlScancode <= SDL_SCANCODE_Z) {
    static const uint8_t letters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                        0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                        0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    return letters[sdlScancode - SDL_SCANCODE_A];
  }
  // 1 .. 9 and 0 run from 0x02 to 0x0B.
  if (sdlScancode >= SDL_SCANCODE_1 && sdlScancode <= SDL_SCANCODE_0)
    return static_cast<uint8_t>(0x02 + (sdlScancode - SDL_SCANCODE_1));
  // F1 to F10 count up from 0x3B, so F10 is 0x3B + 9 = 0x44. F11 and F12 are outside this run and
  // are listed in the switch.
  if (sdlScancode >= SDL_SCANCODE_F1 && sdlScancode <= SDL_SCANCODE_F10)
    return static_cast<uint8_t>(0x3B + (sdlScancode - SDL_SCANCODE_F1));
  switch (sdlScancode) {
    case SDL_SCANCODE_RETURN:
      return 0x1C;
    case SDL_SCANCODE_ESCAPE:
      return 0x01;
    case SDL_SCANCODE_BACKSPACE:
      return 0x0E;
    case SDL_SCANCODE_TAB:
      return 0x0F;
    case SDL_SCANCODE_SPACE:
      return 0x39;
    case SDL_SCANCODE_MINUS:
      return 0x0C;
    case SDL_SCANCODE_EQUALS:
      return 0x0D;
    case SDL_SCANCODE_LEFTBRACKET:
      return 0x1A;
    case SDL_SCANCODE_RIGHTBRACKET:
      return 0x1B;
    case SDL_SCANCODE_BACKSLASH:
      return 0x2B;
    // Backslash and the non-US hash key give the same code, so either one sets the same snapshot
    // byte.
    case SDL_SCANCODE_NONUSHASH:
      return 0x2B;
    case SDL_SCANCODE_SEMICOLON:
      return 0x27;
    case SDL_SCANCODE_APOSTROPHE:
      return 0x28;
    case SDL_SCANCODE_GRAVE:
      return 0x29;
    case SDL_SCANCODE_COMMA:
      return 0x33;
    case SDL_SCANCODE_PERIOD:
      return 0x34;
    case SDL_SCANCODE_SLASH:
      return 0x35;
    case SDL_SCANCODE_CAPSLOCK:
      return 0x3A;
    case SDL_SCANCODE_F11:
      return 0x57;
    case SDL_SCANCODE_F12:
      return 0x58;
    case SDL_SCANCODE_F13:
      return 0x64;
    case SDL_SCANCODE_F14:
      return 0x65;
    case SDL_SCANCODE_F15:
      return 0x66;
    case SDL_SCANCODE_PRINTSCREEN:
      return 0xB7;
    case SDL_SCANCODE_SCROLLLOCK:
      return 0x46;
    case SDL_SCANCODE_PAUSE:
      return 0xC5;
    case SDL_SCANCODE_INSERT:
      return 0xD2;
    case SDL_SCANCODE_HOME:
      return 0xC7;
    case SDL_SCANCODE_PAGEUP:
      return 0xC9;
    case SDL_SCANCODE_DELETE:
      return 0xD3;
    case SDL_SCANCODE_END:
      return 0xCF;
    case SDL_SCANCODE_PAGEDOWN:
      return 0xD1;
    case SDL_SCANCODE_RIGHT:
      return 0xCD;
    case SDL_SCANCODE_LEFT:
      return 0xCB;
    case SDL_SCANCODE_DOWN:
      return 0xD0;
    case SDL_SCANCODE_UP:
      return 0xC8;
    case SDL_SCANCODE_NUMLOCKCLEAR:
      return 0x45;
    case SDL_SCANCODE_KP_DIVIDE:
      return 0xB5;
    case SDL_SCANCODE_KP_MULTIPLY:
      return 0x37;
    case SDL_SCANCODE_KP_MINUS:
      return 0x4A;
    case SDL_SCANCODE_KP_PLUS:
      return 0x4E;
    case SDL_SCANCODE_KP_ENTER:
      return 0x9C;
    case SDL_SCANCODE_KP_1:
      return 0x4F;
    case SDL_SCANCODE_KP_2:
      return 0x50;
    case SDL_SCANCODE_KP_3:
      return 0x51;
    case SDL_SCANCODE_KP_4:
      return 0x4B;
    case SDL_SCANCODE_KP_5:
      return 0x4C;
    case SDL_SCANCODE_KP_6:
      return 0x4D;
    case SDL_SCANCODE_KP_7:
      return 0x47;
    case SDL_SCANCODE_KP_8:
      return 0x48;
    case SDL_SCANCODE_KP_9:
      return 0x49;
    case SDL_SCANCODE_KP_0:
      return 0x52;
    case SDL_SCANCODE_KP_PERIOD:
      return 0x53;
    case SDL_SCANCODE_KP_EQUALS:
      return 0x8D;
    case SDL_SCANCODE_NONUSBACKSLASH:
      return 0x56;
    case SDL_SCANCODE_APPLICATION:
      return 0xDD;
    case SDL_SCANCODE_LCTRL:
      return 0x1D;
    case SDL_SCANCODE_LSHIFT:
      return 0x2A;
    case SDL_SCANCODE_LALT:
      return 0x38;
    case SDL_SCANCODE_LGUI:
      return 0xDB;
    case SDL_SCANCODE_RCTRL:
      return 0x9D;
    case SDL_SCANCODE_RSHIFT:
      return 0x36;
    case SDL_SCANCODE_RALT:
      return 0xB8;
    case SDL_SCANCODE_RGUI:
      return 0xDC;
    default:
      return 0;
  }
}

bool SdlKeyboard::mOpen() {
  // Fails unless SDL's events subsystem has been started, since the snapshot only fills through
  // its events.
  if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return false;
  mOpened = true;
  return true;
}

void SdlKeyboard::mClose() {
  mOpened = false;
  mAcquired = false;
}

bool SdlKeyboard::mAcquire() {
  if (!mOpened) return false;
  // Presses made while the keyboard was given up are not the program's.
  if (!mAcquired) mPressed.fill(0);
  mAcquired = true;
  return true;
}

void SdlKeyboard::mUnacquire() {
  mAcquired = false;
}

void SdlKeyboard::mOnKey(int sdlScancode, bool down) {
  uint8_t code = XSdlScancodeToSet1(sdlScancode);
  // Unknown keys (code 0) are dropped, so byte 0 of the snapshot is never written here.
  if (!code) return;
  // A release clears only the down byte. A press latched in mPressed stays until the next
  // successful read.
  mKeys[code] = down ? 0x80 : 0;
  if (down) mPressed[code] = 0x80;
}

bool SdlKeyboard::mRead(uint8_t* state) {
  // The pump runs even when the read then fails, so window messages and mouse moves still arrive
  // while the keyboard is not held.
  if (mpPump) mpPump->mPump();
  if (!mOpened || !mAcquired || !state) return false;
  // Each byte is down-now OR pressed-since-last-read. Example: a key goes down and up between
  // reads, leaving mKeys 0 and mPressed 0x80. This read gives 0x80 and the next gives 0.
  for (size_t i = 0; i < mKeys.size(); ++i) state[i] = mKeys[i] | mPressed[i];
  // Latches are cleared only after a successful read; a failed read keeps them for the next one.
  mPressed.fill(0);
  return true;
}

}  // namespace zarbo
