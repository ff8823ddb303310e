// The plain draw items (text, rectangles, sprite frames, corner frames) and the overlay items of the "Non Interrupt" list (its target,
// bars, state icons, world sprites and rectangles, labels).
//
// Texts are copied as passed and drawn as literal characters; only a label
// formats, once, when it is built. Copies stop at the source's end and at the
// item's limit.
#pragma once

#include <cstdint>

#include "game/graphics/draw_list.h"
#include "platform/service.h"

namespace zarbo {

struct XDSPFont;
struct XDSPPalette;
struct XDSPSpriteFrame;
struct XDSPSurface;

struct XDSPSpriteSet;

// What the overlay items draw with and where: the misc in-game sprites, the
// font, and the scroll remainder of the view whose pixels their positions
// are. The main view is one; with none installed, the installed main view
// answers (defined by the view).
class OverlayView {
 public:
  virtual ~OverlayView() = default;
  virtual XDSPSpriteSet* mGetMiscSprites() const = 0;
  virtual XDSPFont* mGetFont() const = 0;
  virtual void mGetScrollRemainder(int32_t& x, int32_t& y) const = 0;
};

inline OverlayView& XOverlayView() {
  return XService<OverlayView>::mGet();
}

// A point of the items' own (view or screen pixels).
struct DrawPoint {
  int32_t x = 0;
  int32_t y = 0;
};

constexpr int32_t DrawItemText_MaxLength = 511;
constexpr int32_t DrawItemCentredText_MaxLength = 62;
constexpr int32_t DrawItemLabel_MaxLength = 1023;

// The library alignment a text item's alignment stands for: 0 → 1, 1 → 3,
// 2 → 0; -1 (keep the current one) for any other value.
int32_t DrawItemTextAlignment(int32_t alignment);

class DrawItemText : public DrawItem {
 public:
  DrawItemText(XDSPSurface* target, const char* text, XDSPFont* font, int32_t x, int32_t y, int32_t alignment,
               int32_t r, int32_t g, int32_t b, int32_t r2, int32_t g2, int32_t b2);
  // DrawItemTextEx: the same with a trailing value that plays no part.
  DrawItemText(XDSPSurface* target, const char* text, XDSPFont* font, int32_t x, int32_t y, int32_t alignment,
               int32_t r, int32_t g, int32_t b, int32_t r2, int32_t g2, int32_t b2, int32_t unused);
  // DrawItemTextInView: first moves and resizes the target view to the rectangle.
  DrawItemText(XDSPSurface* view, int32_t viewX, int32_t viewY, int32_t viewWidth, int32_t viewHeight,
               const char* text, XDSPFont* font, int32_t x, int32_t y, int32_t alignment, int32_t r,
               int32_t g, int32_t b, int32_t r2, int32_t g2, int32_t b2);

  void mDraw() override;
  const char* mText() const { return macText; }

 private:
  XDSPSurface* mpTarget = nullptr;
  XDSPFont* mpFont = nullptr;
  int32_t miX = 0, miY = 0, miAlignment = 0;
  int32_t miViewX = 0, miViewY = 0, miViewWidth = 0, miViewHeight = 0;
  uint8_t mu8R = 0, mu8G = 0, mu8B = 0;
  uint8_t mu8R2 = 0, mu8G2 = 0, mu8B2 = 0;  // kept, never drawn
  uint8_t mu8InView = 0;
  char macText[DrawItemText_MaxLength + 1] = {};
};

// White text centred on its target.
class DrawItemCentredText : public DrawItem {
 public:
  DrawItemCentredText(XDSPSurface* target, const char* text, XDSPFont* font);
  void mDraw() override;
  const char* mText() const { return macText; }

 private:
  XDSPSurface* mpTarget = nullptr;
  XDSPFont* mpFont = nullptr;
  char macText[DrawItemCentredText_MaxLength + 1] = {};
};

class DrawItemRect : public DrawItem {
 public:
  // DrawItemRectAtPoint: filled, in a pixel value.
  DrawItemRect(XDSPSurface* target, DrawPoint point, int32_t width, int32_t height, uint32_t colour);
  // Filled, in a pixel value.
  DrawItemRect(XDSPSurface* target, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour);
  // DrawItemRectRGB: filled, the colour made for the target when drawn.
  DrawItemRect(XDSPSurface* target, int32_t x, int32_t y, int32_t width, int32_t height, int32_t r, int32_t g,
               int32_t b);
  // DrawItemRectStyled: filled or outline; with viewPixels, x and y are view
  // pixels of the main view and its scroll remainder is subtracted.
  DrawItemRect(XDSPSurface* target, int32_t x, int32_t y, int32_t width, int32_t height, int32_t r, int32_t g,
               int32_t b, int32_t filled, int32_t viewPixels);

  void mDraw() override;

 private:
  XDSPSurface* mpTarget = nullptr;
  int32_t miX = 0, miY = 0, miWidth = 0, miHeight = 0;
  uint32_t mu32Colour = 0;
  uint8_t mu8MakeColour = 0, mu8Filled = 0, mu8ViewPixels = 0;
  uint8_t mu8R = 0, mu8G = 0, mu8B = 0;
};

// Four frames of the main view's misc sprite set around a rectangle of view
// pixels, 2 pixels outside it, less the view's scroll remainder.
class DrawItemCornerFrame : public DrawItem {
 public:
  DrawItemCornerFrame(XDSPSurface* target, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                      int32_t firstFrame);
  // On the "Non Interrupt" list's target.
  DrawItemCornerFrame(DrawPoint corner, DrawPoint opposite, int32_t firstFrame);

  void mDraw() override;
  XDSPSurface* mGetTarget() override;
  int32_t mFirstFrame() const { return miFirst; }

 private:
  XDSPSurface* mpTarget = nullptr;
  int32_t miX1 = 0, miY1 = 0, miX2 = 0, miY2 = 0;
  int32_t miFirst = 0;
  uint8_t mu8SharedTarget = 0;
};

class DrawItemSprite : public DrawItem {
 public:
  // DrawItemSpriteUnlabelled: palette null draws with the frame's own; a
  // level of 0 or more draws translucent at that level.
  DrawItemSprite(XDSPSurface* target, XDSPSpriteFrame* frame, XDSPPalette* palette, DrawPoint point,
                 int32_t level);
  // The labelled form: the label plays no part.
  DrawItemSprite(const char* label, XDSPSurface* target, XDSPSpriteFrame* frame, XDSPPalette* palette,
                 DrawPoint point, int32_t level);

  void mDraw() override;

 private:
  XDSPSurface* mpTarget = nullptr;
  XDSPSpriteFrame* mpFrame = nullptr;
  XDSPPalette* mpPalette = nullptr;
  int32_t miX = 0, miY = 0, miLevel = -1;
};

// ---------------------------------------------------------------------------
// The "Non Interrupt" items: they draw on that list's target, and their
// positions are view pixels of the main view (less its scroll remainder).

class NonInterruptItem : public DrawItem {
 public:
  XDSPSurface* mGetTarget() override;
};

// Building it sets the list's target at once; drawing does nothing.
class DrawItemSetTarget : public NonInterruptItem {
 public:
  explicit DrawItemSetTarget(XDSPSurface* surface);
  void mDraw() override {}
};

// The colour of a bar: style 0 green at 90 % and above, red at 25 % and
// below, yellow between; style 1 the other way round. Values as the bar
// keeps them (value ≥ 0, maximum > 0 and ≥ value).
struct DrawBarColour {
  uint8_t r, g, b;
};
DrawBarColour DrawItemBarColour(int32_t value, int32_t maximum, int32_t style);

class DrawItemBar : public NonInterruptItem {
 public:
  DrawItemBar(int32_t x, int32_t y, int32_t width, int32_t height, int32_t value, int32_t maximum,
              int32_t style = 0);
  void mDraw() override;

  int32_t mValue() const { return miValue; }
  int32_t mMaximum() const { return miMaximum; }
  int32_t mStyle() const { return miStyle; }
  // x, y, width, height.
  DrawPoint mPosition() const { return {miX, miY}; }
  DrawPoint mSize() const { return {miWidth, miHeight}; }

 private:
  int32_t miX = 0, miY = 0, miWidth = 0, miHeight = 0;
  int32_t miValue = 0, miMaximum = 0, miStyle = 0;
};

// Icons of the "Character States" page (30) in a row centred on x, 24 pixels
// above y: heat state, posture, suspicion, refusal.
class DrawItemStateIcons : public NonInterruptItem {
 public:
  DrawItemStateIcons(int32_t x, int32_t y, int32_t heatState, int32_t posture, int32_t suspicion,
                     int32_t refusal);
  void mDraw() override;

  // The (animation, direction) entries of the icons shown, in order; returns
  // how many (at most 4).
  int32_t mIcons(int32_t (&animations)[4], int32_t (&directions)[4]) const;

 private:
  int32_t miX = 0, miY = 0;
  int32_t miHeat = 0, miPosture = 0, miSuspicion = 0, miRefusal = 0;
};

class DrawItemWorldSprite : public NonInterruptItem {
 public:
  DrawItemWorldSprite(int32_t x, int32_t y, XDSPSpriteFrame* frame);
  void mDraw() override;

 private:
  int32_t miX = 0, miY = 0;
  XDSPSpriteFrame* mpFrame = nullptr;
};

// An outline from one corner to the other (width and height the differences).
class DrawItemWorldRect : public NonInterruptItem {
 public:
  DrawItemWorldRect(DrawPoint corner, DrawPoint opposite, int32_t r, int32_t g, int32_t b);
  void mDraw() override;

 private:
  int32_t miX = 0, miY = 0, miWidth = 0, miHeight = 0;
  uint8_t mu8R = 0, mu8G = 0, mu8B = 0;
};

// Text in the main view's font, centred on x. A text that is not one of the
// program's own literals is passed as the argument of "%s", never as the format.
class DrawItemLabel : public NonInterruptItem {
 public:
  DrawItemLabel(int32_t x, int32_t y, const char* format, ...) __attribute__((format(printf, 4, 5)));
  void mDraw() override;

  const char* mText() const { return macText; }
  int32_t mX() const { return miX; }

 private:
  int32_t miX = 0, miY = 0;
  char macText[DrawItemLabel_MaxLength + 1] = {};
};

// The longest texts fit the slots of the lists that carry them.
static_assert(sizeof(DrawItemText) <= InGameInterfaceDrawList::kItemSize);
static_assert(sizeof(DrawItemLabel) <= NonInterruptDrawList::kItemSize);

}  // namespace zarbo
