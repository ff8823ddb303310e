/*
 * Manages the surfaces kept in the library's surface list: creating or wrapping roots, making
 * views of them, locking, destroying, and converting colours between 8-bit red, green and blue and
 * pixel values. A root holds a plain memory buffer, a device surface, or only a record. A view
 * keeps a parent root and an offset, copies the root's format fields, and gets its pixel pointer
 * from the root's lock. Creating and wrapping both fill the description, compute the pixel-format
 * word and channel shifts, then apply the library's default colour key, which needs those shifts.
 * Unlocking a root drops every view's pointer, and destroying a root also drops its views' device
 * surface.
 */
#include "zadu/surface.h"

#include <bit>

#include "platform/dialogs.h"
#include "zadu/display_device.h"
#include "zadu/display_state.h"
#include "zadu/memory.h"
#include "zadu/palette.h"

namespace zarbo {

namespace {

// Widest or tallest surface accepted; keeps every size product in range.
constexpr int32_t kMaxSide = 16384;

// Builds a description for a surface without a device surface from its own fields. The pitch is
// width times bytes per pixel with no padding, so 640 pixels at 16 bits give 1280. Bit counts
// outside 8, 15, 16, 24 and 32 keep only the bit count in the format.
void SynthesiseDesc(XDSPSurface* s, XDisplaySurfaceDesc* desc) {
  const int32_t bytes = XDSPBytesPerPixelOfBits(static_cast<uint32_t>(s->bitsPerPixel));
  *desc = XDisplaySurfaceDesc{};
  desc->width = static_cast<uint32_t>(s->width);
  desc->height = static_cast<uint32_t>(s->height);
  desc->pitch = bytes * s->width;
  desc->pixels = s->buffer;
  desc->format.bits = static_cast<uint32_t>(s->bitsPerPixel);
  switch (s->bitsPerPixel) {
    case 8:
      desc->format.palettised = true;
      break;
    case 15:
      // Assigning the whole format replaces the bits set above, so 15 is written back afterwards.
      desc->format = XDisplayFormat555();
      desc->format.bits = 15;
      break;
    case 16:
      desc->format = XDisplayFormat565();
      break;
    case 24:
      desc->format.redMask = 0xFF0000;
      desc->format.greenMask = 0xFF00;
      desc->format.blueMask = 0xFF;
      break;
    case 32:
      desc->format = XDisplayFormat32();
      break;
    default:
      break;
  }
}

// Which channel fills the high, middle and low bits of a packed pixel.
struct ChannelOrder {
  int high, mid, low;  // 0 red, 1 green, 2 blue
};

ChannelOrder OrderOf(XDSPPixelFormat word) {
  // Indexed by the order field of a format word; index 1 means red high, blue middle, green low.
  // The last two entries fall back to red, green, blue.
  static const ChannelOrder orders[8] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0},
                                         {2, 0, 1}, {2, 1, 0}, {0, 1, 2}, {0, 1, 2}};
  return orders[(word & XDSPFormat_OrderMask) >> XDSPFormat_OrderShift];
}

// Widths of red, green and blue for a format code; false for codes without channels.
bool WidthsOf(uint16_t code, int widths[3]) {
  switch (code) {
    case XDSPFormat_565:
      widths[0] = 5;
      widths[1] = 6;
      widths[2] = 5;
      return true;
    case XDSPFormat_555:
      widths[0] = widths[1] = widths[2] = 5;
      return true;
    case XDSPFormat_24:
    case XDSPFormat_32:
      widths[0] = widths[1] = widths[2] = 8;
      return true;
    default:
      return false;
  }
}

// Packs already-reduced channel values upward from bit 0: low channel, then middle, then high. For
// 5-6-5 in red-green-blue order, blue lands at bit 0, green at bit 5 and red at bit 11.
uint32_t Place(XDSPPixelFormat word, const uint32_t values[3], const int widths[3]) {
  ChannelOrder order = OrderOf(word);
  uint32_t v = values[order.low];
  int pos = widths[order.low];
  v |= values[order.mid] << pos;
  pos += widths[order.mid];
  v |= values[order.high] << pos;
  return v;
}

// Drops each 8-bit channel's low bits down to its width, then places them. For 5-6-5 RGB,
// (200,100,50) gives 25, 25 and 6, packed as 6 | 25<<5 | 25<<11 = 52006. A palettised format
// returns r as the index, and codes without channels return 0.
uint32_t PackReduced(XDSPPixelFormat word, uint32_t r, uint32_t g, uint32_t b) {
  const uint16_t code = XDSPFormatCode(word);
  if (code == XDSPFormat_Palettised) return r;
  int widths[3];
  if (!WidthsOf(code, widths)) return 0;
  uint32_t values[3] = {r >> (8 - widths[0]), g >> (8 - widths[1]), b >> (8 - widths[2])};
  return Place(word, values, widths);
}

// Copies the format, key and palette fields only; geometry is the view's own, and the pixel
// pointer comes from a later lock.
void CopyFromRoot(XDSPSurface* view, const XDSPSurface* root) {
  view->ddSurface = root->ddSurface;
  view->bitsPerPixel = root->bitsPerPixel;
  view->desc = root->desc;
  view->pixelFormat = root->pixelFormat;
  view->bytesPerPixel = root->bytesPerPixel;
  view->redShift = root->redShift;
  view->greenShift = root->greenShift;
  view->blueShift = root->blueShift;
  view->redLoss = root->redLoss;
  view->greenLoss = root->greenLoss;
  view->blueLoss = root->blueLoss;
  view->colourKey = root->colourKey;
  view->colourKeySet = root->colourKeySet;
  view->palette = root->palette;
}

// Derives the pointer of a view (or root) from its root's lock.
void DerivePointer(XDSPSurface* surface, XDSPSurface* root) {
  // A root keeps the pointer from its own lock.
  if (surface == root) return;
  // Moves y rows of the root's pitch plus x pixels. A view at (10,4) on a 1280-pitch, 2-byte root
  // starts 4*1280 + 20 = 5140 bytes in.
  surface->pixels = root->pixels + static_cast<ptrdiff_t>(surface->y) * root->pitch +
                    static_cast<ptrdiff_t>(surface->x) * root->bytesPerPixel;
  surface->pitch = root->pitch;
  surface->locked = 1;
}

// Drops the pointers of every view of a root whose lock ended.
void ForgetViewLocks(XDSPSurface* root) {
  for (XListNode* node = XDSPSurfaceList()->first; node; node = node->next) {
    auto* s = static_cast<XDSPSurface*>(node);
    // Ring views carry the view flag too, so they are cleared as well.
    if (s->parent == root && (s->flags & XDSPSurface_View)) {
      s->locked = 0;
      s->pixels = nullptr;
    }
  }
}

void ApplyDefaultKey(XDSPSurface* s) {
  XDSPState& lib = XDSPLibrary();
  // A palettised surface passes the key index as the red argument, which XDSPMakeColour returns
  // unchanged for palettised roots.
  if (s->flags & XDSPSurface_Palettised)
    XDSPSetColourKey(s, lib.keyIndex, 0, 0);
  else
    XDSPSetColourKey(s, lib.keyRed, lib.keyGreen, lib.keyBlue);
}

XDSPSurface* NewSurfaceNode() {
  // Every surface of this module lives in this list, which the view scans and the destroy-all loop
  // walk.
  return XListNewObject<XDSPSurface>(XDSPSurfaceList());
}

}  // namespace

XDSPSurface* XDSPCreateSurface(int32_t width, int32_t height, int32_t bits, uint32_t flags) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
    XTrace("XDSPCreateSurface: size %d x %d refused", width, height);
    return nullptr;
  }
  // A bit count of 0 follows the screen, becoming 15 whenever the screen's format code is 5-5-5,
  // and 16 when there is no screen.
  if (bits == 0) {
    XDSPSurface* screen = XDSPLibrary().screen;
    bits = screen ? screen->bitsPerPixel : 16;
    if (screen && XDSPFormatCode(screen->pixelFormat) == XDSPFormat_555) bits = 15;
  }
  // Any count from 1 to 8, or the palettised flag, becomes 8.
  if ((flags & XDSPCreate_Palettised) || (bits >= 1 && bits <= 8)) bits = 8;
  // Record-only surfaces allocate nothing, so they may keep a count without a byte size.
  if (!(flags & XDSPCreate_RecordOnly) && XDSPBytesPerPixelOfBits(static_cast<uint32_t>(bits)) == 0) {
    XTrace("XDSPCreateSurface: %d bits per pixel refused", bits);
    return nullptr;
  }
  // With neither memory flag, system memory is requested.
  if (!(flags & (XDSPCreate_VideoMemory | XDSPCreate_SystemMemory))) flags |= XDSPCreate_SystemMemory;
  XDSPSurface* s = NewSurfaceNode();
  if (!s) return nullptr;
  s->width = width;
  s->height = height;
  s->bitsPerPixel = bits;
  s->flags = XDSPSurface_OwnSurface;
  if (flags & XDSPCreate_RecordOnly) {
    s->flags = XDSPSurface_OwnSurface | XDSPSurface_RecordOnly;
  } else if (flags & XDSPCreate_PlainMemory) {
    s->flags = XDSPSurface_OwnSurface | XDSPSurface_PlainMemory;
    if (bits == 8) s->flags |= XDSPSurface_Palettised;
    const int32_t bytes = XDSPBytesPerPixelOfBits(static_cast<uint32_t>(bits));
    s->buffer = static_cast<uint8_t*>(XMemAlloc(static_cast<uint32_t>(width) * static_cast<uint32_t>(height) *
                                                static_cast<uint32_t>(bytes)));
    s->pixels = s->buffer;
    s->pitch = width * bytes;
    s->locked = 1;
    XDSPGetSurfaceDesc(s, &s->desc);
  } else {
    uint32_t options = 0;
    // System memory wins over video memory, and a device without hardware always gets system
    // memory.
    if ((flags & XDSPCreate_SystemMemory) || XDSPDevice().noHardware)
      options |= XDSPDD_SystemMemory;
    else if (flags & XDSPCreate_VideoMemory)
      options |= XDSPDD_VideoMemory;
    if (flags & XDSPCreate_Texture) options |= XDSPDD_Texture;
    if (bits == 8) options |= XDSPDD_Palettised;
    XDisplaySurface* dd =
        XDSPCreateDDSurface(static_cast<uint32_t>(width), static_cast<uint32_t>(height), options);
    if (!dd) {
      XListDeleteObject(s);
      return nullptr;
    }
    s->ddSurface = dd;
    if (flags & XDSPCreate_3D) s->flags |= XDSPSurface_3D;
    XDSPGetSurfaceDesc(s, &s->desc);
    // The device decides the real bit count, which may differ from the one requested.
    s->bitsPerPixel = static_cast<int32_t>(s->desc.format.bits);
    if (flags & XDSPCreate_VideoMemory) s->flags |= XDSPSurface_VideoMemory;
    if (flags & XDSPCreate_SystemMemory) s->flags |= XDSPSurface_SystemMemory;
    // The memory flag the device actually chose is added from its caps.
    if (s->desc.caps & XDisplaySurface_VideoMemory)
      s->flags |= XDSPSurface_VideoMemory;
    else if (s->desc.caps & XDisplaySurface_SystemMemory)
      s->flags |= XDSPSurface_SystemMemory;
    if (s->bitsPerPixel >= 1 && s->bitsPerPixel <= 8) s->flags |= XDSPSurface_Palettised;
  }
  // The format is computed first, and the key last, because XDSPMakeColour reads the shifts.
  XDSPComputePixelFormat(s);
  XDSPComputeChannelShifts(s);
  ApplyDefaultKey(s);
  return s;
}

XDSPSurface* XDSPWrapSurface(void* surface, int32_t width, int32_t height, int32_t bits, uint32_t flags) {
  if (!surface || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
    // Plain memory handed in belongs to the surface from here on, so a refused size frees it.
    if (surface && (flags & XDSPCreate_PlainMemory)) XMemFree(surface);
    return nullptr;
  }
  XDSPSurface* s = NewSurfaceNode();
  if (!s) return nullptr;
  s->width = width;
  s->height = height;
  s->bitsPerPixel = bits;
  if (flags & XDSPCreate_PlainMemory) {
    const int32_t bytes = XDSPBytesPerPixelOfBits(static_cast<uint32_t>(bits));
    if (bytes == 0) {
      XMemFree(surface);
      XListDeleteObject(s);
      return nullptr;
    }
    s->flags = XDSPSurface_OwnSurface | XDSPSurface_PlainMemory;
    s->buffer = static_cast<uint8_t*>(surface);
    s->pixels = s->buffer;
    s->pitch = width * bytes;
    s->locked = 1;
  } else {
    s->flags = XDSPSurface_OwnSurface;
    s->ddSurface = static_cast<XDisplaySurface*>(surface);
  }
  if (flags & XDSPCreate_3D) s->flags |= XDSPSurface_3D;
  if (flags & XDSPCreate_VideoMemory) s->flags |= XDSPSurface_VideoMemory;
  if (flags & XDSPCreate_SystemMemory) s->flags |= XDSPSurface_SystemMemory;
  if (flags & XDSPCreate_KeepRecord) s->flags |= XDSPSurface_KeepRecord;
  XDSPGetSurfaceDesc(s, &s->desc);
  // Device surfaces report their own bit count; plain memory keeps the caller's count.
  if (!(flags & XDSPCreate_PlainMemory)) s->bitsPerPixel = static_cast<int32_t>(s->desc.format.bits);
  if (s->bitsPerPixel >= 1 && s->bitsPerPixel <= 8) s->flags |= XDSPSurface_Palettised;
  XDSPComputePixelFormat(s);
  XDSPComputeChannelShifts(s);
  ApplyDefaultKey(s);
  return s;
}

// Returns the bytes per pixel, also stored on the surface. It returns 0 for a null argument or a
// bit count without a byte size.
int32_t XDSPGetSurfaceDesc(XDSPSurface* surface, XDisplaySurfaceDesc* desc) {
  if (!surface || !desc) return 0;
  if ((surface->flags & XDSPSurface_PlainMemory) || !surface->ddSurface)
    SynthesiseDesc(surface, desc);
  else
    XDSPGetDDSurfaceDesc(surface->ddSurface, desc);
  surface->bytesPerPixel = static_cast<uint16_t>(XDSPBytesPerPixelOfBits(desc->format.bits));
  return surface->bytesPerPixel;
}

XDSPSurface* XDSPCreateView(XDSPSurface* surface, int32_t x, int32_t y, int32_t width, int32_t height,
                            uint32_t flags) {
  if (!surface) return nullptr;
  XDSPSurface* root = surface;
  // Views of views are made on the root, adding up their offsets: (10,10) inside a view at (5,5)
  // becomes (15,15) on the root.
  while ((root->flags & XDSPSurface_View) && root->parent) {
    x += root->x;
    y += root->y;
    root = root->parent;
  }
  // An origin before the root would put the view's pixels outside it.
  if (x < 0 || y < 0 || x > root->width || y > root->height) return nullptr;
  // A ring view always spans the root's full size, whatever width and height were asked.
  if (flags & XDSPView_Ring) {
    width = root->width;
    height = root->height;
  } else {
    if (width < 0 || height < 0) return nullptr;
    // Clipped to the root's right and bottom edges; an origin exactly at the width gives a
    // zero-wide view.
    if (x + width > root->width) width = root->width - x;
    if (y + height > root->height) height = root->height - y;
  }
  XDSPSurface* view = NewSurfaceNode();
  if (!view) return nullptr;
  view->flags =
      XDSPSurface_View | ((flags & XDSPView_Ring) ? static_cast<uint32_t>(XDSPSurface_RingView) : 0u);
  view->parent = root;
  view->x = x;
  view->y = y;
  view->width = width;
  view->height = height;
  CopyFromRoot(view, root);
  // A view of a locked root gets its pointer at once.
  if (root->locked) XDSPLockSurface(view);
  return view;
}

// An x or y of -1 and a width or height of 0 keep the current value. Returns 3 for null, 4 for
// something that is not a view or is out of range, and 0 once applied.
int32_t XDSPSetViewRect(XDSPSurface* view, int32_t x, int32_t y, int32_t width, int32_t height, int32_t) {
  if (!view) return 3;
  if (!(view->flags & XDSPSurface_View) || !view->parent) return 4;
  XDSPSurface* root = view->parent;
  if (x == -1) x = view->x;
  if (y == -1) y = view->y;
  if (width == 0) width = view->width;
  if (height == 0) height = view->height;
  if (x < 0 || y < 0 || width < 0 || height < 0) return 4;
  if (x > root->width || y > root->height) return 4;
  if (view->flags & XDSPSurface_RingView) {
    width = root->width;
    height = root->height;
  } else {
    if (x + width > root->width) width = root->width - x;
    if (y + height > root->height) height = root->height - y;
  }
  view->x = x;
  view->y = y;
  view->width = width;
  view->height = height;
  // The pointer must follow the new origin while the root stays locked.
  if (root->locked) DerivePointer(view, root);
  return 0;
}

// Does nothing while the library's surfaces are not live, and returns 0 in every case.
int32_t XDSPDestroySurface(XDSPSurface* surface) {
  XDSPState& lib = XDSPLibrary();
  if (!surface || !lib.surfacesLive) return 0;
  const bool view = surface->flags & XDSPSurface_View;
  // For a wrapped plain-memory surface, this frees the buffer that was handed in.
  if (!view && (surface->flags & (XDSPSurface_RecordOnly | XDSPSurface_PlainMemory))) {
    XMemFree(surface->buffer);
    surface->buffer = nullptr;
    surface->pixels = nullptr;
  }
  // The screen's device surface is never released here.
  if (!view && !(surface->flags & XDSPSurface_Screen) && surface->ddSurface) {
    if (surface->locked) XDSPUnlockSurface(surface);
    XDisplay().mRelease(surface->ddSurface);
    surface->ddSurface = nullptr;
  }
  if (!view) {
    // Views of this root cannot outlive its pixels.
    for (XListNode* node = XDSPSurfaceList()->first; node; node = node->next) {
      auto* s = static_cast<XDSPSurface*>(node);
      if (s->parent == surface) {
        s->locked = 0;
        s->pixels = nullptr;
        s->ddSurface = nullptr;
      }
    }
  }
  if (lib.screen == surface) lib.screen = nullptr;
  // A kept record leaves the list but is not deleted.
  if (surface->flags & XDSPSurface_KeepRecord)
    XListUnlink(surface);
  else
    XListDeleteObject(surface);
  return 0;
}

void XDSPDestroyAllSurfaces() {
  XList* list = XDSPSurfaceList();
  // Views first, so that no view is left behind its root.
  for (XListNode* node = list->first; node;) {
    // The next node is taken first because destroying unlinks or deletes this one.
    XListNode* next = node->next;
    if (static_cast<XDSPSurface*>(node)->flags & XDSPSurface_View)
      XDSPDestroySurface(static_cast<XDSPSurface*>(node));
    node = next;
  }
  while (list->first) XDSPDestroySurface(static_cast<XDSPSurface*>(list->first));
}

// Returns 0, or 7 for null, a record-only root, or a refused device lock. The root is locked once;
// later locks of it or its views only work out the pointers again.
int32_t XDSPLockSurface(XDSPSurface* surface) {
  if (!surface) return 7;
  XDSPSurface* root = XDSPRoot(surface);
  if (!root->locked) {
    if (root->flags & XDSPSurface_PlainMemory) {
      root->pixels = root->buffer;
    } else {
      if (!root->ddSurface) return 7;  // record only: nothing to lock
      XDisplaySurfaceDesc desc;
      if (XDSPLockDDSurface(root->ddSurface, 0, &desc) != 0) return 7;
      root->pixels = desc.pixels;
      root->pitch = desc.pitch;
    }
    root->locked = 1;
  }
  DerivePointer(surface, root);
  return 0;
}

int32_t XDSPUnlockSurface(XDSPSurface* surface) {
  if (!surface) return 3;
  XDSPSurface* root = XDSPRoot(surface);
  // A view of an unlocked root just drops its pointer. A view of a locked root unlocks the root
  // itself, clearing every view.
  if (surface != root && !root->locked) {
    surface->locked = 0;
    surface->pixels = nullptr;
    return 0;
  }
  // Plain memory stays locked for good.
  if (root->flags & XDSPSurface_PlainMemory) return 0;
  if (!root->locked) return 0;
  // On a device refusal, the root and its views keep their pointers.
  if (XDSPUnlockDDSurface(root->ddSurface) != 0) return 0;  // refused: still locked
  root->pixels = nullptr;
  root->locked = 0;
  ForgetViewLocks(root);
  return 0;
}

int32_t XDSPGetBytesPerPixel(XDSPSurface* surface) {
  if (!surface) return 3;
  // Views read the root's value; a null surface returns 3.
  return XDSPRoot(surface)->bytesPerPixel;
}

int32_t XDSPComputeChannelShifts(XDSPSurface* surface) {
  if (!surface) return 3;
  XDSPSurface* root = XDSPRoot(surface);
  // Palettised, 8-bit and record-only roots keep their shifts unchanged.
  if ((root->flags & XDSPSurface_RecordOnly) || root->desc.format.palettised || root->desc.format.bits <= 8)
    return 0;
  // The shift is the mask's lowest set bit, and the loss is 8 minus its run of ones. For 5-6-5,
  // red 0xF800 gives shift 11 and loss 3, and green 0x7E0 gives shift 5 and loss 2. An empty mask
  // gives loss 8.
  auto channel = [](uint32_t mask, uint16_t& shift, uint16_t& loss) {
    if (!mask) {
      shift = 0;
      loss = 8;
      return;
    }
    const int low = std::countr_zero(mask);
    const int ones = std::countr_one(mask >> low);
    shift = static_cast<uint16_t>(low);
    loss = static_cast<uint16_t>(ones >= 8 ? 0 : 8 - ones);
  };
  // Masks come from the root, but the results are written into the surface passed in, which may be
  // a view.
  channel(root->desc.format.redMask, surface->redShift, surface->redLoss);
  channel(root->desc.format.greenMask, surface->greenShift, surface->greenLoss);
  channel(root->desc.format.blueMask, surface->blueShift, surface->blueLoss);
  return 0;
}

int32_t XDSPComputePixelFormat(XDSPSurface* surface) {
  if (!surface) return 3;
  XDSPSurface* root = XDSPRoot(surface);
  if (root->flags & XDSPSurface_RecordOnly) return 0;
  // A zero red shift is taken as not yet computed.
  if (surface->redShift == 0) XDSPComputeChannelShifts(surface);
  const uint32_t bits = root->desc.format.bits;
  XDSPPixelFormat word = 0;
  switch (bits) {
    case 8:
      word = XDSPFormat_Palettised;
      break;
    case 15:
    case 16:
      // The shift sum tells the layouts apart: 5-5-5 gives 10+5+0 = 15, while 5-6-5 gives 11+5+0 =
      // 16.
      word = (surface->redShift + surface->greenShift + surface->blueShift == 15) ? XDSPFormat_555
                                                                                  : XDSPFormat_565;
      // The channel losing 2 bits is the 6-bit one; in 5-6-5 RGB that is green.
      if (surface->redLoss == 2)
        word |= XDSPFormat_SixBitRed;
      else if (surface->greenLoss == 2)
        word |= XDSPFormat_SixBitGreen;
      else if (surface->blueLoss == 2)
        word |= XDSPFormat_SixBitBlue;
      break;
    case 24:
      word = XDSPFormat_24;
      break;
    case 32:
      word = XDSPFormat_32;
      break;
    default:
      break;
  }
  if (bits > 8) {
    const int r = surface->redShift, g = surface->greenShift, b = surface->blueShift;
    uint16_t order = 0;
    // The order comes from comparing shifts; equal shifts leave order 0.
    if (r > g && g > b)
      order = XDSPOrder_RGB;
    else if (r > b && b > g)
      order = XDSPOrder_RBG;
    else if (g > r && r > b)
      order = XDSPOrder_GRB;
    else if (g > b && b > r)
      order = XDSPOrder_GBR;
    else if (b > r && r > g)
      order = XDSPOrder_BRG;
    else if (b > g && g > r)
      order = XDSPOrder_BGR;
    word |= static_cast<XDSPPixelFormat>(order << XDSPFormat_OrderShift);
  }
  surface->pixelFormat = word;
  surface->bytesPerPixel = static_cast<uint16_t>(XDSPBytesPerPixelOfBits(bits));
  return 0;
}

uint32_t XDSPPackColour(XDSPPixelFormat word, uint8_t r, uint8_t g, uint8_t b) {
  return PackReduced(word, r, g, b);
}

// Only 5-6-5 and 5-5-5 are dithered. Each channel gets noise from -8 to 7 taken from 4 bits of one
// random number, is clamped to 0 to 255, and has its low 3 bits cleared. For example, r = 100 with
// nibble 3 becomes 95, then 88.
uint32_t XDSPPackColourDithered(XDSPPixelFormat word, uint8_t r, uint8_t g, uint8_t b) {
  const uint16_t code = XDSPFormatCode(word);
  if (code != XDSPFormat_565 && code != XDSPFormat_555) return PackReduced(word, r, g, b);
  const uint32_t n = XDSPDitherRand();
  auto noisy = [](int v, int noise) {
    v += noise;
    if (v < 0) v = 0;
    if (v > 255) v = 255;
    return static_cast<uint32_t>(v & ~7);
  };
  return PackReduced(word, noisy(r, static_cast<int>(n & 15) - 8),
                     noisy(g, static_cast<int>((n >> 4) & 15) - 8),
                     noisy(b, static_cast<int>((n >> 8) & 15) - 8));
}

uint32_t XDSPDitherRand() {
  uint32_t& state = XDSPLibrary().ditherState;
  // A linear congruential step; the result is bits 16 to 30 of the state, from 0 to 32767.
  state = state * 1103515245u + 12345u;
  return (state >> 16) & 0x7fff;
}

void XDSPSeedDither(uint32_t state) {
  XDSPLibrary().ditherState = state;
}

uint32_t XDSPMakeColour(XDSPSurface* surface, uint8_t r, uint8_t g, uint8_t b) {
  // Uses the root's shifts and losses rather than a format word, falling back to the screen when
  // surface is null. For 5-6-5, (255,128,64) gives 31<<11 | 32<<5 | 8 = 64520.
  XDSPSurface* root = XDSPRoot(surface ? surface : XDSPLibrary().screen);
  if (!root) return 0;
  if ((root->flags & XDSPSurface_Palettised) || root->bitsPerPixel == 8) return r;
  if (root->redShift == 0) XDSPComputeChannelShifts(root);
  return (static_cast<uint32_t>(r >> root->redLoss) << root->redShift) |
         (static_cast<uint32_t>(g >> root->greenLoss) << root->greenShift) |
         (static_cast<uint32_t>(b >> root->blueLoss) << root->blueShift);
}

int32_t XDSPUnpackColour(uint32_t value, XDSPPixelFormat word, uint8_t* r, uint8_t* g, uint8_t* b) {
  const uint16_t code = XDSPFormatCode(word);
  int widths[3];
  // Returns 7 for palettised or unknown codes and writes nothing.
  if (code == XDSPFormat_Palettised || !WidthsOf(code, widths)) return 7;
  ChannelOrder order = OrderOf(word);
  int pos[3];
  pos[order.low] = 0;
  pos[order.mid] = widths[order.low];
  pos[order.high] = widths[order.low] + widths[order.mid];
  uint8_t* out[3] = {r, g, b};
  for (int c = 0; c < 3; ++c) {
    const uint32_t mask = (1u << widths[c]) - 1;
    // Each channel is scaled back by shifting left, so the low bits come back as zero: a 5-bit 31
    // becomes 248.
    if (out[c]) *out[c] = static_cast<uint8_t>(((value >> pos[c]) & mask) << (8 - widths[c]));
  }
  return 0;
}

void XDSPGetColourRGB(XDSPSurface* surface, uint32_t value, uint8_t* r, uint8_t* g, uint8_t* b) {
  XDSPSurface* root = XDSPRoot(surface ? surface : XDSPLibrary().screen);
  if (!root) return;
  // The palette holds 4 bytes per entry, and the value must be below entries times banks.
  // Otherwise the outputs are left untouched.
  if ((root->flags & XDSPSurface_Palettised) || root->bitsPerPixel == 8) {
    XDSPPalette* palette = root->palette;
    if (!palette || !palette->rgba) return;
    const uint32_t count = static_cast<uint32_t>(palette->entries) * static_cast<uint32_t>(palette->banks);
    if (value >= count) return;
    if (r) *r = palette->rgba[value * 4 + 0];
    if (g) *g = palette->rgba[value * 4 + 1];
    if (b) *b = palette->rgba[value * 4 + 2];
    return;
  }
  const XDisplayPixelFormat& f = root->desc.format;
  // The inverse of XDSPMakeColour: mask, shift down, then restore the lost bits as zeros.
  if (r) *r = static_cast<uint8_t>(((value & f.redMask) >> root->redShift) << root->redLoss);
  if (g) *g = static_cast<uint8_t>(((value & f.greenMask) >> root->greenShift) << root->greenLoss);
  if (b) *b = static_cast<uint8_t>(((value & f.blueMask) >> root->blueShift) << root->blueLoss);
}

int32_t XDSPSetColourKey(XDSPSurface* surface, uint8_t r, uint8_t g, uint8_t b) {
  if (!surface) return 1;
  XDSPSurface* root = XDSPRoot(surface);
  const uint32_t key = XDSPMakeColour(root, r, g, b);
  root->colourKey = key;
  root->colourKeySet = 1;
  // Stored on both root and surface, so a view and its root agree on the key.
  surface->colourKey = key;
  surface->colourKeySet = 1;
  // Only device surfaces are told. The result is 0 on success, and 1 for null or a device refusal,
  // whose code stays in lastResult.
  if (root->flags & (XDSPSurface_PlainMemory | XDSPSurface_RecordOnly) || !root->ddSurface) return 0;
  const int32_t result = XDisplay().mSetColourKey(root->ddSurface, key);
  XDSPDevice().lastResult = result;
  return result == XDisplay_Ok ? 0 : 1;
}

}  // namespace zarbo
