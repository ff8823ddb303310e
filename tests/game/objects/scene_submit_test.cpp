// Objects submitting themselves to the main view: which ones are in view,
// and what they add to the view's draw list.
#include <gtest/gtest.h>

#include "game/objects/building.h"
#include "game/objects/car.h"
#include "game/objects/crew.h"
#include "game/objects/sprite_object.h"
#include "game/graphics/draw_list.h"
#include "game/view/main_view.h"
#include "game/view/scene_item.h"
#include "support/object_world.h"

namespace zarbo {
namespace {

constexpr int32_t kWidth = 320, kHeight = 240;

class SceneSubmitTest : public ::testing::Test {
 protected:
  SceneSubmitTest() {
    world.view->miWidth = kWidth;
    world.view->miHeight = kHeight;
    world.view->moCamera.alignedX = 1000;
    world.view->moCamera.alignedY = 500;
  }
  // Submits the object with its anchor at view point (x, y) (less its
  // height) and returns the items it added.
  std::vector<DrawItem*> mSubmit(Object& object, int32_t x, int32_t y) {
    object.flags &= ~ObjectFlag_Drawn;
    object.depthKey = x + 1000;
    object.depthKey2 = y + 500 + (object.position.z.raw >> 11);
    MainViewDrawList& list = XMainViewDrawList();
    list.mBeginFrame();
    object.mSubmitDraw();
    list.mEndFrame();
    std::vector<DrawItem*> items;
    for (int32_t i = 0; i < list.mRunCount(); ++i) items.push_back(list.mRunItem(i));
    return items;
  }

  ObjectWorld world;
};

TEST_F(SceneSubmitTest, SpritesInsideTheViewOnly) {
  auto* object =
      static_cast<SpriteObject*>(world.objects().mCreateObject(ObjectTypeEffect, 1, CellPoint(10, 10)));
  ASSERT_NE(object, nullptr);
  object->mLinkToMapCell();
  ASSERT_NE(object->cell, nullptr);
  object->hitPoints = 7;
  struct Case {
    int32_t x, y;
    bool submitted;
  };
  for (const Case& c : {Case{0, 0, true}, Case{kWidth - 1, kHeight - 1, true}, Case{kWidth, 10, false},
                        Case{10, kHeight, false}, Case{-1, 10, false}, Case{10, -1, false}}) {
    const auto items = mSubmit(*object, c.x, c.y);
    ASSERT_EQ(items.size(), c.submitted ? 1u : 0u) << c.x << "," << c.y;
    EXPECT_EQ((object->flags & ObjectFlag_Drawn) != 0, c.submitted);
    if (!c.submitted) continue;
    auto* item = dynamic_cast<SceneItemSprite*>(items[0]);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->miX, c.x);
    EXPECT_EQ(item->miY, c.y);
    EXPECT_EQ(item->miHitPoints, 7);
    EXPECT_EQ(item->mpObject, object);
  }
}

TEST_F(SceneSubmitTest, HiddenContainedOrUnlinkedSpritesAreNotSubmitted) {
  auto* object =
      static_cast<SpriteObject*>(world.objects().mCreateObject(ObjectTypeEffect, 1, CellPoint(10, 10)));
  ASSERT_NE(object, nullptr);
  object->mLinkToMapCell();
  ASSERT_NE(object->cell, nullptr);
  ASSERT_EQ(mSubmit(*object, 10, 10).size(), 1u);
  object->flags |= 1u << 9;
  EXPECT_TRUE(mSubmit(*object, 10, 10).empty());
  object->flags &= ~(1u << 9);
  Object holder;
  object->container = &holder;
  EXPECT_TRUE(mSubmit(*object, 10, 10).empty());
  object->container = nullptr;
  object->mUnlinkFromMapCell();
  EXPECT_TRUE(mSubmit(*object, 10, 10).empty());
  EXPECT_EQ(object->flags & ObjectFlag_Drawn, 0u);
}

TEST_F(SceneSubmitTest, CarsWithinTwentyPixelsOfTheView) {
  auto* car = static_cast<Car*>(world.objects().mCreateObject(ObjectTypeCar, 1, CellPoint(10, 10)));
  ASSERT_NE(car, nullptr);
  struct Case {
    int32_t x, y;
    bool submitted;
  };
  for (const Case& c : {Case{-20, 10, true}, Case{-21, 10, false}, Case{kWidth + 19, -20, true},
                        Case{kWidth + 20, 10, false}, Case{10, kHeight + 20, false}, Case{10, -21, false}}) {
    const auto items = mSubmit(*car, c.x, c.y);
    ASSERT_EQ(items.size(), c.submitted ? 1u : 0u) << c.x << "," << c.y;
    EXPECT_EQ((car->flags & ObjectFlag_Drawn) != 0, c.submitted);
    if (c.submitted) {
      EXPECT_NE(dynamic_cast<SceneItemCar*>(items[0]), nullptr);
    }
  }
}

// A crew member's item carries the suspicion of its worker records in the
// buildings within two cells, which shows the suspicion icon over it.
TEST_F(SceneSubmitTest, CrewItemsCarryTheSuspicionNearby) {
  auto* bank =
      static_cast<Building*>(world.objects().mCreateObject(ObjectTypeBuilding, 1, CellPoint(10, 10)));
  auto* crew = static_cast<Crew*>(world.objects().mCreateObject(ObjectTypeCrew, 0, CellPoint(11, 10)));
  ASSERT_NE(bank, nullptr);
  ASSERT_NE(crew, nullptr);
  world.map().mGetCell(10, 10)->building = bank;
  crew->mLinkToMapCell();
  bank->maoWorkers[0] = {static_cast<uint8_t>(crew->poolIndex), 0, 40};  // left after casing
  bank->muWorkers = 1;
  struct Case {
    int32_t column, suspicion;
  };
  for (const Case c : {Case{11, 40}, Case{12, 40}, Case{14, 0}}) {
    crew->position = CellPoint(c.column, 10);
    const auto items = mSubmit(*crew, 100, 100);
    ASSERT_EQ(items.size(), 1u) << c.column;
    auto* item = dynamic_cast<SceneItemSprite*>(items[0]);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->miSuspicion, c.suspicion) << c.column;
  }
}

TEST_F(SceneSubmitTest, PowerStationShowsItsBlackoutWhileItRuns) {
  auto* station =
      static_cast<Building*>(world.objects().mCreateObject(ObjectTypeBuilding, 43, CellPoint(10, 10)));
  ASSERT_NE(station, nullptr);
  station->subtype = 43;
  station->mSetBlackoutLength(1800);
  EXPECT_TRUE(mSubmit(*station, 100, 100).empty());
  station->mSetBlackoutRemaining(450);
  const auto items = mSubmit(*station, 100, 100);
  ASSERT_EQ(items.size(), 1u);
  auto* bar = dynamic_cast<SceneItemBuildingBar*>(items[0]);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->miY, 84);
  EXPECT_EQ(bar->miBarValue, 1350);
  EXPECT_EQ(bar->miBarMaximum, 1800);
  EXPECT_NE(station->flags & ObjectFlag_Drawn, 0u);
  // The bar 16 pixels up lies above the view.
  EXPECT_TRUE(mSubmit(*station, 100, 15).empty());
  EXPECT_EQ(station->flags & ObjectFlag_Drawn, 0u);
}

}  // namespace
}  // namespace zarbo
