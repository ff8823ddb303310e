// The window service: the program's one window and its message queue.
//
// A window is created hidden; the display shows it windowed or covering the
// screen. Every event the game's window procedure reacts to arrives as an
// XMessage through mPeekMessage, in the order it happened. What the window
// procedure leaves unhandled goes to mDefaultHandling.
#pragma once

#include <cstdint>
#include <string>

#include "platform/service.h"

namespace zarbo {

// 0 is "no window"; every operation accepts it and does nothing.
using XWindowHandle = uint32_t;
using XWParam = uint64_t;
using XLParam = int64_t;

// Message kinds. Parameters are described beside each kind.
enum XMsg : uint32_t {
  XMsg_Null = 0,
  XMsg_Quit,               // wParam: exit code (as uint32). Never dispatched to a window.
  XMsg_Close,              // the user asked to close the window (close button, window manager)
  XMsg_Destroy,            // the window is being destroyed
  XMsg_ActivateApp,        // wParam: 1 the application became active, 0 it went to the background
  XMsg_Activate,           // wParam: an XActivate value
  XMsg_NcActivate,         // wParam: 1 active, 0 inactive (frame only)
  XMsg_Move,               // lParam: client area's screen origin (XPointParam)
  XMsg_Size,               // lParam: client size (XPointParam of width, height)
  XMsg_Moving,             // the user is dragging the window
  XMsg_Sizing,             // the user is dragging a border
  XMsg_WindowPosChanging,  // position or size about to change
  XMsg_EnterSizeMove,
  XMsg_ExitSizeMove,
  XMsg_Paint,    // the client area needs painting
  XMsg_NcPaint,  // the frame needs painting
  XMsg_EraseBackground,
  XMsg_SysCommand,  // wParam: an XSysCommand value
  XMsg_Command,     // wParam: command identifier in the low 16 bits
  XMsg_InitMenu,
  // Mouse in the client area. wParam: XMouseKey bits of the buttons down;
  // lParam: the client point (XPointParam).
  XMsg_MouseMove,
  XMsg_LButtonDown,
  XMsg_LButtonUp,
  XMsg_RButtonDown,
  XMsg_RButtonUp,
  XMsg_MButtonDown,
  XMsg_MButtonUp,
  // Mouse over the frame. lParam: the screen point (XPointParam).
  XMsg_NcMouseMove,
  XMsg_NcLButtonDown,
  XMsg_NcLButtonUp,
  XMsg_NcRButtonDown,
  XMsg_NcRButtonUp,
  XMsg_NcMButtonDown,
  XMsg_NcMButtonUp,
  XMsg_Count
};

enum XActivate : uint32_t { XActivate_Inactive = 0, XActivate_Active = 1, XActivate_ClickActive = 2 };

// System commands. The low four bits of a system command's wParam carry no
// meaning; compare (wParam & XSysCommand_Mask).
enum XSysCommand : uint32_t {
  XSysCommand_Mask = 0xFFF0,
  XSysCommand_ScreenSave = 0x0100,    // the screen saver wants to start
  XSysCommand_MonitorPower = 0x0110,  // the monitor wants to power down
  XSysCommand_Minimize = 0x0120,
  XSysCommand_Restore = 0x0130,
  XSysCommand_Close = 0x0140,
};

enum XMouseKey : uint32_t { XMouseKey_Left = 1, XMouseKey_Right = 2, XMouseKey_Middle = 4 };

enum XWindowMode : uint32_t {
  XWindowMode_Hidden = 0,
  XWindowMode_Windowed = 1,    // visible with a frame and caption
  XWindowMode_FullScreen = 2,  // visible, no frame, covering the screen
};

struct XWindowPoint {
  int32_t x;
  int32_t y;
};

struct XWindowSize {
  int32_t width;
  int32_t height;
};

struct XMessage {
  XWindowHandle window;  // 0 for messages to the program (quit)
  uint32_t message;      // an XMsg
  XWParam wParam;
  XLParam lParam;
};

// A point or a size packed into an lParam: x (or width) in the low 32 bits,
// y (or height) in the high 32 bits, both signed.
constexpr XLParam XPointParam(int32_t x, int32_t y) {
  return static_cast<XLParam>((static_cast<uint64_t>(static_cast<uint32_t>(y)) << 32) |
                              static_cast<uint64_t>(static_cast<uint32_t>(x)));
}
constexpr int32_t XParamX(XLParam lParam) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(lParam)));
}
constexpr int32_t XParamY(XLParam lParam) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(lParam) >> 32));
}

class WindowSystem {
 public:
  virtual ~WindowSystem() = default;

  // Registers a window class by name -> a non-zero atom, 0 on failure.
  // Registering a name again returns the same atom.
  virtual uint16_t mRegisterClass(const std::string& className) = 0;
  // Creates the window (hidden) of a registered class with the given client
  // size -> its handle, 0 on failure. There is one window at a time.
  virtual XWindowHandle mCreate(const std::string& className, const std::string& title, int32_t width,
                                int32_t height) = 0;
  // Destroys the window; an XMsg_Destroy is queued for it first.
  virtual void mDestroy(XWindowHandle window) = 0;

  virtual void mSetTitle(XWindowHandle window, const std::string& title) = 0;
  virtual std::string mTitle(XWindowHandle window) = 0;
  virtual void mSetMode(XWindowHandle window, XWindowMode mode) = 0;
  virtual XWindowMode mMode(XWindowHandle window) = 0;
  // Moves the client area to the screen point and gives it the size.
  virtual void mSetPlacement(XWindowHandle window, int32_t x, int32_t y, int32_t width, int32_t height) = 0;
  virtual XWindowSize mClientSize(XWindowHandle window) = 0;
  // The screen position of the client area's top-left pixel.
  virtual XWindowPoint mClientOrigin(XWindowHandle window) = 0;
  virtual XWindowSize mScreenSize() = 0;

  // Takes the oldest pending message into `out` -> true, or false when none
  // is pending. Collects the platform's new events first.
  virtual bool mPeekMessage(XMessage& out) = 0;
  virtual void mPostMessage(const XMessage& message) = 0;
  // Queues XMsg_Quit with the exit code.
  virtual void mPostQuit(int32_t exitCode) = 0;
  // What happens to a message the program leaves unhandled. Closing destroys
  // the window; everything else is ignored. Returns the message's result (0).
  virtual int32_t mDefaultHandling(const XMessage& message) = 0;

  // Shows or hides the system cursor; returns the new display count (the
  // cursor shows while it is 0 or more). Starts at 0.
  virtual int32_t mShowCursor(bool show) = 0;
};

inline WindowSystem& XWindows() {
  return XService<WindowSystem>::mGet();
}

}  // namespace zarbo
