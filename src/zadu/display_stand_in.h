// Stand-in for the display library's images, sprite sets, text and software
// pointer, until those layers land: the same entry names, arguments and
// records, on the real surfaces. It keeps what a test wants to see: the
// pointer image and hot spot, printed texts, drawn frames and written images.
// Images are read as far as their BMP header (checked, never trusted) plus
// 24-bit pixels, and written as uncompressed 24-bit BMP files; a sprite set
// cut from a sheet has one frame per 32 x 32 cell, drawn as a filled cell.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "zadu/surface.h"

namespace zarbo {

struct XDSPFont;
struct XDSPBlitParams;
struct XDSPSpriteSet;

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
  int32_t failPointer = 0;  // XDSPInitPointer fails
  int32_t textStarted = 0;
  int32_t pointerStarted = 0;
  int32_t liveFonts = 0;
  int32_t mouseX = 0, mouseY = 0;
  int32_t hotX = 0, hotY = 0;
  uint32_t textColour = 0;
  XDSPSurface* pointerImage = nullptr;
  std::vector<std::string> printed;  // every printed text
  std::vector<int32_t> drawnFrames;  // the index of every sprite frame drawn
  std::vector<std::string> saved;    // every image written
};
XDSPStandIn& XDSPGetStandIn();
// Frees what is left and starts clean (tests).
void XDSPResetStandIn();

}  // namespace zarbo
