// The mini map: its marker table, the projection with and without a level
// record, and its drawing on a 5-6-5 screen from the interface's draw list:
// the view rectangle (a corner past x cell 124 is drawn at cell 0), crew dots
// (kept inside a building, gone once dead), marker dots (kind 1 blinking),
// police dots while the scanner works, and the list's lock left in place for
// the items after it.
#include "game/ui/mini_map.h"

#include <gtest/gtest.h>

#include <vector>

#include "control_panel_rig.h"
#include "game/world/level_record.h"
#include "game/objects/person.h"
#include "game/view/main_view.h"
#include "zadu/display.h"
#include "zadu/surface.h"

namespace zarbo {
namespace {

constexpr int32_t kNoLevel = 10;  // a level index without a record

class MiniMapTest : public ControlPanelRig {
 protected:
  void SetUp() override {
    ControlPanelRig::SetUp();
    player().miLevelIndex = kNoLevel;
    ASSERT_EQ(scope.view->moGrid.mAllocate(64, 32), 1);
    mSetFirstCorner(CellPoint(100, 100));  // off the mini map's picture: its rectangle out of the way
  }
  MiniMap& map() { return panel().moMiniMap; }
  void mSetFirstCorner(const FixedVector3& point) { scope.view->moGrid.mCellAt(0, 0)->ground.point = point; }
  // A person of the kind standing on its map cell.
  Object* mPerson(int32_t type, int32_t x, int32_t y) {
    Object* person = scope.objects().mCreateObject(type, 1, CellPoint(x, y));
    person->mPlace(0, 1);
    EXPECT_EQ(static_cast<Person*>(person)->mIsOnMap(), 1);
    return person;
  }
  // The colour a 50 % green fill gives over black, drawn by the library.
  uint16_t mHalfGreen() {
    XDSPSurface* probe = XDSPCreateSurface(1, 1, 16, XDSPCreate_SystemMemory);
    XDSPFillRect(probe, nullptr, 0, 0);
    XDSPDrawRectSize(probe, 0, 0, 1, 1, XDSPMakeColour(probe, 0, 255, 0), XDSPDraw_Filled | XDSPDraw_Half);
    uint32_t v = 0;
    XDSPLockSurface(probe);
    XDSPGetPixel(probe, 0, 0, &v);
    XDSPUnlockSurface(probe);
    XDSPDestroySurface(probe);
    return static_cast<uint16_t>(v);
  }
  // Whether a square of the colour covers exactly size x size pixels from (x, y).
  void mExpectSquare(XDSPPoint at, int32_t size, uint16_t colour) {
    EXPECT_EQ(mPixel(at.x, at.y), colour);
    EXPECT_EQ(mPixel(at.x + size - 1, at.y + size - 1), colour);
    EXPECT_NE(mPixel(at.x + size, at.y), colour);
    EXPECT_NE(mPixel(at.x, at.y + size), colour);
    EXPECT_NE(mPixel(at.x - 1, at.y), colour);
  }
};

TEST_F(MiniMapTest, MarkersFillAHundredEntriesAndRemoveTheFirstMatch) {
  Object* car = scope.objects().mCreateObject(ObjectTypeCar, 1, CellPoint(30, 20));
  Object* other = scope.objects().mCreateObject(ObjectTypeCar, 2, CellPoint(31, 20));
  EXPECT_EQ(ui.mAddMiniMapMarker(nullptr, 0), 0);
  EXPECT_EQ(ui.mAddMiniMapMarker(car, 2), 1);
  EXPECT_EQ(ui.mAddMiniMapMarker(car, 3), 1);  // the same object twice
  for (int32_t i = 2; i < MiniMap_Markers; ++i) ASSERT_EQ(ui.mAddMiniMapMarker(other, 0), 1);
  EXPECT_EQ(ui.mAddMiniMapMarker(other, 0), 0);  // the 101st
  EXPECT_EQ(ui.mRemoveMiniMapMarker(scope.objects().mCreateObject(ObjectTypeCar, 3, {})), 0);
  EXPECT_EQ(ui.mRemoveMiniMapMarker(car), 1);
  ASSERT_NE(map().mFindMarker(car), nullptr);
  EXPECT_EQ(map().mFindMarker(car)->kind, 3);
  EXPECT_EQ(ui.mRemoveMiniMapMarker(car), 1);
  EXPECT_EQ(ui.mRemoveMiniMapMarker(car), 0);
  ui.mResetElements();
  EXPECT_EQ(map().mFindMarker(other), nullptr);
}

// The interface stays up from level to level: each level's start gives the
// mini map that level's picture.
TEST_F(MiniMapTest, EachLevelsStartTakesThatLevelsPicture) {
  TestSpriteSet maps{1};
  maps.mAdd(SpriteImage(130, 140, 5), 1);
  maps.mAdd(SpriteImage(120, 110, 6), 1);
  ASSERT_EQ(XDSPValidateSpriteSet(maps.mFinish()), 0);
  ui.mapSpriteSets[InterfaceSprites_Maps] = maps.mSet();
  for (const int32_t level : {0, 1, 0}) {
    SCOPED_TRACE(level);
    ui.mResetElements();  // the last level's end
    player().miLevelIndex = level;
    ui.mStartLevel();
    EXPECT_EQ(map().mpFrame, maps.mFrame(level));
    EXPECT_EQ(map().miHitWidth, level == 0 ? 130 : 120);
    EXPECT_EQ(map().miHitX, 675);
    EXPECT_EQ(map().miVisible, 1);
  }
  ui.mapSpriteSets[InterfaceSprites_Maps] = nullptr;
}

TEST_F(MiniMapTest, ProjectionWithAndWithoutALevelRecord) {
  ASSERT_EQ(map().miX, 675);
  ASSERT_EQ(map().miY, kOriginY + 24);
  const LevelRecord* first = GetLevelRecord(0);
  ASSERT_NE(first, nullptr);
  struct Case {
    int32_t level, ox, oy;
  };
  for (const Case c : {Case{kNoLevel, 0, 0}, Case{0, first->miniMapValues[0], first->miniMapValues[1]}}) {
    SCOPED_TRACE(c.level);
    player().miLevelIndex = c.level;
    // Cells (21, 11) halve to (10, 5); the fraction plays no part.
    const XDSPPoint p = map().mProject(CellPoint(21, 11, 0xffff, 0x8000));
    EXPECT_EQ(p.x, 675 + 10 - 5 - c.ox + 64);
    EXPECT_EQ(p.y, kOriginY + 24 + 10 + 5 - c.oy);
  }
  EXPECT_NE(first->miniMapValues[0], 0);
}

TEST_F(MiniMapTest, RectangleCrewMarkersAndPoliceOnTheScreen) {
  mSetFirstCorner(CellPoint(20, 10, 0x8000, 0x8000));
  Crew* crew = mCrew();
  crew->position = CellPoint(40, 30);
  crew->mPlace(0, 1);
  ASSERT_GE(ui.mAddCrewMember(crew), 0);
  Object* car = scope.objects().mCreateObject(ObjectTypeCar, 1, CellPoint(60, 20));
  ui.mAddMiniMapMarker(car, 3);
  Object* law = mPerson(ObjectTypeLaw, 80, 40);

  mDrawFrame();
  // The rectangle: whole cells of the first corner, 14 x 16 pixels at 50 %.
  const uint16_t half = mHalfGreen();
  const XDSPPoint r = map().mProject(CellPoint(20, 10));
  EXPECT_EQ(mPixel(r.x, r.y), half);
  EXPECT_EQ(mPixel(r.x + 13, r.y + 15), half);
  EXPECT_EQ(mPixel(r.x + 14, r.y), 0);
  EXPECT_EQ(mPixel(r.x, r.y + 16), 0);
  // A 2 x 2 crew dot at its point; a 3 x 3 marker dot around its point.
  mExpectSquare(map().mProject(crew->position), 2, mColour(250, 120, 20));
  const XDSPPoint m = map().mProject(car->position);
  mExpectSquare({m.x - 1, m.y - 1}, 3, mColour(180, 0, 180));
  // The police only while the scanner works.
  const XDSPPoint l = map().mProject(law->position);
  EXPECT_EQ(mPixel(l.x, l.y), 0);
  player().miPoliceScannerTime = 5;
  mDrawFrame();
  mExpectSquare({l.x - 1, l.y - 1}, 3, mColour(0, 0, 255));
}

// A crew member keeps its dot for as long as it lives, wherever it is: one
// that goes into a building keeps it, drawn at the member's own position (in
// play its ticks move that to the building's; this test runs none, so the
// dot stays where it went in); one killed where it stands, still lying in
// its cell, has none.
TEST_F(MiniMapTest, ACrewDotStaysWhileTheMemberLivesInsideOrOut) {
  Crew* inside = mCrew();
  inside->position = CellPoint(40, 30, 0x8000, 0x8000);
  inside->mPlace(0, 1);
  Crew* killed = mCrew(1);
  killed->position = CellPoint(50, 20, 0x8000, 0x8000);
  killed->mPlace(0, 1);
  ASSERT_GE(ui.mAddCrewMember(inside), 0);
  ASSERT_GE(ui.mAddCrewMember(killed), 0);
  const XDSPPoint in = map().mProject(inside->position), dead = map().mProject(killed->position);
  const uint16_t dot = mColour(250, 120, 20);
  mDrawFrame();
  mExpectSquare(in, 2, dot);
  mExpectSquare(dead, 2, dot);

  auto* bank = scope.objects().mCreateObject(ObjectTypeBuilding, 1, CellPoint(44, 30, 0x8000, 0x8000));
  inside->mEnter(bank);
  ASSERT_EQ(inside->container, bank);
  ASSERT_EQ(inside->cell, nullptr);
  killed->mTakeDamage(500, nullptr);
  ASSERT_EQ(killed->hitPoints, 0);
  ASSERT_NE(killed->cell, nullptr);  // it lies where it fell

  mDrawFrame();
  mExpectSquare(in, 2, dot);
  EXPECT_NE(map().mProject(bank->position).x, in.x);  // its own position, which no tick has moved
  EXPECT_EQ(mPixel(dead.x, dead.y), 0);
  EXPECT_EQ(mPixel(dead.x + 1, dead.y + 1), 0);
}

TEST_F(MiniMapTest, AFirstCornerPastCell124DrawsTheRectangleAtCellZero) {
  mSetFirstCorner(CellPoint(126, 40));
  mDrawFrame();
  const uint16_t half = mHalfGreen();
  EXPECT_EQ(mPixel(map().mProject(CellPoint(0, 40)).x, map().mProject(CellPoint(0, 40)).y), half);
  EXPECT_EQ(mPixel(map().mProject(CellPoint(126, 40)).x, map().mProject(CellPoint(126, 40)).y), 0);
}

TEST_F(MiniMapTest, KindOneMarkersBlinkEightUpdatesOnAndEightOff) {
  Object* car = scope.objects().mCreateObject(ObjectTypeCar, 1, CellPoint(60, 20));
  Object* steady = scope.objects().mCreateObject(ObjectTypeCar, 1, CellPoint(70, 20));
  ui.mAddMiniMapMarker(car, 1);
  ui.mAddMiniMapMarker(steady, 0);
  const XDSPPoint at = map().mProject(car->position), still = map().mProject(steady->position);
  std::vector<int32_t> shown, steadyShown;
  for (int32_t update = 0; update < 32; ++update) {
    mDrawFrame();
    shown.push_back(mPixel(at.x, at.y) == mColour(255, 0, 0) ? 1 : 0);
    steadyShown.push_back(mPixel(still.x, still.y) == mColour(255, 119, 0) ? 1 : 0);
    ui.mUpdate();
  }
  std::vector<int32_t> expected;
  for (int32_t update = 0; update < 32; ++update) expected.push_back((update & 8) ? 0 : 1);
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(steadyShown, std::vector<int32_t>(32, 1));
}

// An item after the map: what it finds of the list's lock.
class LockProbe : public DrawItem {
 public:
  explicit LockProbe(int32_t* seen) : mpSeen(seen) {}
  void mDraw() override { *mpSeen = XDSPRoot(XDSPScreen())->locked; }

 private:
  int32_t* mpSeen;
};

TEST_F(MiniMapTest, TheItemsAfterTheMapStillFindTheListsLock) {
  InGameInterfaceDrawList& list = XInGameInterfaceDrawList();
  int32_t seen = -1;
  list.mBeginFrame();
  map().mDraw();
  list.mAdd<LockProbe>(&seen);
  list.mEndFrame();
  list.mExecute();
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(screen.mScreen->locked, 0);  // the list's own unlock
  // Run on its own, the map takes a lock of its own, draws and gives it back.
  XDSPFillRect(screen.mScreen, nullptr, 0, 0);
  map().mDrawMap();
  EXPECT_EQ(screen.mScreen->locked, 0);
  const XDSPPoint r = map().mProject(CellPoint(100, 100));
  EXPECT_EQ(mPixel(r.x, r.y), mHalfGreen());
}

}  // namespace
}  // namespace zarbo
