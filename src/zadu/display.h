// The display library's entry: start and stop, the modes each 3D device can
// show, opening the display windowed or full screen (and changing the mode),
// presenting each finished frame through a replaceable present function with
// callback pairs around it, the main window's message and activation hooks,
// restoring lost surfaces, and the "ZUD Error" messages.
#pragma once

#include <cstdint>

#include "zadu/display_state.h"
#include "zadu/surface.h"

namespace zarbo {

// Flags of XDSPSetDisplayMode.
enum : uint32_t {
  XDSPMode_SystemMemoryBack = 0x4,  // full screen: a back buffer in system memory, copied, no flipping
  XDSPMode_Windowed = 0x8,
  XDSPMode_3D = 0x20,
  XDSPMode_VideoMemory = 0x40,
};

int32_t XDSPInit();
int32_t XDSPShutdown();
int32_t XDSPFindDeviceMode(int32_t device, uint32_t width, uint32_t height, uint32_t bits, uint32_t flags);
XDSPSurface* XDSPSetDisplayMode(int32_t device, int32_t mode, uint32_t flags);
int32_t XDSPPresent(int32_t argument);
int32_t XDSPPresentBackBuffer(int32_t argument);
void XDSPSetPresentFunction(XDSPPresentFunction function);
int32_t XDSPInitPresentList();
int32_t XDSPFreePresentList();
XDSPPresentPair* XDSPAddPresentCallbacks(XDSPPresentCallback before, XDSPPresentCallback after);
void XDSPRemovePresentCallbacks(XDSPPresentPair* pair);
int32_t XDSPReportError(const char* text);
void XDSPRestoreSurfaces();
int32_t XDSPSetWindowStyle(int32_t fullScreen);
void XDSPPostQuit();
// The application went to the background (0) or came back (non-zero).
void XDSPActivateApp(int32_t active);

// The screen surface, or null before the display is open.
XDSPSurface* XDSPScreen();

// Tries to restore a lost primary at one activation before giving up until the next.
constexpr int32_t XDSPPrimaryRestoreTries = 8;

}  // namespace zarbo
