// Keyboard input: the whole keyboard read once per message pump into
// XInputKeyState, condensed into one key word per poll (XInputCurrentKey):
// the scan code of a pressed key with modifier bits, repeated after a delay
// while the key is held. Main thread only.
#pragma once

#include <cstdint>

#include "zadu/app_shell.h"

namespace zarbo {

// Bit 7 of a byte is set while the key of that scan code is down. Consumers
// may clear a byte to swallow a key.
extern uint8_t XInputKeyState[256];
// The key word: 0 when there is nothing to report; else bits 0-7 the scan
// code, bits 8-13 the modifiers below that were down with a lower scan code.
// A consumer that acts on it sets it to 0.
extern int32_t XInputCurrentKey;

enum XKeyModifier : int32_t {
  XKeyModifier_Ctrl = 0x100,
  XKeyModifier_Shift = 0x200,
  XKeyModifier_Alt = 0x400,
  XKeyModifier_ScrollLock = 0x800,
  XKeyModifier_CapsLock = 0x1000,
  XKeyModifier_NumLock = 0x2000,
};

// The input system shared by keyboard and mouse -> 0 (made once).
int32_t XInputCreate(XInstance instance);
// Closes the mouse and keyboard devices and the input system.
void XInputRelease();

int32_t XInputStartKeyboard();  // 0, or 7 when there is no keyboard input
int32_t XInputStopKeyboard();
int32_t XInputAcquireKeyboard();
int32_t XInputUnacquireKeyboard();
int32_t XInputPollKeyboard();  // 0, or 7 when the keyboard cannot be read
void XInputSetKeyRepeatDelay(uint32_t milliseconds);
void XInputSetKeyRepeatInterval(uint32_t milliseconds);

bool XInputKeyboardStarted();
bool XInputKeyboardEnabled();
// Back to the start state, devices closed (tests).
void XInputResetKeyboard();

}  // namespace zarbo
