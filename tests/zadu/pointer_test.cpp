// The software pointer on the headless display, driven by the virtual timer.
#include <gtest/gtest.h>

#include "platform/window.h"
#include "content/image_files.h"
#include "support/pointer_fixture.h"
#include "zadu/image_surface.h"
#include "zadu/mouse.h"

namespace zarbo {
namespace {

// Pure red and pure blue in 565, the two colours the tests look for on the front buffer.
constexpr uint16_t kRed = 0xf800, kBlue = 0x001f;

class PointerTest : public PointerFixture {};

TEST_F(PointerTest, StartNeedsTheDisplay) {
  XDSPShutdown();
  // With the display shut down, starting the pointer returns 5 and leaves it unstarted.
  EXPECT_EQ(XDSPInitPointer(0, 0, XDSPPointer_Timer), 5);
  EXPECT_FALSE(XDSPPointerState().started);
}

TEST_F(PointerTest, FollowsTheMouseOnTheTimerAndRestoresWhatWasUnder) {
  mFillFront(kBlue);
  // Starts with an 8x8 save-under and drawing on timer ticks; the save width takes the requested
  // 8.
  ASSERT_EQ(XDSPInitPointer(8, 8, XDSPPointer_Timer), 0);
  EXPECT_EQ(XDSPPointerState().saveWidth, 8);
  XDSPSurface* red = mImage(4, 3, 255, 0, 0);
  // With hot spot (1, 1) the image's corner sits one pixel up and left of the mouse, so at (30,
  // 20) the 4x3 image covers x 29..32 and y 19..21, which the checks below test from each side.
  XDSPSetPointerHotSpot(1, 1);
  ASSERT_EQ(XDSPSetPointerImage(red, 0), 0);
  EXPECT_EQ(mFront(99, 99), kRed);  // drawn at the start position (100, 100) at once

  // These tests treat mMove as a step relative to the mouse's own position from (0, 0), so this
  // puts it at (30, 20); the start position (100, 100) lasts only until the first tick.
  mBackend.mMouse.mMove(30, 20);
  // Each tick puts back what was under the old position, then draws at the new one, so (99, 99) is
  // blue again.
  mBackend.mTimer.mStep();
  EXPECT_EQ(mFront(99, 99), kBlue);
  EXPECT_EQ(mFront(29, 19), kRed);
  EXPECT_EQ(mFront(32, 21), kRed);
  EXPECT_EQ(mFront(33, 21), kBlue);
  EXPECT_EQ(mFront(29, 22), kBlue);

  // Clamped to the screen; cut at the edge.
  mBackend.mMouse.mMove(1000, 1000);
  mBackend.mTimer.mStep();
  EXPECT_EQ(mFront(29, 19), kBlue);
  EXPECT_EQ(XDSPPointerState().position.x, 319);
  EXPECT_EQ(XDSPPointerState().position.y, 239);
  EXPECT_EQ(mFront(318, 238), kRed);
  EXPECT_EQ(mFront(319, 239), kRed);
  EXPECT_EQ(XDSPPointerState().currentRight, 320);
}

TEST_F(PointerTest, TheTickWaitsWhileTheScreenIsLocked) {
  mFillFront(kBlue);
  ASSERT_EQ(XDSPInitPointer(8, 8, XDSPPointer_Timer), 0);
  ASSERT_EQ(XDSPSetPointerImage(mImage(2, 2, 255, 0, 0), 0), 0);
  // While the screen is locked the tick leaves the front pixels exactly as they were.
  ASSERT_EQ(XDSPLockSurface(XDSPScreen()), 0);
  const std::vector<uint8_t> before = XDSPDevice().primary->pixels;
  mBackend.mMouse.mMove(40, 40);
  mBackend.mTimer.mStep();
  EXPECT_TRUE(XDSPDevice().primary->pixels == before);
  // Unlocked, the next tick catches up.
  XDSPUnlockSurface(XDSPScreen());
  mBackend.mTimer.mStep();
  // The old spot at (99, 99) is restored once the tick runs.
  EXPECT_EQ(mFront(99, 99), kBlue);
  EXPECT_EQ(mFront(40, 40), kRed);
}

TEST_F(PointerTest, HideStopsTheTimerUntilThePresent) {
  mFillFront(kBlue);
  ASSERT_EQ(XDSPInitPointer(8, 8, XDSPPointer_Timer), 0);
  XDSPSetPointerImage(mImage(2, 2, 255, 0, 0), 0);
  mBackend.mMouse.mMove(10, 10);
  mBackend.mTimer.mStep();
  ASSERT_EQ(mFront(10, 10), kRed);
  // Hiding restores the background at once and clears allowed, which stops the timer drawing.
  XDSPHidePointer();
  EXPECT_EQ(mFront(10, 10), kBlue);
  EXPECT_FALSE(XDSPPointerState().allowed);
  // Showing alone does not restart drawing; the step to (15, 15) draws nothing until the present.
  XDSPShowPointer();
  mBackend.mMouse.mMove(5, 5);
  mBackend.mTimer.mStep();
  EXPECT_EQ(mFront(15, 15), kBlue);  // still stopped

  // The present puts the back buffer on the front and the pointer over it.
  XDSPPresent(0);
  EXPECT_TRUE(XDSPPointerState().allowed);
  EXPECT_EQ(mFront(15, 15), kRed);
  EXPECT_EQ(mFront(10, 10), 0);  // the back buffer's black
  mBackend.mMouse.mMove(5, 0);
  mBackend.mTimer.mStep();
  // The next tick puts back the back buffer's black at the old spot.
  EXPECT_EQ(mFront(15, 15), 0);
  EXPECT_EQ(mFront(20, 15), kRed);
}

TEST_F(PointerTest, ImageLargerThanTheSaveUnderIsCut) {
  mFillFront(kBlue);
  // A 4x4 save-under with a 9x9 image: only the image's top-left 4x4 is drawn, x and y 50..53.
  ASSERT_EQ(XDSPInitPointer(4, 4, XDSPPointer_Timer), 0);
  XDSPSetPointerImage(mImage(9, 9, 255, 0, 0), 0);
  mBackend.mMouse.mMove(50, 50);
  mBackend.mTimer.mStep();
  EXPECT_EQ(mFront(53, 53), kRed);
  EXPECT_EQ(mFront(54, 50), kBlue);
  mBackend.mMouse.mMove(10, 0);
  mBackend.mTimer.mStep();
  EXPECT_EQ(mFront(53, 53), kBlue);  // the cut rectangle was restored whole
}

TEST_F(PointerTest, DefaultImageIsKeyedAndDrawsNothing) {
  mFillFront(kBlue);
  // No image is set, so the default image is drawn, and being wholly keyed it leaves the blue
  // untouched.
  ASSERT_EQ(XDSPInitPointer(0, 0, XDSPPointer_Timer), 0);
  mBackend.mMouse.mMove(20, 20);
  mBackend.mTimer.mStep();
  EXPECT_EQ(mFront(20, 20), kBlue);
  EXPECT_EQ(mFront(35, 46), kBlue);
}

TEST_F(PointerTest, PointerFileGrowsTheSaveUnder) {
  std::vector<XTestRgb> pixels(40 * 3, XTestRgb{255, 0, 0});
  XTestWriteFile(mScope.mDir.mFile("Pointer.bmp"), XTestBmp24(40, 3, pixels));
  // Loading the 40x3 Pointer.bmp raises the save width from 0 to 40, while the save height reads
  // 32; the Hidden flag leaves the pointer invisible.
  ASSERT_EQ(XDSPInitPointer(0, 0, XDSPPointer_LoadImage | XDSPPointer_Hidden), 0);
  EXPECT_EQ(XDSPPointerState().saveWidth, 40);
  EXPECT_EQ(XDSPPointerState().saveHeight, 32);
  EXPECT_FALSE(XDSPPointerState().visible);
}

TEST_F(PointerTest, SuspendAndResume) {
  mFillFront(kBlue);
  ASSERT_EQ(XDSPInitPointer(8, 8, XDSPPointer_Timer), 0);
  XDSPSetPointerImage(mImage(2, 2, 255, 0, 0), 0);
  mBackend.mMouse.mMove(10, 10);
  mBackend.mTimer.mStep();
  // Hidden twice over: the system cursor shows while its count is 0 or more.
  XWindows().mShowCursor(false);
  XWindows().mShowCursor(false);
  // Two hides took the cursor count from 0 to -2; suspending restores the background, lets the
  // mouse go and brings the count back to 0 so the system cursor shows.
  XDSPSuspendPointer();
  EXPECT_EQ(mFront(10, 10), kBlue);
  EXPECT_FALSE(XDSPPointerState().acquired);
  EXPECT_TRUE(XDSPPointerState().systemCursorShown);
  EXPECT_EQ(mBackend.mWindow.mCursorCount, 0);
  mBackend.mMouse.mMove(10, 10);
  // While suspended, ticks draw nothing even though the mouse moved to (20, 20).
  mBackend.mTimer.mStep();
  EXPECT_EQ(mFront(20, 20), kBlue);
  XDSPResumePointer();
  EXPECT_TRUE(XDSPPointerState().acquired);
  // Resuming hides the system cursor once, from 0 to -1.
  EXPECT_EQ(mBackend.mWindow.mCursorCount, -1);
  mBackend.mMouse.mMove(25, 25);  // taking the mouse back starts it at (0, 0)
  mBackend.mTimer.mStep();
  EXPECT_EQ(mFront(25, 25), kRed);
}

TEST_F(PointerTest, MousePositionsInViews) {
  ASSERT_EQ(XDSPInitPointer(0, 0, XDSPPointer_None), 0);
  // A view at (10, 20) on the screen: view coordinates are offset by that much, so (5, 6) in the
  // view is (15, 26) on the mouse.
  XDSPSurface* view = XDSPCreateView(XDSPScreen(), 10, 20, 100, 100, 0);
  XDSPSetMousePos(view, 5, 6);
  EXPECT_EQ(XInputMouseX(), 15);
  EXPECT_EQ(XInputMouseY(), 26);
  XDSPPoint p;
  XDSPGetMousePos(view, &p);
  EXPECT_EQ(p.x, 5);
  EXPECT_EQ(p.y, 6);
  // A raw click at (40, 50) comes back in view coordinates as (30, 30); the second read finds the
  // ring empty and returns 0.
  XInputPushMouseEvent(XInputMouseEventRing(0), MouseEvent_SingleClick, 40, 50);
  EXPECT_EQ(XDSPGetMouseEvent(view, 0, &p), uint32_t(MouseEvent_SingleClick));
  EXPECT_EQ(p.x, 30);
  EXPECT_EQ(p.y, 30);
  EXPECT_EQ(XDSPGetMouseEvent(view, 0, &p), 0u);
  // The bare pointer keeps no images and no timer entry.
  EXPECT_FALSE(XDSPPointerState().timerDrawing);
  XDSPPresent(0);
  // With XDSPPointer_None the present does not set allowed.
  EXPECT_FALSE(XDSPPointerState().allowed);
}

}  // namespace
}  // namespace zarbo
