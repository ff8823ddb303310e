// The display library's few drawing operations besides sprites: filling a
// rectangle (by the display's colour fill where possible, otherwise in
// software) with four tinting modes, lines, rectangles, and reading a pixel.
// Apart from the colour fill they work on 16-bit surfaces (5-6-5 and 5-5-5).
// Coordinates are the surface's; a view's are converted into its root's.
#pragma once

#include <cstdint>

#include "zadu/surface.h"

namespace zarbo {

// Mode flags of the fill and the lines.
enum : uint32_t {
  XDSPDraw_Filled = 0x1,          // rectangles: filled
  XDSPDraw_NoClip = 0x2,          // lines: the caller says the line lies inside (it is clipped all the same)
  XDSPDraw_Ordered = 0x4,         // the coordinates are already in order
  XDSPDraw_PlainMode = 0x8,       // a mode bit that draws the plain colour
  XDSPDraw_Half = 0x10,           // half blend
  XDSPDraw_Darken = 0x20,         // half the pixel
  XDSPDraw_Brighten = 0x40,       // every channel doubled, saturating
  XDSPDraw_ThreeQuarter = 0x400,  // fill: three-quarter blend toward the colour; lines: plain colour
  XDSPDraw_PlainMode2 = 0x800,
  XDSPDraw_ModeMask = 0xc78,
};

int32_t XDSPFillRect(XDSPSurface* surface, XDSPRect* rect, uint32_t colour, uint32_t mode);
int32_t XDSPDrawHLine(XDSPSurface* surface, int32_t x1, int32_t x2, int32_t y, uint32_t colour,
                      uint32_t flags);
int32_t XDSPDrawVLine(XDSPSurface* surface, int32_t y1, int32_t y2, int32_t x, uint32_t colour,
                      uint32_t flags);
int32_t XDSPDrawRect(XDSPSurface* surface, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour,
                     uint32_t flags);
int32_t XDSPDrawRectSize(XDSPSurface* surface, int32_t x, int32_t y, int32_t width, int32_t height,
                         uint32_t colour, uint32_t flags);
int32_t XDSPGetPixel(XDSPSurface* surface, int32_t x, int32_t y, uint32_t* value);
// A pixel of a 24- or 32-bit surface; 24-bit pixels are three bytes, the
// first in memory the most significant.
uint32_t XDSPReadPixelValue(const uint8_t* pixel, XDSPPixelFormat word);

}  // namespace zarbo
