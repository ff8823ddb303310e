// What the front end plays: its four sounds, the voice that sends the crew
// off, and the briefing's and debriefing's voices, on the whole front end as
// the game builds it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/front_end_rig.h"

namespace zarbo {
namespace {

class FrontEndSoundTest : public FrontEndRig {
 protected:
  void SetUp() override {
    FrontEndRig::SetUp();
    if (HasFatalFailure()) return;
    // Global strings 304..308 each speak from a file of their own.
    std::string globals;
    for (int32_t n = 0; n <= 308; ++n) {
      if (n >= 304) {
        globals += "[StringFilename] Go" + std::to_string(n) + "\n";
        mWave("Data/VO/Go" + std::to_string(n) + ".wav");
      }
      globals += "[StringText] line " + std::to_string(n) + "\n";
    }
    mWrite("GlobalStrings.txt", globals);
    data().mLoadGlobalStrings("GlobalStrings.txt");
    mWrite("Levels/Desert/1_Desert_Briefing.txt",
           "[StringFilename] Brief\n[StringGroup] 0\n[StringText] Listen\n[StringGroup] 1\n[StringText] Go "
           "in.\n");
    mWrite("Levels/Desert/1_Desert_Debriefing.txt",
           "[StringFilename] Won\n[StringGroup] 1\n[StringText] Well done\n[StringFilename] Lost\n"
           "[StringGroup] 2\n[StringText] Caught\n[StringFilename] Again\n[StringGroup] 2\n[StringText] "
           "Again\n");
    for (const char* name : {"Brief", "Won", "Lost", "Again"}) mWave(std::string("Data/VO/") + name + ".wav");
    XPlayer().miLevelIndex = 0;
    ASSERT_EQ(frontEnd().mActivate(game.app->mDisplay().mScreen()), 1);
  }
  // The files of the voices playing now, sorted.
  static std::vector<std::string> Playing() {
    std::vector<std::string> paths;
    for (const SoundEngineVoiceView& voice : SoundEngineVoices()) paths.push_back(voice.path);
    std::sort(paths.begin(), paths.end());
    return paths;
  }
  static std::vector<std::string> Loaded() {
    std::vector<std::string> paths;
    for (const SoundEngineSoundView& sound : SoundEngineSounds()) paths.push_back(sound.path);
    std::sort(paths.begin(), paths.end());
    return paths;
  }
};

TEST_F(FrontEndSoundTest, EveryActivationLoadsTheFourSoundsAndDeactivationReleasesThem) {
  const Paths sounds = {"Data\\SFX\\FE.Deselect.wav", "Data\\SFX\\FE.Drop.wav",
                        "Data\\SFX\\FE.Mouse.Click.wav", "Data\\SFX\\FE.Select.wav"};
  EXPECT_EQ(Loaded(), sounds);
  frontEnd().mDeactivate();
  EXPECT_EQ(Loaded(), Paths{});
  frontEnd().mActivate(game.app->mDisplay().mScreen());
  EXPECT_EQ(Loaded(), sounds);
}

TEST_F(FrontEndSoundTest, LaunchWithoutARecruitIsRefusedWithTheDeselectSoundOnly) {
  frontEnd().mSetScreen(FrontEndScreen_Briefing);
  data().mStopStringVoice(0x3000);
  XPlayer().mi8SelectedRecruits = 0;
  EXPECT_EQ(mClickButton(11), 1);
  EXPECT_EQ(Playing(), Paths{"Data\\SFX\\FE.Deselect.wav"});
  EXPECT_EQ(frontEnd().miScreen, FrontEndScreen_Briefing);
}

TEST_F(FrontEndSoundTest, LaunchClicksAndSendsTheCrewOffWithTheVoiceTheWorldsGeneratorPicks) {
  // The generator steps seed * 9377 + 9439; the voice is that modulo 5 in
  // the order 308, 305, 306, 304, 307.
  struct Case {
    uint32_t seed;
    const char* voice;
  };
  XPlayer().mResetAll();  // a new game: the first recruit selected
  for (const Case& c :
       {Case{0, "Data\\VO\\Go307.wav"}, Case{1, "Data\\VO\\Go305.wav"}, Case{2, "Data\\VO\\Go304.wav"}}) {
    SCOPED_TRACE(c.seed);
    frontEnd().mActivate(game.app->mDisplay().mScreen());
    frontEnd().mSetScreen(FrontEndScreen_Briefing);
    ASSERT_EQ(XPlayer().mi8SelectedRecruits, 1);
    game.world->muRandomSeed = c.seed;
    EXPECT_EQ(mClickButton(11), 0);
    // The briefing's own voice stopped as the front end was left.
    EXPECT_EQ(Playing(), (Paths{"Data\\SFX\\FE.Mouse.Click.wav", c.voice}));
    EXPECT_EQ(frontEnd().miScreen, FrontEndScreen_None);
    for (int32_t n = 304; n <= 308; ++n) data().mStopStringVoice(0x2000u + uint32_t(n));
  }
}

TEST_F(FrontEndSoundTest, BriefingVoicePlaysOnEntryAndStopsOnLeaving) {
  frontEnd().mSetScreen(FrontEndScreen_Briefing);
  EXPECT_EQ(Playing(), Paths{"Data\\VO\\Brief.wav"});
  EXPECT_EQ(mClickButton(1), 1);  // to the team screen
  EXPECT_EQ(frontEnd().miScreen, FrontEndScreen_TeamSelection);
  EXPECT_EQ(Playing(), Paths{"Data\\SFX\\FE.Mouse.Click.wav"});
}

TEST_F(FrontEndSoundTest, DebriefOfAFailedLevelSpeaksTheFirstLineOfGroupTwoUntilLeft) {
  XWorld().miEndCode = WorldEnd_Failed;
  frontEnd().mSetScreen(FrontEndScreen_Debriefing);
  EXPECT_EQ(Playing(), Paths{"Data\\VO\\Lost.wav"});
  frontEnd().mSetScreen(FrontEndScreen_Title);
  EXPECT_EQ(Playing(), Paths{});
}

}  // namespace
}  // namespace zarbo
