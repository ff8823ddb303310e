/*
 * Draws a software mouse pointer from an image surface, hooked to presentation through a
 * before/after callback pair and, optionally, to a timer tick that redraws on the front buffer
 * between frames. Each draw first copies the pixels under the pointer's rectangle into a
 * save-under surface, which RestoreUnder later copies back. The two save-unders are swapped
 * together with the previous/current rectangles when the display flips buffers. The main thread
 * brackets its changes with XDSPWaitPointerIdle and XDSPAllowPointerTick so it never draws while a
 * tick does. XDSPInitPointer sets all this up and XDSPShutdownPointer undoes it; mouse positions
 * are also translated between screen and view coordinates.
 */
#include "zadu/pointer.h"

#include <atomic>
#include <mutex>
#include <utility>

#include "platform/dialogs.h"
#include "platform/display.h"
#include "zadu/display.h"
#include "zadu/display_device.h"
#include "zadu/image_surface.h"
#include "zadu/mouse.h"
#include "zadu/surface.h"
#include "zadu/timer.h"

namespace zarbo {

namespace {

// right and bottom are exclusive. left and top both -1 mean no rectangle, so nothing is drawn or
// restored.
struct Rect {
  int32_t left = -1, top = -1, right = -1, bottom = -1;
  bool mEmpty() const { return left == -1 && top == -1; }
};

// The pointer's state. The marks the timer thread reads are atomic; the rest
// is touched by the timer thread only while it holds the primary guard with
// drawing allowed, and by the main thread only while drawing is stopped (or
// before the timer entry exists).
struct PointerState {
  std::atomic<bool> started{false};
  std::atomic<bool> visible{false};
  std::atomic<bool> acquired{false};  // the mouse is ours: the pointer is active
  std::atomic<bool> allowed{false};
  // Set only for the span of a tick's drawing.
  std::atomic<bool> busy{false};
  // True only while a timer entry exists; it gates XDSPWaitPointerIdle and XDSPAllowPointerTick.
  std::atomic<bool> timerDrawing{false};
  // Whether XDSPInitPointer started mouse input itself, so shutdown stops only what it started.
  bool startedMouse = false;
  // XDSPPointer_None: no image and no save-unders, only clamping and the stop/allow bracket.
  bool bare = false;
  bool systemCursorShown = false;
  XDSPSurface* defaultImage = nullptr;
  XDSPSurface* image = nullptr;
  int32_t hotX = 0, hotY = 0;
  XDSPSurface* saveA = nullptr;  // with the previous rectangle, for the back buffer
  XDSPSurface* saveB = nullptr;  // with the current rectangle, for the front buffer
  int32_t saveWidth = 32, saveHeight = 32;
  Rect previous, current;
  // Pointer position in screen pixels, as clamped by ClampMouse.
  int32_t x = 100, y = 100;
  // Position of the tick's last draw; -1 makes the first tick draw.
  int32_t lastX = -1, lastY = -1;
  XTimerCallback* timerEntry = nullptr;
  XDSPPresentPair* presentPair = nullptr;
};

PointerState& Pointer() {
  static PointerState state;
  return state;
}

// Colour key of the default image, also given by XDSPPointerImage_DefaultKey; key-coloured pixels
// are skipped when the image is blitted.
constexpr uint8_t kKeyRed = 0, kKeyGreen = 130, kKeyBlue = 132;

// The front buffer is the device primary; the back buffer is the screen surface's root display
// surface.
XDisplaySurface* Front() { return XDSPDevice().primary; }

XDisplaySurface* Back() {
  XDSPSurface* screen = XDSPScreen();
  return screen ? XDSPRoot(screen)->ddSurface : nullptr;
}

// Rectangle is position minus hot spot, sized by the image, clipped to the screen and then to the
// save-under. It is emptied, and false returned, when it lies off screen or there is no image or
// screen. For example, a 16-wide image with hot spot 0 at x 630 on a 640-wide screen gives left
// 630 and right 646, cut to 640.
bool ComputeRect(Rect& r) {
  PointerState& p = Pointer();
  XDSPSurface* screen = XDSPScreen();
  if (!screen || !p.image) {
    r = Rect{};
    return false;
  }
  r.top = p.y - p.hotY;
  r.bottom = r.top + p.image->height;
  r.left = p.x - p.hotX;
  r.right = r.left + p.image->width;
  if (r.bottom >= 0 && r.top < screen->height && r.right >= 0 && r.left < screen->width) {
    // Top is raised to 0 or bottom lowered to the screen height; the size tests below keep the
    // rectangle within the save-under.
    if (r.top < 0)
      r.top = 0;
    else if (r.bottom > screen->height)
      r.bottom = screen->height;
    if (r.left < 0)
      r.left = 0;
    else if (r.right > screen->width)
      r.right = screen->width;
    // The save-under holds no more than its own size.
    if (r.right - r.left > p.saveWidth) r.right = r.left + p.saveWidth;
    if (r.bottom - r.top > p.saveHeight) r.bottom = r.top + p.saveHeight;
    return true;
  }
  r = Rect{};
  return false;
}

void RestoreLost(XDisplaySurface* surface) {
  Display& display = XDisplay();
  if (surface && display.mIsLost(surface)) display.mRestore(surface);
}

// Copies the saved pixels from the save-under's top-left corner back onto the rectangle, undoing
// DrawOn.
void RestoreUnder(XDisplaySurface* destination, const Rect& r, XDSPSurface* save) {
  if (r.mEmpty() || !destination || !save || !XDSPRoot(save)->ddSurface) return;
  const XDisplayRect from{0, 0, r.right - r.left, r.bottom - r.top};
  const XDisplayRect to{r.left, r.top, r.right, r.bottom};
  XDisplay().mBlit(destination, &to, XDSPRoot(save)->ddSurface, &from, 0);
  RestoreLost(destination);
}

void DrawOn(XDisplaySurface* destination, const Rect& r, XDSPSurface* save, XDSPSurface* image) {
  if (r.mEmpty() || !destination || !save || !image) return;
  XDisplaySurface* saveDD = XDSPRoot(save)->ddSurface;
  XDSPSurface* imageRoot = XDSPRoot(image);
  if (!saveDD || !imageRoot->ddSurface) return;
  Display& display = XDisplay();
  const int32_t w = r.right - r.left, h = r.bottom - r.top;
  const XDisplayRect to{r.left, r.top, r.right, r.bottom};
  const XDisplayRect saveRect{0, 0, w, h};
  // First saves what lies under the rectangle into the save-under's origin, for RestoreUnder to
  // put back.
  display.mBlit(saveDD, &saveRect, destination, &to, 0);
  int32_t sx = 0, sy = 0;
  // When the rectangle touches the top or left edge, the source starts that far into the image.
  // For example, height 27 with r.bottom 10 gives sy 17, the image's last 10 rows. A pointer fully
  // on screen at the top gives 27 - 27 = 0.
  if (r.top == 0) sy = image->height - r.bottom;
  if (r.left == 0) sx = image->width - r.right;
  if (sx < 0) sx = 0;
  if (sy < 0) sy = 0;
  // For a view image, its offset within its root is added, since the blit reads the root's display
  // surface.
  if (imageRoot != image) {
    sx += image->x;
    sy += image->y;
  }
  const XDisplayRect from{sx, sy, sx + w, sy + h};
  // The source colour key leaves the saved background showing through key-coloured pixels.
  display.mBlit(destination, &to, imageRoot->ddSurface, &from, XDisplayBlit_KeySource);
  RestoreLost(destination);
  // Either surface is restored if a blit found it lost.
  RestoreLost(imageRoot->ddSurface);
}

// Refreshes the buttons and reads the input position. It clamps the position to the screen's
// 0..width-1 and 0..height-1 (only to 0 when there is no screen), writes it back to the input and
// stores it as the pointer position.
void ClampMouse() {
  PointerState& p = Pointer();
  XInputUpdateMouseButtons();
  XDSPSurface* screen = XDSPScreen();
  int32_t x = XInputMouseX(), y = XInputMouseY();
  if (screen) {
    if (x > screen->width - 1) x = screen->width - 1;
    if (y > screen->height - 1) y = screen->height - 1;
  }
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  XInputSetMousePos(x, y);
  p.x = x;
  p.y = y;
}

bool FullScreen() { return XDSPDevice().fullScreen != 0; }

// Treated as flipping only in full screen with a same-size back buffer not in system memory and
// not primary-only; front and back then swap at each present.
bool Flipping() {
  const XDSPDeviceState& dev = XDSPDevice();
  return dev.fullScreen && dev.sameSize && !dev.systemMemoryBack && !dev.primaryOnly;
}

// Stops the tick, then in full screen draws the pointer into the back buffer so it is part of the
// presented frame, saving under into saveA with previous. Windowed, nothing is drawn before the
// present.
void BeforePresent(int32_t) {
  PointerState& p = Pointer();
  if (!p.started || !p.acquired) return;
  XDSPWaitPointerIdle();
  if (p.visible && FullScreen()) {
    ClampMouse();
    if (ComputeRect(p.previous)) DrawOn(Back(), p.previous, p.saveA, p.image);
  }
}

// With flipping, the buffer just drawn on is now the front, so the rectangles and save-unders swap
// and the pointer is lifted from the new back buffer. Full screen without flipping lifts it from
// the back buffer, while windowed mode draws it on the front.
void AfterPresent(int32_t) {
  PointerState& p = Pointer();
  if (!p.started || !p.acquired) return;
  if (p.visible) {
    if (Flipping()) {
      std::swap(p.previous, p.current);
      std::swap(p.saveA, p.saveB);
      RestoreUnder(Back(), p.previous, p.saveA);
    } else if (FullScreen()) {
      RestoreUnder(Back(), p.previous, p.saveA);
    } else {
      ClampMouse();
      if (ComputeRect(p.current)) DrawOn(Front(), p.current, p.saveB, p.image);
    }
  }
  // Reached whether or not the pointer is visible, so the tick is allowed again after every
  // present.
  XDSPAllowPointerTick();
}

// Bare mode keeps only the stop/allow bracket and full-screen clamping.
void BeforePresentBare(int32_t) {
  PointerState& p = Pointer();
  if (!p.started || !p.acquired) return;
  XDSPWaitPointerIdle();
  if (p.visible && FullScreen()) ClampMouse();
}

void AfterPresentBare(int32_t) {
  PointerState& p = Pointer();
  if (!p.started || !p.acquired) return;
  XDSPAllowPointerTick();
}

// With DefaultKey the root gets the default key colour. Otherwise a root without a key gets black
// as its key, and an existing key stays.
void KeyImage(XDSPSurface* image, bool defaultKey) {
  XDSPSurface* root = XDSPRoot(image);
  if (defaultKey)
    XDSPSetColourKey(root, kKeyRed, kKeyGreen, kKeyBlue);
  else if (!root->colourKeySet)
    XDSPSetColourKey(root, 0, 0, 0);
}

// Video memory first, system memory if that fails; a null result is skipped by RestoreUnder and
// DrawOn.
XDSPSurface* MakeSave(int32_t w, int32_t h) {
  XDSPSurface* s = XDSPCreateSurface(w, h, 0, XDSPCreate_VideoMemory);
  return s ? s : XDSPCreateSurface(w, h, 0, XDSPCreate_SystemMemory);
}

}  // namespace

// Without a timer there is no tick to wait for.
void XDSPWaitPointerIdle() {
  PointerState& p = Pointer();
  if (!p.timerDrawing) return;
  p.allowed.store(false);
  // A tick draws only while it holds the guard; once we have held it, none is
  // drawing and none will until drawing is allowed again.
  std::lock_guard<std::mutex> wait(XDisplay().mPrimaryGuard());
}

// Only sets allowed when a timer exists, so an untimed pointer keeps allowed false.
void XDSPAllowPointerTick() {
  PointerState& p = Pointer();
  if (p.timerDrawing) p.allowed.store(true);
}

// Runs on the timer thread. It draws only with a timer, the mouse acquired and drawing allowed.
// The guard is only tried, never waited for, and allowed is read again once it is held, covering a
// stop that came between the two reads.
int32_t XDSPPointerTimerTick(XTimerCallback*) {
  PointerState& p = Pointer();
  if (!p.timerDrawing.load() || !p.acquired.load() || !p.allowed.load()) return 0;
  std::unique_lock<std::mutex> guard(XDisplay().mPrimaryGuard(), std::try_to_lock);
  if (!guard.owns_lock() || !p.allowed.load()) return 0;
  XDisplaySurface* front = Front();
  XDSPSurface* screen = XDSPScreen();
  // The main thread may be drawing on the screen: not now.
  if (!front || !screen || XDSPRoot(screen)->locked.load()) return 0;
  p.busy.store(true);
  ClampMouse();
  // Redraws only when the mouse moved since the last draw: the old rectangle is restored from
  // saveB, then the new one computed and drawn.
  if (p.visible.load() && (p.x != p.lastX || p.y != p.lastY)) {
    RestoreUnder(front, p.current, p.saveB);
    if (ComputeRect(p.current)) DrawOn(front, p.current, p.saveB, p.image);
    p.lastX = p.x;
    p.lastY = p.y;
  }
  p.busy.store(false);
  return 0;
}

// Error 5 when the display library is not initialised or there is no screen. A call while already
// started returns 0 and changes nothing.
int32_t XDSPInitPointer(int32_t saveWidth, int32_t saveHeight, uint32_t flags) {
  PointerState& p = Pointer();
  if (!XDSPLibrary().initialised) return 5;
  if (p.started) return 0;
  p.startedMouse = false;
  // Starts mouse input only when nothing else has, and notes it so shutdown stops only its own.
  if (!XInputMouseStarted()) {
    XInputStartMouse(int32_t(flags & XDSPPointer_MessageMouse));
    p.startedMouse = true;
  }
  if (!XDSPScreen()) {
    if (p.startedMouse) XInputStopMouse();
    p.startedMouse = false;
    return 5;
  }
  p.bare = flags & XDSPPointer_None;
  // A bare pointer ignores the timer and image flags.
  if (p.bare) flags &= ~(XDSPPointer_Timer | XDSPPointer_LoadImage);
  p.saveWidth = saveWidth > 0 ? saveWidth : 32;
  p.saveHeight = saveHeight > 0 ? saveHeight : 32;
  p.x = p.y = 100;
  p.image = p.defaultImage = nullptr;
  p.hotX = p.hotY = 0;
  p.lastX = p.lastY = -1;
  p.previous = p.current = Rect{};
  p.acquired = false;
  p.allowed = false;
  if (!p.bare) {
    if (flags & XDSPPointer_LoadImage) {
      p.defaultImage = XDSPLoadImage(nullptr, "Pointer.bmp", XDSPCreate_SystemMemory);
      if (p.defaultImage) {
        // The save-unders grow to fit the loaded image, so it is never cut.
        if (p.defaultImage->width > p.saveWidth) p.saveWidth = p.defaultImage->width;
        if (p.defaultImage->height > p.saveHeight) p.saveHeight = p.defaultImage->height;
      } else {
        XTrace("XDSPInitPointer: \"Pointer.bmp\" does not load; a blank pointer stands in\n");
      }
    }
    if (!p.defaultImage) {
      // The fallback is 16 × 27 and filled with the key colour, so with its key set it draws
      // nothing visible.
      p.defaultImage = XDSPCreateSurface(16, 27, 0, XDSPCreate_SystemMemory);
      if (p.defaultImage && p.defaultImage->ddSurface) {
        const uint32_t fill = XDSPMakeColour(p.defaultImage, kKeyRed, kKeyGreen, kKeyBlue);
        XDisplay().mBlit(p.defaultImage->ddSurface, nullptr, nullptr, nullptr, XDisplayBlit_ColourFill, fill);
      }
    }
    if (p.defaultImage) XDSPSetColourKey(p.defaultImage, kKeyRed, kKeyGreen, kKeyBlue);
    p.image = p.defaultImage;
    p.saveA = MakeSave(p.saveWidth, p.saveHeight);
    p.saveB = MakeSave(p.saveWidth, p.saveHeight);
  }
  // Stays false if the timer entry cannot be added; the pointer then draws only at presents.
  p.timerDrawing = false;
  if (flags & XDSPPointer_Timer) {
    p.timerEntry = XTimerAddCallback(XDSPPointerTimerTick, 1, 0);
    p.timerDrawing = p.timerEntry != nullptr;
  }
  p.acquired = true;
  p.visible = !(flags & XDSPPointer_Hidden);
  p.presentPair = p.bare ? XDSPAddPresentCallbacks(BeforePresentBare, AfterPresentBare)
                         : XDSPAddPresentCallbacks(BeforePresent, AfterPresent);
  // Drawing is allowed only once callbacks and state are in place, and only with a timer; started
  // is set last because the other calls test it.
  p.allowed = p.timerDrawing.load();
  p.started = true;
  return 0;
}

// Order matters: present callbacks are removed and the tick stopped before the timer entry goes,
// and the timer entry goes before the surfaces it reads are destroyed.
int32_t XDSPShutdownPointer() {
  PointerState& p = Pointer();
  if (!p.started) return 0;
  if (p.startedMouse) XInputStopMouse();
  p.startedMouse = false;
  if (p.presentPair) XDSPRemovePresentCallbacks(p.presentPair);
  p.presentPair = nullptr;
  XDSPWaitPointerIdle();
  p.visible = false;
  if (p.timerEntry) XTimerRemoveCallback(p.timerEntry);
  p.timerEntry = nullptr;
  p.timerDrawing = false;
  // Only the default image and the save-unders are owned here; an image set by the caller is not
  // destroyed.
  XDSPDestroySurface(p.defaultImage);
  XDSPDestroySurface(p.saveA);
  XDSPDestroySurface(p.saveB);
  p.defaultImage = p.image = p.saveA = p.saveB = nullptr;
  p.acquired = false;
  p.started = false;
  return 0;
}

int32_t XDSPSetPointerImage(XDSPSurface* image, uint32_t flags) {
  PointerState& p = Pointer();
  // A null image selects the default image.
  if (!image) image = p.defaultImage;
  if (image) KeyImage(image, flags & XDSPPointerImage_DefaultKey);
  if (image && (image->width > p.saveWidth || image->height > p.saveHeight))
    XTrace("XDSPSetPointerImage: image of %d x %d is cut to the save-under of %d x %d\n", image->width, image->height,
           p.saveWidth, p.saveHeight);
  // Before start or while suspended only the image is recorded; nothing is drawn.
  if (!p.started || !p.acquired) {
    p.image = image;
    return 0;
  }
  XDSPWaitPointerIdle();
  // The old image is lifted from the front buffer before switching, and the new one is drawn at
  // the same spot if visible.
  RestoreUnder(Front(), p.current, p.saveB);
  p.image = image;
  if (ComputeRect(p.current) && p.visible) DrawOn(Front(), p.current, p.saveB, p.image);
  // While hidden, current is emptied so a later RestoreUnder does nothing.
  if (!p.visible) p.current = Rect{};
  XDSPAllowPointerTick();
  return 0;
}

void XDSPSetPointerHotSpot(int32_t x, int32_t y) {
  PointerState& p = Pointer();
  // The timer reads the hot spot: change it while no tick draws, and leave
  // drawing as allowed or stopped as it was.
  const bool wasAllowed = p.allowed.exchange(false);
  {
    std::lock_guard<std::mutex> wait(XDisplay().mPrimaryGuard());
    p.hotX = x;
    p.hotY = y;
  }
  if (wasAllowed) p.allowed.store(true);
}

// Only sets the flag. The pointer appears at the next present, or at a tick once the mouse moves.
int32_t XDSPShowPointer() {
  Pointer().visible = true;
  return 0;
}

// A second call while hidden returns at once without stopping the tick.
int32_t XDSPHidePointer() {
  PointerState& p = Pointer();
  if (!p.visible) return 0;
  p.visible = false;
  XDSPWaitPointerIdle();
  RestoreUnder(Front(), p.current, p.saveB);
  p.current = Rect{};
  // Drawing stays stopped until the next present.
  return 0;
}

// Stops the tick, releases the mouse and lifts the pointer from the front buffer. With acquired
// false, presents and ticks skip the pointer, and allowed stays false until XDSPResumePointer.
int32_t XDSPSuspendPointer() {
  PointerState& p = Pointer();
  if (!p.acquired) return 0;
  XDSPWaitPointerIdle();
  XInputUnacquireMouse();
  RestoreUnder(Front(), p.current, p.saveB);
  p.current = Rect{};
  p.acquired = false;
  // While the program is in the background the desktop's own cursor is the
  // one to see.
  XInputShowSystemCursor(true);
  p.systemCursorShown = true;
  return 0;
}

// Acts only after start and while suspended. The tick is allowed before acquired is set, but it
// checks acquired, so it cannot draw earlier.
int32_t XDSPResumePointer() {
  PointerState& p = Pointer();
  if (p.acquired || !p.started) return 0;
  XDSPAllowPointerTick();
  XInputAcquireMouse();
  p.acquired = true;
  XInputShowSystemCursor(false);
  p.systemCursorShown = false;
  return 0;
}

namespace {

// Sums the offsets of the view and each ancestor view, stopping at the first surface that is not a
// view or has no parent; that surface's own offset is not added.
XDSPPoint ViewOrigin(XDSPSurface* view) {
  XDSPPoint o;
  for (XDSPSurface* s = view; s && (s->flags & XDSPSurface_View) && s->parent; s = s->parent) {
    o.x += s->x;
    o.y += s->y;
  }
  return o;
}

}  // namespace

// View to screen adds the origin, and the two calls below subtract it. For example, with a view at
// (40, 30), view point (10, 5) is screen (50, 35).
void XDSPSetMousePos(XDSPSurface* view, int32_t x, int32_t y) {
  const XDSPPoint o = ViewOrigin(view);
  XInputSetMousePos(x + o.x, y + o.y);
}

void XDSPGetMousePos(XDSPSurface* view, XDSPPoint* position) {
  if (!position) return;
  const XDSPPoint o = ViewOrigin(view);
  position->x = XInputMouseX() - o.x;
  position->y = XInputMouseY() - o.y;
}

uint32_t XDSPGetMouseEvent(XDSPSurface* view, int32_t button, XDSPPoint* position) {
  int32_t x = 0, y = 0;
  // Pops one event from that button's ring; x and y start at 0 before the pop.
  const uint32_t event = XInputPopMouseEvent(XInputMouseEventRing(button), &x, &y);
  if (position) {
    const XDSPPoint o = ViewOrigin(view);
    position->x = x - o.x;
    position->y = y - o.y;
  }
  return event;
}

// Snapshot of the state for tests.
XDSPPointerView XDSPPointerState() {
  const PointerState& p = Pointer();
  return {p.started, p.visible, p.acquired, p.allowed, p.timerDrawing, {p.x, p.y}, p.current.left, p.current.top,
          p.current.right, p.current.bottom, p.saveWidth, p.saveHeight, p.systemCursorShown};
}

}  // namespace zarbo
