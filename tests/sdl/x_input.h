// Real X input through the XTest extension, kept apart from the code that
// uses it (the X11 headers define names that clash with ours). What it sends
// reaches the program as a person's mouse and keyboard would.
#pragma once

#include <cstdint>

struct SDL_Window;

namespace zarbo {

// The X window behind an SDL window (0 when it has none).
unsigned long XWindowOf(SDL_Window* window);

class XInputSender {
 public:
  XInputSender();
  ~XInputSender();
  XInputSender(const XInputSender&) = delete;
  XInputSender& operator=(const XInputSender&) = delete;
  // Connected, and the server has the XTest extension.
  bool mOpen() const { return mpDisplay != nullptr && mHasXTest; }
  // Moves the pointer to a point of the screen, or by an amount.
  void mMoveTo(int x, int y);
  void mMoveBy(int dx, int dy);
  // Presses or lets go a button (1 left, 2 middle, 3 right).
  void mButton(int button, bool down);
  // Presses or lets go the key of an X key symbol (XK_a is 0x61).
  void mKey(unsigned long keysym, bool down);
  // Gives the keyboard focus to a window.
  void mFocus(unsigned long window);
  // Sends what was asked and waits until the server has handled it.
  void mSync();

 private:
  void* mpDisplay = nullptr;
  bool mHasXTest = false;
};

}  // namespace zarbo
