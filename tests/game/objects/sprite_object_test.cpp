#include "game/objects/sprite_object.h"

#include <gtest/gtest.h>

#include <set>

#include "game/map/map.h"
#include "game/objects/object_kinds.h"
#include "game/view/scene_item.h"
#include "support/object_world.h"

namespace zarbo {
namespace {

constexpr int32_t kPlayAnim = 6;
constexpr int32_t kSetSprite = 7;

class SpriteObjectTest : public ::testing::Test {
 protected:
  SpriteObject* mCreate() {
    auto* object =
        static_cast<SpriteObject*>(world.objects().mCreateObject(ObjectTypeEffect, 1, CellPoint(10, 10)));
    return object;
  }
  // The index of the current frame of a layer in its sequence (0 = first), -1 without one.
  static int32_t FrameNumber(const SpriteObject& object, int32_t layer) {
    const AnimLayer& l = object.mGetLayer(layer);
    if (!l.mpFrame || !l.mpDirection) return -1;
    int32_t n = 0;
    for (uint16_t at = l.mpDirection->mu16First; at; at = XGraphicsManager().mAnimFrame(at)->mu16Next, ++n)
      if (XGraphicsManager().mAnimFrame(at) == l.mpFrame) return n;
    return -2;
  }

  ObjectWorld world;
};

TEST_F(SpriteObjectTest, FramesAdvanceByTheirDelayAndLoop) {
  const std::vector<FakeFrame> three(3, FakeFrame{4, 4, 0, 0});
  SpritePage* page = world.mFakePage(20, 1, {{1, 0, three}, {2, 3, three}});
  struct Case {
    int32_t action, ticksPerFrame;
  };
  for (const Case& c : {Case{1, 1}, Case{2, 4}}) {
    SpriteObject* object = mCreate();
    object->mSetAnimSet(page, 0, c.action);
    std::vector<int32_t> seen, finished;
    for (int32_t tick = 0; tick < 3 * c.ticksPerFrame + 1; ++tick) {
      seen.push_back(FrameNumber(*object, 0));
      finished.push_back(object->mIsAnimFinished(0));
      object->mAdvanceAnim();
    }
    std::vector<int32_t> expectSeen, expectFinished;
    // The first tick after a restart moves on at once; each later frame is held delay + 1 ticks.
    expectSeen.push_back(0);
    expectFinished.push_back(0);
    for (int32_t frame = 1; frame <= 3; ++frame)
      for (int32_t k = 0; k < c.ticksPerFrame && expectSeen.size() < seen.size(); ++k) {
        expectSeen.push_back(frame % 3);
        expectFinished.push_back(frame == 2 ? 1 : 0);
      }
    EXPECT_EQ(seen, expectSeen) << c.action;
    EXPECT_EQ(finished, expectFinished) << c.action;
  }
}

TEST_F(SpriteObjectTest, LayersActionsAndMissingDirections) {
  SpritePage* body =
      world.mFakePage(20, 1, {{1, 0, {FakeFrame{4, 4, 0, 0}}}, {3, 0, {FakeFrame{4, 4, 0, 0}}, -1}});
  SpritePage* eastOnly = world.mFakePage(21, 1, {{1, 0, {FakeFrame{2, 2, 0, 0}}, 2}});
  SpriteObject* object = mCreate();
  EXPECT_EQ(object->mGetLayerCount(), 1);
  EXPECT_TRUE(object->mIsLayerShown(0));
  object->mSetAnimSet(body, 0, 1);
  EXPECT_TRUE(object->mHasAction(1));
  EXPECT_FALSE(object->mHasAction(2));
  EXPECT_EQ(object->mPickAction(2, 3), 3);
  EXPECT_EQ(object->mPickAction(2, 4), 0);
  object->mSetActionOr(2, 3);
  EXPECT_EQ(object->mGetAction(), 3);

  // A layer whose page lacks the action for this facing has no frame and is finished.
  object->mSetActionAndFacing(1, 0);
  EXPECT_EQ(object->mAddLayer(eastOnly), 1);
  EXPECT_EQ(object->mGetLayer(1).mpFrame, nullptr);
  EXPECT_EQ(object->mIsAnimFinished(1), 1);
  object->mSetActionAndFacing(1, 2);
  EXPECT_NE(object->mGetLayer(1).mpFrame, nullptr);
  EXPECT_EQ(object->facingBit, 4);

  EXPECT_EQ(object->mAddLayer(body), 2);
  EXPECT_EQ(object->mAddLayer(body), 3);
  EXPECT_EQ(object->mAddLayer(body), -1);
  EXPECT_EQ(object->mGetLayerCount(), 4);
  object->mHideLayer(-1);
  object->mShowLayer(-1);
  object->mHideLayer(3);
  EXPECT_EQ(object->mIsLayerShown(3), 0);
  EXPECT_EQ(object->mIsLayerShown(4), 0);
  EXPECT_EQ(object->mIsAnimFinished(3), 1);
  object->mShowLayer(3);
  EXPECT_EQ(object->mIsLayerShown(3), 1);
  EXPECT_EQ(object->mIsAnimFinished(7), 1);

  // A null page changes nothing.
  object->mSetAnimSet(nullptr, 0, 3);
  EXPECT_EQ(object->mGetAction(), 1);
  EXPECT_EQ(object->mGetLayer(0).mpPage, body);

  // Taken from the pool again, the object starts over (unpowered too).
  object->mPowerOn();
  EXPECT_EQ(object->mIsPowered(), 1);
  object->mInit();
  EXPECT_EQ(object->mIsPowered(), 0);
  EXPECT_EQ(object->mGetLayerCount(), 1);
  EXPECT_EQ(object->mGetLayer(0).mpPage, nullptr);
  EXPECT_EQ(object->mGetLayer(1).miActive, 0);
}

TEST_F(SpriteObjectTest, StepAndSkipStopOnTheLastFrame) {
  SpritePage* page = world.mFakePage(20, 1, {{1, 5, std::vector<FakeFrame>(3, FakeFrame{1, 1, 0, 0})}});
  SpriteObject* object = mCreate();
  object->mSetAnimSet(page, 0, 1);
  object->mStepBodyFrame();
  EXPECT_EQ(FrameNumber(*object, 0), 1);
  object->mSkipFrames(5);
  EXPECT_EQ(FrameNumber(*object, 0), 2);
  object->mSkipFrames(0);
  EXPECT_EQ(FrameNumber(*object, 0), 0);
}

TEST_F(SpriteObjectTest, FrameNumbersBeyondTheStoreEndTheSequence) {
  SpritePage* page =
      world.mFakePage(20, 1, {{1, 0, std::vector<FakeFrame>(2, FakeFrame{1, 1, 0, 0})}, {2, 0, {}}});
  SpriteObject* object = mCreate();
  object->mSetAnimSet(page, 0, 1);
  // The second frame names a next frame that no store holds.
  XGraphicsManager().mAnimFrame(page->maoAnims[1][0].mu16First)->mu16Next = 0xffff;
  object->mAdvanceAnim();
  EXPECT_EQ(object->mGetLayer(0).mpFrame, nullptr);
  EXPECT_EQ(object->mIsAnimFinished(0), 1);
  object->mAdvanceAnim();
  page->maoAnims[2][0].mu16First = 0xffff;
  object->mSetAction(2);
  EXPECT_EQ(object->mGetLayer(0).mpFrame, nullptr);
  SceneItemLayers item;
  object->mFillSceneItem(&item);
  EXPECT_EQ(item.miLayerCount, 0);
}

TEST_F(SpriteObjectTest, PaletteGroups) {
  SpritePage* none = world.mFakePage(20, 0, {{1, 0, {FakeFrame{1, 1, 0, 0}}}});
  SpritePage* three = world.mFakePage(21, 3, {{1, 0, {FakeFrame{1, 1, 0, 0}}}});
  SpriteObject* object = mCreate();
  object->mSetAnimSet(none, 255, 1);
  EXPECT_EQ(object->mGetLayer(0).mu8PaletteGroup, 0);
  std::set<int32_t> groups;
  for (int32_t i = 0; i < 200; ++i) {
    object->mSetAnimSet(three, 255, 1);
    groups.insert(object->mGetLayer(0).mu8PaletteGroup);
  }
  EXPECT_EQ(groups, (std::set<int32_t>{0, 1, 2}));
  object->mSetAnimSet(three, 2, 1);
  EXPECT_EQ(object->mGetLayer(0).mu8PaletteGroup, 2);
  // A group the page does not have is group 0.
  object->mSetAnimSet(three, 3, 1);
  EXPECT_EQ(object->mGetLayer(0).mu8PaletteGroup, 0);
}

TEST_F(SpriteObjectTest, SceneItemLayersAndBox) {
  SpritePage* body = world.mFakePage(20, 2, {{1, 0, {FakeFrame{20, 30, -10, -30}}}});
  SpritePage* weapon = world.mFakePage(21, 1, {{1, 0, {FakeFrame{12, 6, 4, -20}}}});
  SpritePage* lights = world.mFakePage(13, 1, {{9, 0, {FakeFrame{40, 10, -20, -35}}}});
  SpritePage* frameless = world.mFakePage(22, 1, {});
  SpriteObject* object = mCreate();
  object->mSetAnimSet(body, 1, 1);
  object->mAddLayer(frameless);
  object->mAddLayer(weapon);

  SceneItemLayers item;
  item.miX = 100;
  item.miY = 200;
  item.miHeight = 5;
  object->mFillSceneItem(&item);
  ASSERT_EQ(item.miLayerCount, 2);  // the frameless layer is skipped
  EXPECT_EQ(item.maoLayers[0].mpPage, body);
  EXPECT_EQ(item.maoLayers[0].mpPalette, body->mapPalettes[1]);
  EXPECT_EQ(item.maoLayers[1].mpPage, weapon);
  EXPECT_EQ(item.miBoxX1, 100 - 10);
  EXPECT_EQ(item.miBoxY1, 200 - 30 - 5);
  EXPECT_EQ(item.miBoxX2, 100 + 16 - 1);
  EXPECT_EQ(item.miBoxY2, 200 + 0 - 5 - 1);
  EXPECT_EQ(item.miCellX1, (item.miBoxX1 - 8) >> 5);
  EXPECT_EQ(item.miCellY2, (item.miBoxY2 + 8) >> 4);

  // With the light overlay its first frame joins the box.
  world.graphics->mpOverlayPage = lights;
  world.graphics->miOverlayAnim = 9;
  item.muFlags = 1;
  object->mFillSceneItem(&item);
  EXPECT_EQ(item.miLayerCount, 2);
  EXPECT_EQ(item.miBoxX1, 100 - 20);
  EXPECT_EQ(item.miBoxY1, 200 - 35 - 5);
  EXPECT_EQ(item.miBoxX2, 100 + 20 - 1);
}

TEST_F(SpriteObjectTest, PlayAnimAndSetSpriteScriptCommands) {
  SpritePage* page = world.mFakePage(
      20, 3, {{1, 0, {FakeFrame{1, 1, 0, 0}}}, {4, 0, std::vector<FakeFrame>(2, FakeFrame{1, 1, 0, 0})}});
  // A script: Play Anim 4, Set Sprite 20, Play Anim 1.
  Map& map = world.map();
  Script& script = map.scripts[0];
  script.count = 3;
  script.commands[0] = kPlayAnim;
  script.commands[1] = kSetSprite;
  script.commands[2] = kPlayAnim;
  script.operands[0] = 4;
  script.operands[1] = 20;
  script.operands[2] = 1;
  SpriteObject* object = mCreate();
  object->script.mCallScript(map, 0);
  object->script.mSetRunning(1);

  object->mScriptStart(kPlayAnim);
  EXPECT_EQ(object->mGetAction(), 4);
  object->mScriptProcess(kPlayAnim);  // no page yet: finished at once
  EXPECT_EQ(object->script.mGetInstructionIndex(), 1);

  object->mScriptStart(kSetSprite);
  EXPECT_EQ(object->mGetLayer(0).mpPage, page);
  EXPECT_EQ(object->mGetAction(), 4);  // the action it had
  EXPECT_LT(object->mGetLayer(0).mu8PaletteGroup, 3);
  EXPECT_EQ(object->script.mGetInstructionIndex(), 2);

  // Play Anim 1 on a one-frame action... and Play Anim on a two-frame one waits for the last frame.
  object->mSetAction(4);
  object->script.mJumpTo(0);
  object->mScriptStart(kPlayAnim);
  object->mScriptProcess(kPlayAnim);
  EXPECT_EQ(object->script.mGetInstructionIndex(), 0);
  object->mAdvanceAnim();
  object->mScriptProcess(kPlayAnim);
  EXPECT_EQ(object->script.mGetInstructionIndex(), 1);

  // Through the runner: Play Anim holds the script until the last frame shows.
  object->mSetAnimSet(page, 0, 1);
  object->script.mJumpTo(0);
  object->script.newInstructionFlag = 1;
  std::vector<int32_t> index;
  for (int32_t tick = 0; tick < 4; ++tick) {
    object->mProcessScript();
    index.push_back(object->script.mGetInstructionIndex());
    object->mAdvanceAnim();
  }
  // Play Anim 4 (two frames) for two ticks, Set Sprite at once, Play Anim 1
  // (one frame: the last is shown at once) in the tick it starts.
  EXPECT_EQ(index, (std::vector<int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(object->mGetLayer(0).mpPage, page);

  // A page that is not loaded changes nothing.
  script.operands[1] = 99;
  object->mScriptStart(kSetSprite);
  EXPECT_EQ(object->mGetLayer(0).mpPage, page);
}

}  // namespace
}  // namespace zarbo
