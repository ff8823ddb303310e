/*
 * Turns mouse input into a position, a wheel total, button states and click events for each
 * button. Input comes either from the mouse device, read at each update as relative moves that are
 * added to the position, or in message mode from the window hook, which writes button bits and
 * absolute positions directly. Each XInputUpdateMouseButtons copies the position into the frame
 * position, takes each button's down state from bit 0x80 and steps the click tracker of each
 * enabled button, which pushes events into that button's ring for XInputPopMouseEvent.
 * XInputStartMouse opens the input and turns every tracker off; XInputEnableMouseButtonEvents
 * turns tracking on for each button.
 */
#include "zadu/mouse.h"

#include "platform/mouse.h"
#include "platform/window.h"
#include "zadu/keyboard.h"
#include "zadu/timing.h"

namespace zarbo {

namespace {

// These are the click states of one button. XTrackerStep's default case sends any other value back
// to XClick_Idle.
enum XClickState : int32_t {
  XClick_Idle = 0,
  XClick_Pressed = 1,
  XClick_Released = 2,  // waiting for a second press
  XClick_SecondDown = 3,
  XClick_Held = 5,
};

// The main thread switches enabled; only XTrackerStep and XResetButtons touch the other fields.
// time is the tick of the last transition, and eventX/eventY are the frame position reported with
// the next event.
struct XClickTracker {
  std::atomic<int32_t> enabled;
  // The update's own fields.
  int32_t state;
  uint64_t previousTime;
  uint64_t time;
  int32_t eventX;
  int32_t eventY;
};

// Fields the main thread and the update share are atomic; relaxed order is
// enough for single values, the rings order their entries themselves.
struct XMouseDeviceState {
  std::atomic<int32_t> moveX, moveY, moveWheel;
  // Bit 0x80 of each raw byte means down, whether the device read or the window hook wrote it.
  std::atomic<uint8_t> buttons[XMouseButtons];
  std::atomic<int32_t> x, y;
  std::atomic<int32_t> frameX, frameY;
  std::atomic<int32_t> wheel;
  // started guards start and stop against repeats, enabled says the device may be read, and
  // messageMode chooses the window hook over the device.
  std::atomic<int32_t> started, messageMode, enabled;
  XWindowHook* hook;
  int32_t down[XMouseButtons];  // the update's remembered down states
  XClickTracker trackers[XMouseButtons];
  XMouseEventRing rings[XMouseButtons];
  // These thresholds are in clock ticks, converted from milliseconds, and compared with tick
  // differences in XTrackerStep.
  std::atomic<uint64_t> holdTicks, doubleClickTicks;
};

XMouseDeviceState gMouse;

constexpr auto kRelaxed = std::memory_order_relaxed;

// Zeroes the last reading's moves and buttons, so a frame without a reading shows no movement and
// every button up. The position it has added up is kept.
void XClearRaw() {
  gMouse.moveX.store(0, kRelaxed);
  gMouse.moveY.store(0, kRelaxed);
  gMouse.moveWheel.store(0, kRelaxed);
  for (auto& button : gMouse.buttons) button.store(0, kRelaxed);
}

// Takes the device: the raw state, the position and the wheel start at 0.
bool XAcquireDevice() {
  XClearRaw();
  gMouse.x.store(0, kRelaxed);
  gMouse.y.store(0, kRelaxed);
  gMouse.wheel.store(0, kRelaxed);
  // The result is the device's acquire result; the zeroing above happens even when the acquire
  // fails.
  return XMouse().mAcquire();
}

void XReadDevice() {
  Mouse& mouse = XMouse();
  XMouseReading reading{};
  bool ok = mouse.mRead(reading);
  // A failed read gets one retry after a re-acquire, which also zeroes position and wheel. If that
  // fails too, the frame reads as no input.
  if (!ok) ok = XAcquireDevice() && mouse.mRead(reading);
  if (!ok) {
    XClearRaw();
    return;
  }
  gMouse.moveX.store(reading.dx, kRelaxed);
  gMouse.moveY.store(reading.dy, kRelaxed);
  gMouse.moveWheel.store(reading.wheel, kRelaxed);
  for (int i = 0; i < XMouseButtons; ++i) gMouse.buttons[i].store(reading.buttons[i], kRelaxed);
  // Moves add up in unsigned arithmetic: a runaway position wraps, never traps.
  auto add = [](std::atomic<int32_t>& total, int32_t amount) {
    total.store(
        static_cast<int32_t>(static_cast<uint32_t>(total.load(kRelaxed)) + static_cast<uint32_t>(amount)),
        kRelaxed);
  };
  // For example, x = 0x7FFFFFFF plus dx = 1 becomes INT32_MIN rather than a signed overflow.
  add(gMouse.x, reading.dx);
  add(gMouse.y, reading.dy);
  add(gMouse.wheel, reading.wheel);
}

// Advances one button's click state by one update. With both times at 100 ms: a press moves to
// Pressed, and a release within the hold time moves to Released. A second press before the
// double-click time runs out pushes DoubleClick at the first press's position and
// DoubleClickbuttonDown at the new one, and the release after it pushes DoubleClickButtonUp. With
// no second press, SingleClick follows once the time runs out.
void XTrackerStep(int button, uint64_t now) {
  XClickTracker& t = gMouse.trackers[button];
  XMouseEventRing* ring = &gMouse.rings[button];
  const bool down = gMouse.down[button] != 0;
  const int32_t frameX = gMouse.frameX.load(kRelaxed);
  const int32_t frameY = gMouse.frameY.load(kRelaxed);
  switch (t.state) {
    case XClick_Idle:
      if (down) {
        t.previousTime = t.time;
        t.time = now;
        t.eventX = frameX;
        t.eventY = frameY;
        t.state = XClick_Pressed;
      }
      break;
    case XClick_Pressed:
      if (down) {
        // The test is strictly longer than the hold time, so a press held for exactly holdTicks is
        // still a click candidate. ButtonDown carries the position where the press began.
        if (now - t.time > gMouse.holdTicks.load(kRelaxed)) {
          XInputPushMouseEvent(ring, MouseEvent_ButtonDown, t.eventX, t.eventY);
          t.previousTime = t.time;
          t.time = now;
          t.state = XClick_Held;
        }
      } else {
        // No event is pushed yet; the double-click time is measured from this release.
        t.previousTime = t.time;
        t.time = now;
        t.state = XClick_Released;
      }
      break;
    case XClick_Released:
      if (down) {
        XInputPushMouseEvent(ring, MouseEvent_DoubleClick, t.eventX, t.eventY);
        t.eventX = frameX;
        t.eventY = frameY;
        XInputPushMouseEvent(ring, MouseEvent_DoubleClickbuttonDown, t.eventX, t.eventY);
        t.previousTime = t.time;
        t.time = now;
        t.state = XClick_SecondDown;
      } else if (now - t.time > gMouse.doubleClickTicks.load(kRelaxed)) {
        XInputPushMouseEvent(ring, MouseEvent_SingleClick, t.eventX, t.eventY);
        t.state = XClick_Idle;
      }
      break;
    case XClick_SecondDown:
      if (!down) {
        t.eventX = frameX;
        t.eventY = frameY;
        XInputPushMouseEvent(ring, MouseEvent_DoubleClickButtonUp, t.eventX, t.eventY);
        t.state = XClick_Idle;
      }
      break;
    case XClick_Held:
      if (!down) {
        t.eventX = frameX;
        t.eventY = frameY;
        XInputPushMouseEvent(ring, MouseEvent_ButtonUp, t.eventX, t.eventY);
        t.state = XClick_Idle;
      }
      break;
    default:
      t.state = XClick_Idle;
      break;
  }
}

// Turns tracking off for every button and empties every ring; both indices at 0 mean an empty
// ring.
void XResetButtons() {
  for (int i = 0; i < XMouseButtons; ++i) {
    XClickTracker& t = gMouse.trackers[i];
    t.enabled.store(0, kRelaxed);
    t.state = XClick_Idle;
    t.previousTime = t.time = 0;
    t.eventX = t.eventY = 0;
    gMouse.down[i] = 0;
    XMouseEventRing& ring = gMouse.rings[i];
    ring.write.store(0, std::memory_order_release);
    ring.read.store(0, std::memory_order_release);
    for (auto& entry : ring.entries) {
      entry.event.store(0, kRelaxed);
      entry.x = entry.y = 0;
    }
  }
}

}  // namespace

const char* XMouseEventName(uint32_t event) {
  static const char* const names[] = {"None",
                                      "ButtonDown",
                                      "ButtonUp",
                                      "SingleClick",
                                      "DoubleClick",
                                      "DoubleClickbuttonDown",
                                      "DoubleClickButtonUp",
                                      "ErrorClick"};
  // Codes 0..7 index the table; any other code gets an empty string.
  return event < 8 ? names[event] : "";
}

void XInputShowSystemCursor(bool show) {
  WindowSystem& windows = XWindows();
  const int32_t target = show ? 0 : -1;
  int32_t count = windows.mShowCursor(show);
  // Each call moves the display count one step toward the target. For example, showing when the
  // first call returns -2 makes two more calls with true, giving -1 and then 0. The 1024-step
  // guard ends the loop if the count never arrives.
  for (int guard = 0; count != target && guard < 1024; ++guard) count = windows.mShowCursor(count < target);
}

int32_t XInputStartMouse(int32_t flags) {
  // A second start while started does nothing and reports success.
  if (gMouse.started.load(kRelaxed)) return 0;
  if (XInputCreate(XApp().instance) != 0) return 7;
  const bool messageMode = (flags & XInputMouseMessageMode) != 0;
  // In device mode a failed open returns 7 before this file's state changes, so started stays 0
  // and a later call can try again.
  if (!messageMode && !XMouse().mOpen()) return 7;
  gMouse.messageMode.store(messageMode ? 1 : 0, kRelaxed);
  gMouse.frameX.store(100, kRelaxed);
  gMouse.frameY.store(100, kRelaxed);
  // Message mode hides the system cursor; device mode takes the device, which zeroes position and
  // wheel.
  if (messageMode)
    XInputShowSystemCursor(false);
  else
    XAcquireDevice();
  gMouse.enabled.store(1, kRelaxed);
  if (messageMode) gMouse.hook = XAppAddWindowHook(XInputMouseWindowHook);
  // After this reset no button is tracked until XInputEnableMouseButtonEvents turns it on. The
  // hold and double-click times then start at 100 ms.
  XResetButtons();
  XInputSetMouseHoldTime(100);
  XInputSetMouseDoubleClickTime(100);
  // started is set last, once the rest of the state is in place.
  gMouse.started.store(1, kRelaxed);
  return 0;
}

int32_t XInputStopMouse() {
  if (!gMouse.started.load(kRelaxed)) return 0;
  if (gMouse.hook) {
    XAppRemoveWindowHook(gMouse.hook);
    gMouse.hook = nullptr;
  }
  gMouse.enabled.store(0, kRelaxed);
  // Undoes what start did for the mode: it shows the cursor again, or releases and closes the
  // device.
  if (gMouse.messageMode.load(kRelaxed)) {
    XInputShowSystemCursor(true);
  } else {
    XMouse().mUnacquire();
    XMouse().mClose();
  }
  gMouse.started.store(0, kRelaxed);
  return 0;
}

int32_t XInputAcquireMouse() {
  // Only a change from disabled does anything. In device mode it re-acquires the device, which
  // zeroes position and wheel.
  if (!gMouse.enabled.load(kRelaxed)) {
    gMouse.enabled.store(1, kRelaxed);
    if (!gMouse.messageMode.load(kRelaxed)) XAcquireDevice();
  }
  return 0;
}

int32_t XInputUnacquireMouse() {
  if (gMouse.enabled.load(kRelaxed)) {
    gMouse.enabled.store(0, kRelaxed);
    // Once the device is released, the updates read as no input until it is acquired again.
    if (!gMouse.messageMode.load(kRelaxed)) XMouse().mUnacquire();
  }
  return 0;
}

void XInputSetMousePos(int32_t x, int32_t y) {
  gMouse.x.store(x, kRelaxed);
  gMouse.y.store(y, kRelaxed);
}

void XInputEnableMouseButtonEvents(int32_t button, int32_t on) {
  if (button < 0 || button >= XMouseButtons) return;
  gMouse.trackers[button].enabled.store(on ? 1 : 0, kRelaxed);
}

void XInputSetMouseHoldTime(uint32_t milliseconds) {
  gMouse.holdTicks.store(XClockMsToTicks(milliseconds), kRelaxed);
}

void XInputSetMouseDoubleClickTime(uint32_t milliseconds) {
  gMouse.doubleClickTicks.store(XClockMsToTicks(milliseconds), kRelaxed);
}

void XInputUpdateMouseButtons() {
  if (gMouse.started.load(kRelaxed) && !gMouse.messageMode.load(kRelaxed)) {
    // A device given up (the application is in the background) reads as no
    // moves and no buttons; it is not taken back behind the owner's back.
    if (gMouse.enabled.load(kRelaxed))
      XReadDevice();
    else
      XClearRaw();
  }
  // Takes a snapshot of the position for this update; XTrackerStep reports this snapshot as the
  // event position.
  gMouse.frameX.store(gMouse.x.load(kRelaxed), kRelaxed);
  gMouse.frameY.store(gMouse.y.load(kRelaxed), kRelaxed);
  for (int i = 0; i < XMouseButtons; ++i) {
    int32_t down = (gMouse.buttons[i].load(kRelaxed) & 0x80) ? 1 : 0;
    if (down != gMouse.down[i]) gMouse.down[i] = down;
  }
  bool haveNow = false;
  uint64_t now = 0;
  for (int i = 0; i < XMouseButtons; ++i) {
    if (!gMouse.trackers[i].enabled.load(kRelaxed)) continue;
    // The clock is read at most once per update, and only when some button is tracked, so all
    // trackers in one update share one tick.
    if (!haveNow) {
      now = XClockReadTSC(nullptr);
      haveNow = true;
    }
    XTrackerStep(i, now);
  }
}

int32_t XInputPushMouseEvent(XMouseEventRing* ring, uint32_t event, int32_t x, int32_t y) {
  if (!ring) return 7;
  // The stored index is reduced modulo the ring size before use.
  uint32_t write = ring->write.load(std::memory_order_relaxed) % XMouseRingSize;
  uint32_t next = (write + 1) % XMouseRingSize;
  // The ring is full when one more entry would make write equal read, so at most nine events wait.
  // Example: read 3 and write 2 give next 3. The new event is dropped, and the entry at 1, the
  // newest queued, is overwritten as ErrorClick.
  if (next == ring->read.load(std::memory_order_acquire)) {
    // Full: the newest queued event tells that something was lost.
    uint32_t newest = (write + XMouseRingSize - 1) % XMouseRingSize;
    ring->entries[newest].event.store(MouseEvent_ErrorClick, std::memory_order_relaxed);
    return 7;
  }
  XMouseRingEntry& entry = ring->entries[write];
  entry.event.store(event, std::memory_order_relaxed);
  entry.x = x;
  entry.y = y;
  // The release store publishes the entry's fields before the new index; the acquire load of write
  // in XInputPopMouseEvent pairs with it.
  ring->write.store(next, std::memory_order_release);
  return 0;
}

uint32_t XInputPopMouseEvent(XMouseEventRing* ring, int32_t* x, int32_t* y) {
  if (!ring) return 0;
  uint32_t read = ring->read.load(std::memory_order_relaxed) % XMouseRingSize;
  // Equal indices mean the ring is empty: 0 is returned and x and y are left untouched.
  if (read == ring->write.load(std::memory_order_acquire)) return 0;
  XMouseRingEntry& entry = ring->entries[read];
  uint32_t event = entry.event.load(std::memory_order_relaxed);
  if (x) *x = entry.x;
  if (y) *y = entry.y;
  // Freeing the slot with a release store after the copy means the writer's acquire load of read
  // sees the slot free only once it has been read.
  ring->read.store((read + 1) % XMouseRingSize, std::memory_order_release);
  return event;
}

int32_t XInputMouseWindowHook(XWindowHook*, XWindowHandle window, uint32_t message, XWParam wParam,
                              XLParam lParam, int32_t result) {
  // Outside message mode every message passes through; the hook always returns the result it was
  // given.
  if (!gMouse.messageMode.load(kRelaxed)) return result;
  auto setButton = [](int button, bool down) { gMouse.buttons[button].store(down ? 0x80 : 0, kRelaxed); };
  switch (message) {
    case XMsg_Activate:
      // The low 16 bits of wParam give the activation state: the cursor is shown while the window
      // is inactive and hidden otherwise.
      XInputShowSystemCursor((wParam & 0xFFFF) == XActivate_Inactive);
      break;
    // Over the non-client area the system cursor shows. Only in full screen is the position taken,
    // straight from lParam without the client origin.
    case XMsg_NcMouseMove:
      XInputShowSystemCursor(true);
      if (XApp().displayFullScreen) XInputSetMousePos(XParamX(lParam), XParamY(lParam));
      break;
    case XMsg_NcLButtonDown:
    case XMsg_NcLButtonUp:
      setButton(0, message == XMsg_NcLButtonDown);
      break;
    case XMsg_NcRButtonDown:
    case XMsg_NcRButtonUp:
      setButton(1, message == XMsg_NcRButtonDown);
      break;
    case XMsg_NcMButtonDown:
    case XMsg_NcMButtonUp:
      setButton(2, message == XMsg_NcMButtonDown);
      break;
    case XMsg_MouseMove:
    case XMsg_LButtonDown:
    case XMsg_LButtonUp:
    case XMsg_RButtonDown:
    case XMsg_RButtonUp:
    case XMsg_MButtonDown:
    case XMsg_MButtonUp: {
      XInputShowSystemCursor(false);
      // Each client-area message carries all button flags in wParam, so every such message
      // refreshes all three states, whichever button it concerns.
      setButton(0, (wParam & XMouseKey_Left) != 0);
      setButton(1, (wParam & XMouseKey_Right) != 0);
      setButton(2, (wParam & XMouseKey_Middle) != 0);
      int32_t x = XParamX(lParam);
      int32_t y = XParamY(lParam);
      // In full screen the client area's origin is added, using wrapping unsigned arithmetic.
      if (XApp().displayFullScreen) {
        XWindowPoint origin = XWindows().mClientOrigin(window);
        x = static_cast<int32_t>(static_cast<uint32_t>(x) + static_cast<uint32_t>(origin.x));
        y = static_cast<int32_t>(static_cast<uint32_t>(y) + static_cast<uint32_t>(origin.y));
      }
      // Negative coordinates are clamped to 0.
      XInputSetMousePos(x < 0 ? 0 : x, y < 0 ? 0 : y);
      break;
    }
    default:
      break;
  }
  return result;
}

XMouseEventRing* XInputMouseEventRing(int32_t button) {
  // Buttons outside 0..XMouseButtons-1 get null.
  return button >= 0 && button < XMouseButtons ? &gMouse.rings[button] : nullptr;
}

int32_t XInputMouseX() {
  return gMouse.x.load(kRelaxed);
}
int32_t XInputMouseY() {
  return gMouse.y.load(kRelaxed);
}
int32_t XInputMouseFrameX() {
  return gMouse.frameX.load(kRelaxed);
}
int32_t XInputMouseFrameY() {
  return gMouse.frameY.load(kRelaxed);
}
int32_t XInputMouseWheel() {
  return gMouse.wheel.load(kRelaxed);
}
bool XInputMouseButtonDown(int32_t button) {
  return button >= 0 && button < XMouseButtons && (gMouse.buttons[button].load(kRelaxed) & 0x80) != 0;
}
bool XInputMouseStarted() {
  return gMouse.started.load(kRelaxed) != 0;
}
bool XInputMouseEnabled() {
  return gMouse.enabled.load(kRelaxed) != 0;
}

void XInputResetMouse() {
  // Stops first, so the hook is removed and the device released (or the cursor shown) before the
  // fields are cleared. Every field then goes back to zero, including the frame position that
  // start set to 100, 100.
  XInputStopMouse();
  XClearRaw();
  gMouse.x.store(0, kRelaxed);
  gMouse.y.store(0, kRelaxed);
  gMouse.frameX.store(0, kRelaxed);
  gMouse.frameY.store(0, kRelaxed);
  gMouse.wheel.store(0, kRelaxed);
  gMouse.messageMode.store(0, kRelaxed);
  gMouse.enabled.store(0, kRelaxed);
  gMouse.hook = nullptr;
  gMouse.holdTicks.store(0, kRelaxed);
  gMouse.doubleClickTicks.store(0, kRelaxed);
  XResetButtons();
}

}  // namespace zarbo
