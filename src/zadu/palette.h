// XDSPPalette: a table of colours kept as 8-bit red, green, blue entries and
// as ready-made pixel values in the screen's format, with the display palette
// that 8-bit surfaces use. Every palette lives in one pool, started and
// emptied by the display library; once the pool is closed, destroying a
// palette does nothing, so late owners never free one twice.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/display.h"
#include "zadu/list.h"

namespace zarbo {

struct XDSPSurface;

struct XDSPPalette : XListNode {
  int32_t entries = 0;  // per bank
  int32_t banks = 0;
  uint8_t* rgba = nullptr;  // entries × banks records {red, green, blue, flags}
  void* screen = nullptr;   // screenEntries pixel values: 16-bit on a 15/16-bit screen, 32-bit above
  XDisplayPalette* ddPalette = nullptr;
  int32_t screenBytes = 0;  // bytes per screen value (2 or 4); 0 without a screen table
  // Values the screen table has room for. XDSPCreatePalette leaves room for
  // 256 from each bank's start (the rest zero), so that a byte index read
  // from a frame stays inside the table whatever the bank's size; 0 means
  // entries × banks.
  int32_t screenEntries = 0;
};

// A palette may hold at most this many entries over all its banks.
constexpr int32_t XDSPPaletteMaxEntries = 65536;

void XDSPInitPalettes();
void XDSPFreePalettes();
bool XDSPPalettesLive();

// entries 0 means 256, banks 0 means 1. Null when the pool is not started or
// the size is out of range.
XDSPPalette* XDSPCreatePalette(int32_t entries, int32_t banks);
int32_t XDSPDestroyPalette(XDSPPalette* palette);

// flags bit 0: record the palette without attaching its display palette.
int32_t XDSPSetSurfacePalette(XDSPSurface* surface, XDSPPalette* palette, uint32_t flags);
XDSPPalette* XDSPGetSurfacePalette(XDSPSurface* surface);

// records are 4-byte {red, green, blue, ignored}. first + count must lie
// within entries × banks: 0 when done, 3 for a null argument, 4 when the
// range does not fit (nothing changes then).
int32_t XDSPSetPaletteEntries(XDSPPalette* palette, const uint8_t (*records)[4], int32_t first, int32_t count);
int32_t XDSPGetPaletteEntries(const XDSPPalette* palette, uint8_t (*records)[4], int32_t first, int32_t count);
void XDSPConvertPalette(XDSPPalette* palette);
void XDSPConvertPaletteEntries(XDSPPalette* palette, int32_t first, int32_t count);
// Copies the display palette attached to the surface into the surface's own
// palette object (which adopts it) and, when palette is given, into palette.
int32_t XDSPReadSurfacePalette(XDSPPalette* palette, XDSPSurface* surface);
// Index of the first bank-0 entry of that colour; 0xffff when none.
uint16_t XDSPFindPaletteColour(const XDSPPalette* palette, uint8_t red, uint8_t green, uint8_t blue);
// A new 256-entry palette from a JASC-PAL file; null when it cannot be read.
XDSPPalette* XDSPLoadJascPalette(std::string_view path);

}  // namespace zarbo
