// Mouse input and click recognition.
//
// The mouse is read from the mouse service (relative moves) or, in message
// mode, from the main window's messages. Each button whose tracking is on
// turns presses and releases into MouseEvent codes queued in a ring of ten.
//
// Threads: XInputUpdateMouseButtons runs on the timer thread (and on the main
// thread around presents; the pointer keeps the two apart), while the main
// thread takes events from the rings and sets positions and times. Only the
// update moves a ring's write index and only the reader its read index; both
// indices and each entry's code are atomic, so a ring is safe between the
// two threads.
#pragma once

#include <atomic>
#include <cstdint>

#include "zadu/app_shell.h"

namespace zarbo {

enum MouseEvent : uint32_t {
  MouseEvent_None = 0,
  MouseEvent_ButtonDown = 1,             // held longer than the hold time
  MouseEvent_ButtonUp = 2,               // a held button was let go
  MouseEvent_SingleClick = 3,            // no second press within the double-click time
  MouseEvent_DoubleClick = 4,            // a second press came in time
  MouseEvent_DoubleClickbuttonDown = 5,  // the second press itself
  MouseEvent_DoubleClickButtonUp = 6,    // release after the second press
  MouseEvent_ErrorClick = 7,             // the ring was full
};

// "None", "ButtonDown", ... ; "" for codes outside the table.
const char* XMouseEventName(uint32_t event);

constexpr int32_t XMouseButtons = 4;
constexpr uint32_t XMouseRingSize = 10;
constexpr int32_t XInputMouseMessageMode = 0x10;  // flag of XInputStartMouse

struct XMouseRingEntry {
  std::atomic<uint32_t> event;
  int32_t x;
  int32_t y;
};

// At most nine events wait: the ring is full when write + 1 (mod 10) is read.
struct XMouseEventRing {
  std::atomic<uint32_t> write;
  std::atomic<uint32_t> read;
  XMouseRingEntry entries[XMouseRingSize];
};

int32_t XInputStartMouse(int32_t flags);  // 0, or 7 when there is no mouse input
int32_t XInputStopMouse();
int32_t XInputAcquireMouse();
int32_t XInputUnacquireMouse();
void XInputSetMousePos(int32_t x, int32_t y);
void XInputEnableMouseButtonEvents(int32_t button, int32_t on);
void XInputSetMouseHoldTime(uint32_t milliseconds);
void XInputSetMouseDoubleClickTime(uint32_t milliseconds);
// The per-frame update: reads the device, takes the frame position and runs
// the click recognition of every tracked button.
void XInputUpdateMouseButtons();
// 0, or 7 when the ring is full (the newest queued event becomes ErrorClick).
int32_t XInputPushMouseEvent(XMouseEventRing* ring, uint32_t event, int32_t x, int32_t y);
// The oldest event (its position to x, y when given), 0 when the ring is empty.
uint32_t XInputPopMouseEvent(XMouseEventRing* ring, int32_t* x, int32_t* y);
// Shows or hides the system cursor: walks its display count to exactly 0
// (shown) or -1 (hidden), however many shows and hides came before.
void XInputShowSystemCursor(bool show);
// The window hook of message mode.
int32_t XInputMouseWindowHook(XWindowHook* entry, XWindowHandle window, uint32_t message, XWParam wParam,
                              XLParam lParam, int32_t result);

// The ring of a button (0..3), null for others.
XMouseEventRing* XInputMouseEventRing(int32_t button);
// The position (moved by the device), the frame position (taken at each
// update; the pointer draws there), the wheel total and a button's down state.
int32_t XInputMouseX();
int32_t XInputMouseY();
int32_t XInputMouseFrameX();
int32_t XInputMouseFrameY();
int32_t XInputMouseWheel();
bool XInputMouseButtonDown(int32_t button);
bool XInputMouseStarted();
// Acquired (XInputAcquireMouse) and not let go since.
bool XInputMouseEnabled();

// Back to the start state, device closed (tests).
void XInputResetMouse();

}  // namespace zarbo
