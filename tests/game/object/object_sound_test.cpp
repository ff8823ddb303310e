#include <gtest/gtest.h>

#include "game/map/map.h"
#include "game/objects/object_kinds.h"
#include "support/game_world.h"

using namespace zarbo;

namespace {

SoundEffectSet Effects(std::initializer_list<const char*> names) {
  SoundEffectSet set;
  for (const char* name : names) set.entries.push_back(SoundEffect{name, nullptr, nullptr});
  return set;
}

struct SoundFixture : ::testing::Test {
  void SetUp() override {
    XSoundEffectRegistry().mSetObjectSet(ObjectTypeCivilian, 1, Effects({"Scream", "Shout", ""}));
    XSoundEffectRegistry().mCommon() = Effects({"Death"});
    person = scope.objects().mCreateObject(ObjectTypeCivilian, 1, CellPoint(30, 20));
    bare = scope.objects().mCreateObject(ObjectTypeCivilian, 9, CellPoint(30, 20));
    for (Object* o : {person, bare}) {
      o->mActivate();
      o->mPlace(0, 1);
    }
  }
  SoundEngineStandIn& engine() { return XSoundEngineStandIn(); }
  GameWorldScope scope;
  Object* person = nullptr;
  Object* bare = nullptr;
};

}  // namespace

TEST_F(SoundFixture, ANewSoundStopsTheOldOne) {
  ASSERT_NE(person->soundSet, nullptr);
  EXPECT_EQ(person->mHasSound(0), 1);
  EXPECT_EQ(person->mHasSound(2), 0);  // an entry without a file
  const uint32_t first = person->mPlaySound(0);
  ASSERT_NE(first, 0u);
  EXPECT_EQ(person->mIsSoundPlaying(), 1);
  const uint32_t second = person->mPlaySoundEx(1, 7);
  EXPECT_NE(second, first);
  EXPECT_FALSE(SoundEngineIsVoicePlaying(first));
  EXPECT_EQ(engine().mPlayingCount(), 1u);
  EXPECT_NE(engine().mLog().back().find(" 0 1 "), std::string::npos);  // priority 0, looped
  EXPECT_NE(person->mPlayCommonSound(0), 0u);
  person->mStopSound();
  EXPECT_EQ(person->voice, 0u);
  EXPECT_EQ(engine().mPlayingCount(), 0u);
}

TEST_F(SoundFixture, NoSetOrAnEntryPastTheSetPlaysNothing) {
  const uint32_t playing = person->mPlaySound(0);
  bare->positional = 0;
  EXPECT_EQ(bare->soundSet, nullptr);
  EXPECT_EQ(bare->mPlaySound(0), 0u);
  EXPECT_EQ(bare->mPlayCommonSound(0), 0u);
  EXPECT_EQ(bare->positional, 1);
  EXPECT_EQ(person->mPlaySound(3), 0u);
  EXPECT_EQ(person->mPlaySound(-1), 0u);
  EXPECT_EQ(person->mPlayCommonSound(1), 0u);
  EXPECT_EQ(person->mHasSound(3), 0);
  EXPECT_TRUE(SoundEngineIsVoicePlaying(playing));
  EXPECT_EQ(person->voice, playing);
}

TEST_F(SoundFixture, FlatSoundsPlayCentredAtFullVolumeAndDoNotFollow) {
  person->mPlayFlatSound(0);
  EXPECT_EQ(person->positional, 0);
  const SoundEngineStandIn::Voice* voice = engine().mFindVoice(person->voice);
  ASSERT_NE(voice, nullptr);
  EXPECT_EQ(voice->volume, 255);
  EXPECT_EQ(voice->pan, 0);
  const std::size_t calls = engine().mLog().size();
  person->mUpdateSoundPosition(1);
  EXPECT_EQ(engine().mLog().size(), calls);
}

TEST_F(SoundFixture, PositionalVoicesFollowTheViewOnlyWhenPanOrVolumeChange) {
  person->mPlaySound(0);
  person->lastPan = -1000;
  person->lastVolume = -1000;
  person->mUpdateSoundPosition(1);
  const SoundEngineStandIn::Voice* voice = engine().mFindVoice(person->voice);
  ASSERT_NE(voice, nullptr);
  EXPECT_EQ(voice->pan, scope.view->mGetSoundPan(scope.view->moCamera, *person));
  EXPECT_EQ(person->lastPan, voice->pan);
  const std::size_t calls = engine().mLog().size();
  person->mUpdateSoundPosition(1);
  EXPECT_EQ(engine().mLog().size(), calls);
  scope.view->moCamera.viewX += 300;
  person->mUpdateSoundPosition(1);
  EXPECT_GT(engine().mLog().size(), calls);
  EXPECT_EQ(engine().mFindVoice(person->voice)->pan, scope.view->mGetSoundPan(scope.view->moCamera, *person));
}

TEST_F(SoundFixture, SoundOffSilencesEverything) {
  scope.app.miSoundFlag = 0;
  EXPECT_EQ(person->mPlaySound(0), 0u);
  EXPECT_EQ(engine().mPlayingCount(), 0u);
  EXPECT_EQ(SoundEffectGetCommonSet(), nullptr);
  EXPECT_EQ(SoundEffectGetObjectSet(person), nullptr);
}

TEST_F(SoundFixture, HeatIsCreatedRaisedAndNeverRaisedByTheLaw) {
  Map& map = scope.map();
  EXPECT_EQ(person->mGenerateHeatEx(20, 1, 1, 4), 1);
  HeatSource* heat = person->heatSource;
  ASSERT_NE(heat, nullptr);
  EXPECT_EQ(heat->owner, person);
  EXPECT_EQ(heat->level, 20);
  EXPECT_EQ(heat->range, 4);
  EXPECT_EQ(heat->flags, 0x1 | 0x10 | 0x20);
  EXPECT_EQ(person->mHeatValue(), 20);
  EXPECT_EQ(person->mGenerateHeat(10, 0, 0), 1);  // lower: only the value
  EXPECT_EQ(heat->level, 20);
  EXPECT_EQ(heat->range, 1);
  EXPECT_EQ(person->mGenerateHeat(40, 0, 0), 1);
  EXPECT_EQ(heat->level, 40);
  EXPECT_EQ(map.mUsedHeatSources(), 1);

  Object* cop = scope.objects().mCreateObject(ObjectTypeLaw, 1, CellPoint(3, 3));
  EXPECT_EQ(cop->mGenerateHeat(50, 0, 0), 0);
  EXPECT_EQ(map.mUsedHeatSources(), 1);
  HeatSource* owned = map.mCreateHeatSource(cop, cop->position, 5, 0);
  EXPECT_EQ(cop->mGenerateHeatEx(99, 0, 0, 6), 1);
  EXPECT_EQ(owned->level, 5);
  EXPECT_EQ(owned->range, 6);

  // A zone of the object's own goes to its heat.
  Object* other = scope.objects().mCreateObject(ObjectTypeCivilian, 1, CellPoint(8, 8));
  other->zone = 9;
  other->mGenerateHeat(3, 0, 0);
  EXPECT_EQ(other->heatSource->zone, 9);
}
