/*
 * Turns the keyboard device's state array into one key word per poll. Starting opens and acquires
 * the device and sets the repeat timings. Each poll reads XInputKeyState and picks the pressed key
 * with its modifiers. The key is reported at once when it changes, then after the repeat delay and
 * every repeat interval while held. Polling needs both started and enabled, which acquire and
 * unacquire toggle; stop and reset close the device.
 */
#include "zadu/keyboard.h"

#include <cstring>

#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "zadu/timing.h"

namespace zarbo {

uint8_t XInputKeyState[256];
int32_t XInputCurrentKey;

namespace {

// Flags are 0 or 1; times are XClockReadTSC ticks, so millisecond settings are converted when set.
struct XKeyboardState {
  int32_t inputCreated;
  int32_t started;
  int32_t enabled;
  int32_t lastKey;
  uint64_t lastReportTime;
  int32_t repeatStage;  // 0 none, 1 first report made, 2 repeating
  uint64_t repeatDelay;
  uint64_t repeatInterval;
};

XKeyboardState gKeyboard{};

// Both scan codes of a pair give the same modifier bit; any code not listed gives 0 and counts as
// an ordinary key.
int32_t XModifierBit(int code) {
  switch (code) {
    case 0x1D:
    case 0x9D:
      return XKeyModifier_Ctrl;
    case 0x2A:
    case 0x36:
      return XKeyModifier_Shift;
    case 0x38:
    case 0xB8:
      return XKeyModifier_Alt;
    case 0x46:
      return XKeyModifier_ScrollLock;
    case 0x3A:
      return XKeyModifier_CapsLock;
    case 0x45:
      return XKeyModifier_NumLock;
    default:
      return 0;
  }
}

void XClearKeyState() {
  std::memset(XInputKeyState, 0, sizeof(XInputKeyState));
}

// Reads the device; a lost device is taken again and read once more.
bool XReadKeyboard() {
  Keyboard& keyboard = XKeyboard();
  if (keyboard.mRead(XInputKeyState)) return true;
  if (keyboard.mAcquire() && keyboard.mRead(XInputKeyState)) return true;
  // Zeroes the array so keys from the last good read are not taken as still held.
  XClearKeyState();
  return false;
}

}  // namespace

int32_t XInputCreate(XInstance) {
  gKeyboard.inputCreated = 1;
  return 0;
}

void XInputRelease() {
  XMouse().mClose();
  XKeyboard().mClose();
  gKeyboard.inputCreated = 0;
}

int32_t XInputStartKeyboard() {
  if (gKeyboard.started) return 0;
  if (XInputCreate(XApp().instance) != 0) return 7;
  Keyboard& keyboard = XKeyboard();
  if (!keyboard.mOpen()) return 7;
  // Its result is not checked; a failed read in a poll tries to acquire again.
  keyboard.mAcquire();
  gKeyboard.enabled = 1;
  gKeyboard.started = 1;
  // Defaults: a held key repeats first after 300 ms, then every 100 ms.
  XInputSetKeyRepeatInterval(100);
  XInputSetKeyRepeatDelay(300);
  gKeyboard.lastReportTime = 0;
  return 0;
}

int32_t XInputStopKeyboard() {
  if (!gKeyboard.started) return 0;
  Keyboard& keyboard = XKeyboard();
  keyboard.mUnacquire();
  gKeyboard.enabled = 0;
  keyboard.mClose();
  gKeyboard.started = 0;
  return 0;
}

int32_t XInputAcquireKeyboard() {
  if (!gKeyboard.enabled) {
    gKeyboard.enabled = 1;
    XKeyboard().mAcquire();
  }
  return 0;
}

int32_t XInputUnacquireKeyboard() {
  if (gKeyboard.enabled) {
    gKeyboard.enabled = 0;
    XKeyboard().mUnacquire();
    // Cleared so readers of XInputKeyState see no key held while the device is given up.
    XClearKeyState();
  }
  return 0;
}

int32_t XInputPollKeyboard() {
  if (!gKeyboard.enabled || !gKeyboard.started) return 0;
  if (!XReadKeyboard()) return 7;

  int32_t modifiers = 0;
  int32_t candidate = 0;
  // Eight key bytes at a time: a word without a pressed key is passed over.
  for (int first = 0; first < 256; first += 8) {
    uint64_t word;
    std::memcpy(&word, XInputKeyState + first, sizeof word);
    // Tests bit 7 of each of the eight bytes at once.
    if (!(word & 0x8080808080808080ull)) continue;
    for (int code = first; code < first + 8; ++code) {
      if (!(XInputKeyState[code] & 0x80)) continue;
      if (int32_t bit = XModifierBit(code))
        modifiers |= bit;
      else
        candidate = code | modifiers;
    }
  }
  if (candidate == 0) {
    XInputCurrentKey = 0;
    gKeyboard.lastKey = 0;
    gKeyboard.repeatStage = 0;
    return 0;
  }
  uint64_t now = XClockReadTSC(nullptr);
  if (candidate != gKeyboard.lastKey) {
    gKeyboard.lastKey = candidate;
    XInputCurrentKey = candidate;
    gKeyboard.lastReportTime = now;
    gKeyboard.repeatStage = 1;
    return 0;
  }
  // Stage 1 waits the longer delay before the first repeat, and repeating uses the interval. Polls
  // in between report 0, so a held key does not show on every poll.
  uint64_t wait = gKeyboard.repeatStage == 1 ? gKeyboard.repeatDelay : gKeyboard.repeatInterval;
  if (now - gKeyboard.lastReportTime >= wait) {
    gKeyboard.lastReportTime = now;
    XInputCurrentKey = candidate;
    gKeyboard.repeatStage = 2;
  } else {
    XInputCurrentKey = 0;
  }
  return 0;
}

void XInputSetKeyRepeatDelay(uint32_t milliseconds) {
  gKeyboard.repeatDelay = XClockMsToTicks(milliseconds);
}

void XInputSetKeyRepeatInterval(uint32_t milliseconds) {
  gKeyboard.repeatInterval = XClockMsToTicks(milliseconds);
}

bool XInputKeyboardStarted() {
  return gKeyboard.started != 0;
}
bool XInputKeyboardEnabled() {
  return gKeyboard.enabled != 0;
}

void XInputResetKeyboard() {
  // Stopped first, because zeroing started beforehand would make the stop do nothing and leave the
  // device open.
  if (gKeyboard.started) XInputStopKeyboard();
  gKeyboard = {};
  XInputCurrentKey = 0;
  XClearKeyState();
}

}  // namespace zarbo
