/*
 * Tests Effect explosions and smoke, and the Emitter objects that release smoke puffs, on the fake
 * ObjectWorld. EffectTest fakes two sprite pages with twenty frames per sequence, spawns effects
 * through the map and places high-hit-point decors as victims to read damage from. EmitterTest
 * adds helpers that either place an emitter normally or build a chunk block by hand and read it
 * into an unplaced one, so loaded values reach mUpdate untouched. Random draws are replayed with
 * XMathRandReset to predict emission counts.
 */
#include "game/objects/effect.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <vector>

#include "game/map/map.h"
#include "game/objects/decor.h"
#include "game/objects/emitter.h"
#include "game/objects/object_kinds.h"
#include "game/view/scene_item.h"
#include "platform/dialogs.h"
#include "support/active_objects.h"
#include "support/object_world.h"
#include "zadu/chunk.h"
#include "zadu/math.h"

namespace zarbo {
namespace {

// A decor that only takes hits: 999 hit points, never explodes.
constexpr int32_t kVictimSubtype = 34;
// Script command ids that the script test places in script 0 and starts on the emitter.
constexpr int32_t kEmitterAngles = 98;
constexpr int32_t kEmitterSpeeds = 99;

class EffectTest : public ::testing::Test {
 protected:
  EffectTest() {
    // Long enough that no explosion ends before its countdown runs out.
    world.mFakePage(82, 1,
                    {{0, 0, std::vector<FakeFrame>(20, FakeFrame{2, 2, 0, 0})},
                     {1, 0, std::vector<FakeFrame>(20, FakeFrame{2, 2, 0, 0})}});
    world.mFakePage(112, 1, {{0, 0, std::vector<FakeFrame>(20, FakeFrame{2, 2, 0, 0})}});
  }
  // Spawns an effect through the map; the result can be null, so callers assert on it.
  Effect* mSpawn(int32_t subtype, const FixedVector3& at) {
    return static_cast<Effect*>(world.map().mSpawnObject(ObjectTypeEffect, subtype, at, 0, 1));
  }
  Decor* mVictim(const FixedVector3& at) {
    return static_cast<Decor*>(CreatePlacedObject(ObjectTypeDecor, kVictimSubtype, at, 0, 1));
  }
  int32_t mActiveOf(int32_t type, int32_t subtype) { return XTestActiveOf(world.objects(), type, subtype); }

  ObjectWorld world;
  XTraceCapture trace;
};

TEST_F(EffectTest, ExplosionBitesOnceWhenItsCountdownRunsOut) {
  // Countdown 0 bites on the first tick; otherwise the bite comes on the tick equal to the
  // countdown, 1 at tick 1 and 7 at tick 7. It bites only once, however many ticks follow.
  for (int32_t countdown : {0, 1, 7}) {
    Decor* victim = mVictim(CellPoint(10, 10, 0x4000, 0x4000));
    Effect* blast = mSpawn(11, CellPoint(10, 10));
    ASSERT_NE(blast, nullptr);
    blast->miCountdown = countdown;
    const int32_t biteTick = countdown == 0 ? 1 : countdown;
    for (int32_t tick = 1; tick <= 12; ++tick) {
      blast->mUpdate();
      EXPECT_EQ(victim->hitPoints, tick < biteTick ? 999 : 999 - Effect_ExplosionDamage)
          << "countdown " << countdown << " tick " << tick;
    }
    EXPECT_EQ(blast->hitPoints, 1);  // it never hurt itself
    world.objects().mFreeAllObjects();
  }
}

TEST_F(EffectTest, ExplosionHurtsNoMoreThanFiftyObjects) {
  std::vector<Decor*> victims;
  // Fifty-one victims packed into cell (10, 10), 0x100 apart in x, exceed the cap by one.
  for (int32_t i = 0; i < 51; ++i) victims.push_back(mVictim(CellPoint(10, 10, 0x100 * i, 0x8000)));
  // Its own cell is searched after the victims' cell.
  Effect* blast = mSpawn(5, CellPoint(12, 12));
  ASSERT_NE(blast, nullptr);
  blast->miCountdown = 1;
  blast->mUpdate();
  int32_t hurt = 0;
  for (Decor* victim : victims) hurt += victim->hitPoints < 999 ? 1 : 0;
  EXPECT_EQ(hurt, Effect_ExplosionCapacity);
}

TEST_F(EffectTest, ExplosionsMakeOwnerlessHeatAndDrawOnceForTheirSound) {
  struct Case {
    int32_t subtype;
    uint16_t heat;
  };
  // Subtypes 5, 11 and 12 give heat levels 60, 120 and 240.
  for (const Case& c : {Case{5, 60}, Case{11, 120}, Case{12, 240}}) {
    const uint32_t seed = world.world->muRandomSeed;
    Effect* blast = mSpawn(c.subtype, CellPoint(20, 20));
    ASSERT_NE(blast, nullptr);
    // Spawning advances the world seed exactly once by seed * 9377 + 9439 in unsigned 32-bit
    // arithmetic.
    EXPECT_EQ(world.world->muRandomSeed, seed * 9377u + 9439u) << c.subtype;
    EXPECT_EQ(blast->command, EffectCommand_Explode);
    EXPECT_GE(blast->miCountdown, 0);
    EXPECT_LE(blast->miCountdown, 7);
    int32_t found = 0;
    // Exactly one heat source must match the level, have no owner and have bit 0 of its flags set,
    // and it must be the only one in use.
    for (const HeatSource& heat : world.map().heatSources)
      if (heat.level == c.heat && !heat.owner && (heat.flags & 1)) ++found;
    EXPECT_EQ(found, 1) << c.subtype;
    EXPECT_EQ(world.map().mUsedHeatSources(), 1);
    world.objects().mFreeAllObjects();
    // Heat sources outlive the freed objects, so each is freed by hand before the next case.
    for (HeatSource& heat : world.map().heatSources)
      if (heat.level) world.map().mFreeHeatSource(&heat);
  }
}

TEST_F(EffectTest, EffectOffTheMapIsDeleted) {
  // At x = 200 cells the smoke lies off the map, so the first update traces a warning and drops it
  // from the active list.
  Effect* smoke = static_cast<Effect*>(CreatePlacedObject(
      ObjectTypeEffect, 6, FixedVector3(XFixed(200 << 16), XFixed(5 << 16), XFixed(0)), 0, 1));
  ASSERT_NE(smoke, nullptr);
  smoke->mActivate();
  world.objects().mUpdateAll();
  EXPECT_TRUE(trace.mContains("Effect is not on map.  Effect will be deleted."));
  EXPECT_EQ(smoke->activeLink.list, nullptr);
}

TEST_F(EffectTest, LargeExplosionSubmitsFourItemsOnlyInsideTheView) {
  world.view->miWidth = 640;
  world.view->miHeight = 480;
  Effect* blast = mSpawn(12, CellPoint(20, 20));
  ASSERT_NE(blast, nullptr);
  // Depth keys are set by hand, since mSubmitDraw is called directly here.
  blast->depthKey = 1000;
  blast->depthKey2 = 500;
  MainViewDrawList& list = XMainViewDrawList();
  // Screen x 0 is inside; -1 is just outside, though the outer sprites would reach in.
  for (int32_t screenX : {0, -1}) {
    // Setting alignedX to 1000 - screenX puts the blast's screen x at 0 or -1.
    world.view->moCamera.alignedX = 1000 - screenX;
    world.view->moCamera.alignedY = 400;
    blast->flags &= ~ObjectFlag_Drawn;
    list.mBeginFrame();
    blast->mSubmitDraw();
    list.mEndFrame();
    if (screenX < 0) {
      EXPECT_EQ(list.mRunCount(), 0);
      EXPECT_FALSE(blast->flags & ObjectFlag_Drawn);
      continue;
    }
    ASSERT_EQ(list.mRunCount(), 4);
    EXPECT_TRUE(blast->flags & ObjectFlag_Drawn);
    // Four sprites sit at 32-pixel steps around the blast, from -48 to 48, all on screen row 100.
    const int32_t offsets[4] = {-48, -16, 16, 48};
    for (int32_t i = 0; i < 4; ++i) {
      auto* item = dynamic_cast<SceneItemSprite*>(list.mRunItem(i));
      ASSERT_NE(item, nullptr);
      EXPECT_EQ(item->miX, offsets[i]);
      EXPECT_EQ(item->miY, 100);
      EXPECT_NE(item->maoLayers[0].mpFrame, nullptr);
    }
  }
}

class EmitterTest : public EffectTest {
 protected:
  Emitter* mPlaced(int32_t subtype) {
    return static_cast<Emitter*>(CreatePlacedObject(ObjectTypeEmitter, subtype, CellPoint(30, 30), 0, 1));
  }
  // A block of 32-bit sub-chunks, read into a fresh, unplaced emitter.
  Emitter* mLoaded(int32_t subtype, const std::vector<std::pair<uint16_t, uint32_t>>& values) {
    auto* emitter =
        static_cast<Emitter*>(world.objects().mCreateObject(ObjectTypeEmitter, subtype, CellPoint(30, 30)));
    FILE* file = std::tmpfile();
    XChunk block;
    // Block 2100 holds one 32-bit sub-chunk per pair and ends with chunk 2999.
    block.mBeginWrite(2100, file);
    for (const auto& [id, value] : values) {
      XChunk chunk;
      chunk.mBeginWrite(id, file);
      chunk.mWriteU32(value);
      chunk.mEndWrite();
    }
    XChunk end;
    end.mBeginWrite(2999, file);
    end.mEndWrite();
    block.mEndWrite();
    std::rewind(file);
    XChunk read;
    EXPECT_EQ(read.mBeginRead(file), 2100);
    emitter->mReadKindChunk(&read);
    std::fclose(file);
    return emitter;
  }
};

TEST_F(EmitterTest, LifeBySubtype) {
  struct Case {
    int32_t subtype, ticks;
  };
  // Subtype 4 lives 255 updates, and subtypes 2 and 3 just one; none leaves smoke puffs behind.
  for (const Case& c : {Case{4, 255}, Case{2, 1}, Case{3, 1}}) {
    Emitter* emitter = mPlaced(c.subtype);
    ASSERT_NE(emitter, nullptr);
    int32_t ticks = 0;
    // The 1000-update cap stops the loop if an emitter never leaves the active list.
    while (emitter->activeLink.list && ticks < 1000) {
      world.objects().mUpdateAll();
      ++ticks;
    }
    EXPECT_EQ(ticks, c.ticks) << c.subtype;
    EXPECT_EQ(mActiveOf(ObjectTypeEffect, 6), 0);
  }
}

TEST_F(EmitterTest, SmokeEmitterReleasesBasePlusSpreadPuffsWithItsMotion) {
  Emitter* emitter = mPlaced(1);
  ASSERT_NE(emitter, nullptr);
  emitter->miEmissionBase = 5;
  emitter->miEmissionSpread = 3;
  emitter->mfAngles[EmitterAngle_PitchBase] = 0.5f;
  emitter->mfAngles[EmitterAngle_PitchSpread] = 0.0f;
  emitter->mfAngles[EmitterAngle_YawBase] = 1.0f;
  emitter->mfAngles[EmitterAngle_YawSpread] = 0.0f;
  emitter->miSpeedBase = 1000;
  emitter->miSpeedSpread = 0;
  // Predicts the count as 5 plus a draw in -3..3, then resets so that the emitter's own draw
  // matches it.
  XMathRandReset();
  const int32_t expected = 5 + XMathRandRange(-3, 3);
  XMathRandReset();
  emitter->mUpdate();
  EXPECT_EQ(mActiveOf(ObjectTypeEffect, 6), expected);
  for (Object* o = world.objects().mGetFirstActive(); o; o = o->mGetNextActive()) {
    if (o->type != ObjectTypeEffect) continue;
    auto* puff = static_cast<Effect*>(o);
    EXPECT_EQ(puff->command, EffectCommand_Smoke);
    EXPECT_EQ(puff->position, emitter->position);
    // With zero spreads, every puff shares one direction, (-cos p sin y, cos p cos y, sin p) for
    // pitch 0.5 and yaw 1.0, and the base speed.
    EXPECT_FLOAT_EQ(puff->mafDirection[0], -std::cos(0.5f) * std::sin(1.0f));
    EXPECT_FLOAT_EQ(puff->mafDirection[1], std::cos(0.5f) * std::cos(1.0f));
    EXPECT_FLOAT_EQ(puff->mafDirection[2], std::sin(0.5f));
    EXPECT_EQ(puff->miMotionSpeed, 1000);
  }
}

TEST_F(EmitterTest, HugeEmissionStopsAtTheEffectPool) {
  const int32_t pool = world.objects().mGetPoolCapacity(ObjectTypeEffect);
  // Loaded emitters are not placed: their block values stand.
  Emitter* emitter = mLoaded(1, {{2407, 0x7fffffffu}, {2408, 1u}, {2405, 0x7fffffffu}, {2406, 0x80000000u}});
  emitter->hitPoints = 1;
  emitter->mActivate();
  emitter->mUpdate();
  EXPECT_EQ(mActiveOf(ObjectTypeEffect, 6), pool);
  emitter->mUpdate();  // a full pool: nothing more, nothing broken
  EXPECT_EQ(mActiveOf(ObjectTypeEffect, 6), pool);
}

TEST_F(EmitterTest, NonFiniteAnglesOnlyReachTheStoredMotion) {
  // Sub-chunks 2401 and 2403 load a quiet NaN and positive infinity into the angles, yet the two
  // requested puffs are still released.
  Emitter* emitter = mLoaded(1, {{2401, 0x7fc00000u}, {2403, 0x7f800000u}, {2407, 2u}, {2408, 0u}});
  emitter->hitPoints = 1;
  emitter->mActivate();
  emitter->mUpdate();
  EXPECT_EQ(mActiveOf(ObjectTypeEffect, 6), 2);
}

TEST_F(EmitterTest, BlockRoundTrips) {
  Emitter* emitter = mPlaced(5);
  ASSERT_NE(emitter, nullptr);
  const int32_t values[3] = {-1, 2, 0x12345678};
  for (int32_t i = 0; i < 3; ++i) emitter->maiLevelValues[i] = values[i];
  const float angles[4] = {1.25f, -0.5f, 3.0f, 0.125f};
  for (int32_t i = 0; i < 4; ++i) emitter->mfAngles[i] = angles[i];
  emitter->miSpeedBase = 65535;
  emitter->miSpeedSpread = -7;
  // Values at both ends of the int32 range check that no field is narrowed on the way through.
  emitter->miEmissionBase = INT_MAX;
  emitter->miEmissionSpread = INT_MIN;
  for (int32_t i = 0; i < 4; ++i) emitter->maiFurtherValues[i] = 100 + i;
  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  XChunk parent;
  parent.mpFile = file;
  emitter->mWriteKindChunk(&parent);
  // Freeing the original before reading makes sure the copy's values come only from the file.
  world.objects().mFreeObject(emitter);
  std::rewind(file);
  XChunk block;
  ASSERT_EQ(block.mBeginRead(file), 2100);
  auto* copy = static_cast<Emitter*>(world.objects().mCreateObject(ObjectTypeEmitter, 5, CellPoint(1, 1)));
  copy->mReadKindChunk(&block);
  std::fclose(file);
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(copy->maiLevelValues[i], values[i]);
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(copy->mfAngles[i], angles[i]);
  EXPECT_EQ(copy->miSpeedBase, 65535);
  EXPECT_EQ(copy->miSpeedSpread, -7);
  EXPECT_EQ(copy->miEmissionBase, INT_MAX);
  EXPECT_EQ(copy->miEmissionSpread, INT_MIN);
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(copy->maiFurtherValues[i], 100 + i);
  EXPECT_FALSE(trace.mContains("Invalid chunk id"));
}

TEST_F(EmitterTest, ScriptCommandsSetAnglesSpeedsAndLife) {
  Emitter* emitter = mPlaced(5);
  ASSERT_NE(emitter, nullptr);
  Script& script = world.map().scripts[0];
  // Script 0 holds the angle command and then the speed command; their operands are read in order
  // across both.
  script.count = 2;
  script.commands[0] = kEmitterAngles;
  script.commands[1] = kEmitterSpeeds;
  // Angles 90, 360, 0 and 65535 degrees; then speeds 65535, 1, 256, 40000 and life 200.
  const uint8_t operands[] = {90, 0, 0x68, 0x01, 0, 0, 0xff, 0xff, 0xff, 0xff, 1, 0, 0, 1, 0x40, 0x9c, 200};
  // Each value is two bytes, low byte first, so 0x68, 0x01 makes 0x168 = 360 and 0x40, 0x9c makes
  // 40000; the life is a single byte, 200.
  std::copy(std::begin(operands), std::end(operands), script.operands);
  emitter->script.mCallScript(world.map(), 0);
  emitter->script.mSetRunning(1);
  emitter->mScriptStart(kEmitterAngles);
  // Radians per degree, so 90 comes out near 1.5708.
  const double perDegree = 0.017453292522222223;
  EXPECT_FLOAT_EQ(emitter->mfAngles[0], static_cast<float>(90 * perDegree));
  EXPECT_FLOAT_EQ(emitter->mfAngles[1], static_cast<float>(360 * perDegree));
  EXPECT_EQ(emitter->mfAngles[2], 0.0f);
  EXPECT_FLOAT_EQ(emitter->mfAngles[3], static_cast<float>(65535 * perDegree));
  // After the angle command, the script has moved on to instruction 1, the speed command.
  EXPECT_EQ(emitter->script.mGetInstructionIndex(), 1);
  emitter->mScriptStart(kEmitterSpeeds);
  EXPECT_EQ(emitter->miSpeedBase, 65535);
  EXPECT_EQ(emitter->miSpeedSpread, 1);
  EXPECT_EQ(emitter->miEmissionBase, 256);
  EXPECT_EQ(emitter->miEmissionSpread, 40000);
  EXPECT_EQ(emitter->hitPoints, 200);
}

}  // namespace
}  // namespace zarbo
