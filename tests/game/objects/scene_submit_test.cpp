// Objects submitting themselves to the main view: which ones are in view,
// and what they add to the view's draw list.
#include <gtest/gtest.h>

#include "game/objects/building.h"
#include "game/objects/car.h"
#include "game/objects/crew.h"
#include "game/objects/recruit_slot.h"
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

// Crew members working on buildings and cars: a fixture with both crew
// pages made up, whose action a shows frame k as a + 1 wide and k + 1 high.
class WorkerPortraitTest : public SceneSubmitTest {
 protected:
  WorkerPortraitTest() {
    std::vector<FakeAnim> anims;
    for (int32_t a = 0; a < 6; ++a) {
      const int16_t w = static_cast<int16_t>(a + 1);
      anims.push_back({a, 1, {{w, 1}, {w, 2}, {w, 3}}, 0});
    }
    world.mFakePage(CrewPortraitSpritePage, 1, anims);
    world.mFakePage(CrewFigureSpritePage, 1, anims);
  }
  ~WorkerPortraitTest() override { ReleaseCrewFigureSprites(); }

  // A crew member of the type, in play unless told.
  Crew* mCrew(int32_t crewType, bool inPlay = true) {
    auto* crew = static_cast<Crew*>(world.objects().mCreateObject(ObjectTypeCrew, crewType, CellPoint(12, 12)));
    if (crew && inPlay) crew->flags |= 1u;
    return crew;
  }
  static uint8_t mIndex(const Crew* crew) { return static_cast<uint8_t>(crew->poolIndex); }

  template <typename T>
  static std::vector<T*> mOnly(const std::vector<DrawItem*>& items) {
    std::vector<T*> found;
    for (DrawItem* item : items)
      if (auto* t = dynamic_cast<T*>(item)) found.push_back(t);
    return found;
  }
  // The width and height of each portrait slot, 0 x 0 for an empty one.
  static std::vector<std::pair<int32_t, int32_t>> mSizes(const SceneItemBuildingOccupants& item) {
    std::vector<std::pair<int32_t, int32_t>> sizes;
    for (const XDSPSpriteFrame* frame : item.mapPortraits)
      sizes.emplace_back(frame ? frame->width : 0, frame ? frame->height : 0);
    return sizes;
  }
};

using Sizes = std::vector<std::pair<int32_t, int32_t>>;

// The portraits stand over the building's door, one per active worker in
// play by its record, each the third frame of its crew type's portrait.
TEST_F(WorkerPortraitTest, AWorkedBuildingShowsItsWorkersOverItsDoor) {
  auto* bank = static_cast<Building*>(world.objects().mCreateObject(ObjectTypeBuilding, 1, CellPoint(10, 10)));
  ASSERT_NE(bank, nullptr);
  bank->moEntryPoint = CellPoint(11, 10);
  bank->miEntryKnown = 1;
  // The camera puts the door at view point (150, 120).
  const int32_t doorX = ((bank->moEntryPoint.x.raw - bank->moEntryPoint.y.raw) >> 11) + 4096;
  const int32_t doorY = (bank->moEntryPoint.x.raw + bank->moEntryPoint.y.raw) >> 12;
  world.view->moCamera.alignedX = doorX - 150;
  world.view->moCamera.alignedY = doorY - 120;
  Crew* gang = mCrew(1);      // look 1: action 0
  Crew* lady = mCrew(3);      // look 3: action 4
  Crew* gone = mCrew(2, false);
  ASSERT_TRUE(gang && lady && gone);

  auto submit = [&] {
    bank->depthKey = world.view->moCamera.alignedX + 40;  // the anchor is elsewhere in view
    bank->depthKey2 = world.view->moCamera.alignedY + 60;
    MainViewDrawList& list = XMainViewDrawList();
    list.mBeginFrame();
    bank->mSubmitDraw();
    list.mEndFrame();
    std::vector<DrawItem*> items;
    for (int32_t i = 0; i < list.mRunCount(); ++i) items.push_back(list.mRunItem(i));
    return mOnly<SceneItemBuildingOccupants>(items);
  };
  EXPECT_TRUE(submit().empty());  // nobody works on it

  bank->mAddWorker(mIndex(gang), PolygonalWork_Casing);
  bank->mAddWorker(mIndex(gone), PolygonalWork_Casing);
  bank->mAddWorker(mIndex(lady), PolygonalWork_Casing);
  auto items = submit();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0]->miX, 150);
  EXPECT_EQ(items[0]->miY, 120);
  EXPECT_EQ(items[0]->mpObject, bank);
  EXPECT_EQ(mSizes(*items[0]), (Sizes{{1, 3}, {0, 0}, {5, 3}, {0, 0}, {0, 0}}));

  // A worker who stops leaves its place empty; the last one takes the item.
  bank->mRemoveWorker(static_cast<int32_t>(mIndex(gang)));
  items = submit();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(mSizes(*items[0]), (Sizes{{0, 0}, {0, 0}, {5, 3}, {0, 0}, {0, 0}}));
  bank->mRemoveWorker(static_cast<int32_t>(mIndex(gone)));
  bank->mRemoveWorker(static_cast<int32_t>(mIndex(lady)));
  EXPECT_TRUE(submit().empty());

  // A door outside the view shows nothing.
  bank->mAddWorker(mIndex(lady), PolygonalWork_Casing);
  ASSERT_EQ(submit().size(), 1u);
  bank->moEntryPoint.x.raw += 10 << 16;
  EXPECT_TRUE(submit().empty());
}

TEST_F(WorkerPortraitTest, AWorkedCarShowsItsWorkersAtItsAnchor) {
  auto* car = static_cast<Car*>(world.objects().mCreateObject(ObjectTypeCar, 1, CellPoint(10, 10)));
  Crew* vet = mCrew(4);  // look 4: action 2
  ASSERT_TRUE(car && vet);
  EXPECT_TRUE(mOnly<SceneItemBuildingOccupants>(mSubmit(*car, 50, 60)).empty());
  car->mAddWorker(mIndex(vet), PolygonalWork_Robbery);
  const auto items = mSubmit(*car, 50, 60);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_NE(dynamic_cast<SceneItemCar*>(items[0]), nullptr);
  auto* workers = dynamic_cast<SceneItemBuildingOccupants*>(items[1]);
  ASSERT_NE(workers, nullptr);
  EXPECT_EQ(workers->miX, 50);
  EXPECT_EQ(workers->miY, 60);
  EXPECT_EQ(mSizes(*workers), (Sizes{{3, 3}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}));
  // Just outside the grown view neither the car nor its workers are drawn.
  EXPECT_TRUE(mSubmit(*car, -21, 60).empty());
}

}  // namespace
}  // namespace zarbo
