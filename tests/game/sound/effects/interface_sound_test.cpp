/*
 * These tests cover InterfaceSound, which loads one named front-end effect and plays it on a
 * single voice. mLoad finds the name in the sound folder and loads it preloaded with one voice,
 * and mPlay starts that voice, stopping the one before it. mStop and mRelease clear the voice id
 * and the sound. The fixture writes one FE.Select wave into Data/SFX of a temporary content root
 * and sets up the content root, engine and game world, so each test starts from an empty engine.
 * Between them, the tests check restarting, releasing, reloading, the sound-folder setting and the
 * sound switch.
 */
#include "game/sound/interface_sound.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/game_world.h"
#include "support/sound_engine_scope.h"
#include "support/temp_dir.h"

using namespace zarbo;

namespace {

// Members are built in declaration order, so dir exists before root reads its path. SetUp runs
// only after all four members are built.
struct InterfaceSoundFixture : ::testing::Test {
  void SetUp() override {
    std::filesystem::create_directories(dir.mPath() / "Data" / "SFX");
    // The arguments are rate 22050, one channel, 16 bits and 22050 frames, which gives one second
    // of sound.
    XTestWritePatternWave(dir.mFile("Data/SFX/FE.Select.wav"), 22050, 1, 16, 22050);
  }
  TempDir dir;
  ContentRootScope root{dir.mPath().string()};
  SoundEngineScope engine;
  GameWorldScope scope;
};

}  // namespace

// A second mPlay gives a new voice id and silences the first. The engine then holds exactly one
// voice, at priority 1.
TEST_F(InterfaceSoundFixture, ASecondPlayRestartsTheSample) {
  InterfaceSound click;
  ASSERT_TRUE(click.mLoad("FE.Select"));
  EXPECT_EQ(click.sound->maxVoices, 1);
  EXPECT_NE(click.sound->data, nullptr);  // preloaded
  click.mPlay();
  const uint32_t first = click.voice;
  ASSERT_NE(first, 0u);
  EXPECT_TRUE(click.mIsPlaying());
  click.mPlay();
  EXPECT_NE(click.voice, first);
  EXPECT_FALSE(SoundEngineIsVoicePlaying(first));
  EXPECT_TRUE(click.mIsPlaying());
  const std::vector<SoundEngineVoiceView> voices = SoundEngineVoices();
  ASSERT_EQ(voices.size(), 1u);
  EXPECT_EQ(voices[0].priority, 1);
  click.mStop();
  EXPECT_EQ(click.voice, 0u);
  EXPECT_FALSE(click.mIsPlaying());
}

// Once released, the sound pointer is null, so mPlay starts nothing and leaves voice at 0 until
// mLoad succeeds again.
TEST_F(InterfaceSoundFixture, AfterReleaseNothingPlaysUntilTheNextLoad) {
  InterfaceSound click;
  ASSERT_TRUE(click.mLoad("FE.Select"));
  click.mPlay();
  click.mRelease();
  EXPECT_FALSE(click.mIsPlaying());
  EXPECT_EQ(click.sound, nullptr);
  EXPECT_TRUE(SoundEngineSounds().empty());
  click.mPlay();
  EXPECT_EQ(click.voice, 0u);
  EXPECT_TRUE(SoundEngineVoices().empty());
  ASSERT_TRUE(click.mLoad("FE.Select"));
  click.mPlay();
  EXPECT_TRUE(click.mIsPlaying());
}

// Each mLoad frees the previous sound and its voices, so only one sound stays registered. A failed
// load still frees the old one. A name that climbs out of the folder is refused.
TEST_F(InterfaceSoundFixture, LoadingAgainReleasesTheEarlierSound) {
  InterfaceSound click;
  ASSERT_TRUE(click.mLoad("FE.Select"));
  click.mPlay();
  ASSERT_TRUE(click.mLoad("FE.Select"));
  EXPECT_EQ(SoundEngineSounds().size(), 1u);
  EXPECT_TRUE(SoundEngineVoices().empty());
  EXPECT_FALSE(click.mLoad("FE.Missing"));
  EXPECT_TRUE(SoundEngineSounds().empty());
  EXPECT_FALSE(click.mLoad("..\\Data\\SFX\\FE.Select"));
}

// The folder is written in lower case ("front/fe.select.wav"), yet lookup finds it. The stored
// path takes the setting's spelling and the effect's own name.
TEST_F(InterfaceSoundFixture, TheSoundFolderSettingAndTheSoundSwitchAreHonoured) {
  std::snprintf(scope.app.macSoundDir, sizeof scope.app.macSoundDir, "%s", "Front");
  std::filesystem::create_directories(dir.mPath() / "front");
  XTestWritePatternWave(dir.mFile("front/fe.select.wav"), 22050, 1, 16, 2205);
  {
    InterfaceSound click;
    ASSERT_TRUE(click.mLoad("FE.Select"));
    EXPECT_STREQ(click.sound->path, "Front\\FE.Select.wav");
  }
  EXPECT_TRUE(SoundEngineSounds().empty());  // the destructor released it
  // With the sound switch off, mLoad fails and the later mPlay adds no voice.
  scope.app.miSoundFlag = 0;
  InterfaceSound click;
  EXPECT_FALSE(click.mLoad("FE.Select"));
  click.mPlay();
  EXPECT_TRUE(SoundEngineVoices().empty());
}
