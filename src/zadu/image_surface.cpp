/*
 * Moves pixels between decoded image records and display surfaces in both directions. Loading
 * reads a BMP or TGA file and decodes it keeping palette indices. It then stores the result in one
 * of two forms: a plain 32-bit buffer, or a display surface whose colours are packed by its
 * channel masks, or whose indices are written and a palette attached. LoadSurfaceImage then blits
 * that intermediate surface into a new or existing XDSPSurface. Saving locks a surface, unpacks a
 * rectangle into records through the same masks or the palette, and writes a 24-bit BMP. Failures
 * return null or 7.
 */
#include "zadu/image_surface.h"

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/outputs.h"
#include "zadu/display_device.h"
#include "zadu/image_tga.h"
#include "zadu/memory.h"
#include "zadu/palette.h"
#include "zadu/surface.h"

namespace zarbo {

namespace {

// One channel of a pixel format. scale is the factor between 255 and the channel's largest value.
struct Channel {
  uint32_t shift = 0;
  uint32_t scale = 0;  // 0 for an empty mask
  uint32_t mask = 0;
};

// For mask 0xF800 the shift is 11, the largest value 31 and the scale 255 / 31 = 8. An 8-bit mask
// gives scale 1. A mask wider than 8 bits would give 0, so it is raised to 1.
Channel ChannelOf(uint32_t mask) {
  Channel c;
  if (!mask) return c;
  c.mask = mask;
  c.shift = uint32_t(std::countr_zero(mask));
  c.scale = 255u / (mask >> c.shift);
  if (c.scale == 0) c.scale = 1;  // channels wider than 8 bits
  return c;
}

// Sixteen bits take 2 bytes and 24 take 3; callers pass 16 for 15-bit formats.
uint32_t BytesOfBits(uint32_t bits) { return (bits + 7) / 8; }

// Pixels are read and written little-endian, one to four bytes.
uint32_t ReadValue(const uint8_t* p, uint32_t bytes) {
  uint32_t v = 0;
  for (uint32_t i = 0; i < bytes; ++i) v |= uint32_t(p[i]) << (8 * i);
  return v;
}

void WriteValue(uint8_t* p, uint32_t bytes, uint32_t v) {
  for (uint32_t i = 0; i < bytes; ++i) p[i] = uint8_t(v >> (8 * i));
}

// Indexed records carry their index; this gives them their colour (black for
// an index outside the table).
XDSPImageRecord Mapped(const XDSPDecodedImage& image, const XDSPImageRecord& r) {
  if (!image.indexed) return r;
  return r.fourth < image.colourTable.size() ? image.colourTable[r.fourth] : XDSPImageRecord{};
}

// The file is decoded palettised, so indexed images keep their indices; Mapped or the palettised
// branch of XDSPStoreImage decides what they become.
void* Decode(std::string_view path, bool tga, XDisplaySurface* target, XDisplaySurfaceDesc* desc, uint32_t flags) {
  std::vector<uint8_t> bytes;
  if (!XDSPReadWholeFile(path, bytes)) {
    XWarn(std::string(path), "cannot be read; the image is not shown");
    return nullptr;
  }
  XDSPDecodedImage image;
  // What the decoder notes while it reads is said once, with what it used.
  XContentFile account(std::string(path), "");
  const bool ok = tga ? XDSPDecodeTga(bytes.data(), bytes.size(), true, image)
                      : XDSPDecodeBmp(bytes.data(), bytes.size(), true, image);
  if (!ok) {
    XWarn(std::string(path), "is not a %s image the game reads; the image is not shown", tga ? "TGA" : "BMP");
    return nullptr;
  }
  return XDSPStoreImage(image, target, desc, flags);
}

// Converts a rectangle of locked pixels into records, rows top to bottom.
std::vector<XDSPImageRecord> PixelsToRecords(const uint8_t* pixels, int32_t pitch, const XDisplayPixelFormat& format,
                                             const uint8_t (*palette)[4], const XDisplayRect& r) {
  // Each channel is multiplied back up by its scale, so a 5-bit red of 31 becomes 248. Palettised
  // pixels use the value's low 8 bits as the palette index. The caller must already have checked
  // that the rectangle lies inside.
  const int32_t w = r.right - r.left, h = r.bottom - r.top;
  std::vector<XDSPImageRecord> records(size_t(w) * size_t(h));
  const uint32_t bytes = BytesOfBits(format.bits == 15 ? 16 : format.bits);
  const Channel red = ChannelOf(format.redMask), green = ChannelOf(format.greenMask), blue = ChannelOf(format.blueMask);
  auto channel = [](const Channel& c, uint32_t v) { return uint8_t(((v & c.mask) >> c.shift) * c.scale); };
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* row = pixels + size_t(r.top + y) * size_t(pitch) + size_t(r.left) * bytes;
    for (int32_t x = 0; x < w; ++x) {
      const uint32_t v = ReadValue(row + size_t(x) * bytes, bytes);
      XDSPImageRecord& out = records[size_t(y) * w + x];
      if (format.palettised) {
        out = {palette[v & 255][0], palette[v & 255][1], palette[v & 255][2], 0};
      } else {
        out = {channel(red, v), channel(green, v), channel(blue, v), 0};
      }
    }
  }
  return records;
}

// `flags`: XDSPSaveImage's (XDSPSave_NewName: the name is taken only while free).
int32_t WriteRecords(std::string_view path, int32_t w, int32_t h, const std::vector<XDSPImageRecord>& records,
                     int32_t flags) {
  const std::vector<uint8_t> file = XDSPEncodeBmp24(w, h, records.data());
  // No half picture is left; errno keeps the reason of a failed file for the caller.
  const unsigned outputFlags = (flags & XDSPSave_NewName) ? unsigned{XOutputFlag_NoReplace} : 0u;
  if (XWriteWholeFile(path, XOutput_Picture, file.data(), file.size(), outputFlags)) return 0;
  const int error = errno;
  XTrace("Cannot write \"%.*s\"\n", int(path.size()), path.data());
  errno = error;
  return 7;
}

// True only for a non-empty rectangle wholly inside width x height.
bool RectInside(const XDisplayRect& r, int64_t width, int64_t height) {
  return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom && r.right <= width && r.bottom <= height;
}

}  // namespace

void* XDSPStoreImage(const XDSPDecodedImage& image, XDisplaySurface* target, XDisplaySurfaceDesc* desc,
                     uint32_t flags) {
  const int32_t w = image.width, h = image.height;
  // With no target and the Buffer flag, the image becomes w x h words of 0x00RRGGBB, with indices
  // mapped to colours. The caller gets that buffer, not a surface, and desc describes it as 32-bit
  // memory.
  if (!target && (flags & XDSPRead_Buffer)) {
    auto* buffer = static_cast<uint32_t*>(XMemAlloc(uint32_t(w) * uint32_t(h) * 4));
    for (size_t i = 0; i < image.records.size(); ++i) {
      const XDSPImageRecord r = Mapped(image, image.records[i]);
      buffer[i] = (uint32_t(r.red) << 16) | (uint32_t(r.green) << 8) | r.blue;
    }
    if (desc) {
      *desc = XDisplaySurfaceDesc{};
      desc->width = uint32_t(w);
      desc->height = uint32_t(h);
      desc->pitch = w * 4;
      desc->pixels = reinterpret_cast<uint8_t*>(buffer);
      desc->format = {32, false, false, 0xff0000, 0xff00, 0xff, 0};
    }
    return buffer;
  }
  XDisplaySurface* made = nullptr;
  if (!target) {
    uint32_t options = flags & (XDSPRead_VideoMemory | XDSPRead_SystemMemory | XDSPRead_Texture);
    // A palettised surface is requested only when the file's pixels are indices of 8 bits or
    // fewer.
    if ((flags & XDSPRead_Palettised) && image.bitsPerPixel <= 8) options |= XDSPDD_Palettised;
    made = XDSPCreateDDSurface(uint32_t(w), uint32_t(h), options);
    if (!made) {
      XTrace("Cannot make a surface of %d x %d for an image\n", w, h);
      return nullptr;
    }
    target = made;
  }
  // A refusal releases only a surface made here, never the caller's target.
  auto refuse = [&](const char* why) -> void* {
    XTrace("Image of %d x %d refused: %s\n", w, h, why);
    if (made) XDisplay().mRelease(made);
    return nullptr;
  };
  XDisplaySurfaceDesc d;
  if (XDSPGetDDSurfaceDesc(target, &d) != XDisplay_Ok) return refuse("the target cannot be described");
  if (d.format.palettised && d.format.bits == 4) return refuse("4-bit targets are not supported");
  // A larger target is allowed; the image fills its top-left corner.
  if (int64_t(d.width) < w || int64_t(d.height) < h) return refuse("the target is smaller than the image");
  XDisplaySurfaceDesc locked;
  if (XDSPLockDDSurface(target, 0, &locked) != 0) return refuse("the target cannot be locked");
  const bool palettised = d.format.palettised;
  if (palettised) {
    // Indices are written only when the image has a colour table; otherwise the palettised
    // target's pixels stay as they were.
    if (!image.colourTable.empty()) {
      for (int32_t y = 0; y < h; ++y) {
        uint8_t* row = locked.pixels + size_t(y) * size_t(locked.pitch);
        for (int32_t x = 0; x < w; ++x) row[x] = image.records[size_t(y) * w + x].fourth;
      }
    }
  } else {
    const uint32_t bytes = BytesOfBits(d.format.bits == 15 ? 16 : d.format.bits);
    const Channel red = ChannelOf(d.format.redMask), green = ChannelOf(d.format.greenMask),
                  blue = ChannelOf(d.format.blueMask);
    // Each 0 to 255 value is divided by the scale and shifted into place: red 200 in mask 0xF800
    // becomes 25 at bit 11. A channel with no mask adds 0.
    auto place = [](const Channel& c, uint8_t v) { return c.scale ? (uint32_t(v / c.scale) << c.shift) & c.mask : 0u; };
    for (int32_t y = 0; y < h; ++y) {
      uint8_t* row = locked.pixels + size_t(y) * size_t(locked.pitch);
      for (int32_t x = 0; x < w; ++x) {
        const XDSPImageRecord r = Mapped(image, image.records[size_t(y) * w + x]);
        WriteValue(row + size_t(x) * bytes, bytes, place(red, r.red) | place(green, r.green) | place(blue, r.blue));
      }
    }
  }
  XDSPUnlockDDSurface(target);
  // After unlocking, a 256-entry palette is built from the colour table, black past its end, and
  // attached; the result lands in the device's lastResult.
  if (palettised && !image.colourTable.empty()) {
    uint8_t entries[256][4] = {};
    for (size_t i = 0; i < 256 && i < image.colourTable.size(); ++i) {
      entries[i][0] = image.colourTable[i].red;
      entries[i][1] = image.colourTable[i].green;
      entries[i][2] = image.colourTable[i].blue;
    }
    for (auto& e : entries) e[3] = 1;
    XDisplayPalette* palette = XDisplay().mCreatePalette(entries, 256);
    XDSPDevice().lastResult = XDisplay().mAttachPalette(target, palette);
  }
  // desc receives the target's description taken before locking.
  if (desc) *desc = d;
  return target;
}

void* XDSPReadBmp(std::string_view path, XDisplaySurface* target, XDisplaySurfaceDesc* desc, uint32_t flags) {
  return Decode(path, false, target, desc, flags);
}

void* XDSPReadTga(std::string_view path, XDisplaySurface* target, XDisplaySurfaceDesc* desc, uint32_t flags) {
  return Decode(path, true, target, desc, flags);
}

namespace {

int32_t WriteSurfaceBmp(std::string_view path, XDisplaySurface* surface, const XDisplayRect* rect,
                        int32_t flags) {
  // Returns 7 for a null surface, one that cannot be described or locked, a rectangle outside it,
  // or a palettised surface without a palette.
  if (!surface) return 7;
  XDisplaySurfaceDesc d;
  if (XDSPGetDDSurfaceDesc(surface, &d) != XDisplay_Ok) return 7;
  const XDisplayRect r = rect ? *rect : XDisplayRect{0, 0, int32_t(d.width), int32_t(d.height)};
  if (!RectInside(r, d.width, d.height)) {
    XTrace("XDSPWriteBmp: rectangle outside the surface\n");
    return 7;
  }
  uint8_t entries[256][4] = {};
  if (d.format.palettised) {
    if (!surface->palette) {
      XTrace("XDSPWriteBmp: 8-bit surface without a palette\n");
      return 7;
    }
    std::memcpy(entries, surface->palette->entries.data(), sizeof entries);
  }
  XDisplaySurfaceDesc locked;
  if (XDSPLockDDSurface(surface, 0, &locked) != 0) return 7;
  const std::vector<XDSPImageRecord> records = PixelsToRecords(locked.pixels, locked.pitch, d.format, entries, r);
  // The surface is unlocked before the file is written, so the lock covers only the conversion.
  XDSPUnlockDDSurface(surface);
  return WriteRecords(path, r.right - r.left, r.bottom - r.top, records, flags);
}

}  // namespace

int32_t XDSPWriteBmp(std::string_view path, XDisplaySurface* surface, const XDisplayRect* rect) {
  return WriteSurfaceBmp(path, surface, rect, 0);
}

namespace {

// Always decodes first into a fresh system-memory surface or buffer, never into the target. An
// existing target receives the pixels by blit at its offset within its root, clipped to the
// target's size, and the root is returned. A new surface takes the image's size and depth.
XDSPSurface* LoadSurfaceImage(XDSPSurface* target, std::string_view path, uint32_t flags, bool tga) {
  uint32_t readFlags = XDSPRead_SystemMemory;
  if (flags & XDSPImage_Palettised) readFlags |= XDSPRead_Palettised;
  // A target takes its pixels by a blit, so the plain-buffer form serves only new surfaces.
  const bool buffer = !target && (flags & XDSPImage_PlainMemory);
  if (buffer) readFlags |= XDSPRead_Buffer;
  XDisplaySurfaceDesc dd;
  void* decoded = tga ? XDSPReadTga(path, nullptr, &dd, readFlags) : XDSPReadBmp(path, nullptr, &dd, readFlags);
  if (!decoded) return nullptr;
  auto* decodedSurface = buffer ? nullptr : static_cast<XDisplaySurface*>(decoded);
  const int32_t w = int32_t(dd.width), h = int32_t(dd.height);

  XDSPSurface* surface = nullptr;
  bool made = false;
  int32_t ox = 0, oy = 0, cw = w, ch = h;
  if (target) {
    surface = XDSPRoot(target);
    if (surface != target) {
      ox = target->x;
      oy = target->y;
    }
    if (target->width < cw) cw = target->width;
    if (target->height < ch) ch = target->height;
  } else if (buffer) {
    surface = XDSPWrapSurface(decoded, w, h, 32, XDSPCreate_PlainMemory);  // frees the buffer when it fails
    made = true;
  } else {
    // Flags that only steer loading are removed before surface creation.
    surface = XDSPCreateSurface(w, h, int32_t(dd.format.bits), flags & ~(XDSPImage_PlainMemory | XDSPImage_DivideIndices));
    made = true;
  }
  if (!surface) {
    if (decodedSurface) XDisplay().mRelease(decodedSurface);
    return nullptr;
  }

  // A new 256-entry palette takes over the decoded surface's display palette, after releasing its
  // own. The palette is then attached to the surface, and to a subsurface target. Its entries are
  // copied into rgba and converted.
  if ((flags & XDSPImage_Palettised) && decodedSurface && decodedSurface->palette) {
    XDSPPalette* palette = XDSPCreatePalette(256, 1);
    if (palette) {
      XDisplayPalette* dp = decodedSurface->palette;
      if (palette->ddPalette) XDisplay().mReleasePalette(palette->ddPalette);
      palette->ddPalette = dp;
      if (surface->ddSurface) XDSPDevice().lastResult = XDisplay().mAttachPalette(surface->ddSurface, dp);
      surface->palette = palette;
      if (target && target != surface) target->palette = palette;
      for (int i = 0; i < 256; ++i) std::memcpy(palette->rgba + i * 4, dp->entries[size_t(i)].data(), 4);
      XDSPConvertPalette(palette);
      // For a TGA, entry 8i moves to slot i for i below 32, so the first 32 slots hold entries 0,
      // 8, 16 and so on.
      if ((flags & XDSPImage_DivideIndices) && tga) {
        uint8_t packed[32][4];
        for (int i = 0; i < 32; ++i) std::memcpy(packed[i], palette->rgba + i * 8 * 4, 4);
        XDSPSetPaletteEntries(palette, packed, 0, 32);
        XDSPSetSurfacePalette(surface, palette, 0);
      }
    }
    // Each index in the copied area is shifted right by 3, so 200 becomes 25; for a TGA this
    // matches the packed slots above.
    if (flags & XDSPImage_DivideIndices) {
      XDisplaySurfaceDesc locked;
      if (XDSPLockDDSurface(decodedSurface, 0, &locked) == 0) {
        for (int32_t y = 0; y < ch; ++y)
          for (int32_t x = 0; x < cw; ++x) locked.pixels[size_t(y) * size_t(locked.pitch) + size_t(x)] >>= 3;
        XDSPUnlockDDSurface(decodedSurface);
      }
    }
  }
  // The buffer now belongs to the wrapped surface, so there is nothing to blit or release.
  if (buffer) return surface;

  int32_t result = XDisplay_Failed;
  if (surface->ddSurface) {
    const XDisplayRect from{0, 0, cw, ch};
    const XDisplayRect to{ox, oy, ox + cw, oy + ch};
    result = XDisplay().mBlit(surface->ddSurface, &to, decodedSurface, &from, 0);
    XDSPDevice().lastResult = result;
  }
  // The intermediate surface is released whether or not the blit worked. A failed copy destroys
  // the surface only when this function made it.
  XDisplay().mRelease(decodedSurface);
  if (result != XDisplay_Ok) {
    XTrace("Image \"%.*s\" could not be copied into its surface\n", int(path.size()), path.data());
    if (made) XDSPDestroySurface(surface);
    return nullptr;
  }
  return surface;
}

}  // namespace

XDSPSurface* XDSPLoadImage(XDSPSurface* target, std::string_view path, uint32_t flags) {
  return LoadSurfaceImage(target, path, flags, false);
}

XDSPSurface* XDSPLoadTgaImage(XDSPSurface* target, std::string_view path, uint32_t flags) {
  return LoadSurfaceImage(target, path, flags, true);
}

// A subsurface's rectangle is moved into root coordinates: at x 10, y 20, the rectangle 0, 0, 5, 5
// becomes 10, 20, 15, 25. A locked display surface is refused. Display surfaces go through
// WriteSurfaceBmp; plain-memory ones convert straight from their buffer, using up to 256 palette
// entries.
int32_t XDSPSaveImage(XDSPSurface* surface, std::string_view path, const XDisplayRect* rect, int32_t flags) {
  if (!surface) return 7;
  XDSPSurface* root = XDSPRoot(surface);
  const bool plain = root->flags & XDSPSurface_PlainMemory;
  if (!plain && root->locked) return 7;
  XDisplayRect r = rect ? *rect : XDisplayRect{0, 0, surface->width, surface->height};
  if (root != surface) {
    r.left += surface->x;
    r.right += surface->x;
    r.top += surface->y;
    r.bottom += surface->y;
  }
  if (!plain) return WriteSurfaceBmp(path, root->ddSurface, &r, flags);
  if (!RectInside(r, root->width, root->height) || !root->buffer) return 7;
  uint8_t entries[256][4] = {};
  if (root->palette && root->palette->rgba)
    for (int32_t i = 0; i < 256 && i < root->palette->entries * root->palette->banks; ++i)
      std::memcpy(entries[i], root->palette->rgba + i * 4, 4);
  const std::vector<XDSPImageRecord> records = PixelsToRecords(root->buffer, root->pitch, root->desc.format, entries, r);
  return WriteRecords(path, r.right - r.left, r.bottom - r.top, records, flags);
}

}  // namespace zarbo
