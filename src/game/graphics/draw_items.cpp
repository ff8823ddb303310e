/*
 * Implements the draw items declared in draw_items.h. A constructor only stores plain values and a
 * bounded copy of its text in the item, and every library call waits for mDraw, which runs when
 * the owning list executes. Plain items draw on the target they were given. The "Non Interrupt"
 * items read that list's shared target through mGetTarget at draw time, and most subtract the
 * overlay view's scroll remainder from their positions. DrawItemSetTarget changes that shared
 * target as soon as it is built, so every Non Interrupt item drawn later uses whichever target was
 * set last before execution.
 */
#include "game/graphics/draw_items.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "game/graphics/graphics_manager.h"
#include "sprite/draw_sprite.h"
#include "zadu/font.h"
#include "zadu/primitives.h"
#include "zadu/sprite_set.h"
#include "zadu/surface.h"

namespace zarbo {

namespace {

// The sprite page the state icons are read from, passed to mGetSpritePage in
// DrawItemStateIcons::mDraw.
constexpr int32_t kCharacterStatesPage = 30;

// Copies at most `limit` characters of text (stopping at its end), or the
// replacement when the text is longer than that.
template <std::size_t N>
void CopyText(char (&out)[N], const char* text, std::size_t limit, const char* tooLong) {
  // N - 1 below would wrap for an empty array, and the terminator needs a byte.
  static_assert(N > 0);
  // A null text is copied as an empty one.
  const char* source = text ? text : "";
  // Scanning at most limit + 1 characters is enough to tell whether the text exceeds the limit
  // without reading the rest. For example, with a limit of 62, a 70-character text stops at 63,
  // which is over the limit, so the replacement is copied instead.
  std::size_t length = strnlen(source, limit + 1);
  if (length > limit) {
    source = tooLong;
    length = std::strlen(tooLong);
  }
  // This clamps to the array as well, so a limit or replacement longer than the buffer still
  // cannot overflow it.
  if (length > N - 1) length = N - 1;
  std::memcpy(out, source, length);
  out[length] = '\0';
}

// Only the low 8 bits are kept, by modular conversion: 256 becomes 0 and -1 becomes 255.
uint8_t Channel(int32_t value) {
  return static_cast<uint8_t>(value);
}

// Half of a value, rounded down.
int32_t FloorHalf(int32_t value) {
  // Used for centring. A text 340 pixels wide on a 320-pixel target gives -20 >> 1 = -10, so the
  // text starts left of the edge.
  return value >> 1;
}

void ScrollRemainder(int32_t& x, int32_t& y) {
  // Goes through the OverlayView installed as a service, which reports the scroll remainder of the
  // view the overlay positions are measured in.
  XOverlayView().mGetScrollRemainder(x, y);
}

XDSPSpriteFrame* MiscFrame(int32_t n) {
  XDSPSpriteSet* set = XOverlayView().mGetMiscSprites();
  // Returns null for a missing set, missing frames or an index outside the set, and callers skip
  // that frame.
  if (!set || !set->frames || n < 0 || n >= set->frameCount) return nullptr;
  return &set->frames[n];
}

}  // namespace

// ---------------------------------------------------------------------------
// Text

int32_t DrawItemTextAlignment(int32_t alignment) {
  switch (alignment) {
    case 0:
      return XDSPAlign_LeftBox;
    case 1:
      return XDSPAlign_RightBox;
    case 2:
      return XDSPAlign_Run;
    default:
      return -1;
  }
}

DrawItemText::DrawItemText(XDSPSurface* target, const char* text, XDSPFont* font, int32_t x, int32_t y,
                           int32_t alignment, int32_t r, int32_t g, int32_t b, int32_t r2, int32_t g2,
                           int32_t b2)
    : mpTarget(target),
      mpFont(font),
      miX(x),
      miY(y),
      miAlignment(alignment),
      mu8R(Channel(r)),
      mu8G(Channel(g)),
      mu8B(Channel(b)),
      mu8R2(Channel(r2)),
      mu8G2(Channel(g2)),
      mu8B2(Channel(b2)) {
  // Texts over 511 characters are replaced by the fixed message rather than cut short.
  CopyText(macText, text, DrawItemText_MaxLength, "MESSAGE TOO LONG!");
}

DrawItemText::DrawItemText(XDSPSurface* target, const char* text, XDSPFont* font, int32_t x, int32_t y,
                           int32_t alignment, int32_t r, int32_t g, int32_t b, int32_t r2, int32_t g2,
                           int32_t b2, int32_t)
    : DrawItemText(target, text, font, x, y, alignment, r, g, b, r2, g2, b2) {}

DrawItemText::DrawItemText(XDSPSurface* view, int32_t viewX, int32_t viewY, int32_t viewWidth,
                           int32_t viewHeight, const char* text, XDSPFont* font, int32_t x, int32_t y,
                           int32_t alignment, int32_t r, int32_t g, int32_t b, int32_t r2, int32_t g2,
                           int32_t b2)
    : DrawItemText(view, text, font, x, y, alignment, r, g, b, r2, g2, b2) {
  // These are stored so that mDraw moves and resizes the target view on every draw, before
  // printing.
  miViewX = viewX;
  miViewY = viewY;
  miViewWidth = viewWidth;
  miViewHeight = viewHeight;
  mu8InView = 1;
}

void DrawItemText::mDraw() {
  if (mu8InView) XDSPSetViewRect(mpTarget, miViewX, miViewY, miViewWidth, miViewHeight);
  const int32_t mode = DrawItemTextAlignment(miAlignment);
  // A negative mode keeps the current alignment. After any other text item has drawn, that
  // alignment is Run, because of the reset below.
  if (mode >= 0) XDSPSetTextAlign(mode);
  XDSPSetTextColour(XDSPMakeColour(mpTarget, mu8R, mu8G, mu8B));
  // Printing through "%s" draws the text literally, so a '%' in it is never read as a format.
  XDSPPrintTextEx(mpTarget, mpFont, miX, miY, 0, "%s", macText);
  // Restores Run so that later items do not inherit this item's alignment.
  XDSPSetTextAlign(XDSPAlign_Run);
}

DrawItemCentredText::DrawItemCentredText(XDSPSurface* target, const char* text, XDSPFont* font)
    : mpTarget(target), mpFont(font) {
  CopyText(macText, text, DrawItemCentredText_MaxLength, "MESSAGE TOO LONG");
}

void DrawItemCentredText::mDraw() {
  // Nothing is drawn without a target, because the centring reads its width and height.
  if (!mpTarget) return;
  XDSPSetTextAlign(XDSPAlign_Run);
  XDSPSetTextColour(XDSPMakeColour(mpTarget, 255, 255, 255));
  // For example, a 320-pixel target and a 101-pixel text give (320 - 101) >> 1 = 109.
  const int32_t x = FloorHalf(mpTarget->width - XDSPGetTextWidth(mpFont, macText));
  const int32_t y = FloorHalf(mpTarget->height - XDSPGetFontHeight(mpFont));
  XDSPPrintTextEx(mpTarget, mpFont, x, y, 0, "%s", macText);
}

// ---------------------------------------------------------------------------
// Rectangles

DrawItemRect::DrawItemRect(XDSPSurface* target, DrawPoint point, int32_t width, int32_t height,
                           uint32_t colour)
    : DrawItemRect(target, point.x, point.y, width, height, colour) {}

// This form leaves mu8MakeColour at 0, so the colour is written unchanged as a pixel value of the
// target.
DrawItemRect::DrawItemRect(XDSPSurface* target, int32_t x, int32_t y, int32_t width, int32_t height,
                           uint32_t colour)
    : mpTarget(target), miX(x), miY(y), miWidth(width), miHeight(height), mu32Colour(colour), mu8Filled(1) {}

DrawItemRect::DrawItemRect(XDSPSurface* target, int32_t x, int32_t y, int32_t width, int32_t height,
                           int32_t r, int32_t g, int32_t b)
    : DrawItemRect(target, x, y, width, height, r, g, b, 1, 0) {}

DrawItemRect::DrawItemRect(XDSPSurface* target, int32_t x, int32_t y, int32_t width, int32_t height,
                           int32_t r, int32_t g, int32_t b, int32_t filled, int32_t viewPixels)
    : mpTarget(target),
      miX(x),
      miY(y),
      miWidth(width),
      miHeight(height),
      mu8MakeColour(1),
      mu8Filled(filled ? 1 : 0),
      mu8ViewPixels(viewPixels ? 1 : 0),
      mu8R(Channel(r)),
      mu8G(Channel(g)),
      mu8B(Channel(b)) {}

void DrawItemRect::mDraw() {
  // The RGB forms convert the colour for the target at draw time, and the other forms use the
  // stored pixel value.
  const uint32_t colour = mu8MakeColour ? XDSPMakeColour(mpTarget, mu8R, mu8G, mu8B) : mu32Colour;
  int32_t x = miX, y = miY;
  // Only the styled form with viewPixels set subtracts the main view's scroll remainder.
  if (mu8ViewPixels) {
    int32_t rx = 0, ry = 0;
    ScrollRemainder(rx, ry);
    x -= rx;
    y -= ry;
  }
  XDSPDrawRectSize(mpTarget, x, y, miWidth, miHeight, colour, mu8Filled ? uint32_t{XDSPDraw_Filled} : 0u);
}

// ---------------------------------------------------------------------------
// Corner frames, sprites, the mini map

DrawItemCornerFrame::DrawItemCornerFrame(XDSPSurface* target, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                         int32_t firstFrame)
    : mpTarget(target), miX1(x1), miY1(y1), miX2(x2), miY2(y2), miFirst(firstFrame) {}

// This form leaves mpTarget null and draws on whatever surface the "Non Interrupt" list holds when
// it executes.
DrawItemCornerFrame::DrawItemCornerFrame(DrawPoint corner, DrawPoint opposite, int32_t firstFrame)
    : miX1(corner.x),
      miY1(corner.y),
      miX2(opposite.x),
      miY2(opposite.y),
      miFirst(firstFrame),
      mu8SharedTarget(1) {}

XDSPSurface* DrawItemCornerFrame::mGetTarget() {
  return mu8SharedTarget ? XNonInterruptDrawList().mpTarget : nullptr;
}

void DrawItemCornerFrame::mDraw() {
  XDSPSurface* target = mu8SharedTarget ? XNonInterruptDrawList().mpTarget : mpTarget;
  int32_t rx = 0, ry = 0;
  ScrollRemainder(rx, ry);
  // The box grows 2 pixels on every side. For example, x1 = 10 with a remainder of 3 gives left =
  // 10 - 2 - 3 = 5.
  const int32_t left = miX1 - 2 - rx, top = miY1 - 2 - ry;
  const int32_t right = miX2 + 2 - rx, bottom = miY2 + 2 - ry;
  // Bit 0 of the corner chooses the right edge and bit 1 the bottom edge, so frames miFirst to
  // miFirst + 3 go top-left, top-right, bottom-left, bottom-right. Frames on the right or bottom
  // are shifted by their own size so they end on the edge.
  for (int32_t corner = 0; corner < 4; ++corner) {
    XDSPSpriteFrame* frame = MiscFrame(miFirst + corner);
    // A missing frame is skipped and the other corners are still drawn.
    if (!frame) continue;
    const int32_t x = corner & 1 ? right - frame->width : left;
    const int32_t y = corner & 2 ? bottom - frame->height : top;
    XDSPDrawSprite(target, frame, x, y, 0, nullptr);
  }
}

DrawItemSprite::DrawItemSprite(XDSPSurface* target, XDSPSpriteFrame* frame, XDSPPalette* palette,
                               DrawPoint point, int32_t level)
    : mpTarget(target), mpFrame(frame), mpPalette(palette), miX(point.x), miY(point.y), miLevel(level) {}

DrawItemSprite::DrawItemSprite(const char*, XDSPSurface* target, XDSPSpriteFrame* frame, XDSPPalette* palette,
                               DrawPoint point, int32_t level)
    : DrawItemSprite(target, frame, palette, point, level) {}

void DrawItemSprite::mDraw() {
  XDSPBlitParams params;
  uint32_t flags = 0;
  if (mpPalette) {
    flags |= BlitFlag_Palette;
    params.palette = mpPalette;
  }
  if (miLevel >= 0) {
    flags |= BlitOp_Translucent;
    params.level = static_cast<int16_t>(miLevel);
  }
  XDSPDrawSprite(mpTarget, mpFrame, miX, miY, flags, &params);
}

// ---------------------------------------------------------------------------
// The "Non Interrupt" items

XDSPSurface* NonInterruptItem::mGetTarget() {
  // Read at each call, so an item drawn after the target changes follows the new target.
  return XNonInterruptDrawList().mpTarget;
}

DrawItemSetTarget::DrawItemSetTarget(XDSPSurface* surface) {
  // Takes effect when the item is added, not when the list executes.
  XNonInterruptDrawList().mpTarget = surface;
}

DrawBarColour DrawItemBarColour(int32_t value, int32_t maximum, int32_t style) {
  // Computed in 64 bits so that a large maximum cannot overflow, then truncated. With a maximum of
  // 10, high is 9 and low is 2, so style 0 gives green for 9, yellow for 3 and red for 2.
  const int64_t high = int64_t{maximum} * 90 / 100, low = int64_t{maximum} * 25 / 100;
  const DrawBarColour good{0, 200, 0}, middle{200, 200, 0}, bad{200, 0, 0};
  if (value >= high) return style ? bad : good;
  if (value > low) return middle;
  return style ? good : bad;
}

DrawItemBar::DrawItemBar(int32_t x, int32_t y, int32_t width, int32_t height, int32_t value, int32_t maximum,
                         int32_t style)
    : miX(x), miY(y), miWidth(width), miHeight(height), miStyle(style) {
  // A negative value is treated as empty.
  if (value < 0) value = 0;
  // The maximum is kept above zero and at least the value (one more than it).
  if (maximum <= 0 || maximum < value) maximum = value < INT32_MAX ? value + 1 : value;
  // From here on miMaximum is above zero and at least miValue, so mDraw never divides by zero. For
  // example, value 5 with maximum 0 gives maximum 6, and value INT32_MAX keeps itself.
  miValue = value;
  miMaximum = maximum;
}

void DrawItemBar::mDraw() {
  XDSPSurface* target = mGetTarget();
  int32_t rx = 0, ry = 0;
  ScrollRemainder(rx, ry);
  const int32_t x = miX - rx, y = miY - ry;
  const DrawBarColour c = DrawItemBarColour(miValue, miMaximum, miStyle);
  // A background one pixel larger on every side, in colour 0, drawn with the half flag.
  XDSPDrawRectSize(target, x - 1, y - 1, miWidth + 2, miHeight + 2, 0, XDSPDraw_Half);
  // The fill is scaled in 64 bits and truncated, and it never exceeds the width because value is
  // at most maximum. For example, width 50, value 3 and maximum 4 give 150 / 4 = 37.
  const int32_t filled = static_cast<int32_t>(int64_t{miWidth} * miValue / miMaximum);
  XDSPDrawRectSize(target, x, y, filled, miHeight, XDSPMakeColour(target, c.r, c.g, c.b),
                   XDSPDraw_Filled | XDSPDraw_Half);
}

DrawItemStateIcons::DrawItemStateIcons(int32_t x, int32_t y, int32_t heatState, int32_t posture,
                                       int32_t suspicion, int32_t refusal)
    : miX(x), miY(y), miHeat(heatState), miPosture(posture), miSuspicion(suspicion), miRefusal(refusal) {}

// Adds at most one entry each for heat, posture, suspicion and refusal, so the four-entry arrays
// always suffice.
int32_t DrawItemStateIcons::mIcons(int32_t (&animations)[4], int32_t (&directions)[4]) const {
  int32_t n = 0;
  auto add = [&](int32_t animation, int32_t direction) {
    animations[n] = animation;
    directions[n] = direction;
    ++n;
  };
  // Heat 1 to 3 share one icon, and 0 or any value above 7 adds none.
  switch (miHeat) {
    case 1:
    case 2:
    case 3:
      add(4, 5);
      break;
    case 4:
      add(0, 5);
      break;
    case 5:
      add(1, 5);
      break;
    case 6:
      add(0, 3);
      break;
    case 7:
      add(0, 7);
      break;
    default:
      break;
  }
  // Posture 0 shows nothing, 1 shows one icon, and every other value shows a second icon.
  if (miPosture == 1) {
    add(3, 5);
  } else if (miPosture != 0) {
    add(3, 7);
  }
  if (miSuspicion != 0) add(4, 3);
  if (miRefusal) add(5, 7);
  return n;
}

void DrawItemStateIcons::mDraw() {
  int32_t animations[4] = {}, directions[4] = {};
  const int32_t count = mIcons(animations, directions);
  // With no icons, the sprite page is never requested.
  if (count == 0) return;
  GraphicsManager& graphics = XGraphicsManager();
  SpritePage* page = graphics.mGetSpritePage(kCharacterStatesPage, 1);
  if (!page) return;
  XDSPSpriteFrame* frames[4] = {};
  int32_t total = 0;
  for (int32_t i = 0; i < count; ++i) {
    // Each entry picks an animation and direction on the page, and its first frame is drawn. An
    // entry without a readable frame leaves a null in frames and adds no width.
    const AnimFrame* anim = graphics.mAnimFrame(page->maoAnims[animations[i]][directions[i]].mu16First);
    GraphicsFrame* frame = anim ? graphics.mFrame(anim->mu16Frame) : nullptr;
    if (!frame) continue;
    frames[i] = &frame->moFrame;
    total += frames[i]->width + 2;
  }
  XDSPSurface* target = mGetTarget();
  int32_t rx = 0, ry = 0;
  ScrollRemainder(rx, ry);
  // total counts a 2-pixel gap after each icon, so the trailing gap is removed before centring.
  // Two 10-pixel icons give 24 - 2 = 22, starting 11 pixels left of x.
  int32_t x = miX - (total - 2) / 2 - rx;
  const int32_t y = miY - 24 - ry;
  // Walks all four slots in entry order and skips the nulls, so gaps from unreadable frames take
  // no space.
  for (XDSPSpriteFrame* frame : frames) {
    if (!frame) continue;
    XDSPDrawSprite(target, frame, x, y, 0, nullptr);
    x += frame->width + 2;
  }
}

DrawItemWorldSprite::DrawItemWorldSprite(int32_t x, int32_t y, XDSPSpriteFrame* frame)
    : miX(x), miY(y), mpFrame(frame) {}

void DrawItemWorldSprite::mDraw() {
  int32_t rx = 0, ry = 0;
  ScrollRemainder(rx, ry);
  XDSPDrawSprite(mGetTarget(), mpFrame, miX - rx, miY - ry, 0, nullptr);
}

// Width and height are the differences, so corner (10, 10) and opposite (30, 20) give a 20 by 10
// outline.
DrawItemWorldRect::DrawItemWorldRect(DrawPoint corner, DrawPoint opposite, int32_t r, int32_t g, int32_t b)
    : miX(corner.x),
      miY(corner.y),
      miWidth(opposite.x - corner.x),
      miHeight(opposite.y - corner.y),
      mu8R(Channel(r)),
      mu8G(Channel(g)),
      mu8B(Channel(b)) {}

void DrawItemWorldRect::mDraw() {
  XDSPSurface* target = mGetTarget();
  int32_t rx = 0, ry = 0;
  ScrollRemainder(rx, ry);
  // Flags of 0 draw an outline, unlike the filled bars and rectangles.
  XDSPDrawRectSize(target, miX - rx, miY - ry, miWidth, miHeight, XDSPMakeColour(target, mu8R, mu8G, mu8B),
                   0);
}

DrawItemLabel::DrawItemLabel(int32_t x, int32_t y, const char* format, ...) : miX(x), miY(y) {
  // A null format leaves the text empty. vsnprintf cuts a longer result to the buffer and keeps
  // the terminator.
  if (format) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(macText, sizeof macText, format, args);
    va_end(args);
  }
  // Centred once, with the font's width at build time, and from then on miX is the left edge.
  miX -= XDSPGetTextWidth(XOverlayView().mGetFont(), macText) / 2;
}

void DrawItemLabel::mDraw() {
  int32_t rx = 0, ry = 0;
  ScrollRemainder(rx, ry);
  // Run alignment keeps miX as the left edge that was computed above.
  XDSPSetTextAlign(XDSPAlign_Run);
  XDSPPrintText(mGetTarget(), XOverlayView().mGetFont(), miX - rx, miY - ry, "%s", macText);
}

}  // namespace zarbo
