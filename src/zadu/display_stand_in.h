// Stand-in for the parts of the display library that the game's display and
// states call, until the display, image, font and pointer layers land: the
// same entry names, on plain memory surfaces of 16-bit 5-6-5 pixels. It keeps
// what a test wants to see: presented frames, the pointer image and hot spot,
// printed texts. Images are read as far as their BMP header (checked, never
// trusted) and written as uncompressed 24-bit BMP files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zarbo {

struct XDSPSurface;
struct XDSPFont;
struct XDSPSpriteSet;

// Start and stop; 0 success, 5 not started, 6 already started, 7 failure.
int32_t XDSPInit();
int32_t XDSPShutdown();
// The bits per pixel of the desktop.
int32_t XDSPGetDesktopBits();
// The index of the mode nearest to the size and depth on a device; -1 none.
int32_t XDSPFindDeviceMode(int32_t device, int32_t width, int32_t height, int32_t bits, int32_t nearest);
// Opens the display in a mode -> the screen surface, null on failure.
XDSPSurface* XDSPSetDisplayMode(int32_t device, int32_t mode, uint32_t flags);
// Shows the screen; flag 1 clears the back buffer afterwards.
int32_t XDSPPresent(int32_t flags);
// The application is in the background.
bool XDSPIsInactive();
void XDSPSetVideoTestSwitch(int32_t on);

XDSPSurface* XDSPCreateSurface(int32_t width, int32_t height, int32_t bitsPerPixel, uint32_t flags);
XDSPSurface* XDSPCreateView(XDSPSurface* surface, int32_t x, int32_t y, int32_t width, int32_t height,
                            uint32_t flags);
int32_t XDSPDestroySurface(XDSPSurface* surface);
int32_t XDSPSurfaceWidth(const XDSPSurface* surface);
int32_t XDSPSurfaceHeight(const XDSPSurface* surface);
int32_t XDSPSetColourKey(XDSPSurface* surface, uint8_t r, uint8_t g, uint8_t b);
uint32_t XDSPMakeColour(XDSPSurface* surface, uint8_t r, uint8_t g, uint8_t b);
int32_t XDSPFillRect(XDSPSurface* surface, int32_t x, int32_t y, int32_t width, int32_t height,
                     uint32_t colour);
uint16_t XDSPReadPixel(const XDSPSurface* surface, int32_t x, int32_t y);

// Images: the whole surface is written or filled.
int32_t XDSPLoadImage(XDSPSurface* surface, const char* path);
int32_t XDSPSaveImage(XDSPSurface* surface, const char* path);

// Sprite sets cut from picture files; frames are counted, drawing fills the
// frame's cell with a colour of its own.
XDSPSpriteSet* XDSPBuildSpriteSet(const char* const* paths, int32_t count, int32_t cutMode, int32_t format);
void XDSPDestroySpriteSet(XDSPSpriteSet* set);
int32_t XDSPSpriteSetCount(const XDSPSpriteSet* set);
int32_t XDSPDrawSprite(XDSPSurface* surface, XDSPSpriteSet* set, int32_t frame, int32_t x, int32_t y);

// Text.
int32_t XDSPInitText(int32_t kilobytes);
int32_t XDSPShutdownText();
int32_t XDSPLoadSystemFont(const char* path, XDSPSurface* surface);
XDSPFont* XDSPLoadFont(const char* path, int32_t kind, int32_t a, int32_t b);
XDSPFont* XDSPLoadFontEx(const char* path, int32_t kind, int32_t format);
void XDSPDestroyFont(XDSPFont* font);
int32_t XDSPGetTextWidth(XDSPFont* font, const char* text);
int32_t XDSPPrintTextEx(XDSPSurface* surface, XDSPFont* font, int32_t x, int32_t y, uint32_t colour,
                        uint32_t flags, const char* text);

// The software pointer.
int32_t XDSPInitPointer(int32_t width, int32_t height, int32_t timerFlag);
int32_t XDSPShutdownPointer();
int32_t XDSPSetPointerImage(XDSPSurface* surface, int32_t flags);
int32_t XDSPSetPointerHotSpot(int32_t x, int32_t y);
void XDSPGetMousePos(XDSPSurface* surface, int32_t* x, int32_t* y);
void XDSPSetMousePos(int32_t x, int32_t y);

// What the stand-in saw (tests).
struct XDSPStandIn {
  int32_t started = 0;
  int32_t failInit = 0;     // XDSPInit fails
  int32_t failSetMode = 0;  // XDSPSetDisplayMode fails
  int32_t failPointer = 0;  // XDSPInitPointer fails
  int32_t failView = 0;     // XDSPCreateView fails
  int32_t desktopBits = 16;
  int32_t inactive = 0;
  int32_t presents = 0;
  int32_t textStarted = 0;
  int32_t pointerStarted = 0;
  int32_t liveSurfaces = 0;
  int32_t liveFonts = 0;
  int32_t mouseX = 0, mouseY = 0;
  int32_t hotX = 0, hotY = 0;
  XDSPSurface* screen = nullptr;
  XDSPSurface* pointerImage = nullptr;
  std::vector<std::vector<uint16_t>> frames;  // the screen's pixels at each present (the last 8)
  std::vector<std::string> printed;           // every printed text
  std::vector<int32_t> drawnFrames;           // every sprite frame drawn
  std::vector<std::string> saved;             // every image written
};
XDSPStandIn& XDSPGetStandIn();
// Frees what is left and starts clean (tests).
void XDSPResetStandIn();

}  // namespace zarbo
