// The software mouse pointer, drawn by the display library: into the back
// buffer just before a frame is presented and, between frames, straight onto
// the front buffer by the multimedia timer's thread whenever the mouse has
// moved. Save-under surfaces keep the pixels under the pointer. Also the
// conversion of mouse positions and button events into a view's coordinates.
//
// Threads: the timer thread runs XDSPPointerTimerTick; everything else runs
// on the main thread. The main thread stops the timer's drawing before it
// presents, changes the image or hides the pointer, and allows it again
// afterwards. The hand-over uses the display's primary guard: a tick draws
// only while it holds the guard and drawing is allowed; stopping clears the
// allowed mark and then takes the guard once, so no tick is drawing when it
// returns and none starts drawing before drawing is allowed again.
#pragma once

#include <cstdint>

namespace zarbo {

struct XDSPSurface;
struct XTimerCallback;

// Start flags.
enum : uint32_t {
  XDSPPointer_Timer = 0x1,         // redraw on the timer between frames
  XDSPPointer_LoadImage = 0x4,     // the default image is "Pointer.bmp"
  XDSPPointer_Hidden = 0x8,        // start hidden
  XDSPPointer_MessageMouse = 0x10, // the mouse from window messages
  XDSPPointer_None = 0x20,         // no software pointer at all
};

// Flag of XDSPSetPointerImage: give the image the key (0, 130, 132).
constexpr uint32_t XDSPPointerImage_DefaultKey = 0x2;

struct XDSPPoint {
  int32_t x = 0;
  int32_t y = 0;
};

int32_t XDSPInitPointer(int32_t saveWidth, int32_t saveHeight, uint32_t flags);
int32_t XDSPShutdownPointer();
int32_t XDSPSetPointerImage(XDSPSurface* image, uint32_t flags);
void XDSPSetPointerHotSpot(int32_t x, int32_t y);
int32_t XDSPShowPointer();
int32_t XDSPHidePointer();
void XDSPSetMousePos(XDSPSurface* view, int32_t x, int32_t y);
void XDSPGetMousePos(XDSPSurface* view, XDSPPoint* position);
uint32_t XDSPGetMouseEvent(XDSPSurface* view, int32_t button, XDSPPoint* position);
int32_t XDSPSuspendPointer();
int32_t XDSPResumePointer();

// Internal steps, visible for tests.
int32_t XDSPPointerTimerTick(XTimerCallback* entry);
void XDSPWaitPointerIdle();
void XDSPAllowPointerTick();

// State for tests.
struct XDSPPointerView {
  bool started;
  bool visible;
  bool acquired;
  bool allowed;
  bool timerDrawing;
  XDSPPoint position;
  int32_t currentLeft, currentTop, currentRight, currentBottom;
  int32_t saveWidth, saveHeight;
  bool systemCursorShown;
};
XDSPPointerView XDSPPointerState();

}  // namespace zarbo
