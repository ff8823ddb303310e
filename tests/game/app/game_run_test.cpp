// The whole game through the shell on the headless backend: start, front end,
// a level that fails, the debriefing, and the exit button, driven by scripted
// clicks.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "game/app/game_entry.h"
#include "game/app/headless_input.h"
#include "game/object/object_manager.h"
#include "game/objects/crew.h"
#include "game/view/main_view.h"
#include "platform/dialogs.h"
#include "support/game_scope.h"
#include "zadu/app_shell.h"
#include "zadu/mouse.h"

namespace zarbo {
namespace {

// A frame's pixel of a 24-bit colour, as the image loader stores it.
uint32_t Packed(const XPresentedFrame& frame, uint8_t r, uint8_t g, uint8_t b) {
  auto channel = [](uint32_t mask, uint8_t value) {
    return (uint32_t(value) >> (8 - std::popcount(mask))) << std::countr_zero(mask);
  };
  return channel(frame.format.redMask, r) | channel(frame.format.greenMask, g) |
         channel(frame.format.blueMask, b);
}

TEST(WholeGame, FromStartThroughAFailedLevelToQuit) {
  GameScope game(true, false);
  // New game on the title, launch on the briefing; Escape in the level, quit
  // on the debriefing.
  ASSERT_EQ(XScriptHeadlessInput(game.backend,
                                 "1000:move:40:500,1000:click,2000:move:240:500,2000:click,"
                                 "9000:01,14000:move:710:500,14000:click"),
            7);
  // Should anything hang, the window is closed long after the script.
  // A picture presented while the level runs.
  XPresentedFrame inGame;
  for (uint64_t ms = 3000; ms <= 9000; ms += 500) {
    game.backend.mScript.mAt(ms, [&game, &inGame] {
      if (inGame.width == 0 && game.app->mCurrentIndex() == GameState_InGame)
        inGame = game.backend.mDisplay.mLastFrame();
    });
  }
  HeadlessWindow* window = &game.backend.mWindow;
  game.backend.mScript.mAt(60000, [window] { window->mPost(XMsg_Close); });

  XAppSetGameEntryPoints(XGameEntries());
  EXPECT_EQ(WinMain(1, 0, "", 1), 0);
  const uint64_t elapsedMs = game.backend.mClock.mCounter() * 1000 / game.backend.mClock.mRate();
  XAppReset();

  EXPECT_LT(elapsedMs, 15000u);  // ended by the exit button, not by the window
  EXPECT_EQ(game.app->muExitFlags & 1u, 1u);
  EXPECT_EQ(game.app->mCurrentIndex(), GameState_FrontEnd);
  EXPECT_EQ(game.frontEnd.miScreen, FrontEndScreen_Debriefing);
  EXPECT_EQ(game.world->miEndCode, WorldEnd_Failed);
  // The spawned recruit kept the level running past its first tick until
  // Escape ended it as failed, one picture a tick.
  EXPECT_GE(game.view->miPicturesDrawn, 100);
  EXPECT_GT(game.backend.mDisplay.mFrameCount(), 150u + 20u);
  // The level was seen through the main view: its ground tiles (the sand in
  // its grain of shades) cover the view above the control panel, but for
  // the mouse pointer in the middle of the screen and the people and things
  // standing on them.
  ASSERT_EQ(inGame.width, 800u);
  std::set<uint32_t> colours;
  for (uint32_t y = 0; y < 480; y += 7)
    for (uint32_t x = 0; x < 800; x += 5)
      if (x < 380 || x > 440 || y < 280 || y > 340) colours.insert(inGame.mPixel(x, y));
  EXPECT_EQ(colours.count(0u), 0u);
  EXPECT_EQ(colours.count(Packed(inGame, 214, 184, 120)), 1u);  // sand
  EXPECT_EQ(colours.count(Packed(inGame, 203, 174, 114)), 1u);  // its grain
  // The last presented frame is the debriefing screen on its background's
  // three bands (dimmed to 45 %), the navigation buttons along the bottom.
  const XPresentedFrame last = game.backend.mDisplay.mLastFrame();
  ASSERT_EQ(last.width, 800u);
  ASSERT_EQ(last.height, 600u);
  EXPECT_EQ(last.mPixel(799, 5), Packed(last, 18, 10, 96));
  EXPECT_EQ(last.mPixel(799, 300), Packed(last, 63, 10, 51));
  EXPECT_EQ(last.mPixel(400, 599), Packed(last, 108, 10, 6));
  EXPECT_NE(last.mPixel(30, 500), last.mPixel(10, 500));  // button 0 at (23, 490)
  // Everything was stopped again.
  EXPECT_EQ(XDSPLibrary().initialised, 0);
  EXPECT_FALSE(game.world->muFlags & WorldFlag_Initialised);
}

// In the running level the player drags a rectangle around the crew member
// and clicks open ground: the drag selects it and the click sends it there.
TEST(WholeGame, ADragAndAClickOnTheMapGiveTheCrewItsOrders) {
  GameScope game(true, false);
  XTraceCapture trace;
  ASSERT_EQ(XScriptHeadlessInput(game.backend, "1000:move:40:500,1000:click,2000:move:240:500,2000:click"),
            4);
  HeadlessMouse* mouse = &game.backend.mMouse;
  World* world = game.world.get();
  MainView* view = game.view.get();
  Crew* crew = nullptr;
  int32_t x = 0, y = 0;
  auto at = [&game](uint64_t ms, std::function<void()> f) { game.backend.mScript.mAt(ms, std::move(f)); };
  // The view scrolled onto the crew member, its point on the screen.
  at(4800, [&] {
    // The crew member in play (the recruit waiting in the level is not).
    for (Object* o = world->moObjectManager.mGetFirstOfType(ObjectTypeCrew); o && !crew; o = o->mGetNextOfType())
      if (static_cast<Crew*>(o)->mIsInPlay()) crew = static_cast<Crew*>(o);
    if (crew) view->mSetCameraTarget(crew->position);
  });
  at(5000, [&] {
    if (!crew) return;
    const IsoPoint p = IsoPlanePoint(crew->position);
    x = p.x - view->moCamera.alignedX - view->moCamera.remainderX;
    y = p.y - view->moCamera.alignedY - view->moCamera.remainderY;
    XInputSetMousePos(x + 40, y + 20);
  });
  at(5100, [&] { mouse->mSetButton(0, true); });
  at(5500, [&] { XInputSetMousePos(x - 40, y - 60); });
  at(5700, [&] { mouse->mSetButton(0, false); });
  int32_t selected = 0;
  at(6000, [&] {
    selected = crew ? crew->mIsSelected() : 0;
    XInputSetMousePos(x + 150, y + 60);
  });
  at(6200, [&] { mouse->mSetButton(0, true); });
  at(6250, [&] { mouse->mSetButton(0, false); });
  HeadlessWindow* window = &game.backend.mWindow;
  at(8000, [window] { window->mPost(XMsg_Close); });

  XAppSetGameEntryPoints(XGameEntries());
  EXPECT_EQ(WinMain(1, 0, "", 1), 0);
  XAppReset();

  ASSERT_NE(crew, nullptr);
  ASSERT_GT(x, 0);
  EXPECT_TRUE(trace.mContains("Interface: order 10 posted, 1 crew members"));
  EXPECT_EQ(selected, 1);
  EXPECT_TRUE(trace.mContains("Interface: order 1 posted (command mode 1)"));
}

}  // namespace
}  // namespace zarbo
