#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "game/app/game_display.h"
#include "game/world/level_record.h"
#include "game/data/global_data.h"
#include "game/objects/crew.h"
#include "game/sound/interface_sound.h"
#include "support/game_scope.h"
#include "support/game_world.h"
#include "support/sound_engine_scope.h"
#include "zadu/keyboard.h"

namespace zarbo {
namespace {

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world().mInit();
    // One crew member in play, so that the crew test keeps the level running.
    crew = static_cast<Crew*>(world().moObjectManager.mCreateObject(ObjectTypeCrew, 0, CellPoint(5, 5)));
    ASSERT_NE(crew, nullptr);
    crew->muCrewFlags = 1;
  }
  World& world() { return *game.world; }
  void mStartAt(int32_t hours, int32_t minutes) {
    world().moMap.miStartHour = hours;
    world().moMap.miStartMinute = minutes;
    world().mStartLevel(24);
  }

  // Starts the sound engine on the backend's device and writes one-second
  // sounds under these names ("Data\\SFX\\X.wav" for "X").
  void mSoundOn(const std::vector<std::string>& names, const std::string& folder = "Data/SFX") {
    ASSERT_TRUE(SoundEngineInit(0, 1));
    std::filesystem::create_directories(game.dir.mPath() / folder);
    for (const std::string& name : names)
      XTestWritePatternWave(game.dir.mFile(folder + "/" + name + ".wav"), 22050, 1, 16, 22050);
  }
  // World updates, each a frame of 50 ms with the engine's update, until the
  // level has ended (at most `limit`).
  int mFramesToEnd(int limit = 200) {
    for (int n = 1; n <= limit; ++n) {
      game.backend.mClock.mAdvanceMs(50);
      world().mUpdate();
      SoundEngineUpdate();
      if (world().mHasEnded()) return n;
    }
    return limit + 1;
  }

  GameScope game{false};
  Crew* crew = nullptr;
};

TEST_F(WorldTest, ThirtyTicksMakeAGameMinute) {
  EXPECT_EQ(world().moAStar.mGetMap(), nullptr);
  mStartAt(10, 0);
  EXPECT_EQ(world().moAStar.mGetMap(), &world().moMap);
  EXPECT_EQ(world().miTicksPerDay, 43200);
  EXPECT_EQ(world().miTicksPerMinute, 30);
  for (int i = 0; i < 29; ++i) world().mTick();
  EXPECT_EQ(world().miMinutes, 0);
  EXPECT_EQ(world().miSeconds, 58);
  world().mTick();
  EXPECT_EQ(world().miMinutes, 1);
  EXPECT_EQ(world().miSeconds, 0);
}

TEST_F(WorldTest, MidnightCountsADayAndSwitchesWindowsOff) {
  mStartAt(23, 59);
  world().miSeconds = 58;
  world().mTick();
  EXPECT_EQ(world().miHours, 0);
  EXPECT_EQ(world().miMinutes, 0);
  EXPECT_EQ(world().miSeconds, 0);
  EXPECT_EQ(world().miDayCounter, 1);
  EXPECT_EQ(world().moMap.moTickCalls.switchOff, 1);
}

TEST_F(WorldTest, AClockPastMidnightIsStillCaught) {
  mStartAt(23, 0);
  world().miHours = 25;  // a clock beyond the day, as a long step would leave it
  world().mTick();
  EXPECT_EQ(world().miDayCounter, 1);
  EXPECT_EQ(world().miHours, 1);
}

TEST_F(WorldTest, PauseStopsOnlyTheClock) {
  mStartAt(12, 30);
  game.app->miPause = 2;
  world().mTick();
  world().mTick();
  EXPECT_EQ(world().miMinutes, 30);
  EXPECT_EQ(world().miSeconds, 0);
  EXPECT_EQ(world().moMap.moTickCalls.update, 2);
  EXPECT_EQ(world().moMap.moTickCalls.checkLevelEnd, 2);
  EXPECT_EQ(world().moMap.moTickCalls.pathSearches, 2);
}

TEST_F(WorldTest, DayPhasesByHour) {
  const int32_t expected[24] = {4, 4, 4, 4, 4, 4, 5, 6, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 4, 4};
  for (int32_t hour = 0; hour < 24; ++hour) EXPECT_EQ(WorldDayPhaseOfHour(hour), expected[hour]) << hour;
  EXPECT_TRUE(WorldPhaseIsDark(3) && WorldPhaseIsDark(4) && WorldPhaseIsDark(5));
  EXPECT_FALSE(WorldPhaseIsDark(2) || WorldPhaseIsDark(6) || WorldPhaseIsDark(0));
}

TEST_F(WorldTest, PhaseChangeIsFlaggedOnTheHour) {
  mStartAt(17, 59);
  world().miSeconds = 58;
  world().muFlags &= ~WorldFlag_PhaseChanged;
  world().mTick();
  EXPECT_EQ(world().miDayPhase, 1);
  EXPECT_TRUE(world().muFlags & WorldFlag_PhaseChanged);
}

TEST_F(WorldTest, StartTimeFromTheLevelIsClamped) {
  mStartAt(99, -5);
  EXPECT_EQ(world().miHours, 23);
  EXPECT_EQ(world().miMinutes, 0);
  EXPECT_EQ(world().miDayPhase, 4);
  mStartAt(-3, 75);
  EXPECT_EQ(world().miHours, 0);
  EXPECT_EQ(world().miMinutes, 59);
}

TEST_F(WorldTest, RandomGoldenValues) {
  world().mReset();
  EXPECT_EQ(world().mRandom(0), 0u);
  EXPECT_EQ(world().muRandomSeed, 0u);
  EXPECT_EQ(world().mRandom(100), 39u);    // 9439 mod 100
  EXPECT_EQ(world().mRandom(1000), 942u);  // seed 9439 * 9377 + 9439 = 88518942
  EXPECT_EQ(world().muRandomSeed, 88518942u);
  // The next seed wraps: 88518942 * 9377 + 9439 mod 2^32 = 1113440445.
  EXPECT_EQ(world().mRandom(0xFFFFFFFFu), 1113440445u);
  world().mReset();
  EXPECT_EQ(world().mRandom(100), 39u);
}

TEST_F(WorldTest, LevelWithoutCrewInPlayFailsWithTheArrestMovie) {
  mStartAt(12, 0);
  crew->muCrewFlags = 1u | 8u;  // in play but arrested
  world().mTick();
  EXPECT_EQ(world().miEndCode, WorldEnd_Failed);
  EXPECT_EQ(world().miEndWait, 150);
  EXPECT_EQ(world().msEndMovie, "Graphics\\Fmv\\arrest.mpg");
  EXPECT_TRUE(world().muFlags & WorldFlag_Ending);
}

// Killed through the damage a shot does: the members stay in play, the event
// that counts the crew down fires through the map's tick once two are down,
// and the crew test ends the level when none is left that can go on.
TEST_F(WorldTest, KilledCrewMembersStayInPlayFireTheDownEventAndFailTheLevel) {
  auto* second =
      static_cast<Crew*>(world().moObjectManager.mCreateObject(ObjectTypeCrew, 0, CellPoint(7, 5)));
  ASSERT_NE(second, nullptr);
  second->muCrewFlags = 1;
  Event& down = world().moMap.events[0];
  down = Event{};
  down.typeByte = EventType_CrewDown;
  down.message = -1;
  down.params[0] = 2;  // two members down
  mStartAt(12, 0);
  world().mTick();
  ASSERT_FALSE(world().muFlags & WorldFlag_Ending);

  crew->mTakeDamage(1000, nullptr);
  ASSERT_EQ(crew->hitPoints, 0);
  EXPECT_EQ(crew->miCrewState, CrewState_Killed);
  EXPECT_EQ(crew->mIsInPlay(), 1);
  EXPECT_EQ(crew->command, CrewCommand_Dying);
  world().mTick();
  EXPECT_FALSE(down.mIsOn());                        // one down of two
  EXPECT_FALSE(world().muFlags & WorldFlag_Ending);  // the second goes on

  second->mTakeDamage(60, nullptr);
  second->mTakeDamage(60, nullptr);
  ASSERT_EQ(second->hitPoints, 0);
  world().mTick();
  EXPECT_TRUE(down.mIsOn());
  EXPECT_EQ(world().miEndCode, WorldEnd_Failed);
  EXPECT_EQ(world().miEndWait, 150);
  EXPECT_EQ(world().msEndMovie, "Graphics\\Fmv\\arrest.mpg");
  EXPECT_TRUE(world().muFlags & WorldFlag_Ending);
  EXPECT_EQ(crew->mIsInPlay(), 1);
  EXPECT_EQ(second->mIsInPlay(), 1);
}

TEST_F(WorldTest, EndWaitRunsTheWorldThenEnds) {
  game.app->miSoundFlag = 0;  // no end sound
  mStartAt(12, 0);
  world().mEndLevel(WorldEnd_Complete, 3, "");
  world().mUpdate();
  world().mUpdate();
  EXPECT_FALSE(world().mHasEnded());
  EXPECT_EQ(world().moMap.moTickCalls.update, 2);
  world().mUpdate();
  EXPECT_TRUE(world().mHasEnded());
  EXPECT_EQ(world().moMap.moTickCalls.update, 2);  // the last step does not tick
}

TEST_F(WorldTest, EndWaitIsHeldWhileTheEndSoundPlays) {
  mSoundOn({"IG.Level.Failed"});
  mStartAt(12, 0);
  world().mEndLevel(WorldEnd_Failed, 2, "");
  ASSERT_NE(world().muEndVoice, 0u);
  EXPECT_EQ(std::string(world().mpEndSound->path), "Data\\SFX\\IG.Level.Failed.wav");
  EXPECT_TRUE(SoundEngineIsVoicePlaying(world().muEndVoice));
  // One second of sound at 50 ms a frame, then the two frames of the wait.
  const int frames = mFramesToEnd();
  EXPECT_GE(frames, 20);
  EXPECT_LE(frames, 23);
  EXPECT_EQ(world().mpEndSound, nullptr);
  EXPECT_TRUE(SoundEngineSounds().empty());
}

// Unheard, the end sound holds the end as long as heard: the result stands
// as long with the sound switched off or without a sound device.
TEST_F(WorldTest, EndWaitHoldsAsLongWhenTheEndSoundIsNotHeard) {
  for (const bool engine : {true, false}) {
    SCOPED_TRACE(engine ? "sound switched off" : "no sound device");
    world().mInit();
    crew = static_cast<Crew*>(world().moObjectManager.mCreateObject(ObjectTypeCrew, 0, CellPoint(5, 5)));
    ASSERT_NE(crew, nullptr);
    crew->muCrewFlags = 1;
    std::filesystem::create_directories(game.dir.mPath() / "Data/SFX");
    XTestWritePatternWave(game.dir.mFile("Data/SFX/IG.Level.Failed.wav"), 22050, 1, 16, 22050);
    if (engine) {
      ASSERT_TRUE(SoundEngineInit(0, 1));
      game.app->miSoundFlag = 0;
    } else {
      game.app->miSoundFlag = 1;
      SoundEngineShutdown();
    }
    mStartAt(12, 0);
    world().mEndLevel(WorldEnd_Failed, 2, "");
    EXPECT_EQ(world().muEndVoice, 0u);
    // One second of sound at 50 ms a frame, then the two frames of the wait.
    EXPECT_EQ(mFramesToEnd(), 22);
    if (engine) SoundEngineShutdown();
  }
}

TEST_F(WorldTest, EndWaitWithoutAnEndSoundFileRunsAsWithoutSound) {
  mSoundOn({});
  mStartAt(12, 0);
  world().mEndLevel(WorldEnd_Failed, 3, "");
  EXPECT_EQ(world().mpEndSound, nullptr);
  EXPECT_EQ(world().muEndVoice, 0u);
  EXPECT_EQ(mFramesToEnd(), 3);
}

TEST_F(WorldTest, EscapeDuringTheEndWaitKeepsTheFirstEnd) {
  game.app->miSoundFlag = 0;
  mStartAt(12, 0);
  world().mEndLevel(WorldEnd_Complete, 15, "");
  XInputKeyState[1] = 0x80;
  world().mUpdate();
  EXPECT_EQ(XInputKeyState[1], 0);
  EXPECT_EQ(world().miEndCode, WorldEnd_Complete);
  EXPECT_EQ(world().miEndWait, 14);
}

TEST_F(WorldTest, EscapeFailsARunningLevel) {
  game.app->miSoundFlag = 0;
  mStartAt(12, 0);
  XInputKeyState[1] = 0x80;
  world().mUpdate();
  EXPECT_EQ(world().miEndCode, WorldEnd_Failed);
  world().mUpdate();
  EXPECT_TRUE(world().mHasEnded());
}

TEST_F(WorldTest, AmbienceFollowsDayAndNight) {
  std::snprintf(game.app->macSoundDir, sizeof game.app->macSoundDir, "%s", "Snd");
  mStartAt(12, 0);
  const LevelRecord* record = GetCurrentLevelRecord();
  ASSERT_NE(record, nullptr);
  mSoundOn({record->dayAmbience, record->nightAmbience}, "Snd");
  world().mUpdate();
  ASSERT_NE(world().mpAmbience, nullptr);
  const std::string day = world().mpAmbience->path;
  EXPECT_EQ(day, std::string("Snd\\") + record->dayAmbience + ".wav");
  EXPECT_TRUE(SoundEngineIsVoicePlaying(world().muAmbienceVoice));
  world().miDayPhase = 4;
  world().mUpdate();
  ASSERT_NE(world().mpAmbience, nullptr);
  EXPECT_EQ(std::string(world().mpAmbience->path), std::string("Snd\\") + record->nightAmbience + ".wav");
  EXPECT_TRUE(world().muFlags & WorldFlag_Dark);
  // The ambience loops at priority 1; the day's sound is gone.
  const std::vector<SoundEngineVoiceView> voices = SoundEngineVoices();
  ASSERT_EQ(voices.size(), 1u);
  EXPECT_EQ(voices[0].priority, 1);
  EXPECT_TRUE(voices[0].flags & SoundVoice_Loop);
  EXPECT_EQ(SoundEngineSounds().size(), 1u);
}

TEST_F(WorldTest, SwitchingSoundOffAndOnLetsGoOfEverySoundAndRestartsTheAmbience) {
  std::snprintf(game.app->macSoundDir, sizeof game.app->macSoundDir, "%s", "Snd");
  mStartAt(12, 0);
  const LevelRecord* record = GetCurrentLevelRecord();
  ASSERT_NE(record, nullptr);
  mSoundOn({record->dayAmbience, "voice"}, "Snd");
  GameDisplay& display = game.app->mDisplay();
  display.muFlags |= GameDisplayFlag_Sound;  // the engine runs for the display
  world().mUpdate();
  ASSERT_NE(world().mpAmbience, nullptr);
  world().mpEndSound = SoundEngineLoadSound("Snd\\voice.wav", 1, 1);
  StringEntry& entry = game.app->mGlobalData().maoGlobalEntries[0];
  entry.mpoVoiceSound = SoundEngineLoadSound("Snd\\voice.wav", 1, 1);
  entry.muVoiceId = SoundEnginePlaySound(entry.mpoVoiceSound, 1, 0, 255, 0, 0);
  ASSERT_NE(world().mpEndSound, nullptr);
  ASSERT_NE(entry.mpoVoiceSound, nullptr);
  InterfaceSound click;  // as the front end and the in-game interface hold theirs
  ASSERT_TRUE(click.mLoad("voice"));
  click.mPlay();
  ASSERT_NE(click.voice, 0u);

  display.mSetSound(0);
  EXPECT_EQ(click.sound, nullptr);
  EXPECT_EQ(click.voice, 0u);
  EXPECT_EQ(world().mpAmbience, nullptr);
  EXPECT_EQ(world().muAmbienceVoice, 0u);
  EXPECT_EQ(world().mpEndSound, nullptr);
  EXPECT_EQ(entry.mpoVoiceSound, nullptr);
  EXPECT_EQ(entry.muVoiceId, 0u);

  display.mSetSound(1);
  ASSERT_TRUE(display.muFlags & GameDisplayFlag_Sound);
  world().mUpdate();  // the ambience starts again
  ASSERT_NE(world().mpAmbience, nullptr);
  EXPECT_TRUE(SoundEngineIsVoicePlaying(world().muAmbienceVoice));
  EXPECT_EQ(SoundEngineSounds().size(), 1u);
  click.mPlay();  // silent until loaded again
  EXPECT_EQ(SoundEngineVoices().size(), 1u);
  ASSERT_TRUE(click.mLoad("voice"));
  click.mPlay();
  EXPECT_TRUE(SoundEngineIsVoicePlaying(click.voice));
}

// The level's end stops every voice for its end sound; the next level, even
// the same one at the same time of day, starts its ambience afresh.
TEST_F(WorldTest, TheNextLevelStartsItsAmbienceAgain) {
  const LevelRecord* record = GetCurrentLevelRecord();
  ASSERT_NE(record, nullptr);
  mSoundOn({record->dayAmbience, "IG.Level.Failed"});
  for (int level = 0; level < 2; ++level) {
    SCOPED_TRACE(level);
    mStartAt(12, 0);
    world().mUpdate();
    ASSERT_NE(world().mpAmbience, nullptr);
    EXPECT_TRUE(SoundEngineIsVoicePlaying(world().muAmbienceVoice));
    world().mEndLevel(WorldEnd_Failed, 1, "");
    EXPECT_FALSE(SoundEngineIsVoicePlaying(world().muAmbienceVoice));
    mFramesToEnd();
    world().mReset();
    EXPECT_EQ(world().mpAmbience, nullptr);
    EXPECT_TRUE(SoundEngineSounds().empty());
    crew = static_cast<Crew*>(world().moObjectManager.mCreateObject(ObjectTypeCrew, 0, CellPoint(5, 5)));
    ASSERT_NE(crew, nullptr);
    crew->muCrewFlags = 1;
  }
}

TEST_F(WorldTest, AMissingAmbienceIsTriedAgainEachFrameAndHoldsNothing) {
  mSoundOn({});
  mStartAt(12, 0);
  for (int i = 0; i < 5; ++i) {
    world().mUpdate();
    EXPECT_EQ(world().mpAmbience, nullptr);
    EXPECT_EQ(world().muAmbienceVoice, 0u);
    EXPECT_TRUE(SoundEngineSounds().empty());
    EXPECT_TRUE(SoundEngineVoices().empty());
  }
  const LevelRecord* record = GetCurrentLevelRecord();
  ASSERT_NE(record, nullptr);
  XTestWritePatternWave(game.dir.mFile(std::string("Data/SFX/") + record->dayAmbience + ".wav"), 22050, 1, 16,
                        2205);
  world().mUpdate();  // the next frame finds it
  EXPECT_NE(world().mpAmbience, nullptr);
  EXPECT_TRUE(SoundEngineIsVoicePlaying(world().muAmbienceVoice));
}

// Without a sound device the engine does not run and the game is silent: no
// ambience file is blamed for it, on any tick, by day or by night.
TEST_F(WorldTest, WithoutASoundDeviceNoAmbienceFileIsBlamed) {
  game.backend.mSound.mRefuseCreate(XSound_NoDriver);
  ASSERT_FALSE(SoundEngineInit(0, 1));
  ASSERT_NE(game.app->miSoundFlag, 0);
  mStartAt(12, 0);
  const LevelRecord* record = GetCurrentLevelRecord();
  ASSERT_NE(record, nullptr);
  std::filesystem::create_directories(game.dir.mPath() / "Data/SFX");
  for (const char* name : {record->dayAmbience, record->nightAmbience})
    XTestWritePatternWave(game.dir.mFile(std::string("Data/SFX/") + name + ".wav"), 22050, 1, 16, 22050);
  XTraceCapture trace;
  for (int i = 0; i < 100; ++i) {
    if (i == 50) world().miDayPhase = 4;  // night falls
    world().mUpdate();
  }
  EXPECT_EQ(world().mpAmbience, nullptr);
  for (const std::string& line : trace.mLines()) {
    EXPECT_EQ(line.find("mbience"), std::string::npos) << line;
    EXPECT_EQ(line.find("Enviromental"), std::string::npos) << line;
  }
}

// An ambience that does not load is tried again each tick, but said once for
// each level and time of day: the world's line and the file's own.
TEST_F(WorldTest, AnAmbienceThatDoesNotLoadIsSaidOncePerLevelAndTimeOfDay) {
  mSoundOn({});
  XWarnReset();
  XTraceCapture trace;
  testing::internal::CaptureStderr();
  struct Level {
    int32_t hours;
    const char* light;
  };
  const Level levels[] = {{12, "day"}, {23, "night"}, {12, "day"}};
  for (const Level& level : levels) {
    world().mReset();
    crew = static_cast<Crew*>(world().moObjectManager.mCreateObject(ObjectTypeCrew, 0, CellPoint(5, 5)));
    ASSERT_NE(crew, nullptr);
    crew->muCrewFlags = 1;
    mStartAt(level.hours, 0);
    for (int i = 0; i < 100; ++i) world().mUpdate();
    EXPECT_EQ(world().mpAmbience, nullptr);
  }
  const std::string err = testing::internal::GetCapturedStderr();
  int day = 0, night = 0, before = 0;
  for (const std::string& line : trace.mLines()) {
    day += line.find("World: the day ambience") != std::string::npos ? 1 : 0;
    night += line.find("World: the night ambience") != std::string::npos ? 1 : 0;
    before += line.find("(reported before)") != std::string::npos ? 1 : 0;
  }
  EXPECT_EQ(day, 2);  // once in each level by day
  EXPECT_EQ(night, 1);
  EXPECT_EQ(before, 0);
  // The files are named once a run on stderr.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
  XWarnReset();
}

TEST_F(WorldTest, ResetUnlocksInputAndKeepsTheEndCode) {
  game.app->miSoundFlag = 0;
  mStartAt(12, 0);
  game.app->mLockInput();
  EXPECT_TRUE(game.app->muFlags & GameAppFlag_InputLocked);
  EXPECT_EQ(game.view->miScrollingEnabled, 0);
  game.app->miPause = 1;
  world().mEndLevel(WorldEnd_Failed, 1, "x.mpg");
  world().mRandom(7);
  world().mReset();
  EXPECT_FALSE(game.app->muFlags & GameAppFlag_InputLocked);
  EXPECT_EQ(game.view->miScrollingEnabled, 1);
  EXPECT_EQ(game.app->miPause, 0);
  EXPECT_EQ(world().muRandomSeed, 0u);
  EXPECT_EQ(world().muFlags & (WorldFlag_Ending | WorldFlag_Ended | WorldFlag_PhaseChanged), 0u);
  EXPECT_EQ(world().miEndCode, WorldEnd_Failed);  // until the next level starts
  EXPECT_TRUE(world().msEndMovie.empty());
  EXPECT_EQ(world().moObjectManager.mGetFirstOfType(ObjectTypeCrew), nullptr);
  mStartAt(12, 0);
  EXPECT_EQ(world().miEndCode, 0);
}

TEST_F(WorldTest, EdgePointers) {
  struct Case {
    int32_t x, y, pointer;
  } cases[] = {{4, 300, 1},   {3, 300, 8},   {0, 0, 9},     {400, 0, 2},   {799, 0, 3},
               {796, 300, 4}, {795, 300, 1}, {799, 599, 5}, {400, 596, 6}, {0, 599, 7}};
  for (const Case& c : cases)
    EXPECT_EQ(world().mGetEdgePointer(800, 600, c.x, c.y), c.pointer) << c.x << "," << c.y;
  EXPECT_EQ(world().mGetEdgePointer(6, 6, 3, 3), 1);  // opposite edges together
}

}  // namespace
}  // namespace zarbo
