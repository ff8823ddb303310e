/*
 * Exercises Decor objects placed on a fake ObjectWorld whose trace output is captured. The areas
 * covered are lighting and flicker by part of day, camera activity, damage and destruction, health
 * bars, the crew search, save-block round trips, aim pitch, icons following an owner, draw
 * submission and the fallback row for unknown subtypes. Each test creates decors with mDecor and
 * drives them through mActivate, mUpdate, mTakeDamage or the chunk reader and writer. It then
 * checks their fields, or how many items mSubmitted finds in the main view draw list. Random draws
 * are replayed by resetting XMathRand before the expected values are computed and again before the
 * object runs, so both sides see the same sequence.
 */
#include "game/objects/decor.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "game/map/map.h"
#include "game/objects/crew.h"
#include "game/objects/effect.h"
#include "game/objects/object_kinds.h"
#include "game/view/scene_item.h"
#include "platform/dialogs.h"
#include "support/active_objects.h"
#include "support/object_world.h"
#include "zadu/chunk.h"
#include "zadu/math.h"

namespace zarbo {
namespace {

// kDay and kNight are the two values the tests store into miDayPhase to choose the part of the
// day.
constexpr int32_t kDay = 0;
constexpr int32_t kNight = 4;

class DecorTest : public ::testing::Test {
 protected:
  // Places a decor of the given subtype through CreatePlacedObject, at cell (10, 10) unless
  // another point is given.
  Decor* mDecor(int32_t subtype, const FixedVector3& at = CellPoint(10, 10)) {
    return static_cast<Decor*>(CreatePlacedObject(ObjectTypeDecor, subtype, at, 0, 1));
  }
  // Runs one frame of the main view draw list around the decor's mSubmitDraw and returns how many
  // items the frame holds, so zero means nothing was drawn.
  int32_t mSubmitted(Decor* decor) {
    MainViewDrawList& list = XMainViewDrawList();
    // The depth keys as the object manager refreshes them before submitting.
    decor->depthKey = ((decor->position.x.raw - decor->position.y.raw) >> 11) + 4096;
    // With raw x equal to raw y, as at cell (10, 10), the first key is exactly 4096 and the second
    // equals x >> 11.
    decor->depthKey2 = (decor->position.x.raw + decor->position.y.raw) >> 12;
    // Beginning the frame first makes the run count reflect only this decor's submission.
    list.mBeginFrame();
    decor->mSubmitDraw();
    list.mEndFrame();
    return list.mRunCount();
  }
  // Counts active objects of one type and subtype through the shared test helper.
  int32_t mActiveOf(int32_t type, int32_t subtype) { return XTestActiveOf(world.objects(), type, subtype); }

  // Fake world providing the object pool, map, view and day phase that the tests drive.
  ObjectWorld world;
  // Captures trace messages so tests can look for warnings such as rejected chunk ids.
  XTraceCapture trace;
};

TEST_F(DecorTest, NeonSignIsDarkByDayAndFlickersAtNight) {
  // Fakes page 77 with a single 4 by 4 frame, giving the draw path a frame to submit.
  world.mFakePage(77, 1, {{0, 0, {FakeFrame{4, 4, 0, 0}}}});
  // The sign at cell (10, 10) lies at (100, 100) in the view.
  world.view->miWidth = 640;
  world.view->miHeight = 480;
  // With alignedX = 3996 and alignedY = 220, the screen point (4096 - 3996, 320 - 220) comes to
  // (100, 100), inside the 640 by 480 view.
  world.view->moCamera.alignedX = 4096 - 100;
  world.view->moCamera.alignedY = 320 - 100;
  Decor* sign = mDecor(21);
  sign->mActivate();
  world.world->miDayPhase = kDay;
  // By day, 20 updates must leave the sign unlit, and an unlit sign submits nothing.
  for (int32_t tick = 0; tick < 20; ++tick) {
    sign->mUpdate();
    EXPECT_EQ(sign->moState.miLit, 0);
  }
  EXPECT_EQ(mSubmitted(sign), 0);

  // At night the countdown runs out every 5 ticks; each time a draw below 50
  // toggles the light.
  world.world->miDayPhase = kNight;
  // Filling the countdown from the period makes the first chance fall on tick 5, as the model loop
  // assumes.
  sign->moState.miFlickerCountdown = sign->moState.miFlickerPeriod;
  // The model loop consumes the random stream first; the second reset replays the same draws for
  // the real sign.
  XMathRandReset();
  std::vector<int32_t> expected;
  int32_t lit = 0;
  for (int32_t tick = 1; tick <= 100; ++tick) {
    if (tick % 5 == 0 && XMathRandRange(0, 100) < 50) lit = !lit;
    expected.push_back(lit);
  }
  XMathRandReset();
  std::vector<int32_t> seen;
  int32_t toggles = 0;
  // Each tick compares the sign with the model, and the draw list must hold one item exactly when
  // the sign is lit.
  for (int32_t tick = 1; tick <= 100; ++tick) {
    const int32_t before = sign->moState.miLit;
    sign->mUpdate();
    seen.push_back(sign->moState.miLit);
    toggles += sign->moState.miLit != before ? 1 : 0;
    EXPECT_EQ(mSubmitted(sign), sign->moState.miLit ? 1 : 0);
  }
  EXPECT_EQ(seen, expected);
  // With 20 chances over 100 ticks, a toggle count from 3 to 19 shows the flicker neither stalls
  // nor toggles on nearly every chance.
  EXPECT_GT(toggles, 2);
  EXPECT_LT(toggles, 20);
}

TEST_F(DecorTest, CameraActivityByPartOfDayAndPower) {
  struct Case {
    int32_t subtype, phase, powered, active;
  };
  // Each row is a subtype, a day phase, whether power stays on and the expected result. The same
  // subtype can differ by phase: 60 is active at night and not by day, and 56 needs power to be
  // active by day.
  const Case cases[] = {
      {56, kDay, 1, 1},   {57, kNight, 1, 0}, {56, kDay, 0, 0},   {58, kDay, 1, 0},
      {59, kNight, 1, 1}, {58, kNight, 0, 0}, {60, kNight, 1, 1}, {60, kDay, 1, 0},
      {97, kNight, 1, 1}, {97, kDay, 0, 0},   {9, kDay, 1, 1},
  };
  for (const Case& c : cases) {
    Decor* decor = mDecor(c.subtype);
    world.world->miDayPhase = c.phase;
    // Power is left on unless the row says otherwise; only unpowered rows call mPowerOff.
    if (!c.powered) decor->mPowerOff();
    EXPECT_EQ(decor->mIsCameraActive(), c.active)
        << c.subtype << " phase " << c.phase << " powered " << c.powered;
    // Freeing each decor keeps later rows from meeting earlier ones.
    world.objects().mFreeObject(decor);
  }
}

TEST_F(DecorTest, DestroyedOnceEvenWhenHitTwiceInATick) {
  struct Case {
    int32_t subtype;
    int32_t explosions;
  };
  // Destroying subtype 26 or 33 leaves one explosion effect of subtype 11, while subtype 9 leaves
  // none.
  for (const Case& c : {Case{26, 1}, Case{33, 1}, Case{9, 0}}) {
    Decor* decor = mDecor(c.subtype);
    decor->mActivate();
    // A 5-point hit on a decor that starts at 10 leaves 5 and sets the hurt mark.
    decor->mTakeDamage(5, nullptr);
    EXPECT_EQ(decor->hitPoints, 5);
    EXPECT_EQ(decor->markValue, Object_HurtTicks);
    // Two lethal hits in one tick must still count a single kill and make no more than the one
    // expected explosion.
    decor->mTakeDamage(30, nullptr);
    decor->mTakeDamage(30, nullptr);
    EXPECT_EQ(mActiveOf(ObjectTypeEffect, 11), c.explosions) << c.subtype;
    EXPECT_EQ(world.world->moKillStatistics.mKilled(ObjectTypeDecor, c.subtype), 1) << c.subtype;
    EXPECT_TRUE(decor->flags & ObjectFlag_FreeAfterUpdate);
    // Freeing everything clears the explosions, so the next row counts only its own.
    world.objects().mFreeAllObjects();
  }
  // Flag bit 2 keeps a decor whole.
  Decor* guarded = mDecor(26);
  guarded->flags |= DecorFlag_NoDamage;
  guarded->mTakeDamage(100, nullptr);
  // The guarded decor keeps its starting 10 hit points despite the 100-point hit.
  EXPECT_EQ(guarded->hitPoints, 10);
}

TEST_F(DecorTest, HealthBar) {
  struct Case {
    int32_t subtype, hitPoints, bar;
  };
  // Subtype 9 shows a bar only up to 100 hit points: 100 gives 1 and 101 gives 0. The other
  // subtypes show none at the values tried.
  const Case cases[] = {{34, 999, 0}, {4, 10, 0}, {96, 10, 0}, {97, 10, 0},
                        {99, 10, 0},  {9, 10, 1}, {9, 100, 1}, {9, 101, 0}};
  for (const Case& c : cases) {
    Decor* decor = mDecor(c.subtype);
    // hitPoints is int16_t; every case value fits it.
    decor->hitPoints = static_cast<int16_t>(c.hitPoints);
    EXPECT_EQ(decor->mHasHealthBar(), c.bar) << c.subtype << " " << c.hitPoints;
    world.objects().mFreeObject(decor);
  }
}

TEST_F(DecorTest, CrewInRangeStopsAtTheFirstShieldCarrier) {
  constexpr int32_t kShield = 12;
  const FixedVector3 centre = CellPoint(50, 50);
  // Panel order: near, far away, near and armed, near with the shield, near.
  const FixedVector3 places[5] = {CellPoint(51, 50), CellPoint(70, 50), CellPoint(50, 52), CellPoint(49, 49),
                                  CellPoint(50, 51)};
  Crew* crews[5] = {};
  for (int32_t i = 0; i < 5; ++i) {
    crews[i] = static_cast<Crew*>(world.objects().mCreateObject(ObjectTypeCrew, 1, places[i]));
    ASSERT_NE(crews[i], nullptr);
    // Adding the crews in order makes each one's panel slot match its index, which is the order
    // results come back in.
    ASSERT_EQ(world.interface.mAddCrewMember(crews[i]), i);
  }
  // Crew 3 gets the shield, and crew 2 gets a gun that is selected and readied. Crew 4 is ready
  // with nothing selected.
  Object* shield = world.objects().mCreateObject(ObjectTypeEquipment, kShield, places[3]);
  ASSERT_EQ(crews[3]->mAddToInventory(shield), 1);
  Object* gun = world.objects().mCreateObject(ObjectTypeEquipment, 1, places[2]);
  ASSERT_EQ(crews[2]->mAddToInventory(gun), 1);
  crews[2]->mpoSelectedItem = gun;
  crews[2]->mSetWeaponReady(1);
  crews[4]->mSetWeaponReady(1);  // ready with nothing in hand

  // A radius of three cells in 16.16 fixed point; crew 1, twenty cells away, falls outside it.
  const XFixed radius(3 << 16);
  Crew* list[5] = {};
  // Passing the shield subtype returns crews 0 and 2, then the scan stops at crew 3, the first
  // carrying the shield, so crew 4 is never reached.
  EXPECT_EQ(Decor::mFindCrewInRange(centre, radius, list, kShield, 0), 2);
  EXPECT_EQ(list[0], crews[0]);
  EXPECT_EQ(list[1], crews[2]);
  // With no shield to stop at and a null list, the call only counts: crews 0, 2, 3 and 4 are in
  // range.
  EXPECT_EQ(Decor::mFindCrewInRange(centre, radius, nullptr, 0, 0), 4);
  // With the last argument 1, only crew 2 is found: it has a ready weapon selected, while crew 4
  // is ready with nothing selected.
  EXPECT_EQ(Decor::mFindCrewInRange(centre, radius, list, 0, 1), 1);
  EXPECT_EQ(list[0], crews[2]);
}

TEST_F(DecorTest, BlockRoundTripsPerSubtype) {
  struct Case {
    int32_t subtype;
    void (*set)(DecorState&);
  };
  // Fields a case leaves alone keep DecorState's defaults in written, and the comparisons below
  // expect the copy to match those too.
  const Case cases[] = {
      {1,
       [](DecorState& s) {
         s.mu8Condition = 77;
         s.miWindowValue1 = -5;
         s.muWindowFlags = 1u << 2;
       }},
      {3, [](DecorState& s) { s.miLightKind = 6; }},
      {23,
       [](DecorState& s) {
         s.miFlickerChance = 80;
         s.miFlickerPeriod = 9;
       }},
      {57,
       [](DecorState& s) {
         // The bits above 0x10000 travel with the heading value, and the round trip must keep
         // them.
         s.miHeadingPlusOne = 0x10000 + 46;
         s.miSecondAim = 3;
         // 0x28000 is 2.5 in 16.16 fixed point.
         s.miGroundDistance = 0x28000;
         s.miCameraMode = 1;
       }},
      {60,
       [](DecorState& s) {
         s.miHeadingPlusOne = 181;
         s.miSecondAim = -3;
         s.miGroundDistance = 0x10000;
       }},
  };
  for (const Case& c : cases) {
    Decor* decor = mDecor(c.subtype);
    DecorState written;
    c.set(written);
    decor->moState = written;
    // A temporary file carries the block; the parent chunk needs only its file pointer for
    // mWriteKindChunk to write a child block into it.
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    XChunk parent;
    parent.mpFile = file;
    decor->mWriteKindChunk(&parent);
    std::rewind(file);
    XChunk block;
    // The written block must open with id 2100.
    ASSERT_EQ(block.mBeginRead(file), 2100);
    // The copy is created without being placed, so only the block's values set its state.
    auto* copy =
        static_cast<Decor*>(world.objects().mCreateObject(ObjectTypeDecor, c.subtype, CellPoint(3, 3)));
    copy->mReadKindChunk(&block);
    std::fclose(file);
    const DecorState& r = copy->moState;
    EXPECT_EQ(r.mu8Condition, written.mu8Condition) << c.subtype;
    EXPECT_EQ(r.miWindowValue1, written.miWindowValue1) << c.subtype;
    EXPECT_EQ(r.muWindowFlags, written.muWindowFlags) << c.subtype;
    EXPECT_EQ(r.miLightKind, written.miLightKind) << c.subtype;
    EXPECT_EQ(r.miFlickerChance, written.miFlickerChance) << c.subtype;
    EXPECT_EQ(r.miFlickerPeriod, written.miFlickerPeriod) << c.subtype;
    EXPECT_EQ(r.miHeadingPlusOne, written.miHeadingPlusOne) << c.subtype;
    EXPECT_EQ(r.miSecondAim, written.miSecondAim) << c.subtype;
    EXPECT_EQ(r.miGroundDistance, written.miGroundDistance) << c.subtype;
    EXPECT_EQ(r.miCameraMode, written.miCameraMode) << c.subtype;
    world.objects().mFreeAllObjects();
  }
  // No sub-chunk id may be rejected for any of the subtypes.
  EXPECT_FALSE(trace.mContains("Invalid chunk id"));
}

TEST_F(DecorTest, BadCameraModeAndForeignChunks) {
  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  XChunk block;
  // Hand-builds block 2100 holding sub-chunk 2447 with value 5 and sub-chunk 2440 with value 1,
  // closed by end chunk 2999.
  block.mBeginWrite(2100, file);
  for (auto [id, value] : {std::pair<uint16_t, int32_t>{2447, 5}, {2440, 1}}) {
    XChunk chunk;
    chunk.mBeginWrite(id, file);
    chunk.mWriteS32(value);
    chunk.mEndWrite();
  }
  XChunk end;
  end.mBeginWrite(2999, file);
  end.mEndWrite();
  block.mEndWrite();
  std::rewind(file);
  auto* camera = static_cast<Decor*>(world.objects().mCreateObject(ObjectTypeDecor, 56, CellPoint(3, 3)));
  // The mode starts at 1, so a result of 0 shows the read replaced the stored mode rather than
  // leaving it.
  camera->moState.miCameraMode = 1;
  XChunk read;
  ASSERT_EQ(read.mBeginRead(file), 2100);
  camera->mReadKindChunk(&read);
  std::fclose(file);
  EXPECT_EQ(camera->moState.miCameraMode, 0);
  // Sub-chunk 2440 is refused for subtype 56 and logged as invalid, and miFlickerChance stays 0.
  EXPECT_EQ(camera->moState.miFlickerChance, 0);
  EXPECT_TRUE(trace.mContains("Invalid chunk id : 2440"));
}

TEST_F(DecorTest, AimPitch) {
  struct Case {
    int32_t distance, height, pitch;
  };
  // Each case is a ground distance and a height in 16.16 fixed point with the expected
  // whole-degree pitch. For example, equal distance and height of 3.0 give 315.
  const Case cases[] = {
      {0, 0, 0},                    // nowhere to look: level
      {0x20000, 0, 270},            // on the ground: straight along it
      {0, 0x30000, 0},              // straight down from its height
      {0x30000, 0x30000, 315},      // 45 degrees
      {0x7fffffff, 0x7fffff, 271},  // -89.8 degrees, whole part; no square overflows
      {-0x10000, 0x10000, 45},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DecorAimPitch(c.distance, c.height), c.pitch) << c.distance << " " << c.height;
}

TEST_F(DecorTest, CameraAimsFromItsBlock) {
  Decor* camera = mDecor(56, CellPoint(20, 20, 0x8000, 0x8000));
  camera->position.z.raw = 0x20000;
  camera->moState.miHeadingPlusOne = 0x50000 + 91;  // the high bits are not the heading
  camera->moState.miGroundDistance = 0x20000;
  camera->mActivate();
  // The stored 91, read as heading plus one, gives a yaw of 90 in model angle 2. Distance 2.0 at
  // height 2.0 gives pitch 315, as in AimPitch.
  EXPECT_EQ(camera->mafModelAngles[2], 90.0f);
  EXPECT_EQ(camera->mafModelAngles[0], 315.0f);
  // Activation sets miMinusOne to -1.
  EXPECT_EQ(camera->moState.miMinusOne, -1);
  // Heading 90 looks towards x - 1.
  EXPECT_EQ(camera->moLightSpot.x.raw, CellPoint(18, 20, 0x8000, 0x8000).x.raw);
  EXPECT_NEAR(camera->moLightSpot.y.raw, camera->position.y.raw, 1);
  // The spot lands on the ground two cells along the heading, matching the ground distance of 2.0.
  EXPECT_EQ(camera->moLightSpot.z.raw, 0);
}

TEST_F(DecorTest, IconsFollowTheirOwnerAndGoWithIt) {
  Decor* owner = mDecor(9, CellPoint(40, 40, 0x1234, 0x4321));
  Decor* caseIcon = mDecor(4, CellPoint(5, 5));
  Decor* alarmIcon = mDecor(96, CellPoint(5, 5));
  // Each icon is bound to the owner with mSetIconOwner and follows it on its own mUpdate.
  caseIcon->mSetIconOwner(owner, 1);
  alarmIcon->mSetIconOwner(owner, 1);
  caseIcon->mUpdate();
  alarmIcon->mUpdate();
  // The case icon snaps to the centre of the owner's cell. The alarm icon goes one cell up in x
  // and one down in y, and its cell field is refreshed to match.
  EXPECT_EQ(caseIcon->position, CellPoint(40, 40, 0x8000, 0x8000));
  EXPECT_EQ(alarmIcon->position, CellPoint(41, 39, 0x8000, 0x8000));
  EXPECT_EQ(alarmIcon->cell, world.map().mGetCellAt(alarmIcon->position));

  // On the grid's edge the alarm icon stays on the map.
  owner->position = CellPoint(127, 0, 0x8000, 0x8000);
  alarmIcon->mUpdate();
  // At cell (127, 0) the offset would lead off the grid, so the icon stays in the owner's cell and
  // is not freed.
  EXPECT_EQ(alarmIcon->position, CellPoint(127, 0, 0x8000, 0x8000));
  alarmIcon->mUpdate();
  EXPECT_FALSE(alarmIcon->flags & ObjectFlag_FreeAfterUpdate);

  // The owner freed, and its slot taken by another object: both icons go.
  world.objects().mFreeObject(owner);
  // A new decor takes the freed slot at the same address, yet both icons still free themselves, so
  // they recognise the change by more than the pointer.
  EXPECT_EQ(mDecor(9), owner);
  caseIcon->mUpdate();
  alarmIcon->mUpdate();
  EXPECT_TRUE(caseIcon->flags & ObjectFlag_FreeAfterUpdate);
  EXPECT_TRUE(alarmIcon->flags & ObjectFlag_FreeAfterUpdate);
}

TEST_F(DecorTest, MeshesAndLightPoolsInsideTheView) {
  world.view->miWidth = 640;
  world.view->miHeight = 480;
  // The decor's screen point is (4096 - view x, 320 - view y) at cell (10, 10).
  world.view->moCamera.alignedX = 4096 - 100;
  world.view->moCamera.alignedY = 320 - 100;
  struct Drawn {
    int32_t models = 0, lights = 0, lightKind = -1;
  };
  // Submits the decor and tallies model and light items in the draw list, checking that each model
  // is this decor's mesh at (100, 100); lightKind keeps the last light seen.
  auto drawn = [&](Decor* decor) {
    Drawn d;
    mSubmitted(decor);
    const MainViewDrawList& list = XMainViewDrawList();
    for (int32_t i = 0; i < list.mRunCount(); ++i) {
      if (auto* model = dynamic_cast<SceneItemDecorModel*>(list.mRunItem(i))) {
        ++d.models;
        EXPECT_EQ(model->mpInstance, decor->mpoMeshInstance.get());
        EXPECT_EQ(model->miX, 100);
        EXPECT_EQ(model->miY, 100);
      }
      if (auto* light = dynamic_cast<SceneItemLight*>(list.mRunItem(i))) {
        ++d.lights;
        d.lightKind = static_cast<int32_t>(light->muLightKind);
      }
    }
    return d;
  };
  world.world->miDayPhase = kNight;
  // At night, subtype 60 draws its mesh and one light of kind 1, and is flagged as drawn.
  Decor* spot = mDecor(60);
  spot->mActivate();
  Drawn d = drawn(spot);
  EXPECT_EQ(d.models, 1);
  EXPECT_EQ(d.lights, 1);
  EXPECT_EQ(d.lightKind, 1);
  EXPECT_TRUE(spot->flags & ObjectFlag_Drawn);

  // A camera by day shows its light only while a crew member in play carries
  // equipment 27.
  world.world->miDayPhase = kDay;
  Decor* camera = mDecor(56);
  camera->mActivate();
  d = drawn(camera);
  EXPECT_EQ(d.models, 1);
  EXPECT_EQ(d.lights, 0);
  auto* crew = static_cast<Crew*>(world.objects().mCreateObject(ObjectTypeCrew, 1, CellPoint(60, 60)));
  // Bit 0 of muCrewFlags is set before the equipment is given; the light then appears with kind 4.
  crew->muCrewFlags |= 1u;
  ASSERT_EQ(crew->mAddToInventory(world.objects().mCreateObject(ObjectTypeEquipment, 27, CellPoint(60, 60))), 1);
  d = drawn(camera);
  EXPECT_EQ(d.lights, 1);
  EXPECT_EQ(d.lightKind, 4);

  Decor* pool = mDecor(3);
  // A subtype 3 decor draws a light of whatever kind its state holds, until its power is cut.
  pool->moState.miLightKind = 2;
  d = drawn(pool);
  EXPECT_EQ(d.lights, 1);
  EXPECT_EQ(d.lightKind, 2);
  pool->mPowerOff();
  EXPECT_EQ(drawn(pool).lights, 0);

  // Outside the view: nothing of the mesh, and no on-screen flag.
  world.view->moCamera.alignedX = 4096 + 1;
  // Clearing the flag first makes the check below reflect only this frame.
  spot->flags &= ~ObjectFlag_Drawn;
  world.world->miDayPhase = kNight;
  d = drawn(spot);
  EXPECT_EQ(d.models, 0);
  EXPECT_FALSE(spot->flags & ObjectFlag_Drawn);
}

TEST_F(DecorTest, SubtypeOutsideTheTableTakesRowZero) {
  // Subtypes 107 and -1 fall outside the table, and both return row 0 with a trace message naming
  // the subtype.
  EXPECT_EQ(&GetDecorDef(107), &GetDecorDef(0));
  EXPECT_EQ(&GetDecorDef(-1), &GetDecorDef(0));
  EXPECT_TRUE(trace.mContains("Decor subtype 107"));
  // Subtype 200 likewise takes row 0: once active it does nothing and draws nothing.
  Decor* odd = mDecor(200);
  odd->mActivate();
  EXPECT_EQ(odd->command, DecorCommand_DoNothing);
  EXPECT_EQ(mSubmitted(odd), 0);
}

}  // namespace
}  // namespace zarbo
