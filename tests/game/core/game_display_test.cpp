#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/display_scope.h"
#include "support/game_scope.h"
#include "zadu/keyboard.h"

namespace zarbo {
namespace {

class GameDisplayTest : public ::testing::Test {
 protected:
  // Every fixture test begins with the display already started, which is why a second start in
  // SecondStartOnlyAppliesTheSoundFlag returns 0.
  void SetUp() override { ASSERT_EQ(mStart(), 1); }
  int32_t mStart() { return display().mInit(1, 0, 0, 800, 600); }
  GameDisplay& display() { return game.app->mDisplay(); }
  XDSPStandIn& dsp() { return XDSPGetStandIn(); }

  GameScope game;
};

TEST_F(GameDisplayTest, StartShowsTheNormalPointerOnTwoBlackBuffers) {
  EXPECT_TRUE(display().muFlags & GameDisplayFlag_Started);
  EXPECT_TRUE(display().muFlags & GameDisplayFlag_Sound);
  EXPECT_EQ(display().mCurrentPointer(), MousePointer_Normal);
  // The normal pointer's hot spot is (9, 12), and the mouse starts in the middle of the 800 by 600
  // screen.
  EXPECT_EQ(dsp().hotX, 9);
  EXPECT_EQ(dsp().hotY, 12);
  EXPECT_EQ(dsp().mouseX, 400);
  EXPECT_EQ(dsp().mouseY, 300);
  EXPECT_EQ(game.backend.mDisplay.mFrameCount(), 2u);
  ASSERT_NE(display().mFont(), nullptr);
  EXPECT_TRUE(XInputKeyboardStarted());
}

TEST_F(GameDisplayTest, PointerTable) {
  const auto table = MousePointerTableDefaults();
  EXPECT_EQ(table[11].firstFrame, 28);
  EXPECT_EQ(table[11].frameCount, 4);
  EXPECT_EQ(table[19].hotX, 9);
  EXPECT_EQ(table[26].firstFrame, 38);
  // Pointers 2 to 9 are single frames, so they never animate.
  for (int32_t id = 2; id <= 9; ++id) EXPECT_EQ(table[static_cast<size_t>(id)].frameCount, 1) << id;
}

TEST_F(GameDisplayTest, PointerIdsOutsideTheTableChangeNothing) {
  // Ids 27, 0 and -1 are refused with 0, and setting the pointer already shown also returns 0.
  EXPECT_EQ(display().mSetMousePointer(27), 0);
  EXPECT_EQ(display().mSetMousePointer(0), 0);
  EXPECT_EQ(display().mSetMousePointer(-1), 0);
  EXPECT_EQ(display().mCurrentPointer(), MousePointer_Normal);
  EXPECT_EQ(display().mSetMousePointer(MousePointer_Normal), 0);
}

TEST_F(GameDisplayTest, AnimatedPointerStepsEveryFourthCall) {
  // Pointer 11 runs from frame 28 over 4 frames; the switching call returns 1 and each repeat
  // returns 0.
  ASSERT_EQ(display().mSetMousePointer(11), 1);
  std::vector<int32_t> shown;
  dsp().drawnFrames.clear();
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(display().mSetMousePointer(11), 0);
    shown.push_back(display().mPointer(11).firstFrame + display().mPointer(11).currentFrame);
  }
  // Counting the switching call, the frame steps on every fourth call: the third repeat shows 29,
  // then 30, 31, and after 31 it wraps back to 28.
  const std::vector<int32_t> expected = {28, 28, 28, 29, 29, 29, 29, 30, 30, 30,
                                         30, 31, 31, 31, 31, 28, 28, 28, 28, 29};
  EXPECT_EQ(shown, expected);
  // Only a step draws, so five steps over 20 calls record five frames.
  EXPECT_EQ(dsp().drawnFrames, (std::vector<int32_t>{29, 30, 31, 28, 29}));
}

TEST_F(GameDisplayTest, SwitchingPointersRestartsAtTheFirstFrame) {
  display().mSetMousePointer(12);
  for (int i = 0; i < 4; ++i) display().mSetMousePointer(12);
  // After the switch and four repeats, pointer 12 has stepped once.
  EXPECT_EQ(display().mPointer(12).currentFrame, 1);
  dsp().drawnFrames.clear();
  EXPECT_EQ(display().mSetMousePointer(16), 1);
  EXPECT_EQ(display().mPointer(16).currentFrame, 0);
  // Switching draws the new pointer's first frame (14 for pointer 16) and takes its hot spot.
  EXPECT_EQ(dsp().drawnFrames, (std::vector<int32_t>{14}));
  EXPECT_EQ(dsp().hotX, 15);
}

TEST_F(GameDisplayTest, ScreenshotsTakeTheNextFreeNumber) {
  // An existing dump0001.bmp is skipped: the two saves take 0000 and 0002 and leave its text
  // unchanged.
  std::ofstream(game.dir.mPath() / "dump0001.bmp") << "older";
  EXPECT_EQ(display().mSaveScreenshot(), 0);
  EXPECT_EQ(display().mSaveScreenshot(), 0);
  EXPECT_TRUE(std::filesystem::exists(game.dir.mPath() / "dump0000.bmp"));
  EXPECT_TRUE(std::filesystem::exists(game.dir.mPath() / "dump0002.bmp"));
  std::ifstream older(game.dir.mPath() / "dump0001.bmp");
  std::string text;
  older >> text;
  EXPECT_EQ(text, "older");
  EXPECT_EQ(dsp().saved, (std::vector<std::string>{"dump0000.bmp", "dump0002.bmp"}));
}

TEST_F(GameDisplayTest, SecondStartOnlyAppliesTheSoundFlag) {
  game.app->miSoundFlag = 0;
  // A second start returns 0 and makes no new buffers; it only copies the app's sound flag, which
  // is now 0.
  EXPECT_EQ(mStart(), 0);
  EXPECT_FALSE(display().muFlags & GameDisplayFlag_Sound);
  EXPECT_TRUE(display().muFlags & GameDisplayFlag_Started);
  EXPECT_EQ(game.backend.mDisplay.mFrameCount(), 2u);
}

TEST_F(GameDisplayTest, SecondShutdownIsGuarded) {
  // The first shutdown returns 1 and stops the display library and the keyboard; the second finds
  // nothing started and returns 0.
  EXPECT_EQ(display().mShutdown(), 1);
  EXPECT_EQ(XDSPLibrary().initialised, 0);
  EXPECT_FALSE(XInputKeyboardStarted());
  EXPECT_EQ(display().mShutdown(), 0);
}

TEST_F(GameDisplayTest, PointerFramesBeyondTheSheetAreNotDrawn) {
  // A sheet of 2 x 1 cells has frames 0 and 1 only.
  display().mShutdown();
  // The fixture's display is shut first so that this scope can start its own display with a 64 by
  // 32 pointer sheet of 32-pixel cells.
  GameScope small;
  XDSPSurface* sheet = XDSPCreateSurface(64, 32, 16, XDSPCreate_PlainMemory);
  XDSPSaveImage(sheet, GameDisplayPointerPath, nullptr, 0);
  XTraceCapture trace;
  ASSERT_EQ(small.app->mDisplay().mInit(1, 0, 0, 800, 600), 1);
  small.app->mDisplay().mSetMousePointer(18);  // frame 1: in the sheet
  XDSPGetStandIn().drawnFrames.clear();
  // The switch still returns 1, but frame 38 is not drawn and a trace names the missing frame.
  EXPECT_EQ(small.app->mDisplay().mSetMousePointer(26), 1);  // frame 38: beyond it
  EXPECT_TRUE(XDSPGetStandIn().drawnFrames.empty());
  EXPECT_TRUE(trace.mContains("not in the pointer sheet"));
}

TEST(GameDisplayFailure, NoModeUndoesTheStart) {
  GameScope game;
  // The only driver offers 640 by 480 at 16 bits, so no 800 by 600 mode exists and the start
  // fails.
  game.backend.mDisplay.mSetDrivers({TestDriver(1, {{640, 480, 16}})}, {{TestDevice(true)}});
  GameDisplay& display = game.app->mDisplay();
  EXPECT_EQ(display.mInit(1, 0, 0, 800, 600), 0);
  EXPECT_EQ(XDSPLibrary().initialised, 0);
  EXPECT_FALSE(XInputKeyboardStarted());
  EXPECT_FALSE(display.muFlags & GameDisplayFlag_Started);
  EXPECT_EQ(display.mShutdown(), 0);
}

TEST(GameDisplayFailure, PointerFailureUndoesTheStart) {
  GameScope game;
  // Making the pointer fail to start also undoes the screen, the text, the fonts and the sound
  // flag that were set before it.
  XDSPGetStandIn().failPointer = 1;
  GameDisplay& display = game.app->mDisplay();
  EXPECT_EQ(display.mInit(1, 0, 0, 800, 600), 0);
  EXPECT_EQ(XDSPLibrary().initialised, 0);
  EXPECT_EQ(XDSPLibrary().screen, nullptr);
  EXPECT_EQ(XDSPGetStandIn().pointerStarted, 0);
  EXPECT_EQ(XDSPGetStandIn().textStarted, 0);
  EXPECT_EQ(XDSPGetStandIn().liveFonts, 0);
  EXPECT_FALSE(XInputKeyboardStarted());
  EXPECT_FALSE(display.muFlags & GameDisplayFlag_Sound);
  EXPECT_FALSE(display.muFlags & GameDisplayFlag_Started);
  EXPECT_EQ(display.mShutdown(), 0);
}

}  // namespace
}  // namespace zarbo
