/*
 * Exercises mouse input on the headless backend. MouseClicks samples button changes on each
 * XInputUpdateMouseButtons call, spaced 16 ms apart by mTick. Timed press and release patterns
 * become single clicks, double clicks, or held button-down and button-up events in a ring for each
 * button, each event carrying a position. MouseDevice covers relative motion, the wheel and taking
 * the device back. MouseMessages instead drives the mouse through XAppWndProc in message mode,
 * where window messages set the buttons, the position and the cursor's show count.
 */
#include "zadu/mouse.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/shell_fixture.h"

using namespace zarbo;

namespace {

// One popped event with its position. The defaulted == lets a whole drained vector be compared in
// one assertion.
struct Seen {
  uint32_t event;
  int32_t x, y;
  bool operator==(const Seen& other) const = default;
};

class MouseClicks : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    XClockCalibrate();
    ASSERT_EQ(XInputStartMouse(0), 0);
    // Button events are enabled for the mouse after it starts. The UntrackedButton test shows that
    // button 1 still queues nothing.
    XInputEnableMouseButtonEvents(0, 1);
  }
  HeadlessMouse& mMouse() { return mBackend.mMouse; }
  // One timer tick later: 16 ms pass and the buttons are updated.
  void mTick(int count = 1) {
    for (int i = 0; i < count; ++i) {
      mAdvanceMs(16);
      XInputUpdateMouseButtons();
    }
  }
  // mMove is relative, so moving by the difference from the current position reaches an absolute
  // point. The update right after it records that point before the next button change.
  void mMoveTo(int32_t x, int32_t y) {
    mMouse().mMove(x - XInputMouseX(), y - XInputMouseY());
    XInputUpdateMouseButtons();
  }
  // Pops until XInputPopMouseEvent returns 0. Each event's position is written into x and y.
  std::vector<Seen> mDrain(int32_t button = 0) {
    std::vector<Seen> seen;
    int32_t x = 0, y = 0;
    while (uint32_t event = XInputPopMouseEvent(XInputMouseEventRing(button), &x, &y))
      seen.push_back({event, x, y});
    return seen;
  }
};

// The click is reported at the press position (30, 40), not at the release point. It comes only
// once enough time has passed after the release for no second press to follow: nothing at 96 ms,
// the click at 112 ms. It is reported once only.
TEST_F(MouseClicks, SingleClickComesOnceTheDoubleClickTimeHasPassed) {
  mMoveTo(30, 40);
  mMouse().mSetButton(0, true);
  mTick();
  mMoveTo(35, 45);
  mMouse().mSetButton(0, false);
  mTick();   // the release is seen
  mTick(6);  // 96 ms after it
  EXPECT_TRUE(mDrain().empty());
  mTick();  // 112 ms
  EXPECT_EQ(mDrain(), (std::vector<Seen>{{MouseEvent_SingleClick, 30, 40}}));
  mTick(10);
  EXPECT_TRUE(mDrain().empty());
}

// A second press soon enough turns the pair into a double click at the first press position. It is
// followed by a down event at the second press and an up event at its release. No single click
// comes later.
TEST_F(MouseClicks, SecondPressInTimeMakesADoubleClick) {
  mMoveTo(10, 10);
  mMouse().mSetButton(0, true);
  mTick();
  mMouse().mSetButton(0, false);
  mTick();
  mMoveTo(12, 14);
  mMouse().mSetButton(0, true);
  mTick();
  mMoveTo(20, 22);
  mMouse().mSetButton(0, false);
  mTick();
  EXPECT_EQ(mDrain(), (std::vector<Seen>{{MouseEvent_DoubleClick, 10, 10},
                                         {MouseEvent_DoubleClickbuttonDown, 12, 14},
                                         {MouseEvent_DoubleClickButtonUp, 20, 22}}));
  mTick(20);
  EXPECT_TRUE(mDrain().empty());
}

TEST_F(MouseClicks, HeldPressBecomesButtonDownAndButtonUpButNoClick) {
  // Once the press has been held past the 200 ms hold time (192 ms is not enough, 208 ms is), a
  // ButtonDown is queued at the press position. The release then gives a ButtonUp at the release
  // point, and no click follows.
  XInputSetMouseHoldTime(200);
  mMoveTo(50, 60);
  mMouse().mSetButton(0, true);
  mTick(13);  // 192 ms held
  EXPECT_TRUE(mDrain().empty());
  mTick();  // 208 ms
  EXPECT_EQ(mDrain(), (std::vector<Seen>{{MouseEvent_ButtonDown, 50, 60}}));
  mTick(5);  // 288 ms
  mMoveTo(70, 80);
  mMouse().mSetButton(0, false);
  mTick();
  EXPECT_EQ(mDrain(), (std::vector<Seen>{{MouseEvent_ButtonUp, 70, 80}}));
  mTick(20);
  EXPECT_TRUE(mDrain().empty());
}

TEST_F(MouseClicks, AFullRingMarksItsNewestEventAsErrorClick) {
  // The ring holds nine events. A tenth push returns 7 and marks the newest stored event, the
  // ninth, as ErrorClick. Draining frees room for new pushes, and popping an empty ring returns 0
  // even with null position pointers.
  XMouseEventRing* ring = XInputMouseEventRing(2);
  for (int i = 1; i <= 9; ++i) EXPECT_EQ(XInputPushMouseEvent(ring, MouseEvent_SingleClick, i, i), 0);
  EXPECT_EQ(XInputPushMouseEvent(ring, MouseEvent_SingleClick, 10, 10), 7);
  std::vector<Seen> seen = mDrain(2);
  ASSERT_EQ(seen.size(), 9u);
  EXPECT_EQ(seen[7], (Seen{MouseEvent_SingleClick, 8, 8}));
  EXPECT_EQ(seen[8], (Seen{MouseEvent_ErrorClick, 9, 9}));
  EXPECT_EQ(XInputPushMouseEvent(ring, MouseEvent_DoubleClick, 1, 2), 0);  // room again
  EXPECT_EQ(mDrain(2), (std::vector<Seen>{{MouseEvent_DoubleClick, 1, 2}}));
  EXPECT_EQ(XInputPopMouseEvent(ring, nullptr, nullptr), 0u);
}

// Button 1 queues no events, but its down state is still tracked by the updates.
TEST_F(MouseClicks, UntrackedButtonQueuesNothingButIsDown) {
  mMouse().mSetButton(1, true);
  mTick();
  EXPECT_TRUE(XInputMouseButtonDown(1));
  mMouse().mSetButton(1, false);
  mTick(20);
  EXPECT_FALSE(XInputMouseButtonDown(1));
  EXPECT_TRUE(mDrain(1).empty());
}

TEST_F(MouseClicks, EventNamesAreTheProgramsOwn) {
  EXPECT_STREQ(XMouseEventName(MouseEvent_None), "None");
  EXPECT_STREQ(XMouseEventName(MouseEvent_DoubleClickbuttonDown), "DoubleClickbuttonDown");
  EXPECT_STREQ(XMouseEventName(MouseEvent_ErrorClick), "ErrorClick");
  // A code outside the known events gives an empty name.
  EXPECT_STREQ(XMouseEventName(8), "");
}

class MouseDevice : public MouseClicks {};

TEST_F(MouseDevice, MovesAndWheelAddUpAndTheFramePositionFollows) {
  // Motions between updates add up, 5 + 2 and -3 + 10 giving 7 and 7, and the frame position takes
  // them on at the update. XInputSetMousePos sets a new base, to which later motions are added.
  EXPECT_EQ(XInputMouseFrameX(), 100);  // before the first update
  mMouse().mMove(5, -3);
  mMouse().mMove(2, 10);
  mMouse().mTurnWheel(-XMouseWheelNotch);
  XInputUpdateMouseButtons();
  EXPECT_EQ(XInputMouseX(), 7);
  EXPECT_EQ(XInputMouseY(), 7);
  EXPECT_EQ(XInputMouseFrameX(), 7);
  EXPECT_EQ(XInputMouseWheel(), -XMouseWheelNotch);
  XInputSetMousePos(300, 200);
  mMouse().mMove(1, 1);
  XInputUpdateMouseButtons();
  EXPECT_EQ(XInputMouseX(), 301);
  EXPECT_EQ(XInputMouseFrameY(), 201);
}

TEST_F(MouseDevice, TakingTheDeviceAgainStartsFromZero) {
  // Taking a lost device back inside the update restarts the position at 0, and the buttons are
  // read in that same update.
  XInputSetMousePos(300, 200);
  mMouse().mLose();
  mMouse().mSetButton(0, true);
  XInputUpdateMouseButtons();  // lost: taken again, read again
  EXPECT_TRUE(mMouse().mAcquired());
  EXPECT_EQ(XInputMouseX(), 0);
  EXPECT_TRUE(XInputMouseButtonDown(0));
}

// If the device cannot be taken back, its buttons read as released, although button 0 is still
// held on the backend.
TEST_F(MouseDevice, ADeviceThatCannotBeTakenReadsAsReleased) {
  mMouse().mSetButton(0, true);
  XInputUpdateMouseButtons();
  mMouse().mLose();
  mMouse().mSetFailAcquire(true);
  XInputUpdateMouseButtons();
  EXPECT_FALSE(XInputMouseButtonDown(0));
}

// A mouse given up by the caller is not taken back by the update, so the held button reads as
// released until XInputAcquireMouse.
TEST_F(MouseDevice, GivenUpDeviceIsNotTakenBackByTheUpdate) {
  mMouse().mSetButton(0, true);
  XInputUnacquireMouse();
  XInputUpdateMouseButtons();
  EXPECT_FALSE(mMouse().mAcquired());
  EXPECT_FALSE(XInputMouseButtonDown(0));
  XInputAcquireMouse();
  XInputUpdateMouseButtons();
  EXPECT_TRUE(XInputMouseButtonDown(0));
}

// After a reset, a failed open makes the start return 7 and leaves the mouse not started.
TEST_F(MouseDevice, StartFailsWithoutMouseInput) {
  XInputResetMouse();
  mMouse().mSetFailOpen(true);
  EXPECT_EQ(XInputStartMouse(0), 7);
  EXPECT_FALSE(XInputMouseStarted());
}

class MouseMessages : public ShellFixture {
 protected:
  // The window hooks are installed before the window is created. The window is placed at (100,
  // 50), and full-screen positions below are offset by that placement.
  void SetUp() override {
    ShellFixture::SetUp();
    XClockCalibrate();
    XAppInitWindowHooks();
    mBackend.mWindow.mRegisterClass(XAppWindowClassName);
    mWindow = mBackend.mWindow.mCreate(XAppWindowClassName, "X", 640, 480);
    mBackend.mWindow.mSetPlacement(mWindow, 100, 50, 640, 480);
    ASSERT_EQ(XInputStartMouse(XInputMouseMessageMode), 0);
  }
  XWindowHandle mWindow = 0;
};

TEST_F(MouseMessages, ClientMessagesSetButtonsAndPosition) {
  // Starting in message mode leaves the cursor's show count at -1.
  EXPECT_EQ(mBackend.mWindow.mCursorCount, -1);  // hidden at start
  // The key flags in the message decide each button: left and middle set buttons 0 and 2, while
  // button 1 stays up. The hook returns 0 and still passes the message to the default handling
  // once.
  EXPECT_EQ(XAppWndProc(mWindow, XMsg_LButtonDown, XMouseKey_Left | XMouseKey_Middle, XPointParam(20, 30)),
            0);
  EXPECT_EQ(mBackend.mWindow.mDefaulted.size(), 1u);  // the hook passes everything on
  XInputUpdateMouseButtons();
  EXPECT_TRUE(XInputMouseButtonDown(0));
  EXPECT_FALSE(XInputMouseButtonDown(1));
  EXPECT_TRUE(XInputMouseButtonDown(2));
  EXPECT_EQ(XInputMouseFrameX(), 20);
  EXPECT_EQ(XInputMouseFrameY(), 30);

  // A negative client x is clamped to 0. Flags of 0 on a move release button 0.
  XAppWndProc(mWindow, XMsg_MouseMove, 0, XPointParam(-5, 7));
  EXPECT_EQ(XInputMouseX(), 0);
  EXPECT_EQ(XInputMouseY(), 7);
  EXPECT_FALSE(XInputMouseButtonDown(0));

  // In full screen, the client point (20, 30) is offset by the window's placement, giving (120,
  // 80).
  XApp().displayFullScreen = 1;
  XAppWndProc(mWindow, XMsg_MouseMove, 0, XPointParam(20, 30));
  EXPECT_EQ(XInputMouseX(), 120);
  EXPECT_EQ(XInputMouseY(), 80);
}

TEST_F(MouseMessages, FrameMessagesAndActivationShowTheCursor) {
  // Right button messages in the frame area press and release button 1.
  XAppWndProc(mWindow, XMsg_NcRButtonDown, 0, XPointParam(5, 5));
  EXPECT_TRUE(XInputMouseButtonDown(1));
  XAppWndProc(mWindow, XMsg_NcRButtonUp, 0, XPointParam(5, 5));
  EXPECT_FALSE(XInputMouseButtonDown(1));

  // A move over the frame shows the cursor (count 0). In windowed mode its point is not taken,
  // while in full screen the point is taken as given, without the window offset.
  XAppWndProc(mWindow, XMsg_NcMouseMove, 0, XPointParam(700, 5));
  EXPECT_EQ(mBackend.mWindow.mCursorCount, 0);
  EXPECT_EQ(XInputMouseX(), 0);  // windowed: the frame's point is not taken
  XApp().displayFullScreen = 1;
  XAppWndProc(mWindow, XMsg_NcMouseMove, 0, XPointParam(700, 5));
  EXPECT_EQ(XInputMouseX(), 700);

  mBackend.mWindow.mShowCursor(true);
  mBackend.mWindow.mShowCursor(true);  // count 2: walked back to -1 on activation
  // Activation hides the cursor again, walking the count back down to -1. Deactivation shows it,
  // bringing the count to 0.
  XAppWndProc(mWindow, XMsg_Activate, XActivate_ClickActive, 0);
  EXPECT_EQ(mBackend.mWindow.mCursorCount, -1);
  XAppWndProc(mWindow, XMsg_Activate, XActivate_Inactive, 0);
  EXPECT_EQ(mBackend.mWindow.mCursorCount, 0);

  // Stopping the mouse leaves the cursor shown and removes the hook, so later frame messages no
  // longer change the buttons.
  XInputStopMouse();
  EXPECT_EQ(mBackend.mWindow.mCursorCount, 0);
  XAppWndProc(mWindow, XMsg_NcLButtonDown, 0, 0);  // hook removed
  EXPECT_FALSE(XInputMouseButtonDown(0));
}

}  // namespace
