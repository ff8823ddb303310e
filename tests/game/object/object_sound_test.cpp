/*
 * Checks object sound playback and heat generation in a test world backed by a sound engine and a
 * temporary content root holding three generated wave files. A new sound on an object stops its
 * old voice. Entries outside a set, objects without a set and a switched-off sound flag play
 * nothing. Flat sounds stay centred, while positional voices are re-panned from the view only when
 * pan or volume changes. The heat test shows one heat source per object being created and then
 * updated, and shows that law objects neither create one nor raise the level of one they own.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "game/map/map.h"
#include "game/objects/object_kinds.h"
#include "game/sound/engine/sound_core.h"
#include "support/game_world.h"
#include "support/sound_engine_scope.h"
#include "support/temp_dir.h"

using namespace zarbo;

namespace {

// Entries of the male person set and the common set.
constexpr int32_t Scream = 55, Shout = 56, Empty = 1, PastSet = 71;
// Scream and Shout are entries in the person set, Empty is an entry with no sound, Death is in the
// common set, and PastSet and PastCommon lie beyond the ends of the two sets.
constexpr int32_t Death = 1, PastCommon = 19;

struct SoundFixture : ::testing::Test {
  void SetUp() override {
    // Generates short pattern waves under Data/SFX of the temporary root for two Scream entries
    // and one Death entry before the objects are created.
    std::filesystem::create_directories(dir.mPath() / "Data" / "SFX");
    for (const char* name : {"Scream.MA.01", "Scream.MA.02", "Death.MA.01"})
      XTestWritePatternWave(dir.mFile(std::string("Data/SFX/") + name + ".wav"), 22050, 1, 16, 22050);
    person = scope.objects().mCreateObject(ObjectTypeCivilian, 1, CellPoint(30, 20));
    bare = scope.objects().mCreateObject(ObjectTypeCivilian, 0, CellPoint(30, 20));  // no set
    // Both objects are activated and placed the same way, so the only difference between them is
    // the subtype: 1 gives a sound set and 0 gives none.
    for (Object* o : {person, bare}) {
      o->mActivate();
      o->mPlace(0, 1);
    }
  }
  // Counts every voice the engine reports, not only those of one object.
  static size_t Playing() { return SoundEngineVoices().size(); }
  // Looks a voice up by id in a snapshot of the engine's voices; a missing voice fails the test
  // and yields a default view so the caller can still read its fields.
  static SoundEngineVoiceView Voice(uint32_t id) {
    const std::vector<SoundEngineVoiceView> voices = SoundEngineVoices();
    const SoundEngineVoiceView* voice = SoundEngineFindVoice(voices, id);
    EXPECT_NE(voice, nullptr);
    return voice ? *voice : SoundEngineVoiceView();
  }
  // Members are built in declaration order and destroyed in reverse, so the directory and content
  // root exist before the engine and world and outlive them.
  TempDir dir;
  ContentRootScope root{dir.mPath().string()};
  SoundEngineScope engine;  // outlives the world, which shuts it down
  GameWorldScope scope;
  Object* person = nullptr;
  Object* bare = nullptr;
};

}  // namespace

TEST_F(SoundFixture, ANewSoundStopsTheOldOne) {
  ASSERT_NE(person->soundSet, nullptr);
  EXPECT_EQ(person->mHasSound(Scream), 1);
  EXPECT_EQ(person->mHasSound(Empty), 0);
  // A sound that plays returns a nonzero voice id.
  const uint32_t first = person->mPlaySound(Scream);
  ASSERT_NE(first, 0u);
  EXPECT_EQ(person->mIsSoundPlaying(), 1);
  // Shout through mPlaySoundEx stops the Scream voice and leaves one voice with priority 0 and the
  // loop flag set.
  const uint32_t second = person->mPlaySoundEx(Shout, 7);
  EXPECT_NE(second, first);
  EXPECT_FALSE(SoundEngineIsVoicePlaying(first));
  EXPECT_EQ(Playing(), 1u);
  EXPECT_EQ(Voice(second).priority, 0);
  EXPECT_TRUE(Voice(second).flags & SoundVoice_Loop);
  // A common-set sound also plays on the person; mStopSound then clears the voice id and leaves
  // nothing playing.
  EXPECT_NE(person->mPlayCommonSound(Death), 0u);
  person->mStopSound();
  EXPECT_EQ(person->voice, 0u);
  EXPECT_EQ(Playing(), 0u);
}

TEST_F(SoundFixture, NoSetOrAnEntryPastTheSetPlaysNothing) {
  // A voice is started first so the failing calls below can be shown neither to stop it nor to
  // replace person->voice.
  const uint32_t playing = person->mPlaySound(Scream);
  // positional is cleared so the test can show that a failed play on an object without a set still
  // sets it back to 1.
  bare->positional = 0;
  EXPECT_EQ(bare->soundSet, nullptr);
  EXPECT_EQ(bare->mPlaySound(Scream), 0u);
  EXPECT_EQ(bare->mPlayCommonSound(Death), 0u);
  EXPECT_EQ(bare->positional, 1);
  EXPECT_EQ(person->mPlaySound(PastSet), 0u);
  // Negative entries and entries past either set also return 0.
  EXPECT_EQ(person->mPlaySound(-1), 0u);
  EXPECT_EQ(person->mPlayCommonSound(PastCommon), 0u);
  EXPECT_EQ(person->mHasSound(PastSet), 0);
  EXPECT_TRUE(SoundEngineIsVoicePlaying(playing));
  EXPECT_EQ(person->voice, playing);
}

TEST_F(SoundFixture, FlatSoundsPlayCentredAtFullVolumeAndDoNotFollow) {
  // mPlayFlatSound clears positional, and because the voice is not positional, the camera move and
  // update below leave volume and pan untouched.
  person->mPlayFlatSound(Scream);
  EXPECT_EQ(person->positional, 0);
  EXPECT_EQ(Voice(person->voice).volume, 0);  // full volume
  EXPECT_EQ(Voice(person->voice).pan, 0);     // centre
  scope.view->moCamera.alignedX += 300;
  person->mUpdateSoundPosition(1);
  EXPECT_EQ(Voice(person->voice).volume, 0);
  EXPECT_EQ(Voice(person->voice).pan, 0);
}

TEST_F(SoundFixture, PositionalVoicesFollowTheViewOnlyWhenPanOrVolumeChange) {
  // The person 100 pixels right of the view's middle.
  scope.view->moCamera.alignedX = IsoPlanePoint(person->position).x - 500;
  person->mPlaySound(Scream);
  // -1000 differs from what the view computes here, so the first update sees a change and writes
  // the view's pan and volume to the voice through SoundCorePan and SoundCoreVolume.
  person->lastPan = -1000;
  person->lastVolume = -1000;
  person->mUpdateSoundPosition(1);
  const int32_t pan = scope.view->mGetSoundPan(scope.view->moCamera, *person);
  const int32_t volume = scope.view->mGetSoundVolume(scope.view->moCamera, *person);
  EXPECT_EQ(Voice(person->voice).pan, SoundCorePan(int8_t(pan)));
  EXPECT_EQ(Voice(person->voice).volume, SoundCoreVolume(uint8_t(volume)));
  EXPECT_EQ(person->lastPan, pan);
  EXPECT_EQ(person->lastVolume, volume);
  // Moving the camera 300 pixels changes the pan, so the second update stores the new value in
  // lastPan and applies it.
  scope.view->moCamera.alignedX += 300;
  person->mUpdateSoundPosition(1);
  const int32_t moved = scope.view->mGetSoundPan(scope.view->moCamera, *person);
  EXPECT_NE(moved, pan);
  EXPECT_EQ(person->lastPan, moved);
  EXPECT_EQ(Voice(person->voice).pan, SoundCorePan(int8_t(moved)));
}

TEST_F(SoundFixture, SoundOffSilencesEverything) {
  // With the app's sound flag at 0, nothing plays and both set lookups return null.
  scope.app.miSoundFlag = 0;
  EXPECT_EQ(person->mPlaySound(Scream), 0u);
  EXPECT_EQ(Playing(), 0u);
  EXPECT_EQ(SoundEffectGetCommonSet(), nullptr);
  EXPECT_EQ(SoundEffectGetObjectSet(person), nullptr);
}

TEST_F(SoundFixture, HeatIsCreatedRaisedAndNeverRaisedByTheLaw) {
  Map& map = scope.map();
  // The first call creates the object's heat source with level 20 and range 4 from the last
  // argument.
  EXPECT_EQ(person->mGenerateHeatEx(20, 1, 1, 4), 1);
  HeatSource* heat = person->heatSource;
  ASSERT_NE(heat, nullptr);
  EXPECT_EQ(heat->owner, person);
  EXPECT_EQ(heat->level, 20);
  EXPECT_EQ(heat->range, 4);
  EXPECT_EQ(heat->flags, 0x1 | 0x10 | 0x20);
  EXPECT_EQ(person->mHeatValue(), 20);
  // Later calls reuse the same source: the range follows the new call, a higher level 40 replaces
  // 20, and the map still counts a single source.
  EXPECT_EQ(person->mGenerateHeat(10, 0, 0), 1);  // lower: only the value
  EXPECT_EQ(heat->level, 20);
  EXPECT_EQ(heat->range, 1);
  EXPECT_EQ(person->mGenerateHeat(40, 0, 0), 1);
  EXPECT_EQ(heat->level, 40);
  EXPECT_EQ(map.mUsedHeatSources(), 1);

  Object* cop = scope.objects().mCreateObject(ObjectTypeLaw, 1, CellPoint(3, 3));
  // A law object's mGenerateHeat returns 0 and creates no source.
  EXPECT_EQ(cop->mGenerateHeat(50, 0, 0), 0);
  EXPECT_EQ(map.mUsedHeatSources(), 1);
  // Given a source the cop owns, mGenerateHeatEx returns 1 and updates the range to 6 but keeps
  // the level at 5 despite the 99.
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
