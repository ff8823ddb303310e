// Images on surfaces: decoded images stored into display surfaces or plain
// 32-bit buffers, surfaces written as 24-bit BMP files, and BMP and TGA files
// loaded into framework surfaces.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/display.h"
#include "zadu/image_bmp.h"

namespace zarbo {

struct XDSPSurface;

// Flags of XDSPReadBmp and XDSPReadTga (the memory bits go to XDSPCreateDDSurface).
enum : uint32_t {
  XDSPRead_VideoMemory = 0x10,
  XDSPRead_SystemMemory = 0x20,
  XDSPRead_Texture = 0x40,
  XDSPRead_Palettised = 0x400,  // a new surface is 8-bit when the file has at most 8 bits per pixel
  XDSPRead_Buffer = 0x800,      // no display surface: a buffer of width x height 32-bit pixels
};

// Flags of XDSPLoadImage and XDSPLoadTgaImage (with XDSPCreateSurface's memory bits).
enum : uint32_t {
  XDSPImage_Palettised = 0x100,     // 8-bit with the file's palette
  XDSPImage_PlainMemory = 0x200,    // the surface wraps the decoded 32-bit buffer
  XDSPImage_DivideIndices = 0x8000, // with XDSPImage_Palettised: indices divided by 8
};

// Decodes a BMP (TGA) file into target (which must be at least the image's
// size), else into a new display surface, else (XDSPRead_Buffer) into a new
// XMemAlloc buffer of 0x00RRGGBB pixels. Returns the surface or the buffer;
// null on any failure, with nothing left allocated. desc, when given,
// receives the target's description (for a buffer: its size, pitch, masks
// and pixels).
void* XDSPReadBmp(std::string_view path, XDisplaySurface* target, XDisplaySurfaceDesc* desc, uint32_t flags);
void* XDSPReadTga(std::string_view path, XDisplaySurface* target, XDisplaySurfaceDesc* desc, uint32_t flags);
// The same from a decoded image (palettised decides how indices were kept).
void* XDSPStoreImage(const XDSPDecodedImage& image, XDisplaySurface* target, XDisplaySurfaceDesc* desc,
                     uint32_t flags);

// Writes the rectangle (null: all) of a display surface as a 24-bit BMP; 0,
// or 7 on any failure (no palette on an 8-bit surface, a rectangle outside
// the surface, a refused lock, a file that cannot be created or written).
int32_t XDSPWriteBmp(std::string_view path, XDisplaySurface* surface, const XDisplayRect* rect);

XDSPSurface* XDSPLoadImage(XDSPSurface* target, std::string_view path, uint32_t flags);
XDSPSurface* XDSPLoadTgaImage(XDSPSurface* target, std::string_view path, uint32_t flags);
// Writes the rectangle (left, top, right, bottom; null: all) of a surface or
// view as a 24-bit BMP: 0, or 7 while the surface is locked or when writing
// fails (errno then holds the file's fault, and no part of the file is left).
// `flags`: XDSPSave_NewName takes the name only while nothing is there (else
// 7 with errno EEXIST), as a screenshot does.
enum XDSPSaveFlags : int32_t { XDSPSave_NewName = 1 };
int32_t XDSPSaveImage(XDSPSurface* surface, std::string_view path, const XDisplayRect* rect,
                      int32_t flags = 0);

}  // namespace zarbo
