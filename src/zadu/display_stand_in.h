// Stand-in for the parts of the display library that the game's display and
// states call, until the display, image, font, sprite and pointer layers land:
// the same entry names and arguments, on plain memory surfaces of 16-bit 5-6-5
// pixels. It keeps what a test wants to see: presented frames, the pointer
// image and hot spot, printed texts, drawn frames and written images. Images
// are read as far as their BMP header (checked, never trusted) plus 24-bit
// pixels, and written as uncompressed 24-bit BMP files; a sprite set cut from
// a sheet has one frame per 32 x 32 cell.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zarbo {

struct XDSPFont;
struct XDisplayRect;
struct XDSPBlitParams;
struct XDSPSpriteSet;

struct XDSPSurface {
  int32_t width = 0;
  int32_t height = 0;
  XDSPSurface* parent = nullptr;  // a view's root; null for a root
  int32_t x = 0;                  // a view's origin in its root
  int32_t y = 0;
  std::vector<uint16_t> standInPixels;  // roots only
  uint16_t colourKey = 0;
};

struct XDSPRect {
  int16_t x;
  int16_t y;
  int16_t width;
  int16_t height;
};

struct XDSPPoint {
  int32_t x = 0;
  int32_t y = 0;
};

struct XDSPSpriteFrame {
  int16_t width = 0;
  int16_t height = 0;
  int16_t type = 0;
  int16_t extra = 0;
  uint8_t* data = nullptr;
  XDSPSpriteSet* set = nullptr;
};

struct XDSPSpriteSet {
  int32_t frameCount = 0;
  XDSPSpriteFrame* frames = nullptr;
  std::vector<XDSPSpriteFrame> standInFrames;
};

struct XDSPSpriteSource {
  const char* fileName = nullptr;  // the list ends with a null file name
  int32_t kind = 0;
  int32_t cellWidth = 0;
  int32_t cellHeight = 0;
  const uint8_t* cellTable = nullptr;
};

// Flags of XDSPSetDisplayMode.
enum : uint32_t {
  XDSPMode_SystemMemoryBack = 0x4,
  XDSPMode_Windowed = 0x8,
  XDSPMode_VideoMemory = 0x40,
};

// The library's state as the game reads it.
struct XDSPState {
  int32_t inactive = 0;  // the application is in the background
};
XDSPState& XDSPLibrary();
struct XDSPDeviceState {
  uint32_t desktopBits = 16;
};
XDSPDeviceState& XDSPDevice();
int32_t XDSPGetDesktopMode();
extern int32_t XDSPVideoTestSwitch;

// Start and stop; 0 success, 5 not started, 6 already started, 7 failure.
int32_t XDSPInit();
int32_t XDSPShutdown();
// The index of the mode nearest to the size and depth on a device; -1 none.
int32_t XDSPFindDeviceMode(int32_t device, uint32_t width, uint32_t height, uint32_t bits, uint32_t flags);
// Opens the display in a mode -> the screen surface, null on failure.
XDSPSurface* XDSPSetDisplayMode(int32_t device, int32_t mode, uint32_t flags);
// Shows the screen; argument 1 clears the back buffer afterwards.
int32_t XDSPPresent(int32_t argument);
XDSPSurface* XDSPScreen();

XDSPSurface* XDSPCreateSurface(int32_t width, int32_t height, int32_t bitsPerPixel, uint32_t flags);
XDSPSurface* XDSPCreateView(XDSPSurface* surface, int32_t x, int32_t y, int32_t width, int32_t height,
                            uint32_t flags);
int32_t XDSPDestroySurface(XDSPSurface* surface);
int32_t XDSPSetColourKey(XDSPSurface* surface, uint8_t r, uint8_t g, uint8_t b);
uint32_t XDSPMakeColour(XDSPSurface* surface, uint8_t r, uint8_t g, uint8_t b);
// A null rectangle fills the whole surface.
int32_t XDSPFillRect(XDSPSurface* surface, XDSPRect* rect, uint32_t colour, uint32_t mode);
int32_t XDSPGetPixel(XDSPSurface* surface, int32_t x, int32_t y, uint32_t* value);

// Images: into the target (null when the file cannot be read), and the whole
// surface (a null rectangle) written as a BMP.
XDSPSurface* XDSPLoadImage(XDSPSurface* target, std::string_view path, uint32_t flags);
int32_t XDSPSaveImage(XDSPSurface* surface, std::string_view path, const XDisplayRect* rect,
                      int32_t unused = 0);

XDSPSpriteSet* XDSPBuildSpriteSet(const XDSPSpriteSource* sources, int32_t format);
void XDSPDestroySpriteSet(XDSPSpriteSet* set);
int32_t XDSPDrawSprite(XDSPSurface* surface, XDSPSpriteFrame* frame, int32_t x, int32_t y, uint32_t flags,
                       XDSPBlitParams* params);

// Text.
int32_t XDSPInitText(int32_t bufferKilobytes);
void XDSPShutdownText();
int32_t XDSPLoadSystemFont(std::string_view file, XDSPSurface* surface);
XDSPFont* XDSPLoadFont(const char* file, int32_t kind, int32_t cellWidth, int32_t cellHeight);
XDSPFont* XDSPLoadFontEx(const char* file, int32_t kind, int32_t cellWidth, int32_t cellHeight,
                         int32_t format);
void XDSPDestroyFont(XDSPFont* font);
void XDSPSetTextColour(uint32_t value);
int16_t XDSPGetTextWidth(XDSPFont* font, const char* text);
int32_t XDSPPrintTextEx(XDSPSurface* surface, XDSPFont* font, int32_t x, int32_t y, uint32_t flags,
                        const char* format, ...);

// The software pointer.
int32_t XDSPInitPointer(int32_t saveWidth, int32_t saveHeight, uint32_t flags);
int32_t XDSPShutdownPointer();
int32_t XDSPSetPointerImage(XDSPSurface* image, uint32_t flags);
void XDSPSetPointerHotSpot(int32_t x, int32_t y);
void XDSPSetMousePos(XDSPSurface* view, int32_t x, int32_t y);
void XDSPGetMousePos(XDSPSurface* view, XDSPPoint* position);

// What the stand-in saw (tests).
struct XDSPStandIn {
  int32_t started = 0;
  int32_t failInit = 0;     // XDSPInit fails
  int32_t failSetMode = 0;  // XDSPSetDisplayMode fails
  int32_t failPointer = 0;  // XDSPInitPointer fails
  int32_t failView = 0;     // XDSPCreateView fails
  int32_t presents = 0;
  int32_t textStarted = 0;
  int32_t pointerStarted = 0;
  int32_t liveFonts = 0;
  int32_t mouseX = 0, mouseY = 0;
  int32_t hotX = 0, hotY = 0;
  uint32_t textColour = 0;
  XDSPSurface* screen = nullptr;
  XDSPSurface* pointerImage = nullptr;
  std::vector<std::vector<uint16_t>> frames;  // the screen's pixels at each present (the last 8)
  std::vector<std::string> printed;           // every printed text
  std::vector<int32_t> drawnFrames;           // the index of every sprite frame drawn
  std::vector<std::string> saved;             // every image written
};
XDSPStandIn& XDSPGetStandIn();
// Frees what is left and starts clean (tests).
void XDSPResetStandIn();

}  // namespace zarbo
