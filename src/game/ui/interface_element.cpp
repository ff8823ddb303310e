/*
 * Holds the shared screen machinery. Elements sit in a doubly linked list owned by their screen,
 * linked in construction order and unlinked on destruction. Drawing walks from head to tail, so
 * later elements draw over earlier ones. Clicks and ticks walk from tail to head, so the topmost
 * element is served first. Each update reads the mouse, recomputes hover, drains each button's
 * events and sends each one to the captured element or the topmost clickable element hit, then
 * ticks the active elements.
 */
#include "game/ui/interface_element.h"

#include <algorithm>

#include "sprite/frame.h"
#include "zadu/display.h"
#include "zadu/mouse.h"
#include "zadu/primitives.h"
#include "zadu/sprite_set.h"
#include "zadu/surface.h"

namespace zarbo {

InterfaceElement::InterfaceElement(InterfaceScreen* owner) : mpOwner(owner) {
  // An element built without an owner stays out of every list and is never drawn, ticked or
  // hit-tested by a screen.
  if (owner) owner->mLink(this);
}

InterfaceElement::~InterfaceElement() {
  // The capture, hit and hover pointers are cleared before unlinking, so the screen holds none of
  // them to a destroyed element.
  miAlive = 0;
  if (!mpOwner) return;
  mpOwner->mReleaseCapture(this);
  mpOwner->mUnlink(this);
}

void InterfaceElement::mSetAllFlags(int32_t v) {
  mSetVisible(v);
  mSetActive(v);
  mSetClickable(v);
  mSetHoverable(v);
}

int32_t InterfaceElement::mHitTest(XDSPPoint point) {
  // An inactive element is never hit. With a hit sprite, the point is taken relative to the
  // element's origin and must land on a pixel for which XDSPGetFramePixel returns nonzero. 64-bit
  // arithmetic keeps the differences from overflowing.
  if (!miActive) return 0;
  if (mpHitSprite) {
    const int64_t dx = int64_t(point.x) - miX;
    const int64_t dy = int64_t(point.y) - miY;
    if (dx < 0 || dy < 0 || dx >= mpHitSprite->width || dy >= mpHitSprite->height) return 0;
    return XDSPGetFramePixel(mpHitSprite, int32_t(dx), int32_t(dy), nullptr, 0, 0) ? 1 : 0;
  }
  const int64_t x = point.x, y = point.y;
  // The rectangle is half-open: with miHitX 10 and width 5, x from 10 to 14 hits and 15 does not.
  return x >= miHitX && x < int64_t(miHitX) + miHitWidth && y >= miHitY && y < int64_t(miHitY) + miHitHeight;
}

// miEntered is set only on the update where hover begins, and miLeft only on the update where it
// ends.
void InterfaceElement::mTrackHover() {
  if (mIsHoverable()) {
    const InterfaceMouseState& mouse = mpOwner->moMouse;
    if (!mHitTest({mouse.miMouseX, mouse.miMouseY})) {
      miEntered = 0;
      miLeft = miHovered ? 1 : 0;
      miHovered = 0;
    } else if (miHovered) {
      miEntered = 0;
    } else {
      miEntered = 1;
      miHovered = 1;
    }
  } else {
    miLeft = miHovered ? 1 : 0;
    miHovered = 0;
    miEntered = 0;
  }
  // Later elements overwrite earlier ones, so the hovered element nearest the tail, which is drawn
  // on top, wins.
  if (miHovered && mpOwner) mpOwner->mpHovered = this;
}

// ---- the mouse record ------------------------------------------------------------

void InterfaceMouseState::mInit(XDSPSurface* view, InterfaceScreen* screen) {
  mpView = view;
  mpScreen = screen;
  // Turns on button event reporting for buttons 0 and 1.
  XInputEnableMouseButtonEvents(0, 1);
  XInputEnableMouseButtonEvents(1, 1);
}

void InterfaceMouseState::mReadPosition() {
  XDSPPoint p;
  XDSPGetMousePos(mpView, &p);
  miMouseX = p.x;
  miMouseY = p.y;
}

// ---- the screen ------------------------------------------------------------------

void InterfaceScreen::mLink(InterfaceElement* element) {
  // New elements go to the tail, so they are drawn last and hit-tested first.
  element->mpPrevious = mpTail;
  element->mpNext = nullptr;
  if (mpTail)
    mpTail->mpNext = element;
  else
    mpHead = element;
  mpTail = element;
  ++miCount;
}

void InterfaceScreen::mUnlink(InterfaceElement* element) {
  if (element->mpPrevious)
    element->mpPrevious->mpNext = element->mpNext;
  else if (mpHead == element)
    mpHead = element->mpNext;
  if (element->mpNext)
    element->mpNext->mpPrevious = element->mpPrevious;
  else if (mpTail == element)
    mpTail = element->mpPrevious;
  element->mpNext = element->mpPrevious = nullptr;
  --miCount;
}

void InterfaceScreen::mReleaseCapture(const InterfaceElement* element) {
  if (moMouse.mpCaptured == element) moMouse.mpCaptured = nullptr;
  if (moMouse.mpElementHit == element) moMouse.mpElementHit = nullptr;
  if (mpHovered == element) mpHovered = nullptr;
}

int32_t InterfaceScreen::mActivate() {
  for (InterfaceElement* e = mpHead; e; e = e->mpNext) e->mActivate();
  muFlags |= InterfaceScreen_Active;
  muFlags &= ~InterfaceScreen_CloseRequested;
  moMouse.mInit(mpView, this);
  return 1;
}

int32_t InterfaceScreen::mDeactivate() {
  for (InterfaceElement* e = mpHead; e; e = e->mpNext) e->mDeactivate();
  muFlags &= ~InterfaceScreen_Active;
  return 1;
}

void InterfaceScreen::mResetElements() {
  if (!mIsActive()) return;
  for (InterfaceElement* e = mpHead; e; e = e->mpNext) e->mReset();
}

void InterfaceScreen::mRun() {
  // Activates only a screen that is not yet active, and afterwards deactivates only what this call
  // activated.
  const bool activated = !mIsActive();
  if (activated) {
    mActivate();
    muFlags |= InterfaceScreen_RunActivated;
  }
  // Clearing the request here means a close requested before the run does not end it at once.
  muFlags &= ~InterfaceScreen_CloseRequested;
  while (!(muFlags & InterfaceScreen_CloseRequested)) {
    mUpdate();
    mClear();
    mDraw();
    mPresent();
  }
  if (activated) {
    mDeactivate();
    muFlags &= ~InterfaceScreen_RunActivated;
  }
}

void InterfaceScreen::mTrackHover() {
  moMouse.mReadPosition();
  InterfaceElement* previous = mpHovered;
  mpHovered = nullptr;
  for (InterfaceElement* e = mpHead; e; e = e->mpNext) e->mTrackHover();
  // Counts consecutive updates with the same hovered element, up to the cap, and resets to 0 when
  // it changes. The tooltip shows from 60 ticks until the cap is reached.
  miHoverTicks = mpHovered == previous ? std::min(miHoverTicks + 1, InterfaceScreen_MaxHoverTicks) : 0;
}

void InterfaceScreen::mTickElements() {
  // Ticks from tail to head, so the topmost element ticks first.
  for (InterfaceElement* e = mpTail; e; e = e->mpPrevious)
    if (e->miActive) e->mTick();
}

int32_t InterfaceScreen::mUpdate() {
  mTrackHover();
  mPollMouse();
  mTickElements();
  return 1;
}

void InterfaceScreen::mPollMouse() {
  static constexpr int32_t kButtons[] = {0, 1, 2};
  for (int32_t button : kButtons) {
    // A ring holds at most nine events; the bound keeps a misbehaving source
    // from holding the frame.
    for (int32_t n = 0; n < int32_t(XMouseRingSize); ++n) {
      XDSPPoint at;
      const uint32_t event = XDSPGetMouseEvent(moMouse.mpView, button, &at);
      if (event == MouseEvent_None) break;
      moMouse.miButton = button;
      moMouse.miEvent = int32_t(event);
      moMouse.miEventX = at.x;
      moMouse.miEventY = at.y;
      mDispatchMouseEvent();
    }
  }
}

void InterfaceScreen::mDispatchMouseEvent() {
  InterfaceMouseState& m = moMouse;
  m.mpElementHit = nullptr;
  // Finds the topmost clickable element under the event's position.
  for (InterfaceElement* e = mpTail; e; e = e->mpPrevious)
    if (e->mIsClickable() && e->mHitTest({m.miEventX, m.miEventY})) {
      m.mpElementHit = e;
      break;
    }
  // The capture overrides the hit, so a captured element gets every event until it lets go.
  InterfaceElement* target = m.mpCaptured ? m.mpCaptured : m.mpElementHit;
  if (!target) return;
  const int32_t code = m.miEvent;
  if (code < int32_t(MouseEvent_ButtonDown) || code > int32_t(MouseEvent_DoubleClick)) return;
  // Cases 0 to 3 belong to button 0, 4 to 7 to button 1 and 8 to 11 to button 2, each in down, up,
  // click, double-click order. Example: button 1 with the up code (case 1 for button 0) gives
  // 1*4+1=5, which is mOnRightButtonUp.
  switch (m.miButton * 4 + code - 1) {
    case 0:
      target->mOnLeftButtonDown();
      break;
    case 1:
      target->mOnLeftButtonUp();
      break;
    case 2:
      target->mOnLeftClick();
      break;
    case 3:
      target->mOnLeftDoubleClick();
      break;
    case 4:
      target->mOnRightButtonDown();
      break;
    case 5:
      target->mOnRightButtonUp();
      break;
    case 6:
      target->mOnRightClick();
      break;
    case 7:
      target->mOnRightDoubleClick();
      break;
    case 8:
      target->mOnMiddleButtonDown();
      break;
    case 9:
      target->mOnMiddleButtonUp();
      break;
    case 10:
      target->mOnMiddleClick();
      break;
    case 11:
      target->mOnMiddleDoubleClick();
      break;
    default:
      break;
  }
}

void InterfaceScreen::mClear() {
  // Fills the whole back surface with 0 before each frame's drawing.
  if (XDSPSurface* back = XDSPScreen()) XDSPFillRect(back, nullptr, 0, 0);
}

int32_t InterfaceScreen::mDraw() {
  for (InterfaceElement* e = mpHead; e; e = e->mpNext)
    if (e->miVisible) e->mDraw();
  // The tooltip is drawn only after the element has been hovered for 60 updates and before the
  // hover count reaches its cap.
  if (mpHovered && miHoverTicks >= 60 && miHoverTicks < InterfaceScreen_MaxHoverTicks)
    mpHovered->mDrawTooltip();
  return 1;
}

void InterfaceScreen::mPresent() {
  XDSPPresent(0);
}

bool InterfaceScreen::mHasMouseFocus(const InterfaceElement* element) const {
  // While any element holds the capture, only that element has focus; otherwise focus follows
  // hover.
  if (moMouse.mpCaptured) return moMouse.mpCaptured == element;
  return element && element->miHovered;
}

}  // namespace zarbo
