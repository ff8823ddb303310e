#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/dialogs.h"

#include "game/data/global_data.h"
#include "game/data/string_table.h"
#include "game/objects/crew.h"
#include "game/ui/control_panel.h"
#include "game/ui/navigation_bar.h"
#include "platform/dialogs.h"
#include "sprite/sprite_reference.h"
#include "support/game_scope.h"
#include "content/movie_writer.h"
#include "zadu/font.h"
#include "zadu/keyboard.h"
#include "zadu/mouse.h"

namespace zarbo {
namespace {

class GameStateTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(app().mInit(0, ""), 1); }
  GameApp& app() { return *game.app; }
  // Runs frames and records every state that became current.
  std::vector<int32_t> mRun(int32_t frames, int32_t untilState = -1) {
    std::vector<int32_t> seen;
    for (int32_t i = 0; i < frames; ++i) {
      app().mFrame();
      if (seen.empty() || seen.back() != app().mCurrentIndex()) seen.push_back(app().mCurrentIndex());
      if (app().mCurrentIndex() == untilState) break;
    }
    return seen;
  }
  // Clicks navigation button n where the current front-end screen shows it,
  // through the headless mouse, and runs frames until the click has done
  // something: another screen, another state or the quit bit.
  void mClickButton(int32_t n) {
    FrontEndInterface& frontEnd = game.frontEnd;
    const NavBarLayoutCell cell = NavBarLayout(frontEnd.miScreen, gNavBarButtons[size_t(n)].layout);
    ASSERT_TRUE(cell.shown) << "button " << n << " on screen " << frontEnd.miScreen;
    const int32_t screen = frontEnd.miScreen, state = app().mCurrentIndex();
    XInputSetMousePos(cell.x + 5, cell.y + 5);
    game.backend.mMouse.mSetButton(0, true);
    app().mFrame();
    game.backend.mMouse.mSetButton(0, false);
    for (int32_t i = 0; i < 10; ++i) {
      if (frontEnd.miScreen != screen || app().mCurrentIndex() != state || (app().muExitFlags & 1u)) return;
      app().mFrame();
    }
    FAIL() << "the click on button " << n << " did nothing";
  }
  // From the title: a new game opens the briefing, whose launch button leaves
  // the front end with the player's selected recruit.
  void mLaunchFromTitle() {
    ASSERT_EQ(game.frontEnd.miScreen, FrontEndScreen_Title);
    mClickButton(6);
    ASSERT_EQ(game.frontEnd.miScreen, FrontEndScreen_Briefing);
    mClickButton(11);
    ASSERT_EQ(game.frontEnd.miScreen, FrontEndScreen_None);
  }
  // A generated MPEG-1 "intro.mpg" with sound in the movie folder.
  void mWriteIntro(uint32_t frames) {
    std::filesystem::create_directories(game.dir.mPath() / "Data" / "Fmv");
    TestMovie movie;
    movie.frames = TestMovieColours(frames);
    movie.toneHz = 440;
    ASSERT_EQ(WriteTestMovie((game.dir.mPath() / "Data" / "Fmv" / "intro.mpg").string(), movie), "");
  }

  GameScope game;
};

using States = std::vector<int32_t>;

TEST_F(GameStateTest, StartGoesThroughTheIntroToTheFrontEnd) {
  EXPECT_EQ(mRun(3), (States{9, 2}));
  EXPECT_EQ(game.frontEnd.miScreen, FrontEndScreen_Title);
  EXPECT_TRUE(game.frontEnd.mIsActive());
}

TEST_F(GameStateTest, StartWithoutIntroGoesStraightToTheFrontEnd) {
  app().miIntro = 0;
  EXPECT_EQ(mRun(2), (States{2}));
}

TEST_F(GameStateTest, IntroPlaysAtTwentyFiveFramesPerSecond) {
  mWriteIntro(10);
  const uint64_t start = game.backend.mClock.mCounter();
  EXPECT_EQ(mRun(14, GameState_FrontEnd), (States{9, 2}));
  EXPECT_EQ(game.movie.muFramesShown, 10u);
  const uint64_t elapsed = game.backend.mClock.mCounter() - start;
  EXPECT_GE(elapsed, game.backend.mClock.mRate() * 9 / 25);
  EXPECT_LE(elapsed, game.backend.mClock.mRate() * 12 / 25);
  EXPECT_TRUE(XDSPPointerState().visible);
}

TEST_F(GameStateTest, TheTraceNamesStateChangesAndSkippedMovies) {
  XTraceCapture trace;
  mRun(3);
  EXPECT_TRUE(trace.mContains("GameApp: state Start -> IntroMovie"));
  EXPECT_TRUE(trace.mContains("GameApp: state IntroMovie -> FrontEnd"));
  EXPECT_TRUE(trace.mContains("MoviePlayer: cannot open Data\\Fmv\\intro.mpg"));  // one separator
  EXPECT_TRUE(trace.mContains("pAMStream->OpenFile(wPath, 0)  failed"));
  EXPECT_EQ(game.movie.muFramesShown, 0u);
  EXPECT_EQ(GameStateName(GameState_InGame), std::string("InGame"));
  EXPECT_EQ(GameStateName(18), std::string("?"));
}

TEST_F(GameStateTest, EscapeStopsTheMovieAndIsSwallowed) {
  XTraceCapture trace;
  mWriteIntro(50);
  mRun(3);
  ASSERT_EQ(app().mCurrentIndex(), GameState_IntroMovie);
  ASSERT_EQ(game.movie.miPlaying, 1);
  XInputKeyState[1] = 0x80;
  app().mFrame();
  EXPECT_EQ(app().mCurrentIndex(), GameState_FrontEnd);
  EXPECT_EQ(XInputKeyState[1], 0);
  EXPECT_EQ(game.movie.miPlaying, 0);
  EXPECT_LT(game.movie.muFramesShown, 5u);
  EXPECT_TRUE(trace.mContains("Movie intro.mpg skipped"));
}

TEST_F(GameStateTest, FrontEndWaitsForTheFrameTick) {
  app().miIntro = 0;
  mRun(2);
  const uint64_t start = game.backend.mClock.mCounter();
  const uint64_t presents = game.backend.mDisplay.mFrameCount();
  mRun(20);
  EXPECT_EQ(app().mCurrentIndex(), GameState_FrontEnd);
  EXPECT_EQ(game.backend.mDisplay.mFrameCount() - presents, 20u);
  EXPECT_GE(game.backend.mClock.mCounter() - start, game.backend.mClock.mRate() * 19 / 20);
}

TEST_F(GameStateTest, NewLevelRunsThroughLoadingAndLevelStartIntoTheGame) {
  app().miIntro = 0;
  mRun(2);
  mLaunchFromTitle();
  EXPECT_EQ(mRun(8, GameState_InGame), (States{16, 7, 3, 17}));
  EXPECT_FALSE(game.frontEnd.mIsActive());
  // Away from the edges the pointer is the interface's.
  EXPECT_EQ(app().mDisplay().mCurrentPointer(), 1);
  EXPECT_TRUE(app().mInGameFrame().mIsInitialised());
  EXPECT_EQ(game.view->miHeight, 600 - 104);
  EXPECT_TRUE(game.interface.mIsActive());
  // The control panel sits along the screen's bottom, its top rows over the
  // view's last ones: frame 3 of its sheet.
  ASSERT_NE(game.interface.mpControlPanel->mpFrame, nullptr);
  EXPECT_EQ(game.interface.mpControlPanel->mpFrame->height, 120);
  EXPECT_EQ(game.interface.mpControlPanel->miY, 600 - 120);
  EXPECT_EQ(game.world->miTicksPerMinute, 30);
  // The level's objects were loaded.
  EXPECT_NE(game.world->moObjectManager.mGetFirstOfType(ObjectTypeCrew), nullptr);
}

TEST_F(GameStateTest, LeavingTheFrontEndFreesItsGraphicsAndShowsTheBusyPointer) {
  app().miIntro = 0;
  mRun(2);
  EXPECT_NE(game.graphics.mFindSpritePage(NavigationBar_SpritePage), nullptr);
  mLaunchFromTitle();
  EXPECT_EQ(app().mCurrentIndex(), GameState_FrontEnd);
  EXPECT_FALSE(game.frontEnd.mIsActive());
  EXPECT_EQ(game.graphics.mFindSpritePage(NavigationBar_SpritePage), nullptr);
  EXPECT_EQ(app().mDisplay().mCurrentPointer(), MousePointer_Busy);
  EXPECT_EQ(mRun(1), (States{16}));
}

TEST_F(GameStateTest, LoadingScreenIsPresentedWithItsText) {
  app().miIntro = 0;
  mRun(2);
  mLaunchFromTitle();
  mRun(8, GameState_LevelStart);
  ASSERT_EQ(app().mCurrentIndex(), GameState_LevelStart);
  // Both buffers got the picture (its top band) and the text ending at x = 780,
  // drawn in the 8-bit "Font A" with the intensity tint (flags 17): every
  // glyph pixel is the yellow text colour laid over the picture at the level
  // of its palette colour's red field, as the reference model draws it.
  const std::vector<XPresentedFrame> frames = game.backend.mDisplay.mFrames();
  ASSERT_GE(frames.size(), 2u);
  XDSPFont* font = XDSPLoadFontEx("Graphics\\Front End Interface\\Font A.bmp", 35, 0, 0, 1);
  ASSERT_NE(font, nullptr);
  const char* text = app().mGlobalData().mGetMiscText(MiscStringIndex("LOADING"));
  ASSERT_NE(text, nullptr);
  ASSERT_NE(*text, 0);
  const int height = XDSPGetFontHeight(font);
  for (size_t i = frames.size() - 2; i < frames.size(); ++i) {
    const XPresentedFrame& frame = frames[i];
    ASSERT_EQ(frame.format.bits, 16u);
    const uint32_t band = frame.mPixel(10, 10);
    EXPECT_NE(band & frame.format.blueMask, 0u);
    // The picture's bands are rows of one colour: the text's rows as they
    // were before the text, from their right end.
    test::RefPicture expected{800, height, std::vector<uint16_t>(size_t(800) * size_t(height))};
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < 800; ++x) expected.at(x, y) = uint16_t(frame.mPixel(799, uint32_t(520 + y)));
    test::RefParams ref;
    ref.op = test::RefOp::IntensityAlpha;
    ref.screen = static_cast<const uint16_t*>(font->spriteSet->palette->screen);
    ref.colour = uint16_t(frame.format.redMask | frame.format.greenMask);
    ref.redShift = std::countr_zero(frame.format.redMask);
    ref.halfMask = frame.format.greenMask == 0x3e0 ? 0xbdef : 0x7bef;
    int x = 780 - XDSPGetTextWidth(font, text);
    for (const char* c = text; *c; ++c) {
      const XDSPSpriteFrame* glyph = &font->frames[uint8_t(*c)];
      ref.encoding = glyph->type;
      test::RefDraw(expected, test::RefView{800, height}, test::RefImageOf(glyph), x, 0, false, false, ref);
      x += XDSPGetCharWidth(font, uint8_t(*c)) + font->letterSpacing;
    }
    int differing = 0;
    for (int y = 0; y < height; ++y)
      for (int x2 = 0; x2 < 800; ++x2)
        differing += frame.mPixel(uint32_t(x2), uint32_t(520 + y)) != expected.at(x2, y);
    EXPECT_EQ(differing, 0) << "frame " << i;
    int inked = 0;  // the text is there: its row differs from the band's right end
    for (int y = 0; y < height; ++y)
      for (int x2 = 0; x2 < 780; ++x2)
        inked += frame.mPixel(uint32_t(x2), uint32_t(520 + y)) != frame.mPixel(799, uint32_t(520 + y));
    EXPECT_GT(inked, 0) << "frame " << i;
  }
  XDSPDestroyFont(font);
}

TEST_F(GameStateTest, FailedLevelEndsOnTheDebriefingScreen) {
  app().miIntro = 0;
  mRun(2);
  mLaunchFromTitle();
  mRun(8, GameState_InGame);
  ASSERT_EQ(app().mCurrentIndex(), GameState_InGame);
  // The selected recruit was spawned in play, so the level does not fail at
  // its first tick: it runs until its countdown has run out.
  // (The recruit waiting in the level is a crew object too, not in play.)
  Crew* crew = nullptr;
  for (Object* o = game.world->moObjectManager.mGetFirstOfType(ObjectTypeCrew); o && !crew; o = o->mGetNextOfType())
    if (static_cast<Crew*>(o)->mIsInPlay()) crew = static_cast<Crew*>(o);
  ASSERT_NE(crew, nullptr);
  EXPECT_EQ(crew->mu8BuddyGroup, 99);
  // The level's own countdown is long enough for a robbery; here it runs
  // out sooner.
  game.world->moMap.miCountdown = 100;
  XTraceCapture trace;
  const States seen = mRun(400, GameState_FrontEnd);
  EXPECT_TRUE(trace.mContains("the level countdown has run out"));
  EXPECT_EQ(seen, (States{17, 13, 2}));
  EXPECT_EQ(game.frontEnd.miScreen, FrontEndScreen_Debriefing);
  EXPECT_EQ(game.world->miEndCode, WorldEnd_Failed);
  EXPECT_EQ(game.world->muFlags & (WorldFlag_Ending | WorldFlag_Ended), 0u);
  EXPECT_EQ(app().miShowOutro, 0);
  EXPECT_GE(game.view->miPicturesDrawn, 100);
}

TEST_F(GameStateTest, CompletedFirstLevelPlaysTheOutroAndResetsThePlayer) {
  app().miIntro = 0;
  mRun(2);
  mLaunchFromTitle();
  mRun(8, GameState_LevelStart);
  // A crew member in play keeps the level running until it is won.
  auto* crew = static_cast<Crew*>(game.world->moObjectManager.mCreateObject(ObjectTypeCrew, 0, {}));
  ASSERT_NE(crew, nullptr);
  crew->muCrewFlags = 1;
  mRun(3, GameState_InGame);
  ASSERT_EQ(game.world->miEndCode, 0);
  game.world->mEndLevel(WorldEnd_Complete, 1, "");
  game.world->moPlayer.miCash = 5000;
  EXPECT_EQ(mRun(10, GameState_FrontEnd), (States{17, 12, 2}));
  EXPECT_EQ(game.frontEnd.miScreen, FrontEndScreen_Debriefing);
  EXPECT_EQ(app().miShowOutro, 1);
  // Back to the briefing, and off again: the outro plays first.
  mClickButton(0);
  ASSERT_EQ(game.frontEnd.miScreen, FrontEndScreen_Briefing);
  mClickButton(11);
  EXPECT_EQ(mRun(3, GameState_OutroMovie), (States{10}));
  EXPECT_EQ(mRun(3, GameState_FrontEnd), (States{2}));
  EXPECT_EQ(app().miShowOutro, 0);
  EXPECT_EQ(game.world->moPlayer.miCash, 200);
  EXPECT_EQ(game.frontEnd.miScreen, FrontEndScreen_Title);
}

TEST_F(GameStateTest, ExitButtonQuits) {
  app().miIntro = 0;
  mRun(2);
  mClickButton(12);
  EXPECT_EQ(app().mFrame(), 1);
  EXPECT_EQ(game.frontEnd.miScreen, FrontEndScreen_Title);
}

TEST_F(GameStateTest, QuitStateSetsTheQuitBit) {
  app().miIntro = 0;
  mRun(2);
  app().mRequestState(GameState_Quit);
  EXPECT_EQ(app().mFrame(), 1);
}

TEST_F(GameStateTest, MissingLevelFileIsTracedAndTheLevelStillStarts) {
  std::filesystem::remove(game.dir.mPath() / "Levels" / "Desert" / "1_Desert.lvl");
  app().miIntro = 0;
  mRun(2);
  XTraceCapture trace;
  mLaunchFromTitle();
  EXPECT_EQ(mRun(8, GameState_InGame).back(), GameState_InGame);
  EXPECT_TRUE(trace.mContains("cannot be opened"));
  // An empty level has no start point: the selected recruit stays behind.
  EXPECT_TRUE(trace.mContains("no crew start point"));
  EXPECT_EQ(game.world->moObjectManager.mGetFirstOfType(ObjectTypeCrew), nullptr);
  EXPECT_EQ(game.world->moPlayer.miCrewCount, 0);
}

TEST_F(GameStateTest, MovieNames) {
  MovieState state("a.mpg", 2);
  state.mSetMovieName(nullptr);
  EXPECT_EQ(state.mMovieName(), "ERROR");
  state.mSetMovieName(std::string(254, 'n').c_str());
  EXPECT_EQ(state.mMovieName().size(), 254u);
  state.mSetMovieName(std::string(255, 'n').c_str());
  EXPECT_EQ(state.mMovieName(), "ERROR");
  EXPECT_EQ(static_cast<MovieState*>(app().mGetState(8))->mMovieName(), "lgo.mpg");
  EXPECT_EQ(static_cast<MovieState*>(app().mGetState(8))->mNextState(), 9);
}

TEST_F(GameStateTest, DayPhaseChangeRelightsTheView) {
  app().mInGameFrame().mInit();
  game.world->miDayPhase = 4;
  game.world->muFlags |= WorldFlag_PhaseChanged;
  app().mRenderWorldFrame();
  EXPECT_EQ(game.graphics.miAlphaPhase, 4);
  EXPECT_EQ(game.view->miDayPhase, 4);
  EXPECT_EQ(game.view->muNightFlags & 1u, 1u);
  EXPECT_EQ(game.world->muFlags & WorldFlag_PhaseChanged, 0u);
}

}  // namespace
}  // namespace zarbo
