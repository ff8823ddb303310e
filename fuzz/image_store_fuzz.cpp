// Loading an image into a surface: any BMP or TGA bytes are stored soundly or
// refused, through every path of XDSPStoreImage (new display surface, 8-bit
// with the file's palette, a given target of another depth or size, a plain
// buffer) and of XDSPLoadImage (palettised, divided indices, plain memory).
// Byte 0 chooses: TGA (0x01), palettised (0x02), a plain buffer (0x04), a
// target (0x08; 8-bit with 0x10, smaller with 0x20), divided indices (0x40).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/headless/headless_display.h"
#include "platform/service.h"
#include "zadu/display_device.h"
#include "zadu/image_bmp.h"
#include "zadu/image_surface.h"
#include "zadu/image_tga.h"
#include "zadu/memory.h"
#include "zadu/palette.h"
#include "zadu/sprite_set.h"
#include "zadu/surface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zarbo;
  static HeadlessDisplay display;
  static XServiceScope<Display> scope(&display);
  static const std::string stem = "/tmp/zarbo_image_store_fuzz_" + std::to_string(getpid());
  if (size < 1) return 0;
  const uint8_t mode = data[0];
  const bool tga = mode & 0x01;
  const uint8_t* bytes = data + 1;
  const size_t length = size - 1;
  XDSPInitPalettes();

  // The decoded image straight into XDSPStoreImage.
  XDSPDecodedImage image;
  const bool palettised = mode & 0x02;
  const bool decoded = tga ? XDSPDecodeTga(bytes, length, palettised, image) : XDSPDecodeBmp(bytes, length, palettised, image);
  if (decoded && int64_t(image.width) * image.height <= (1 << 18)) {
    XDisplaySurface* target = nullptr;
    if (mode & 0x08) {
      const int32_t grow = (mode & 0x20) ? -1 : 1;
      target = XDSPCreateDDSurface(uint32_t(image.width + grow), uint32_t(image.height + grow),
                                   XDSPDD_SystemMemory | ((mode & 0x10) ? uint32_t(XDSPDD_Palettised) : 0u));
    }
    uint32_t flags = XDSPRead_SystemMemory;
    if (palettised) flags |= XDSPRead_Palettised;
    if (mode & 0x04) flags |= XDSPRead_Buffer;
    XDisplaySurfaceDesc desc;
    void* stored = XDSPStoreImage(image, target, &desc, flags);
    if (stored && !target && (flags & XDSPRead_Buffer)) {
      XMemFree(stored);
    } else if (stored && !target) {
      XDisplay().mRelease(static_cast<XDisplaySurface*>(stored));
    }
    if (target) XDisplay().mRelease(target);
  }

  // The same bytes as a file through the framework's image loader.
  if (length <= (1 << 16)) {
    const std::string path = stem + (tga ? ".tga" : ".bmp");
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
      std::fwrite(bytes, 1, length, file);
      std::fclose(file);
      uint32_t flags = 0;
      if (palettised) flags |= XDSPImage_Palettised;
      if (mode & 0x40) flags |= XDSPImage_DivideIndices;
      if (mode & 0x04) flags |= XDSPImage_PlainMemory;
      XDSPSurface* surface = tga ? XDSPLoadTgaImage(nullptr, path, flags) : XDSPLoadImage(nullptr, path, flags);
      if (surface) {
        if (XDSPLockSurface(surface) == 0 && !(surface->flags & XDSPSurface_PlainMemory)) XDSPUnlockSurface(surface);
      }
      XDSPDestroyAllSurfaces();
      std::remove(path.c_str());
    }
  }
  XDSPFreePalettes();
  return 0;
}
