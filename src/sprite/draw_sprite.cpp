#include "sprite/draw_sprite.h"

#include "platform/dialogs.h"
#include "sprite/converted_frames.h"
#include "sprite/frame.h"

namespace zarbo {

namespace {

// Brings v into 0 .. size - 1 (one subtraction for every origin a ring view
// can have, a true remainder for any other).
int32_t Wrap(int64_t v, int32_t size) {
  if (v >= 0 && v < size) return int32_t(v);
  if (v >= size && v < 2 * int64_t(size)) return int32_t(v - size);
  int64_t r = v % size;
  return int32_t(r < 0 ? r + size : r);
}

void FillWhole(XDSPBlitParams& p, int32_t w, int32_t h, int32_t x, int32_t y) {
  p.skipX = 0;
  p.skipY = 0;
  p.visibleWidth = p.drawWidth = w;
  p.visibleHeight = p.drawHeight = h;
  p.destX = x;
  p.destY = y;
}

// Cuts one axis: the frame's n pixels at v against size; mirrored tells
// which end of the source rows the cut-off pixels are.
void CutAxis(int32_t v, int32_t n, int32_t size, bool low, bool high, bool mirrored, int32_t& skip,
             int32_t& visible, int32_t& drawn, int32_t& dest) {
  if (low && high) {
    skip = mirrored ? v + n - size : -v;
    visible = drawn = size;
    dest = 0;
  } else if (low) {
    skip = mirrored ? 0 : -v;
    visible += v;
    drawn = visible;
    dest = 0;
  } else if (high) {
    skip = mirrored ? v + n - size : 0;
    visible += size - n - v;
    drawn = visible;
  }
}

// Whether the operation's members read colours from the palette table.
bool ReadsPalette(int block) {
  return block != 2 && block != 3 && block != 8 && block != 18;
}

bool UsesBank(int block) {
  return block == 13 || block == 16 || block == 17;
}

bool ClampsBank(int block) {
  return block == 10 || block == 11 || block == 15;
}

// Whether the palette's screen table holds 16-bit values (palettes that say
// the size of their screen values are checked; 32-bit tables cannot serve a
// 16-bit lookup).
template <typename Palette>
bool HasSixteenBitScreen(const Palette& palette) {
  if constexpr (requires { palette.screenBytes; }) {
    return palette.screenBytes == 2;
  } else {
    return true;
  }
}

}  // namespace

namespace {

[[gnu::always_inline]] inline bool ClipSprite(int32_t width, int32_t height, const XDSPRingShape* ring,
                                              int32_t w, int32_t h, int32_t& x, int32_t& y, uint32_t flags,
                                              XDSPBlitParams& p, uint32_t& clip) {
  clip = 0;
  if (width <= 0 || height <= 0) return false;
  const int64_t right = int64_t(x) + w;
  const int64_t bottom = int64_t(y) + h;
  const bool inside = (x | y) >= 0 && right <= width && bottom <= height;
  // The common case: a frame with pixels, wholly inside a surface that is no
  // ring view, draws unclipped whatever the flags say.
  if (inside && ring == nullptr && w > 0 && h > 0) return true;
  // The no-clip promise is only taken where it holds, and never on ring views.
  const bool noClip = (flags & BlitFlag_NoClip) != 0 && inside && ring == nullptr;
  if (!noClip) {
    if (y >= height || x >= width || bottom <= 0 || right <= 0) return false;
    if (right > width) clip |= BlitClip_Right;
    if (x < 0) clip |= BlitClip_Left;
    if (bottom > height) clip |= BlitClip_Bottom;
    if (y < 0) clip |= BlitClip_Top;
  }
  if (clip != 0) {
    FillWhole(p, w, h, x, y);
    CutAxis(x, w, width, (clip & BlitClip_Left) != 0, (clip & BlitClip_Right) != 0,
            (flags & BlitFlag_FlipX) != 0, p.skipX, p.visibleWidth, p.drawWidth, p.destX);
    CutAxis(y, h, height, (clip & BlitClip_Top) != 0, (clip & BlitClip_Bottom) != 0,
            (flags & BlitFlag_FlipY) != 0, p.skipY, p.visibleHeight, p.drawHeight, p.destY);
  }
  if (ring != nullptr) {
    if (ring->rootWidth <= 0 || ring->rootHeight <= 0 || width > ring->rootWidth ||
        height > ring->rootHeight) {
      return false;
    }
    x = Wrap(int64_t(x) + ring->originX, width);
    y = Wrap(int64_t(y) + ring->originY, height);
    if (clip != 0) {
      p.destX = Wrap(int64_t(p.destX) + ring->originX, width);
      p.destY = Wrap(int64_t(p.destY) + ring->originY, height);
    } else {
      FillWhole(p, w, h, x, y);
    }
    if (p.destX + p.visibleWidth > ring->rootWidth) {
      p.ringWidth = ring->rootWidth - p.destX;
      clip |= BlitClip_RingRight;
    }
    if (p.destY + p.visibleHeight > ring->rootHeight) {
      p.ringHeight = ring->rootHeight - p.destY;
      clip |= BlitClip_RingBottom;
    }
  }
  return true;
}

[[gnu::always_inline]] inline int32_t ChooseBlitRoutine(const XDSPSpriteFrame* frame,
                                                        uint16_t surfacePixelFormat,
                                                        uint16_t surfaceBytesPerPixel,
                                                        uint16_t surfaceRedShift, uint32_t flags,
                                                        XDSPBlitParams& p, XDSPBlitChoice& choice) {
  XDSPSpriteSet* set = frame->set;
  if (set == nullptr) return 7;
  if (frame->type < 0 || frame->type > 3) {
    XTrace("XDSPDrawSprite: encoding %d refused\n", frame->type);
    return 7;
  }
  if (set->bytesPerPixel == 0) set->bytesPerPixel = (flags & BlitFlag_Palette) != 0 ? 1 : 2;
  const int32_t source = set->bytesPerPixel;
  const int pair = source * 16 + surfaceBytesPerPixel;
  int table;
  if (pair == 0x11) {
    table = XDSPBlitTable8On8;
  } else if (pair == 0x12) {
    table = XDSPBlitTable8On16;
  } else if (pair == 0x22) {
    table = XDSPBlitTable16;
  } else {
    XTrace("XDSPDrawSprite: %d-byte frames on %d-byte surfaces refused\n", source, surfaceBytesPerPixel);
    return 7;
  }
  if ((set->validSourceSizes & (1u << source)) == 0) {
    XTrace("XDSPDrawSprite: frame of a set that was not validated\n");
    return 7;
  }
  if ((set->pixelFormat & 1) != 0 || source == 1) {
    if ((set->pixelFormat & 1) != 0) flags |= BlitFlag_ByteSource;
    p.activePalette = (flags & BlitFlag_Palette) != 0 ? p.palette : set->palette;
    p.lookup = p.activePalette != nullptr ? static_cast<const uint16_t*>(p.activePalette->screen) : nullptr;
  }

  const uint32_t operation = flags & BlitOp_Mask;
  const int block = XDSPBlitBlockOf(operation, p.level, p.mapCount);
  if (operation == BlitOp_Translucent && p.level == 0) return 7;
  if (table == XDSPBlitTable8On16 && ReadsPalette(block)) {
    // Every index the members can look up must lie inside the screen table.
    const XDSPPalette* palette = p.activePalette;
    if (palette == nullptr || p.lookup == nullptr || palette->entries <= 0 || palette->banks <= 0 ||
        !HasSixteenBitScreen(*palette)) {
      XTrace("XDSPDrawSprite: no palette table for a palettised frame\n");
      return 7;
    }
    // A palette of small banks is valid: its table has room for 256 values
    // from each bank's start. Only a bank outside the palette is refused. The
    // light maps bring their banks into the palette, so its last bank is the
    // one they need room after.
    const int64_t bank = UsesBank(block) ? p.bank : ClampsBank(block) ? palette->banks - 1 : 0;
    const int64_t room = palette->screenEntries > 0 ? palette->screenEntries
                                                    : int64_t(palette->entries) * palette->banks;
    if (bank < 0 || bank >= palette->banks || bank * palette->entries + 256 > room) {
      XTrace("XDSPDrawSprite: bank %d outside the palette\n", int(p.bank));
      return 7;
    }
  }
  switch (operation) {
    case BlitOp_Translucent:
    case BlitOp_PaletteBankTranslucent:
    case BlitOp_AlphaMap:
    case BlitOp_Shadow:
    case BlitOp_AlphaSprite:
    case BlitOp_IntensityAlpha:
    case BlitOp_IntensityMix:
      if (surfaceBytesPerPixel == 2) {
        p.halfMask = (surfacePixelFormat & 0xf81f) == 4 ? 0xbdefbdefu : 0x7bef7befu;
      }
      if (operation == BlitOp_IntensityAlpha || operation == BlitOp_IntensityMix) {
        p.level = int16_t(surfaceRedShift);
      }
      break;
    default:
      break;
  }
  const int mirror = int((flags >> 24) & 3);
  static const XDSPBlitTables& tables = XDSPGetBlitTables();
  const XDSPBlitRoutine routine = tables.blocks[table][block].slots[mirror][frame->type].routine;
  if (routine == nullptr) return 7;
  choice = {routine, table, block, flags};
  return 0;
}

}  // namespace

bool XDSPClipSprite(int32_t width, int32_t height, const XDSPRingShape* ring, int32_t w, int32_t h,
                    int32_t& x, int32_t& y, uint32_t flags, XDSPBlitParams& p, uint32_t& clip) {
  return ClipSprite(width, height, ring, w, h, x, y, flags, p, clip);
}

int32_t XDSPChooseBlitRoutine(const XDSPSpriteFrame* frame, uint16_t surfacePixelFormat,
                              uint16_t surfaceBytesPerPixel, uint16_t surfaceRedShift, uint32_t flags,
                              XDSPBlitParams& p, XDSPBlitChoice& choice) {
  return ChooseBlitRoutine(frame, surfacePixelFormat, surfaceBytesPerPixel, surfaceRedShift, flags, p,
                           choice);
}

int32_t XDSPDrawSpriteOnTarget(const XDSPBlitTarget& target, uint16_t redShift, XDSPSpriteFrame* frame,
                               int32_t x, int32_t y, uint32_t flags, XDSPBlitParams* params) {
  if (frame == nullptr || target.pixels == nullptr) return 7;
  if (params == nullptr) {
    // A zeroed record of the entry's own stands in for a missing one.
    XDSPBlitParams own{};
    return XDSPDrawSpriteOnTarget(target, redShift, frame, x, y, flags, &own);
  }
  XDSPBlitParams& p = *params;
  uint32_t clip = 0;
  if (!ClipSprite(target.width, target.height, nullptr, frame->width, frame->height, x, y, flags, p, clip)) {
    return 7;
  }
  XDSPBlitChoice choice;
  int32_t result =
      ChooseBlitRoutine(frame, target.pixelFormat, target.bytesPerPixel, redShift, flags, p, choice);
  if (result != 0) return result;
  if (XDSPDrawConvertedFrame(target, frame, x, y, choice, p, clip)) return 0;
  return choice.routine(target, frame, x, y, choice.flags, &p, clip);
}

}  // namespace zarbo
