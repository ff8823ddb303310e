// Surfaces, views and pixel formats of the display library.
//
// Everything that is drawn lands on an XDSPSurface: the screen surface,
// off-screen display surfaces, plain-memory surfaces whose pixels live in the
// heap, and views: rectangles of a root surface with their own origin and
// size and no pixels of their own. A ring view spans its whole root from an
// origin inside it and wraps around at the right and bottom edges.
//
// Software drawing reaches the pixels by locking: the lock yields `pixels`
// (the first pixel of the surface, of a view: of its rectangle) and `pitch`.
// Locks are not counted; one unlock of a root or of any of its views ends
// the lock for all of them, and the views' pointers are dropped with it.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/display.h"
#include "zadu/list.h"

namespace zarbo {

struct XDSPPalette;

// The pixel-format word: bits 0-4 the format code, bits 5-7 the channel with
// 6 bits, bits 8-10 the channel order from the highest bits down.
using XDSPPixelFormat = uint16_t;

enum : XDSPPixelFormat {
  XDSPFormat_Palettised = 1,  // 8-bit palettised
  XDSPFormat_565 = 2,         // 16-bit with one 6-bit channel
  XDSPFormat_555 = 4,         // 15-bit 5-5-5
  XDSPFormat_24 = 8,
  XDSPFormat_32 = 16,
  XDSPFormat_SixBitBlue = 0x20,
  XDSPFormat_SixBitGreen = 0x40,
  XDSPFormat_SixBitRed = 0x80,
  XDSPFormat_ExtraMask = 0x7e0,  // cleared from a word, this leaves its code
  XDSPFormat_OrderShift = 8,
  XDSPFormat_OrderMask = 0x700,
};

// Channel orders (bits 8-10), from the highest bits down.
enum : uint16_t {
  XDSPOrder_RGB = 0,
  XDSPOrder_RBG = 1,
  XDSPOrder_GRB = 2,
  XDSPOrder_GBR = 3,
  XDSPOrder_BRG = 4,
  XDSPOrder_BGR = 5,
};

// The code of a pixel-format word.
inline uint16_t XDSPFormatCode(XDSPPixelFormat word) {
  return static_cast<uint16_t>(word & ~XDSPFormat_ExtraMask);
}

// Surface flags.
enum : uint32_t {
  XDSPSurface_OwnSurface = 0x1,  // a display surface record of its own
  XDSPSurface_RecordOnly = 0x2,  // no pixels
  XDSPSurface_VideoMemory = 0x4,
  XDSPSurface_SystemMemory = 0x8,
  XDSPSurface_Screen = 0x10,
  XDSPSurface_View = 0x20,
  XDSPSurface_Palettised = 0x40,  // 8 bits per pixel
  XDSPSurface_3D = 0x80,
  XDSPSurface_PlainMemory = 0x100,  // pixels in a heap buffer, always locked
  XDSPSurface_KeepRecord = 0x200,   // unlinked but not freed when destroyed
  XDSPSurface_RingView = 0x400,
};

// Creation flags of XDSPCreateSurface and XDSPWrapSurface.
enum : uint32_t {
  XDSPCreate_RecordOnly = 0x1,
  XDSPCreate_VideoMemory = 0x2,
  XDSPCreate_SystemMemory = 0x4,
  XDSPCreate_3D = 0x20,
  XDSPCreate_Texture = 0x80,
  XDSPCreate_Palettised = 0x100,
  XDSPCreate_PlainMemory = 0x200,
  XDSPCreate_KeepRecord = 0x800,  // XDSPWrapSurface only
  XDSPView_Ring = 0x1000,         // XDSPCreateView
};

struct XDSPSurface;
using XDSPRestoreCallback = void (*)(XDSPSurface* surface);

struct XDSPSurface : XListNode {
  int32_t width = 0;
  int32_t height = 0;
  int32_t bitsPerPixel = 0;
  uint32_t flags = 0;
  XDSPPalette* palette = nullptr;
  XDSPSurface* parent = nullptr;  // a view's root; null for a root
  int32_t x = 0;                  // a view's origin in its root
  int32_t y = 0;
  XDisplaySurface* ddSurface = nullptr;  // a view shares its root's
  uint8_t* buffer = nullptr;             // the pixel buffer of a plain-memory surface (owned)
  XDisplaySurfaceDesc desc;
  XDSPRestoreCallback restoreCallback = nullptr;
  int32_t lost = 0;
  std::atomic<int32_t> locked{0};  // read by the pointer's timer tick
  uint8_t* pixels = nullptr;  // valid while locked
  int32_t pitch = 0;
  XDSPPixelFormat pixelFormat = 0;
  uint16_t bytesPerPixel = 0;
  uint16_t redLoss = 0;
  uint16_t greenLoss = 0;
  uint16_t blueLoss = 0;
  uint16_t redShift = 0;
  uint16_t greenShift = 0;
  uint16_t blueShift = 0;
  uint32_t colourKey = 0;
  int32_t colourKeySet = 0;
};

// The rectangle argument of the drawing primitives.
struct XDSPRect {
  int16_t x;
  int16_t y;
  int16_t width;
  int16_t height;
};

// A view's root, or the surface itself.
inline XDSPSurface* XDSPRoot(XDSPSurface* surface) {
  return surface && (surface->flags & XDSPSurface_View) && surface->parent ? surface->parent : surface;
}

XDSPSurface* XDSPCreateSurface(int32_t width, int32_t height, int32_t bitsPerPixel, uint32_t flags);
// Wraps a display surface, or with XDSPCreate_PlainMemory a pixel buffer from
// XMemAlloc that the surface then owns.
XDSPSurface* XDSPWrapSurface(void* surface, int32_t width, int32_t height, int32_t bitsPerPixel,
                             uint32_t flags);
XDSPSurface* XDSPCreateView(XDSPSurface* surface, int32_t x, int32_t y, int32_t width, int32_t height,
                            uint32_t flags);
int32_t XDSPSetViewRect(XDSPSurface* view, int32_t x, int32_t y, int32_t width, int32_t height,
                        int32_t unused = 0);
int32_t XDSPGetSurfaceDesc(XDSPSurface* surface, XDisplaySurfaceDesc* desc);
int32_t XDSPDestroySurface(XDSPSurface* surface);
int32_t XDSPLockSurface(XDSPSurface* surface);
int32_t XDSPUnlockSurface(XDSPSurface* surface);
int32_t XDSPGetBytesPerPixel(XDSPSurface* surface);
int32_t XDSPComputeChannelShifts(XDSPSurface* surface);
int32_t XDSPComputePixelFormat(XDSPSurface* surface);

uint32_t XDSPPackColour(XDSPPixelFormat word, uint8_t r, uint8_t g, uint8_t b);
uint32_t XDSPPackColourDithered(XDSPPixelFormat word, uint8_t r, uint8_t g, uint8_t b);
uint32_t XDSPDitherRand();
void XDSPSeedDither(uint32_t state = 9431459);
uint32_t XDSPMakeColour(XDSPSurface* surface, uint8_t r, uint8_t g, uint8_t b);
int32_t XDSPUnpackColour(uint32_t value, XDSPPixelFormat word, uint8_t* r, uint8_t* g, uint8_t* b);
void XDSPGetColourRGB(XDSPSurface* surface, uint32_t value, uint8_t* r, uint8_t* g, uint8_t* b);
int32_t XDSPSetColourKey(XDSPSurface* surface, uint8_t r, uint8_t g, uint8_t b);

// Destroys every surface of the library's list (used by shutdown).
void XDSPDestroyAllSurfaces();

}  // namespace zarbo
