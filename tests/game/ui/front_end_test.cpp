// The front-end manager with recording elements: screen changes, the pointer
// it asks for, the back surface, drawing and drag and drop.
#include "game/ui/front_end.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/game_scope.h"
#include "zadu/mouse.h"
#include "zadu/primitives.h"

namespace zarbo {
namespace {

// Records the calls it receives as "name:..." entries in a shared log. Its 10×10 hit box starts at
// (x, y), and miAccepts decides whether it takes a drop.
class Probe : public FrontEndElement {
 public:
  Probe(FrontEndInterface* owner, std::vector<std::string>* log, const char* name, int32_t x, int32_t y)
      : FrontEndElement(owner), mpLog(log), mpName(name) {
    // The drawing position and the hit box's corner are the same point.
    miX = miHitX = x;
    miY = miHitY = y;
    miHitWidth = miHitHeight = 10;
  }
  void mOnScreenChanged(int32_t old, int32_t now) override {
    mpLog->push_back(std::string(mpName) + ":" + std::to_string(old) + ">" + std::to_string(now));
  }
  int32_t mCanAcceptDrop(FrontEndElement*) override { return miAccepts; }
  void mAcceptDrop(FrontEndElement*) override { mpLog->push_back(std::string(mpName) + ":accept"); }
  void mOnDragResult(int32_t taken) override {
    mpLog->push_back(std::string(mpName) + ":result" + std::to_string(taken));
  }
  // 7 differs from the Normal and Active pointers, so the drag test can tell that the source's
  // cursor is the one in use.
  int32_t mGetCursorId() override { return 7; }
  // Counts first, then calls the base so its drawing still happens.
  void mDraw() override {
    ++miDraws;
    FrontEndElement::mDraw();
  }

  int32_t miAccepts = 0, miDraws = 0;

 private:
  std::vector<std::string>* mpLog;
  const char* mpName;
};

class FrontEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(game.app->mDisplay().mInit(0, 0, 0, 800, 600), 1);
    // The post-draw list is allocated only when it has no slots yet, so a list that already exists
    // is reused rather than allocated again.
    if (!XPostDrawList().mHasSlots()) XPostDrawList().mAllocate();
  }
  XDSPSurface* mView() { return game.app->mDisplay().mScreen(); }

  GameScope game;
  FrontEndInterface frontEnd;
  std::vector<std::string> log;
};

// b was constructed after a, and it hears first, so changes go tail to head. Page 2 (9) is logged
// as "0>9", but as the previous screen it is remembered as TeamSelection.
TEST_F(FrontEndTest, ScreenChangesReachElementsTailToHeadAndThePageTwoIsRememberedAsOne) {
  Probe a(&frontEnd, &log, "a", 0, 0);
  Probe b(&frontEnd, &log, "b", 20, 0);
  frontEnd.mSetScreen(FrontEndScreen_TeamSelectionPage2);
  EXPECT_EQ(log, (std::vector<std::string>{"b:0>9", "a:0>9"}));
  frontEnd.mSetScreen(FrontEndScreen_Equipment);
  EXPECT_EQ(frontEnd.miScreen, FrontEndScreen_Equipment);
  EXPECT_EQ(frontEnd.miPreviousScreen, FrontEndScreen_TeamSelection);
  frontEnd.mSetScreen(FrontEndScreen_Title);
  EXPECT_EQ(frontEnd.miPreviousScreen, FrontEndScreen_Equipment);
}

// At (5, 5) nothing is hit and the pointer is Normal. At (105, 105) the probe's box (100..110) is
// hovered and the pointer is Active. While dragging, the source's cursor id 7 is shown.
TEST_F(FrontEndTest, PointerIsPlainOverNothingActiveOverAnElementAndTheSourcesWhileDragging) {
  Probe a(&frontEnd, &log, "a", 100, 100);
  ASSERT_EQ(frontEnd.mActivate(mView()), 1);
  XInputSetMousePos(5, 5);
  EXPECT_EQ(frontEnd.mUpdate(), 1);
  EXPECT_EQ(game.app->mDisplay().mCurrentPointer(), FrontEndPointer_Normal);
  XInputSetMousePos(105, 105);
  frontEnd.mUpdate();
  EXPECT_EQ(frontEnd.mpHovered, &a);
  EXPECT_EQ(game.app->mDisplay().mCurrentPointer(), FrontEndPointer_Active);
  XDSPSpriteFrame frame;
  frontEnd.mStartDrag(&a, &frame);
  frontEnd.mUpdate();
  EXPECT_EQ(game.app->mDisplay().mCurrentPointer(), 7);
}

// A leave request makes mUpdate return 0 and sets the screen to None. The next activation clears
// the flag.
TEST_F(FrontEndTest, LeaveRequestMovesToScreenZeroAndEndsTheRun) {
  Probe a(&frontEnd, &log, "a", 0, 0);
  frontEnd.mActivate(mView());
  frontEnd.mSetScreen(FrontEndScreen_Briefing);
  frontEnd.miLeaveRequested = 1;
  EXPECT_EQ(frontEnd.mUpdate(), 0);
  EXPECT_EQ(frontEnd.miScreen, FrontEndScreen_None);
  frontEnd.mActivate(mView());
  EXPECT_EQ(frontEnd.miLeaveRequested, 0);
}

// Deactivating keeps the back surface and its pixels. The next activation reuses the same pointer,
// and mDraw copies it to the screen, so the centre pixel is the fill. Once deactivated, mDraw
// returns 0.
TEST_F(FrontEndTest, BackSurfaceIsMadeOnceAndKeepsTheLastBackground) {
  frontEnd.mActivate(mView());
  XDSPSurface* back = frontEnd.mpBackSurface;
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->width, 800);
  EXPECT_EQ(back->height, 600);
  const uint32_t colour = XDSPMakeColour(back, 200, 40, 10);
  XDSPFillRect(back, nullptr, colour, 0);
  frontEnd.mDeactivate();
  frontEnd.mActivate(mView());
  EXPECT_EQ(frontEnd.mpBackSurface, back);
  EXPECT_EQ(frontEnd.mDraw(), 1);
  uint32_t pixel = 0;
  XDSPLockSurface(mView());
  XDSPGetPixel(mView(), 400, 300, &pixel);
  XDSPUnlockSurface(mView());
  EXPECT_EQ(pixel, colour);
  frontEnd.mDeactivate();
  EXPECT_EQ(frontEnd.mDraw(), 0);
}

TEST_F(FrontEndTest, OnlyVisibleElementsDraw) {
  Probe a(&frontEnd, &log, "a", 0, 0);
  Probe b(&frontEnd, &log, "b", 0, 0);
  frontEnd.mActivate(mView());
  // Only b is hidden, so a still draws once and b never does.
  b.mHide();
  frontEnd.mDraw();
  EXPECT_EQ(a.miDraws, 1);
  EXPECT_EQ(b.miDraws, 0);
}

TEST_F(FrontEndTest, DropGoesToTheHoveredElementThatTakesItElseBackToTheSource) {
  Probe source(&frontEnd, &log, "source", 0, 0);
  Probe place(&frontEnd, &log, "place", 50, 0);
  XDSPSpriteFrame frame;
  struct Case {
    int32_t mouseX, accepts;
    std::vector<std::string> expected;
  };
  // The cases cover three outcomes. At x 55, over place (50..60), an accepting place takes the
  // drop and the source logs nothing. A refusing place sends result 0 back to the source. At x
  // 300, over nothing, the source also gets result 0.
  for (const Case& c :
       {Case{55, 1, {"place:accept"}}, Case{55, 0, {"source:result0"}}, Case{300, 1, {"source:result0"}}}) {
    SCOPED_TRACE(c.mouseX);
    log.clear();
    frontEnd.mActivate(mView());
    place.miAccepts = c.accepts;
    frontEnd.mStartDrag(&source, &frame);
    XInputSetMousePos(c.mouseX, 5);
    frontEnd.mUpdate();
    frontEnd.mDrop();
    EXPECT_EQ(log, c.expected);
    // Every outcome ends the drag by clearing the frame.
    EXPECT_EQ(frontEnd.mpDragFrame, nullptr);
  }
}

}  // namespace
}  // namespace zarbo
