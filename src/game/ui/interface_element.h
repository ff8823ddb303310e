// Interface elements and the screens that own them. Every visible, clickable
// piece of the in-game interface and of the front end is an element: it sits
// in its screen's element list for the whole run and is drawn, hover-tested,
// ticked and sent mouse events by the screen. The list order is the drawing
// order (later is on top) and, reversed, the hit-test order.
#pragma once

#include <cstdint>

#include "zadu/pointer.h"

namespace zarbo {

class InterfaceScreen;
struct XDSPSpriteFrame;
struct XDSPSurface;

class InterfaceElement {
 public:
  // Links the element at the tail of the owner's list (when there is one),
  // all four flags set.
  explicit InterfaceElement(InterfaceScreen* owner);
  // Releases the owner's capture when this element holds it, and leaves the
  // owner's list.
  virtual ~InterfaceElement();
  InterfaceElement(const InterfaceElement&) = delete;
  InterfaceElement& operator=(const InterfaceElement&) = delete;

  virtual int32_t mActivate() { return 1; }
  virtual int32_t mDeactivate() { return 1; }
  virtual int32_t mReset() { return 1; }
  virtual int32_t mUnnamed(int32_t) { return 0; }
  // The hover pass at the owner's current mouse position.
  virtual void mTrackHover();
  virtual int32_t mTick() { return 0; }
  virtual void mDraw() {}
  virtual void mDrawTooltip() {}
  virtual void mSetVisible(int32_t v) { miVisible = v; }
  virtual void mSetActive(int32_t v) { miActive = v; }
  virtual void mSetClickable(int32_t v) { miClickable = v; }
  virtual void mSetHoverable(int32_t v) { miHoverable = v; }
  virtual void mSetInput(int32_t v) {
    miHoverable = v;
    miClickable = v;
  }
  virtual void mSetAllFlags(int32_t v);
  virtual void mHide() { mSetAllFlags(0); }
  virtual void mShow() { mSetAllFlags(1); }
  virtual void mSetVisibleActive(int32_t v) {
    miVisible = v;
    miActive = v;
  }
  virtual int32_t mIsClickable() { return miClickable; }
  // 0 while inactive; else the opaque pixels of the hit sprite, or the hit
  // rectangle (right and bottom edges outside) without one.
  virtual int32_t mHitTest(XDSPPoint point);
  virtual int32_t mIsHoverable() { return miHoverable; }
  virtual void mOnLeftClick() {}
  virtual void mOnLeftButtonDown() {}
  virtual void mOnLeftButtonUp() {}
  virtual void mOnLeftDoubleClick() {}
  virtual void mSpare1() {}
  virtual void mOnRightClick() {}
  virtual void mOnRightButtonDown() {}
  virtual void mOnRightButtonUp() {}
  virtual void mOnRightDoubleClick() {}
  virtual void mSpare2() {}
  virtual void mOnMiddleClick() {}
  virtual void mOnMiddleButtonDown() {}
  virtual void mOnMiddleButtonUp() {}
  virtual void mOnMiddleDoubleClick() {}
  virtual void mSpare3() {}
  virtual void mSpare4() {}

  InterfaceElement* mpNext = nullptr;
  InterfaceElement* mpPrevious = nullptr;
  int32_t miVisible = 1;
  int32_t miActive = 1;
  int32_t miHoverable = 1;
  int32_t miClickable = 1;
  int32_t miHovered = 0;
  int32_t miEntered = 0;
  int32_t miLeft = 0;
  int32_t miAlive = 1;
  InterfaceScreen* mpOwner = nullptr;
  int32_t miX = 0;
  int32_t miY = 0;
  int32_t miHitX = 0;
  int32_t miHitY = 0;
  int32_t miHitWidth = 0;
  int32_t miHitHeight = 0;
  XDSPSpriteFrame* mpHitSprite = nullptr;
};

// The screen's mouse record.
struct InterfaceMouseState {
  // Binds the record and switches on click tracking of buttons 0 and 1.
  void mInit(XDSPSurface* view, InterfaceScreen* screen);
  void mReadPosition();

  int32_t miMouseX = 0;
  int32_t miMouseY = 0;
  int32_t miButton = 0;  // 0 left, 1 right, 2 middle
  int32_t miEvent = 0;   // MouseEvent code
  int32_t miEventX = 0;
  int32_t miEventY = 0;
  InterfaceElement* mpElementHit = nullptr;
  InterfaceScreen* mpScreen = nullptr;
  InterfaceElement* mpCaptured = nullptr;
  XDSPSurface* mpView = nullptr;
};

enum : uint32_t {
  InterfaceScreen_Active = 1u << 0,
  InterfaceScreen_RunActivated = 1u << 1,
  InterfaceScreen_CloseRequested = 1u << 2,
};

constexpr int32_t InterfaceScreen_MaxHoverTicks = 210;

class InterfaceScreen {
 public:
  InterfaceScreen() = default;
  virtual ~InterfaceScreen() = default;
  InterfaceScreen(const InterfaceScreen&) = delete;
  InterfaceScreen& operator=(const InterfaceScreen&) = delete;

  virtual int32_t mActivate();
  virtual int32_t mDeactivate();
  // While active, every element's mReset.
  virtual void mResetElements();
  // Runs the screen by itself until a close is requested.
  virtual void mRun();
  virtual int32_t mUpdate();
  virtual void mClear();
  virtual int32_t mDraw();
  virtual void mPresent();
  virtual bool mHasMouseFocus(const InterfaceElement* element) const;

  // Lays every element out again (their mReset) while the screen is active.
  void mLayOut() { mResetElements(); }
  bool mIsActive() const { return (muFlags & InterfaceScreen_Active) != 0; }
  void mRequestClose() { muFlags |= InterfaceScreen_CloseRequested; }

  // Steps of the update, visible for tests.
  void mTrackHover();
  void mPollMouse();
  void mDispatchMouseEvent();
  void mTickElements();

  // List upkeep for the element constructor and destructor.
  void mLink(InterfaceElement* element);
  void mUnlink(InterfaceElement* element);
  void mReleaseCapture(const InterfaceElement* element);

  XDSPSurface* mpView = nullptr;
  InterfaceElement* mpHead = nullptr;
  InterfaceElement* mpTail = nullptr;
  int32_t miCount = 0;
  InterfaceMouseState moMouse;
  InterfaceElement* mpHovered = nullptr;
  int32_t miHoverTicks = 0;
  uint32_t muFlags = 0;
};

}  // namespace zarbo
