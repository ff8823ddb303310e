/*
 * Holds the one frame object's setup: mInit clears the object, keeps the instance, maps each
 * cursor index to itself, registers the window class and, only when that works, fills the colour
 * table, counts 26 live pens and brushes and sets flag bit 0. Freeing zeroes that count and clears
 * the bit again. A failed registration returns 0 with the name and instance already stored.
 */
#include "zadu/window_kit.h"

#include "platform/window.h"

namespace zarbo {

namespace {

// Stock objects and the system's colours have no colour of their own here;
// they are kept as these markers.
constexpr uint32_t kStockNull = 0xFF000000u;
// Their high byte, 0xFF for stock objects and 0xFE for system colours, is one XRgb never sets
// while each channel fits in a byte.
constexpr uint32_t kStockWhite = 0xFF000001u;
constexpr uint32_t kStockBlack = 0xFF000002u;
constexpr uint32_t kSysButtonHighlight = 0xFE000000u;
constexpr uint32_t kSysButtonShadow = 0xFE000001u;
constexpr uint32_t kSysButtonFace = 0xFE000002u;
constexpr uint32_t kSysInfoText = 0xFE000003u;
constexpr uint32_t kSysInfoBackground = 0xFE000004u;

constexpr uint32_t XRgb(uint32_t r, uint32_t g, uint32_t b) {
  return (r << 16) | (g << 8) | b;
}

constexpr uint32_t kColours[XWindowFrameGdiObjects] = {
    kStockNull,         kStockWhite,    kStockBlack,        kSysButtonHighlight, kSysButtonShadow,
    kSysButtonFace,     kSysInfoText,   kSysInfoBackground, XRgb(214, 231, 254), XRgb(1, 40, 92),
    XRgb(98, 164, 253), XRgb(0, 0, 30), XRgb(98, 164, 253)};

}  // namespace

int32_t XWindowFrame::mInit(const char* name, XInstance instance) {
  // Clearing first makes a second initialisation start from zero instead of keeping the old
  // cursor, flags and colours.
  mReset();
  muInstance = instance;
  maCursors[XFrameCursor_Arrow] = XFrameCursor_Arrow;
  maCursors[XFrameCursor_Wait] = XFrameCursor_Wait;
  maCursors[XFrameCursor_Cross] = XFrameCursor_Cross;
  mstrClassName = name ? name : "";
  mu16ClassAtom = XWindows().mRegisterClass(mstrClassName);
  if (mu16ClassAtom == 0) return 0;
  mSetCursor(XFrameCursor_Arrow);
  for (int32_t i = 0; i < XWindowFrameGdiObjects; ++i) mauColours[i] = kColours[i];
  miLiveGdiObjects = 2 * XWindowFrameGdiObjects;  // pens and brushes
  muFlags |= 1;
  return 1;
}

void XWindowFrame::mSetCursor(int32_t index) {
  // The cursor table has three entries; anything else would read past it.
  if (index < XFrameCursor_Arrow || index > XFrameCursor_Cross) return;
  // Only the index is stored; nothing else happens.
  miCursor = index;
}

void XWindowFrame::mFreeGdiObjects() {
  miLiveGdiObjects = 0;
  muFlags &= ~1u;
}

uint32_t XWindowFrame::mPenColour(int32_t index) const {
  // Indices outside 0 to 12 give 0 instead of reading past the table.
  return index >= 0 && index < XWindowFrameGdiObjects ? mauColours[index] : 0;
}

XWindowFrame& XWindowFrame::mTheFrame() {
  // Built on first use; later calls return the same object.
  static XWindowFrame frame;
  return frame;
}

void XWindowFrame::mReset() {
  *this = XWindowFrame();
}

}  // namespace zarbo
