/*
 * Sends fake pointer and keyboard input to the X server through XTest, over a display connection
 * of its own that the constructor opens and the destructor closes. The pointer, button and key
 * calls do nothing unless mOpen holds. mFocus and mSync need only the connection. Xlib buffers the
 * requests until mSync flushes them and waits for the server.
 */
#include "x_input.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace zarbo {

namespace {
::Display* Dpy(void* p) {
  return static_cast<::Display*>(p);
}
}  // namespace

unsigned long XWindowOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL_GetWindowWMInfo needs the caller's SDL version filled in first.
  SDL_VERSION(&info.version);
  // Gives 0 for a null window, a failed query or a window that is not on X11.
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
  return static_cast<unsigned long>(info.info.x11.window);
}

XInputSender::XInputSender() {
  mpDisplay = XOpenDisplay(nullptr);
  if (!mpDisplay) return;
  int event = 0, error = 0, major = 0, minor = 0;
  mHasXTest = XTestQueryExtension(Dpy(mpDisplay), &event, &error, &major, &minor) == True;
}

XInputSender::~XInputSender() {
  if (mpDisplay) XCloseDisplay(Dpy(mpDisplay));
}

void XInputSender::mMoveTo(int x, int y) {
  // Screen -1 moves the pointer on whatever screen it is on now.
  if (mOpen()) XTestFakeMotionEvent(Dpy(mpDisplay), -1, x, y, CurrentTime);
}

void XInputSender::mMoveBy(int dx, int dy) {
  if (mOpen()) XTestFakeRelativeMotionEvent(Dpy(mpDisplay), dx, dy, CurrentTime);
}

void XInputSender::mButton(int button, bool down) {
  if (mOpen()) XTestFakeButtonEvent(Dpy(mpDisplay), static_cast<unsigned>(button), down ? True : False, CurrentTime);
}

void XInputSender::mKey(unsigned long keysym, bool down) {
  if (!mOpen()) return;
  const KeyCode code = XKeysymToKeycode(Dpy(mpDisplay), static_cast<KeySym>(keysym));
  // A keysym that no keycode maps to gives 0 and sends nothing.
  if (code) XTestFakeKeyEvent(Dpy(mpDisplay), code, down ? True : False, CurrentTime);
}

void XInputSender::mFocus(unsigned long window) {
  if (mpDisplay) XSetInputFocus(Dpy(mpDisplay), static_cast<Window>(window), RevertToParent, CurrentTime);
}

void XInputSender::mSync() {
  if (mpDisplay) XSync(Dpy(mpDisplay), False);
}

}  // namespace zarbo
