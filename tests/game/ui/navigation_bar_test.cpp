// The navigation bar on the front end: placement per screen, tooltips, the
// hover animation and what each kind of button does when clicked.
#include "game/ui/navigation_bar.h"

#include <gtest/gtest.h>

#include <fstream>

#include "game/data/global_data.h"
#include "game/data/string_table.h"
#include "game/player/player.h"
#include "content/chunk_builder.h"
#include "support/game_scope.h"
#include "content/graphics_page_writer.h"
#include "zadu/mouse.h"

namespace zarbo {
namespace {

// Page 86: every button animation has a 10 x 8 size frame (direction 0), a
// still frame (7) and a three-frame hover animation (6).
SpritePageSpec ButtonPage() {
  SpritePageSpec page;
  // Group 0 uses the greys palette, and the page id is the one the navigation bar loads its
  // sprites from.
  page.groups[0] = PageGroup(PageGreys());
  page.pageId = NavigationBar_SpritePage;
  // Four 10 x 8 raw frames, each filled with its own value from 1 to 4, so frames can be told
  // apart.
  for (int16_t i = 0; i < 4; ++i)
    page.frames.push_back(PageFrameSpec::Raw(10, 8, std::vector<uint8_t>(80, 1 + i)));
  // All 14 animations get the same three directions.
  page.animations.resize(14);
  for (auto& animation : page.animations) {
    animation[0].frames.push_back({1, 0, 0, 0, 0});
    animation[7].frames.push_back({2, 0, 0, 0, 0});
    for (int16_t f : {1, 3, 4}) animation[6].frames.push_back({f, 0, 0, 0, 0});
  }
  return page;
}

class NavigationBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(game.app->mDisplay().mInit(0, 0, 0, 800, 600), 1);
    // The post draw list is allocated only when it has no slots yet, so it is not allocated a
    // second time.
    if (!XPostDrawList().mHasSlots()) XPostDrawList().mAllocate();
    XWriteBytesToFile((game.dir.mPath() / "Graphics" / "Sprites" / "frontend icon.spr").string(),
                      XBuildSpritePage(ButtonPage()));
    // The "Quit Game" text "Leave" reappears as button 12's tooltip in the placement test.
    std::ofstream((game.dir.mPath() / "MiscStrings.txt").string())
        << "[StringName] Launch Level\n[StringText] Go now\n[StringName] Quit Game\n[StringText] Leave\n";
    game.app->mFindGlobalData()->mLoadMiscStrings("MiscStrings.txt");
    frontEnd.mActivate(game.app->mDisplay().mScreen());
  }
  FrontEndButton& mButton(int32_t n) { return *bar.mapButtons[size_t(n)]; }
  void mClick(int32_t n) {
    // The mouse is moved and also given a single-click event two pixels inside the button's
    // corner, within its 10-pixel hit width; the push must return 0.
    XInputSetMousePos(mButton(n).miX + 2, mButton(n).miY + 2);
    ASSERT_EQ(XInputPushMouseEvent(XInputMouseEventRing(0), MouseEvent_SingleClick, mButton(n).miX + 2,
                                   mButton(n).miY + 2),
              0);
  }

  GameScope game;
  FrontEndInterface frontEnd;
  NavigationBar bar{&frontEnd};
};

TEST_F(NavigationBarTest, ButtonsArePlacedFromTheLayoutOfEachScreen) {
  EXPECT_EQ(bar.miVisible, 0);
  struct Case {
    int32_t screen;
    std::vector<int32_t> shown;
  };
  // Each case lists the button numbers shown on that screen, and every other number must be
  // hidden.
  for (const Case& c : {Case{1, {4, 6, 12}}, Case{6, {1, 2, 4, 11, 12}}, Case{9, {0, 2, 4, 7, 11, 12}},
                        Case{14, {0, 4, 12}}, Case{2, {12}}}) {
    SCOPED_TRACE(c.screen);
    frontEnd.mSetScreen(c.screen);
    for (int32_t n = 0; n < NavigationBar_Buttons; ++n) {
      const bool want = std::find(c.shown.begin(), c.shown.end(), n) != c.shown.end();
      EXPECT_EQ(mButton(n).miVisible, want ? 1 : 0) << n;
    }
  }
  // Buttons 3, 5, 9 and 10 are shown on no screen at all.
  for (int32_t screen = 0; screen < FrontEndScreen_Count; ++screen)
    for (int32_t n : {3, 5, 9, 10}) EXPECT_EQ(NavBarLayout(screen, n).shown, 0);
  frontEnd.mSetScreen(FrontEndScreen_Title);
  // The same button takes a different place from each screen's layout: x 695 on the title, x 733
  // on options.
  EXPECT_EQ(mButton(12).miX, 695);
  EXPECT_EQ(mButton(12).miHitWidth, 10);
  frontEnd.mSetScreen(FrontEndScreen_Options);
  EXPECT_EQ(mButton(12).miX, 733);
  EXPECT_EQ(mButton(12).miHitY, 16);
  EXPECT_STREQ(mButton(12).mpTooltip, "Leave");
}

TEST_F(NavigationBarTest, HoveredButtonAnimatesOneFramePerUpdateAndRewindsOnLeaving) {
  frontEnd.mSetScreen(FrontEndScreen_Title);
  FrontEndButton& quit = mButton(12);
  XDSPSpriteFrame* first = quit.mGetCurrentFrame();
  XInputSetMousePos(quit.miX + 1, quit.miY + 1);
  // One update while hovering starts the hover animation; after that each mGetCurrentFrame call
  // steps one frame, and after the third it wraps back to the first.
  frontEnd.mUpdate();
  XDSPSpriteFrame* second = quit.mGetCurrentFrame();
  XDSPSpriteFrame* third = quit.mGetCurrentFrame();
  EXPECT_NE(second, first);
  EXPECT_NE(third, second);
  EXPECT_EQ(quit.mGetCurrentFrame(), first);  // wrapped
  // Leaves the animation one frame along before the mouse moves off, so the next check shows that
  // leaving rewinds it.
  quit.mGetCurrentFrame();
  XInputSetMousePos(400, 300);
  frontEnd.mUpdate();
  EXPECT_EQ(quit.mGetCurrentFrame(), first);
  // With animation off the button gives its still frame (direction 7) rather than the first hover
  // frame.
  quit.mSetAnimated(0);
  EXPECT_EQ(quit.mGetCurrentFrame(), quit.moStill.mpFrame ? &quit.moStill.mpFrame->moFrame : nullptr);
  EXPECT_NE(quit.mGetCurrentFrame(), first);
}

TEST_F(NavigationBarTest, BackAfterTheSecondTeamPageReturnsToTheFirst) {
  frontEnd.mSetScreen(FrontEndScreen_TeamSelectionPage2);
  frontEnd.mSetScreen(FrontEndScreen_Equipment);
  frontEnd.mSetScreen(FrontEndScreen_LoadSave);  // the screen that shows Back
  // Entering LoadSave records the screen before it as the previous one, and Back returns there.
  EXPECT_EQ(frontEnd.miPreviousScreen, FrontEndScreen_Equipment);
  mClick(8);
  frontEnd.mUpdate();
  EXPECT_EQ(frontEnd.miScreen, FrontEndScreen_Equipment);
  // After TeamSelectionPage2, Back goes to the first team page rather than to page 2.
  frontEnd.mSetScreen(FrontEndScreen_TeamSelectionPage2);
  frontEnd.mSetScreen(FrontEndScreen_LoadSave);
  mClick(8);
  frontEnd.mUpdate();
  EXPECT_EQ(frontEnd.miScreen, FrontEndScreen_TeamSelection);
}

TEST_F(NavigationBarTest, LaunchNeedsASelectedRecruitAndLeavesOnTheNextUpdate) {
  frontEnd.mSetScreen(FrontEndScreen_Briefing);
  XPlayer().mi8SelectedRecruits = 0;
  mClick(11);
  // With no selected recruit the click is ignored, update returns 1 and nothing asks to leave.
  EXPECT_EQ(frontEnd.mUpdate(), 1);
  EXPECT_EQ(frontEnd.miLeaveRequested, 0);
  EXPECT_EQ(frontEnd.miScreen, FrontEndScreen_Briefing);
  XPlayer().mi8SelectedRecruits = 1;
  XPlayer().mAddObjectiveFromText("Take the gold");
  mClick(11);
  // With a recruit, update returns 0, the screen becomes None and the objective added just before
  // is cleared.
  EXPECT_EQ(frontEnd.mUpdate(), 0);
  EXPECT_EQ(frontEnd.miScreen, FrontEndScreen_None);
  EXPECT_EQ(XPlayer().mGetFirstObjective(), nullptr);
}

TEST_F(NavigationBarTest, QuitSetsTheApplicationsQuitBitAndStaysOnTheScreen) {
  frontEnd.mSetScreen(FrontEndScreen_Title);
  game.app->muExitFlags = 0;
  mClick(12);
  EXPECT_EQ(frontEnd.mUpdate(), 1);
  // Quit sets only the lowest exit bit; the screen stays and update still returns 1.
  EXPECT_EQ(game.app->muExitFlags & 1u, 1u);
  EXPECT_EQ(frontEnd.miScreen, FrontEndScreen_Title);
}

TEST_F(NavigationBarTest, InactiveButtonDoesNothingButSound) {
  frontEnd.mSetScreen(FrontEndScreen_Title);
  // Button 4 is shown on the title, but clicking it changes no screen.
  mClick(4);
  EXPECT_EQ(frontEnd.mUpdate(), 1);
  EXPECT_EQ(frontEnd.miScreen, FrontEndScreen_Title);
}

}  // namespace
}  // namespace zarbo
