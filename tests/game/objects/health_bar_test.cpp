// Health bars over the objects of the map: which kinds have one, and when it
// shows without the mouse over the object, as the objects' scene items carry
// it to the main view.
#include <gtest/gtest.h>

#include <vector>

#include "game/graphics/draw_list.h"
#include "game/map/map.h"
#include "game/objects/crew.h"
#include "game/objects/object_kinds.h"
#include "game/view/main_view.h"
#include "game/view/scene_item.h"
#include "support/object_world.h"

namespace zarbo {
namespace {

// Cell (10, 10) lands at view point (100, 100).
constexpr int32_t kColumn = 10, kRow = 10;

class HealthBarTest : public ::testing::Test {
 protected:
  HealthBarTest() {
    if (!world.map().mIsInitialised()) world.map().mInit();
    world.view->miWidth = 320;
    world.view->miHeight = 240;
    world.view->moCamera.alignedX = 4096 - 100;
    world.view->moCamera.alignedY = ((kColumn + kRow) << 4) - 100;  // (x + y) >> 12 of the cell
    const FakeFrame f{1, 1, 0, 0};
    page = world.mFakePage(1, 1, {{0, 0, {f}}, {1, 0, {f, f}}, {2, 0, {f, f}}});
  }

  Object* mCreate(int32_t type, int32_t subtype, int16_t hitPoints) {
    Object* object = world.objects().mCreateObject(type, subtype, CellPoint(kColumn, kRow));
    if (!object) return nullptr;
    object->mLinkToMapCell();
    if (object->mIsSpriteObject()) static_cast<SpriteObject*>(object)->mSetAnimSet(page, 0, 0);
    object->hitPoints = object->maxHitPoints = hitPoints;
    return object;
  }

  // The flags of the scene items the object hands to the view this frame.
  static std::vector<uint32_t> mItemFlags(const Object* object) {
    std::vector<uint32_t> flags;
    const MainViewDrawList& list = XMainViewDrawList();
    for (int32_t i = 0; i < list.mRunCount(); ++i)
      if (auto* item = dynamic_cast<SceneItem*>(list.mRunItem(i)); item && item->mpObject == object)
        flags.push_back(item->muFlags);
    return flags;
  }

  // The object submits itself on its own, outside a tick.
  static std::vector<uint32_t> mSubmit(Object* object) {
    object->depthKey = ((object->position.x.raw - object->position.y.raw) >> 11) + 4096;
    object->depthKey2 = (object->position.x.raw + object->position.y.raw) >> 12;
    MainViewDrawList& list = XMainViewDrawList();
    list.mBeginFrame();
    object->mSubmitDraw();
    list.mEndFrame();
    return mItemFlags(object);
  }

  // One world tick of the objects: their updates, then their submissions.
  std::vector<uint32_t> mTick(const Object* object) {
    world.objects().mUpdateAll();
    return mItemFlags(object);
  }

  ObjectWorld world;
  SpritePage* page = nullptr;
};

TEST_F(HealthBarTest, TheKindsWithAHealthBarMarkTheirSceneItems) {
  struct Case {
    const char* name;
    int32_t type, subtype;
    int16_t hitPoints;
    bool bar;
  };
  const Case cases[] = {
      {"civilian", ObjectTypeCivilian, 1, 50, true},
      {"guard", ObjectTypeGuard, 1, 50, true},
      {"dog", ObjectTypeDog, 1, 50, true},
      {"crew member", ObjectTypeCrew, 0, 50, true},
      {"equipment", ObjectTypeEquipment, 1, 50, false},
      {"effect", ObjectTypeEffect, 2, 50, false},
      {"tree at 100", ObjectTypeDecor, 9, 100, true},
      {"tree at 101", ObjectTypeDecor, 9, 101, false},
      {"drum at 999", ObjectTypeDecor, 34, 999, false},
      {"case-info icon", ObjectTypeDecor, 4, 10, false},
      {"alarm icon", ObjectTypeDecor, 96, 10, false},
      {"lamp", ObjectTypeDecor, 97, 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Object* object = mCreate(c.type, c.subtype, c.hitPoints);
    ASSERT_NE(object, nullptr);
    object->mPowerOn();  // the lamps draw only while powered
    EXPECT_EQ(object->mHasHealthBar(), c.bar ? 1 : 0);
    const std::vector<uint32_t> items = mSubmit(object);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ((items[0] & SceneItemFlag_HealthBar) != 0, c.bar);
    world.objects().mFreeObject(object);
  }
  // A gate submits nothing; it has no bar either.
  Object* gate = mCreate(ObjectTypeGate, 3, 50);
  ASSERT_NE(gate, nullptr);
  EXPECT_EQ(gate->mHasHealthBar(), 0);
}

// A hit the object survives shows its bar for the next 59 ticks; it goes
// away on the 60th.
TEST_F(HealthBarTest, AHurtObjectShowsItsBarWhileItsHurtTimerRuns) {
  struct Case {
    const char* name;
    int32_t type, subtype;
  };
  for (const Case& c : {Case{"civilian", ObjectTypeCivilian, 1}, Case{"police", ObjectTypeLaw, 1},
                        Case{"dog", ObjectTypeDog, 1}, Case{"tree", ObjectTypeDecor, 9}}) {
    SCOPED_TRACE(c.name);
    Object* object = mCreate(c.type, c.subtype, 50);
    ASSERT_NE(object, nullptr);
    object->command = 0;  // standing; the kind's own first command is not under test
    std::vector<uint32_t> items = mTick(object);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0] & SceneItemFlag_ShowHealth, 0u);
    object->mTakeDamage(10, nullptr);
    ASSERT_EQ(object->hitPoints, 40);
    for (int32_t tick = 1; tick <= 60; ++tick) {
      items = mTick(object);
      ASSERT_EQ(items.size(), 1u) << tick;
      EXPECT_EQ((items[0] & SceneItemFlag_ShowHealth) != 0, tick < 60) << tick;
    }
    // A second hit starts it again.
    object->mTakeDamage(10, nullptr);
    items = mTick(object);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_NE(items[0] & SceneItemFlag_ShowHealth, 0u);
    world.objects().mFreeObject(object);
  }
}

TEST_F(HealthBarTest, AMemberOfThePlayersCrewAlwaysShowsItsBar) {
  auto* crew = static_cast<Crew*>(mCreate(ObjectTypeCrew, 0, 50));
  ASSERT_NE(crew, nullptr);
  // Not in the crew: a hit does not show the bar.
  crew->mTakeDamage(10, nullptr);
  ASSERT_EQ(crew->hitPoints, 40);
  std::vector<uint32_t> items = mSubmit(crew);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0] & SceneItemFlag_ShowHealth, 0u);
  XWorld().moPlayer.mJoinCrew(crew);
  items = mSubmit(crew);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_NE(items[0] & SceneItemFlag_ShowHealth, 0u);
}

}  // namespace
}  // namespace zarbo
