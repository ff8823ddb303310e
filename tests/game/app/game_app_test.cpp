/*
 * Tests the game application's start, shutdown and per-frame hot keys against a test backend, each
 * test with its own GameScope. Small helpers write and read user registry values under the game's
 * product name before mInit reads them. The string-table test builds a table of numbered texts
 * short of the game's own entries by varying amounts and checks the one named line mInit traces.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/objects/crew.h"
#include "platform/dialogs.h"
#include "support/display_scope.h"
#include "support/game_scope.h"
#include "support/game_world.h"
#include "support/sound_engine_scope.h"
#include "zadu/app_shell.h"
#include "zadu/keyboard.h"

namespace zarbo {
namespace {

XRegSetting UserSetting(const char* name, int32_t kind, int32_t size, void* destination) {
  XRegSetting setting{};
  std::snprintf(setting.name, sizeof setting.name, "%s", name);
  setting.root = XRegRoot_User;
  setting.kind = kind;
  setting.size = size;
  setting.destination = destination;
  return setting;
}

void WriteString(const char* name, const char* value) {
  // The value is copied into a 600-byte buffer, so longer values are cut, and the written size
  // counts the terminator.
  char buffer[600] = {};
  std::snprintf(buffer, sizeof buffer, "%s", value);
  XRegSetting setting =
      UserSetting(name, XRegKind_String, static_cast<int32_t>(std::strlen(buffer) + 1), buffer);
  ASSERT_EQ(XRegOpen(GameProductName), 0);
  ASSERT_EQ(XRegWriteValue(&setting), 0);
  XRegClose();
}

void WriteDword(const char* name, int32_t value) {
  XRegSetting setting = UserSetting(name, XRegKind_Dword, 4, &value);
  ASSERT_EQ(XRegOpen(GameProductName), 0);
  ASSERT_EQ(XRegWriteValue(&setting), 0);
  XRegClose();
}

int32_t ReadDword(const char* name) {
  // Starts at -1, so a value that the read does not store comes back as -1.
  int32_t value = -1;
  XRegSetting setting = UserSetting(name, XRegKind_Dword, 4, &value);
  XRegOpen(GameProductName);
  XRegReadValue(&setting, false);
  XRegClose();
  return value;
}

class GameAppTest : public ::testing::Test {
 protected:
  GameApp& app() { return *game.app; }
  std::string mTitle() { return game.backend.mWindow.mTitle(XApp().mainWindow); }

  GameScope game;
};

TEST_F(GameAppTest, LanguageFromGameLan) {
  struct Case {
    const char* value;
    int32_t language;
  } cases[] = {{"", 0},        {"English", 0}, {"French", 3}, {"German", 2}, {"Swiss German", 2},
               {"Spanish", 4}, {"Italian", 0}};
  for (const Case& c : cases) EXPECT_EQ(GameAppLanguageOf(c.value), c.language) << c.value;
}

TEST_F(GameAppTest, GermanGivesCaptionAndMovies) {
  WriteString("GameLan", "German");
  ASSERT_EQ(app().mInit(0, ""), 1);
  EXPECT_EQ(app().miLanguage, GameLanguage_German);
  EXPECT_EQ(mTitle(), GameAppTitle(GameLanguage_German));
  EXPECT_NE(mTitle(), GameAppTitle(GameLanguage_English));
  // German picks the ".ger" versions of both movies.
  EXPECT_EQ(static_cast<MovieState*>(app().mGetState(GameState_IntroMovie))->mMovieName(), "intro.ger.mpg");
  EXPECT_EQ(static_cast<MovieState*>(app().mGetState(GameState_OutroMovie))->mMovieName(), "outro.ger.mpg");
}

TEST_F(GameAppTest, DefaultsAndSecondInit) {
  ASSERT_EQ(app().mInit(0, ""), 1);
  EXPECT_EQ(mTitle(), GameAppTitle(GameLanguage_English));
  EXPECT_EQ(app().miDisplayWidth, 800);
  EXPECT_EQ(app().miDisplayHeight, 600);
  EXPECT_EQ(app().miCampaign, 1);
  EXPECT_EQ(app().miStartingCash, 200);
  EXPECT_EQ(app().miDayLength, 24);
  EXPECT_TRUE(game.world->muFlags & WorldFlag_Initialised);
  EXPECT_TRUE(app().mDisplay().muFlags & GameDisplayFlag_Started);
  // A second mInit gives 0, and only the first of two shutdowns gives 1.
  EXPECT_EQ(app().mInit(0, ""), 0);
  EXPECT_EQ(app().mShutdown(), 1);
  EXPECT_EQ(app().mShutdown(), 0);
}

TEST_F(GameAppTest, EditorLevelIsTakenOnce) {
  WriteDword("RunEditorLevel", 1);
  WriteString("RunEditorLevelName", "Test");
  ASSERT_EQ(app().mInit(0, ""), 1);
  // The level name becomes "Levels\" + name + ".lvl", and an editor level sets the campaign to 0.
  EXPECT_EQ(app().msEditorLevelPath, "Levels\\Test.lvl");
  EXPECT_EQ(app().miCampaign, 0);
  EXPECT_EQ(game.world->mLevelPath(), "Levels\\Test.lvl");
  app().mShutdown();
  // Shutdown writes the flag back to 0, so the next start runs the campaign.
  EXPECT_EQ(ReadDword("RunEditorLevel"), 0);
}

TEST_F(GameAppTest, EditorLevelNameTooLongIsRefused) {
  WriteDword("RunEditorLevel", 1);
  // 300 characters make a path far past 127 characters, so mInit keeps campaign 1 and traces a
  // "too long" line.
  WriteString("RunEditorLevelName", std::string(300, 'x').c_str());
  XTraceCapture trace;
  ASSERT_EQ(app().mInit(0, ""), 1);
  EXPECT_EQ(app().miCampaign, 1);
  EXPECT_TRUE(app().msEditorLevelPath.empty());
  bool traced = false;
  for (const std::string& line : trace.mLines()) traced |= line.find("too long") != std::string::npos;
  EXPECT_TRUE(traced);
}

TEST_F(GameAppTest, LongestEditorLevelNameThatFits) {
  // "Levels\" + 116 characters + ".lvl" = 127 characters and the terminator.
  WriteDword("RunEditorLevel", 1);
  WriteString("RunEditorLevelName", std::string(116, 'y').c_str());
  ASSERT_EQ(app().mInit(0, ""), 1);
  EXPECT_EQ(app().msEditorLevelPath.size(), 127u);
  EXPECT_EQ(app().miCampaign, 0);
}

TEST_F(GameAppTest, MoviePath) {
  EXPECT_EQ(app().mGetMoviePath("intro.mpg"), "Data\\Fmv\\intro.mpg");
  EXPECT_STREQ(app().macFMVDir, "Data\\Fmv\\");
  std::snprintf(app().macFMVDir, sizeof app().macFMVDir, "%s", std::string(259, 'm').c_str());
  // 259 characters fill the directory buffer; the path is one character longer than directory plus
  // the 9-character name.
  EXPECT_EQ(app().mGetMoviePath("outro.mpg").size(), 259u + 1 + 9);
  std::snprintf(app().macFMVDir, sizeof app().macFMVDir, "%s", "Movies/");
  EXPECT_EQ(app().mGetMoviePath("outro.mpg"), "Movies/outro.mpg");
}

TEST_F(GameAppTest, FailedDisplayEndsTheStart) {
  // A display without an 800 x 600 16-bit mode.
  game.backend.mDisplay.mSetDrivers({TestDriver(1, {{640, 480, 16}})}, {{TestDevice(true)}});
  EXPECT_EQ(app().mInit(0, ""), 0);
  EXPECT_EQ(XDSPLibrary().initialised, 0);
  // Shutdown after a failed start still returns 1.
  EXPECT_EQ(app().mShutdown(), 1);
}

// The game measures its global string table against the entries it reads by
// number itself (its sound sets' voice lines, its own messages): a table that
// reads cleanly but stops before some of them is named at start with how many
// it leaves without a text; one that holds them all is not.
TEST(GameStrings, AGlobalTableShortOfTheGamesOwnEntriesIsNamedWithTheCount) {
  const std::vector<uint32_t> ids = GameUsedStringIds();
  ASSERT_GE(ids.size(), 2u);
  // With 10 ids, half is 5 and the third case stops the table before ids[5] - 0x2000, giving "5 of
  // the 10".
  const size_t half = ids.size() / 2;
  struct Case {
    uint32_t texts;    // the table's texts, numbers 0 onwards
    std::string line;  // after "zarbo: GlobalStrings.txt: "; empty: none
  };
  // Counts every id from index from onward as missing and names the first of them by its table
  // number.
  auto short_of = [&ids](size_t from) {
    return std::to_string(ids.size() - from) + " of the " + std::to_string(ids.size()) +
           " texts the game reads by number have no English text (the first number " +
           std::to_string(ids[from] - 0x2000) + "); those texts show as \"Unused\"";
  };
  const Case cases[] = {
      {ids.back() - 0x2000 + 1, ""},
      {ids.back() - 0x2000, short_of(ids.size() - 1)},
      {ids[half] - 0x2000, short_of(half)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.texts);
    XWarnReset();
    GameScope game;
    std::string table;
    for (uint32_t n = 0; n < c.texts; ++n) table += "[StringText] text " + std::to_string(n) + "\n";
    // The table is written into this case's own game directory before mInit reads it.
    std::ofstream(game.dir.mFile("GlobalStrings.txt"), std::ios::binary) << table;
    XTraceCapture trace;
    ASSERT_EQ(game.app->mInit(0, ""), 1);
    const std::vector<std::string> named = trace.mNamedLines();
    if (c.line.empty()) {
      // front() is only streamed when the check fails, so it never reads an empty vector.
      EXPECT_TRUE(named.empty()) << named.front();
    } else {
      EXPECT_EQ(named, std::vector<std::string>{"zarbo: GlobalStrings.txt: " + c.line});
    }
    game.app->mShutdown();
  }
  XWarnReset();
}

class HotKeyTest : public GameAppTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(app().mInit(0, ""), 1);
    game.world->mInit();
    crew = static_cast<Crew*>(game.world->moObjectManager.mCreateObject(ObjectTypeCrew, 0, CellPoint(4, 4)));
    ASSERT_NE(crew, nullptr);
    // The crew starts at 10 of 100 hit points, so the health key's effect shows as 100.
    crew->muCrewFlags = 1;
    crew->maxHitPoints = 100;
    crew->hitPoints = 10;
  }
  // One frame with a key word and keys held.
  void mFrame(int32_t word, std::initializer_list<int32_t> held = {}) {
    // Held codes read as 0x80 during exactly one frame and are cleared afterwards, so later frames
    // see them released.
    for (int32_t scan : held) XInputKeyState[scan] = 0x80;
    XInputCurrentKey = word;
    app().mFrame();
    for (int32_t scan : held) XInputKeyState[scan] = 0;
  }
  Crew* crew = nullptr;
};

TEST_F(HotKeyTest, PauseTogglesOnlyThePlayersPause) {
  mFrame(0x19);
  // The key toggles between 0 and 2 and is swallowed; a pause of 1 is left as it is.
  EXPECT_EQ(app().miPause, 2);
  EXPECT_EQ(XInputCurrentKey, 0);
  mFrame(0x19);
  EXPECT_EQ(app().miPause, 0);
  app().miPause = 1;
  mFrame(0x19);
  EXPECT_EQ(app().miPause, 1);
  app().miPause = 0;
  mFrame(0x119, {0x1D});  // left Ctrl + P is still P: Ctrl's code is below P's
  EXPECT_EQ(app().miPause, 0);
}

TEST_F(HotKeyTest, CrewHealthNeedsCtrlShiftH) {
  mFrame(0x123, {0x1D, 0x2A});  // left Ctrl gives the word 0x123: nothing happens
  EXPECT_EQ(crew->hitPoints, 10);
  // A key word of 0x23 with only the one held code is not enough; both held codes are needed.
  mFrame(0x23, {0x9D});  // no Shift
  EXPECT_EQ(crew->hitPoints, 10);
  mFrame(0x23, {0x9D, 0x36});
  EXPECT_EQ(crew->hitPoints, 100);
  EXPECT_EQ(XInputCurrentKey, 0x23);  // H is not swallowed
}

TEST_F(HotKeyTest, SSavesAScreenshot) {
  mFrame(0x1F);
  EXPECT_EQ(XInputCurrentKey, 0);
  // The first screenshot is written as dump0000.bmp in the game directory, and the key is
  // swallowed.
  EXPECT_TRUE(std::filesystem::exists(game.dir.mPath() / "dump0000.bmp"));
}

TEST_F(HotKeyTest, InactiveRunsNoStateButUpdatesSound) {
  XDSPLibrary().inactive = 1;
  ASSERT_TRUE(SoundEngineInit(XApp().mainWindow, 1));
  XTestWritePatternWave(game.dir.mFile("blip.wav"), 22050, 1, 16, 1102);  // 50 ms
  const uint32_t voice = SoundEnginePlaySound(SoundEngineLoadSound("blip.wav", 1, 0), 0, 0, 255, 0, 0);
  ASSERT_TRUE(SoundEngineIsVoicePlaying(voice));
  // The 50 ms blip has ended by the clock, but the voice still counts as playing until a sound
  // update runs.
  game.backend.mClock.mAdvanceMs(100);  // the blip has played; only an update can notice
  const int32_t frames = app().miFrameCounter;
  const uint64_t before = game.backend.mClock.mCounter();
  mFrame(0x19);
  // While inactive the frame runs no state: the frame counter and the pause stay as they were, yet
  // the sound update notices the ended voice.
  EXPECT_EQ(app().miFrameCounter, frames);
  EXPECT_EQ(app().miPause, 0);
  EXPECT_FALSE(SoundEngineIsVoicePlaying(voice));
  // The inactive frame advances the test clock by exactly a tenth of a second.
  EXPECT_EQ(game.backend.mClock.mCounter() - before, game.backend.mClock.mRate() / 10);
}

}  // namespace
}  // namespace zarbo
