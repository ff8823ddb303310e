// Copying a rectangle of one surface onto another: clipped to both surfaces,
// views resolved to their roots, then blitted by the display or copied in
// software (when a surface is locked, or the source is 8-bit palettised).
// The software paths copy 8- and 16-bit pixels of one format, 8-bit
// palettised onto 16-bit through the palette's screen table, and 24-bit onto
// 16-bit, each optionally leaving out the source's colour key.
#pragma once

#include <cstdint>

#include "platform/display.h"
#include "zadu/surface.h"

namespace zarbo {

// Flags of XDSPCopyRect and XDSPCopyRectAt.
enum : uint32_t {
  XDSPCopy_Nothing = 0x1,
  XDSPCopy_Key = 0x2,
};

// Blit flags handed to the software copies.
enum : uint32_t {
  XDSPBlit_KeySource = 0x8000,
  XDSPBlit_Wait = 0x1000000,
};

struct XDSPPalette;

int32_t XDSPCopyRect(XDSPSurface* destination, const XDSPRect* destinationRect, XDSPSurface* source,
                     const XDSPRect* sourceRect, uint32_t flags);
int32_t XDSPCopyRectAt(XDSPSurface* destination, int32_t x, int32_t y, XDSPSurface* source, int32_t sourceX,
                       int32_t sourceY, int32_t width, int32_t height, uint32_t flags);
void XDSPCopyRectSoftware(XDSPSurface* destination, const XDisplayRect* destinationRect, XDSPSurface* source,
                          const XDisplayRect* sourceRect, uint32_t flags);
void XDSPCopyRectSameFormat(XDSPSurface* destination, const XDisplayRect* destinationRect,
                            XDSPSurface* source, const XDisplayRect* sourceRect, uint32_t flags);
void XDSPCopyRect24To16(XDSPSurface* destination, const XDisplayRect* destinationRect, XDSPSurface* source,
                        const XDisplayRect* sourceRect, uint32_t flags);
void XDSPCopyRectPalettised(XDSPSurface* destination, const XDisplayRect* destinationRect,
                            XDSPSurface* source, const XDisplayRect* sourceRect, XDSPPalette* palette,
                            uint32_t flags);

}  // namespace zarbo
