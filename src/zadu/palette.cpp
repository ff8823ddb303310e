/*
 * Keeps every palette in one pooled list. Each palette holds an RGBA table, a display palette
 * object and a table of ready-made screen pixel values. XDSPInitPalettes must run before
 * XDSPCreatePalette returns anything, and XDSPFreePalettes destroys whatever is still pooled.
 * XDSPSetPaletteEntries writes the RGBA records, forwards those within the first 256 to the
 * display palette, then reconverts the changed range into screen values. XDSPReadSurfacePalette
 * goes the other way, pulling a surface's attached display palette back into palette objects. The
 * JASC loader parses a file and feeds its colours through the same setter.
 */
#include "zadu/palette.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/dialogs.h"
#include "zadu/display_device.h"
#include "zadu/display_state.h"
#include "zadu/image_bmp.h"
#include "zadu/jasc_palette.h"
#include "zadu/memory.h"
#include "zadu/surface.h"

namespace zarbo {

namespace {

// The list stores objects of sizeof(XDSPPalette); live gates every create and destroy.
struct PalettePool {
  XList list{};
  bool live = false;
};

// A function-local static, so the pool is built on first use.
PalettePool& Pool() {
  static PalettePool pool;
  return pool;
}

// The screen's bits per pixel; 16 while there is no screen surface.
int32_t ScreenBits() {
  XDSPSurface* screen = XDSPLibrary().screen;
  if (!screen) return 16;
  // A 555 screen reports 15 whatever its bitsPerPixel holds, so callers can tell 555 from 565.
  if (XDSPFormatCode(screen->pixelFormat) == XDSPFormat_555) return 15;
  return screen->bitsPerPixel;
}

uint32_t ScreenValue(uint8_t r, uint8_t g, uint8_t b) {
  XDSPSurface* screen = XDSPLibrary().screen;
  // Without a screen, values are packed as 565 with six-bit green, matching the 16 that ScreenBits
  // reports then.
  if (!screen) return XDSPPackColour(XDSPFormat_565 | XDSPFormat_SixBitGreen, r, g, b);
  return XDSPMakeColour(screen, r, g, b);
}

int32_t Total(const XDSPPalette* palette) { return palette->entries * palette->banks; }

bool RangeFits(const XDSPPalette* palette, int32_t first, int32_t count) {
  // The sum is widened to 64 bits so it cannot overflow. For example, first 200 and count 100 in a
  // 256 × 1 palette give 300 > 256 and fail. A count of 0 at first == Total passes.
  return first >= 0 && count >= 0 && int64_t(first) + count <= Total(palette);
}

}  // namespace

void XDSPInitPalettes() {
  PalettePool& pool = Pool();
  if (pool.live) return;
  XListInit(&pool.list, int32_t(sizeof(XDSPPalette)));
  pool.live = true;
}

void XDSPFreePalettes() {
  PalettePool& pool = Pool();
  if (!pool.live) return;
  while (pool.list.first) XDSPDestroyPalette(static_cast<XDSPPalette*>(pool.list.first));
  pool.live = false;
}

bool XDSPPalettesLive() { return Pool().live; }

XDSPPalette* XDSPCreatePalette(int32_t entries, int32_t banks) {
  PalettePool& pool = Pool();
  if (!pool.live) return nullptr;
  if (entries == 0) entries = 256;
  if (banks == 0) banks = 1;
  // Checked after the defaults apply, with the product taken in 64 bits. For example, 65536
  // entries × 2 banks = 131072 is refused rather than wrapping.
  if (entries < 0 || banks < 0 || int64_t(entries) * banks > XDSPPaletteMaxEntries) {
    XTrace("XDSPCreatePalette: %d entries in %d banks refused\n", entries, banks);
    return nullptr;
  }
  XDSPPalette* palette = XListNewObject<XDSPPalette>(&pool.list);
  if (!palette) return nullptr;
  palette->entries = entries;
  palette->banks = banks;
  // lastResult records whether the display palette was obtained, but creation goes on either way,
  // leaving ddPalette null on failure.
  palette->ddPalette = XDisplay().mCreatePalette(nullptr, 0);
  XDSPDevice().lastResult = palette->ddPalette ? XDisplay_Ok : XDisplay_Failed;
  const uint32_t total = uint32_t(entries) * uint32_t(banks);
  // Four bytes per entry: red, green, blue, flags.
  palette->rgba = static_cast<uint8_t*>(XMemAlloc(total * 4));
  const int32_t bits = ScreenBits();
  // 15/16-bit screens take 2-byte values and 24/32-bit screens take 4. An 8-bit screen keeps 0 and
  // gets no table; any other depth falls back to 2.
  palette->screenBytes = (bits == 15 || bits == 16) ? 2 : (bits == 24 || bits == 32) ? 4 : 0;
  if (bits != 8 && palette->screenBytes == 0) palette->screenBytes = 2;
  // Room for 256 values from the last bank's start, however small the banks.
  const uint32_t room = std::max<uint32_t>(total, uint32_t(entries) * uint32_t(banks - 1) + 256);
  // For example, 16 entries × 4 banks gives total 64, and the last bank starts at 48; 48 + 256 =
  // 304 values. With 256 × 1, both sides give 256.
  palette->screenEntries = int32_t(room);
  // With screenBytes 0, screen stays null and XDSPConvertPaletteEntries does nothing for this
  // palette.
  if (palette->screenBytes) palette->screen = XMemAlloc(room * uint32_t(palette->screenBytes));
  return palette;
}

int32_t XDSPDestroyPalette(XDSPPalette* palette) {
  // Returns 0 in every case, including a closed pool or a null palette.
  if (!Pool().live || !palette) return 0;
  XMemFree(palette->rgba);
  XMemFree(palette->screen);
  // Released only if one was obtained at creation or adopted by XDSPReadSurfacePalette.
  if (palette->ddPalette) XDisplay().mReleasePalette(palette->ddPalette);
  XListDeleteObject(palette);
  return 0;
}

int32_t XDSPSetSurfacePalette(XDSPSurface* surface, XDSPPalette* palette, uint32_t flags) {
  if (!surface) return 3;
  XDSPSurface* root = XDSPRoot(surface);
  // Attaching goes through the root's display surface. Bit 0 of flags, a null palette or a root
  // without a display surface skip the attach, but surface->palette is set regardless.
  if (!(flags & 1) && palette && root->ddSurface) {
    XDSPDevice().lastResult = XDisplay().mAttachPalette(root->ddSurface, palette->ddPalette);
  }
  surface->palette = palette;
  return 0;
}

XDSPPalette* XDSPGetSurfacePalette(XDSPSurface* surface) { return surface ? surface->palette : nullptr; }

int32_t XDSPSetPaletteEntries(XDSPPalette* palette, const uint8_t (*records)[4], int32_t first, int32_t count) {
  if (!palette || !records) return 3;
  if (!RangeFits(palette, first, count)) {
    XTrace("XDSPSetPaletteEntries: entries %d + %d outside a palette of %d\n", first, count, Total(palette));
    return 4;
  }
  // dd collects the same four-byte records, flags included, to hand to the display palette in one
  // call.
  std::vector<uint8_t> dd(size_t(count) * 4);
  for (int32_t i = 0; i < count; ++i) {
    uint8_t* entry = palette->rgba + size_t(first + i) * 4;
    entry[0] = records[i][0];
    entry[1] = records[i][1];
    entry[2] = records[i][2];
    // The caller's fourth byte is dropped; every stored record gets flags 1.
    entry[3] = 1;
    std::memcpy(&dd[size_t(i) * 4], entry, 4);
  }
  // Only ranges ending within the first 256 reach the display palette. A range reaching past 256,
  // into later banks, updates rgba and the screen table only, and a count of 0 sends nothing.
  if (first + count <= 256 && palette->ddPalette && count > 0) {
    XDSPDevice().lastResult = XDisplay().mSetPaletteEntries(palette->ddPalette, uint32_t(first), uint32_t(count),
                                                            reinterpret_cast<const uint8_t(*)[4]>(dd.data()));
  }
  // Reconverts exactly the range just written.
  XDSPConvertPaletteEntries(palette, first, count);
  return 0;
}

int32_t XDSPGetPaletteEntries(const XDSPPalette* palette, uint8_t (*records)[4], int32_t first, int32_t count) {
  if (!palette || !records) return 3;
  if (!RangeFits(palette, first, count)) return 4;
  // Three bytes per record are written; the caller's fourth byte is left as it was.
  for (int32_t i = 0; i < count; ++i) std::memcpy(records[i], palette->rgba + size_t(first + i) * 4, 3);
  return 0;
}

void XDSPConvertPaletteEntries(XDSPPalette* palette, int32_t first, int32_t count) {
  // Returns without effect when there is no screen table (8-bit screen) or the range does not fit.
  if (!palette || !palette->screen || !RangeFits(palette, first, count)) return;
  for (int32_t i = first; i < first + count; ++i) {
    const uint8_t* c = palette->rgba + size_t(i) * 4;
    // ScreenValue reads the current screen's format, so XDSPConvertPalette after a screen change
    // refreshes the whole table.
    const uint32_t value = ScreenValue(c[0], c[1], c[2]);
    // Slot i of the screen table matches palette index i.
    if (palette->screenBytes == 2)
      static_cast<uint16_t*>(palette->screen)[i] = uint16_t(value);
    else
      static_cast<uint32_t*>(palette->screen)[i] = value;
  }
}

void XDSPConvertPalette(XDSPPalette* palette) {
  if (palette) XDSPConvertPaletteEntries(palette, 0, Total(palette));
}

int32_t XDSPReadSurfacePalette(XDSPPalette* palette, XDSPSurface* surface) {
  if (!surface) return 3;
  XDSPSurface* root = XDSPRoot(surface);
  // Error 7 when the root has no display surface or no display palette attached.
  XDisplayPalette* dd = root->ddSurface ? root->ddSurface->palette : nullptr;
  if (!dd) return 7;
  auto copyInto = [&](XDSPPalette* target) {
    // Copies min(Total, 256) records, all four bytes each.
    const int32_t n = Total(target) < 256 ? Total(target) : 256;
    for (int32_t i = 0; i < n; ++i) std::memcpy(target->rgba + size_t(i) * 4, dd->entries[i].data(), 4);
  };
  if (XDSPPalette* own = surface->palette) {
    copyInto(own);
    // The surface's palette object adopts the attached display palette, releasing its previous one
    // first so it holds only one.
    if (own->ddPalette != dd) {
      if (own->ddPalette) XDisplay().mReleasePalette(own->ddPalette);
      own->ddPalette = dd;
    }
    // Skipped when own is the palette argument, which is converted below anyway.
    if (own != palette) XDSPConvertPalette(own);
  }
  if (palette) {
    copyInto(palette);
    XDSPConvertPalette(palette);
  }
  return 0;
}

uint16_t XDSPFindPaletteColour(const XDSPPalette* palette, uint8_t red, uint8_t green, uint8_t blue) {
  if (!palette || !palette->rgba) return 0xffff;
  // Only the first entries records (bank 0) are scanned, and index 0xffff is never returned as a
  // match since it means not found.
  for (int32_t i = 0; i < palette->entries && i < 0xffff; ++i) {
    const uint8_t* c = palette->rgba + size_t(i) * 4;
    if (c[0] == red && c[1] == green && c[2] == blue) return uint16_t(i);
  }
  return 0xffff;
}

XDSPPalette* XDSPLoadJascPalette(std::string_view path) {
  std::vector<uint8_t> text;
  // Failing to read is the only case that returns null.
  if (!XDSPReadWholeFile(path, text, 1u << 20)) {
    XWarn(std::string(path), "cannot be read; the palette is not loaded");
    return nullptr;
  }
  // Zero-initialised, so colours the parser does not set stay black.
  uint8_t colours[XDSPJascMaxColours][4] = {};
  XDSPJascPaletteRead read;
  const int32_t count = XDSPParseJascPalette(text.data(), text.size(), colours, &read);
  // Every warning case still goes on to create a palette, set from the count parsed colours, which
  // may be none.
  if (text.empty()) {
    XWarn(std::string(path), "is empty; the palette stays black");
  } else if (const std::string problem = XDSPJascPaletteProblem(read); !problem.empty()) {
    XWarn(std::string(path), "%s", problem.c_str());
  } else if (count == 0) {
    XWarn(std::string(path), "holds no colours; the palette stays black");
  }
  XDSPPalette* palette = XDSPCreatePalette(256, 1);
  // A count of 0 passes RangeFits and sets nothing.
  if (palette) XDSPSetPaletteEntries(palette, colours, 0, count);
  return palette;
}

}  // namespace zarbo
