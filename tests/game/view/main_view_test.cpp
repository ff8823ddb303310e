#include "game/view/main_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/object/object.h"
#include "game/graphics/draw_list.h"
#include "game/graphics/graphics_test_scope.h"
#include "game/graphics/mesh_renderer.h"
#include "game/view/scene_item.h"
#include "support/main_view_rig.h"
#include "zadu/mouse.h"
#include "zadu/surface.h"

namespace zarbo {
namespace {

constexpr int32_t kCell = 0x10000;

FixedVector3 Cells(double x, double y, double z = 0) {
  return FixedVector3(XFixed(int32_t(x * kCell)), XFixed(int32_t(y * kCell)), XFixed(int32_t(z * kCell)));
}

class MainViewTest : public testing::Test, protected MainViewRig {
 protected:
  MainViewTest() { XDrawLists().mReset(); }
  ~MainViewTest() override { view->mShutdown(0); }

  // Starts the view on a screen of its own size.
  void mStart(int32_t width, int32_t height) {
    screen = XDSPCreateSurface(width, height, 16, XDSPCreate_SystemMemory);
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(mStartView(width, height), 1);
  }
  // One frame's collect step with the live camera (a pending target applied).
  void mCollect() {
    view->mUpdateCamera();
    view->mCollect(view->moCamera);
  }
  // Cells waiting to be drawn (all others complete).
  int32_t mPendingCells() {
    int32_t n = 0;
    for (int32_t r = 0; r < view->moGrid.mRows(); ++r)
      for (int32_t c = 0; c < view->moGrid.mColumns(); ++c) n += view->moGrid.mCellAt(c, r)->depth < 64;
    return n;
  }
};

TEST_F(MainViewTest, SizesFromTheScreen) {
  struct Case {
    int32_t width, height, ringWidth, ringHeight, columns, rows;
  };
  for (const Case c : {Case{800, 600, 832, 624, 26, 39}, Case{800, 496, 832, 512, 26, 32},
                       Case{1600, 1200, 1632, 1216, 51, 76}}) {
    mStart(c.width, c.height);
    EXPECT_EQ(view->mpRing->width, c.ringWidth) << c.width;
    EXPECT_EQ(view->mpRing->height, c.ringHeight) << c.height;
    EXPECT_EQ(view->mpRingView->width, c.ringWidth);
    EXPECT_NE(view->mpRingView->flags & XDSPSurface_RingView, 0u);
    EXPECT_EQ(view->moGrid.mColumns(), c.columns);
    EXPECT_EQ(view->moGrid.mRows(), c.rows);
    EXPECT_EQ(view->miScrollingEnabled, 1);
    EXPECT_EQ(view->miTargetPending, 1);
    EXPECT_EQ(view->moTarget, Cells(64, 64));
    EXPECT_EQ(renderer.mpoDrawSurface, view->mpRingView);
    EXPECT_EQ(view->mShutdown(1), 1);
    EXPECT_EQ(view->mpRing, nullptr);
    EXPECT_EQ(view->mAddLight(Cells(1, 1), 1), 0);  // the slots went with it
  }
}

TEST_F(MainViewTest, CameraTargetsSnapTheTopLeftToEqualFractions) {
  mStart(800, 496);  // 832 × 512: the top left is 400, 248 pixels before the centre
  struct Case {
    FixedVector3 target;
    FixedVector3 topLeft;
    int32_t state;
    int32_t alignedX, alignedY;
    FixedVector3 centre;
  };
  const Case cases[] = {
      {Cells(64, 64), Cells(50, 62), 1, 3712, 1792, Cells(64, 63.5)},
      {Cells(64.5, 64), Cells(50.5, 62.5), 3, 3712, 1808, Cells(64.5, 64)},
      {Cells(64.3, 64.9), Cells(50, 63), 1, 3680, 1808, Cells(64, 64.5)},
      {Cells(1, 1), Cells(-13, -1), 1, 3712, -224, Cells(1, 0.5)},
  };
  for (const Case& c : cases) {
    view->mSetCameraTarget(c.target);
    view->mUpdateCamera();
    const MainViewCamera& camera = view->moCamera;
    EXPECT_EQ(camera.topLeft, c.topLeft) << c.alignedY;
    EXPECT_EQ(camera.topLeftState, c.state);
    EXPECT_EQ(camera.alignedX, c.alignedX);
    EXPECT_EQ(camera.alignedY, c.alignedY);
    EXPECT_EQ(camera.remainderX, 0);
    EXPECT_EQ(camera.centre, c.centre);
    EXPECT_LT(camera.ground.point.z.raw, kCell);
    EXPECT_LE(camera.climbed.state, 1);
    EXPECT_EQ(view->miTargetPending, 0);
  }
}

TEST_F(MainViewTest, SmallMovesScrollTheRingAndLargeOnesRedrawEverything) {
  mStart(800, 496);
  mCollect();
  EXPECT_EQ(mPendingCells(), 26 * 32);
  view->mFinishCells();
  ASSERT_EQ(mPendingCells(), 0);
  const MainViewCamera start = view->moCamera;

  // Two cells right and two rows down: only the uncovered cells are rebuilt.
  view->mSetScrollPosition(start.alignedX + 64, start.alignedY + 32);
  view->mCollect(view->moCamera);
  EXPECT_EQ(mPendingCells(), 2 * 32 + 2 * 26 - 4);
  EXPECT_EQ(view->mpRingView->x, 64);
  EXPECT_EQ(view->mpRingView->y, 32);
  EXPECT_EQ(view->moGrid.mCellAt(0, 0)->ground.point, view->moSecondCamera.ground.point);

  // Back past the ring's origin: the view's origin wraps.
  view->mFinishCells();
  view->mSetScrollPosition(start.alignedX - 96, start.alignedY + 32);
  view->mCollect(view->moCamera);
  EXPECT_EQ(view->mpRingView->x, 832 - 96);
  EXPECT_EQ(view->mpRingView->y, 32);
  EXPECT_EQ(mPendingCells(), 5 * 32);

  // More than half the view: a full redraw.
  view->mFinishCells();
  view->mSetScrollPosition(start.alignedX + 448, start.alignedY);
  view->mCollect(view->moCamera);
  EXPECT_EQ(mPendingCells(), 26 * 32);
}

TEST_F(MainViewTest, EdgeScrollingAcceleratesAndSlowsDownInSixFrames) {
  mStart(800, 496);
  view->mUpdateCamera();
  auto position = [&] { return view->moCamera.alignedX + view->moCamera.remainderX; };
  std::vector<int32_t> steps;
  for (int frame = 0; frame < 7; ++frame) {
    const int32_t before = position();
    view->mEdgeScroll(0, 200);
    steps.push_back(before - position());
  }
  for (int frame = 0; frame < 6; ++frame) {
    const int32_t before = position();
    view->mEdgeScroll(400, 200);
    steps.push_back(before - position());
  }
  EXPECT_EQ(steps, (std::vector<int32_t>{6, 12, 18, 24, 30, 32, 32, 26, 20, 14, 8, 2, 0}));

  // Locked input: no scrolling.
  view->miScrollingEnabled = 0;
  const int32_t before = position();
  view->mEdgeScroll(0, 0);
  EXPECT_EQ(position(), before);
}

// The view ends above the control panel, but its edges for scrolling are the
// screen's, where the pointer shows the scroll arrows: a pointer anywhere on
// the panel leaves the view where it is; the screen's last four rows and
// columns scroll it.
TEST_F(MainViewTest, EdgeScrollingFollowsTheScreensEdgesNotTheViews) {
  screen = XDSPCreateSurface(800, 600, 16, XDSPCreate_SystemMemory);
  ASSERT_NE(screen, nullptr);
  ASSERT_EQ(mStartView(800, 496), 1);
  view->mUpdateCamera();
  struct Case {
    int32_t x, y;
    int32_t across, down;  // the sign of the move
  };
  const Case cases[] = {
      {400, 492, 0, 0}, {400, 493, 0, 0}, {296, 500, 0, 0}, {400, 550, 0, 0},
      {400, 595, 0, 0}, {400, 596, 0, 1}, {400, 599, 0, 1}, {796, 300, 1, 0},
      {795, 300, 0, 0}, {799, 599, 1, 1}, {3, 595, -1, 0},  {4, 3, 0, -1},
  };
  auto sign = [](int64_t v) { return v > 0 ? 1 : v < 0 ? -1 : 0; };
  for (const Case& c : cases) {
    view->mSetScrollPosition(4096 - 400, 2048 - 248);
    const MainViewCamera before = view->moCamera;
    for (int frame = 0; frame < 4; ++frame) view->mEdgeScroll(c.x, c.y);
    const MainViewCamera& after = view->moCamera;
    EXPECT_EQ(sign(int64_t(after.alignedX) + after.remainderX - before.alignedX - before.remainderX),
              c.across)
        << "pointer at " << c.x << ", " << c.y;
    EXPECT_EQ(sign(int64_t(after.alignedY) + after.remainderY - before.alignedY - before.remainderY), c.down)
        << "pointer at " << c.x << ", " << c.y;
    // The speeds die down before the next case.
    for (int frame = 0; frame < 8; ++frame) view->mEdgeScroll(400, 300);
  }
}

// A level ending while the view scrolls: the next level's view stays where
// the level puts it, and its limits are the whole map again.
TEST_F(MainViewTest, ALevelsEndStopsTheScrollAndLiftsTheLimits) {
  mStart(800, 496);
  view->mUpdateCamera();
  for (int frame = 0; frame < 4; ++frame) view->mEdgeScroll(400, 495);
  ASSERT_GT(view->miSpeedDown, 0);
  view->miViewMinX = view->miViewMinY = 20;
  view->miViewMaxX = view->miViewMaxY = 90;
  view->mResetForLevel();
  view->mSetCameraTarget(Cells(64, 64));
  view->mUpdateCamera();
  const MainViewCamera start = view->moCamera;
  view->mEdgeScroll(400, 200);
  EXPECT_EQ(view->moCamera.alignedY + view->moCamera.remainderY, start.alignedY + start.remainderY);
  EXPECT_EQ(view->moCamera.alignedX + view->moCamera.remainderX, start.alignedX + start.remainderX);
  EXPECT_EQ(view->miViewMinX, 0);
  EXPECT_EQ(view->miViewMinY, 0);
  EXPECT_EQ(view->miViewMaxX, 127);
  EXPECT_EQ(view->miViewMaxY, 127);
}

// World x and y of an iso-plane point.
int64_t WorldX(int64_t x, int64_t y) {
  return (y + ((x - 4096) >> 1)) * 2048;
}
int64_t WorldY(int64_t x, int64_t y) {
  return (y - ((x - 4096) >> 1)) * 2048;
}

TEST_F(MainViewTest, ViewLimitsPushEachCornerBackOntoItsLimit) {
  mStart(800, 496);
  view->miViewMinX = view->miViewMinY = 20;
  view->miViewMaxX = view->miViewMaxY = 100;
  const int64_t w = view->miRingWidth, h = view->miRingHeight;
  const IsoPoint middle = IsoPlanePoint(Cells(60, 60));
  struct Case {
    int32_t x, y;  // a scroll position that breaks one limit
    int corner;    // 0 top left (min x), 1 top right (min y), 2 bottom right (max x), 3 bottom left (max y)
  };
  const Case cases[] = {
      {middle.x, IsoPlanePoint(Cells(10, 10)).y, 0},
      {middle.x + 2000, middle.y - 300, 1},
      {IsoPlanePoint(Cells(120, 110)).x, IsoPlanePoint(Cells(120, 110)).y, 2},
      {middle.x - 2000, middle.y + 300, 3},
  };
  for (const Case& c : cases) {
    view->mSetScrollPosition(c.x, c.y);
    const int64_t x = view->moCamera.alignedX + view->moCamera.remainderX;
    const int64_t y = view->moCamera.alignedY + view->moCamera.remainderY;
    const int64_t corners[4] = {WorldX(x, y), WorldY(x + w, y), WorldX(x + w, y + h), WorldY(x, y + h)};
    const int64_t limits[4] = {20 * kCell, 20 * kCell, 100 * kCell, 100 * kCell};
    // On its limit, to a pixel's rounding.
    EXPECT_NEAR(double(corners[c.corner]), double(limits[c.corner]), 4096.0) << c.corner;
    EXPECT_GE(corners[0], 20 * kCell - 4096) << c.corner;
    EXPECT_GE(corners[1], 20 * kCell - 4096) << c.corner;
    EXPECT_LE(corners[2], 100 * kCell + 4096) << c.corner;
    EXPECT_LE(corners[3], 100 * kCell + 4096) << c.corner;
  }
}

TEST_F(MainViewTest, SoundPanAndVolumeFromTheViewPosition) {
  Object object;
  object.position = Cells(64, 64);
  const IsoPoint iso = IsoPlanePoint(object.position);
  struct Case {
    int32_t right;  // object's iso X less the aligned scroll X
    int32_t down;   // object's iso Y less the aligned scroll Y
    int32_t pan, volume;
  };
  const Case
      cases[] =
          {
              {400, 0, 0, 205},    {800, 0, 127, 205}, {0, 0, -127, 205},  {900, 0, 127, 102},
              {1000, 0, 127, 0},   {5000, 0, 127, 0},  {-200, 0, -127, 0}, {400, 300, 0, 230},
              {400, 1200, 0, 255},  // the bottom of a 1600 × 1200 view, not a wrapped byte
              {400, -3000, 0, 0},   // far above the view
          };
  MainView& v = *view;
  for (const Case& c : cases) {
    MainViewCamera camera;
    camera.alignedX = iso.x - c.right;
    camera.alignedY = iso.y - c.down;
    EXPECT_EQ(v.mGetSoundPan(camera, object), c.pan) << c.right << "," << c.down;
    EXPECT_EQ(v.mGetSoundVolume(camera, object), c.volume) << c.right << "," << c.down;
  }
}

TEST_F(MainViewTest, LightSlotsFromTheTopAndAtMostAHundredPlacedAFrame) {
  mStart(800, 496);
  EXPECT_EQ(view->mAddLight(Cells(60, 60), 2), 499);
  EXPECT_EQ(view->mAddLight(Cells(60, 61), 2), 498);
  EXPECT_EQ(view->mRemoveLight(499), 1);
  EXPECT_EQ(view->mAddLight(Cells(60, 62), 1), 499);
  EXPECT_EQ(view->mRemoveLight(0), 1);
  // Kind 0 is no light: no slot, not counted (a level's lamp may carry it).
  EXPECT_EQ(view->mAddLight(Cells(60, 63), 0), 0);
  EXPECT_EQ(view->miLightsUsed, 2);
  for (int i = 2; i < 499; ++i) ASSERT_EQ(view->mAddLight(Cells(40 + i % 40, 40 + i / 40), 3), 499 - i);
  EXPECT_EQ(view->mAddLight(Cells(1, 1), 1), 0);  // slot 0 is never handed out
  EXPECT_EQ(view->miLightsUsed, 499);

  mCollect();
  view->mSortPass();
  ASSERT_EQ(view->miDrawnLights, 100);
  // Slots are placed in rising order: the first is slot 1, the last light added.
  EXPECT_EQ(view->maoDrawnLights[0], Cells(40 + 498 % 40, 40 + 498 / 40));
  EXPECT_EQ(view->maoDrawnLights[99], Cells(40 + 399 % 40, 40 + 399 / 40));
}

TEST_F(MainViewTest, DayPhaseSetsTheLightIndexARedrawAndTheNightFlag) {
  mStart(800, 496);
  mCollect();
  for (int32_t phase = 0; phase < 8; ++phase) {
    view->mFinishCells();
    view->mSetDayPhase(phase);
    EXPECT_EQ(view->miDayPhase, phase);
    EXPECT_EQ(view->muNightFlags & 1u, (phase >= 3 && phase <= 5) ? 1u : 0u) << phase;
    view->mCollect(view->moCamera);
    EXPECT_EQ(mPendingCells(), 26 * 32) << phase;
  }
}

TEST_F(MainViewTest, LightFramesFromPageThirteen) {
  // Frame f of the page is a 1 × 1 pixel; animation a's list holds the frames
  // listed for it; animation 0 has delay 2, animation 1 delay 0.
  std::vector<PageFrameSpec> frames;
  for (int k = 0; k < 12; ++k) frames.push_back(PageFrameSpec::Raw(1, 1, {uint8_t(k)}));
  SpritePageSpec page = GreyPage(13, frames);
  page.animations.resize(11);
  const std::vector<std::vector<int16_t>> lists = {
      {1, 2, 3},                            // 0: sirens 3, 4 start at the 3rd and (wrapped) 1st
      {4, 5},                               // 1: sirens 1, 2; brake the 2nd, rear light the 1st
      {},        {},      {}, {}, {}, {6},  // 7: indicator (2nd wraps to the 1st), headlight
      {7, 8},                               // 8: spotlight
      {},        {9, 10},                   // 10: reverse (3rd wraps to the 1st), lamp off
  };
  for (size_t a = 0; a < lists.size(); ++a)
    for (int16_t f : lists[a]) page.animations[a][0].frames.push_back({f, 0, 0, 0, 0});
  page.animations[0][0].delay = 2;
  scope.mWriteSprite("lights.spr", page);
  GraphicsManager& graphics = *scope.graphics;
  ASSERT_NE(graphics.mGetSpritePage(13, 1), nullptr);

  view->mInitMarkerAnims();
  auto shown = [&](MainViewLightFrame which) {
    const AnimFrame* frame = view->mGetLightFrame(which);
    return frame ? int(frame->mu16Frame) : -1;
  };
  // Frame numbers are the graphics store's indices: compare with the list's own.
  auto nth = [&](int animation, int n) {
    const SpritePage* p = graphics.mFindSpritePage(13);
    const AnimFrame* f = graphics.mAnimFrame(p->maoAnims[animation][0].mu16First);
    for (int i = 0; i < n; ++i) f = graphics.mAnimFrame(f->mu16Next);
    return int(f->mu16Frame);
  };
  EXPECT_EQ(shown(LightFrame_Siren1), nth(1, 0));
  EXPECT_EQ(shown(LightFrame_Siren2), nth(1, 1));
  EXPECT_EQ(shown(LightFrame_Siren3), nth(0, 2));
  EXPECT_EQ(shown(LightFrame_Siren4), nth(0, 0));
  EXPECT_EQ(shown(LightFrame_Indicator), nth(7, 0));
  EXPECT_EQ(shown(LightFrame_Brake), nth(1, 1));
  EXPECT_EQ(shown(LightFrame_Reverse), nth(10, 0));
  EXPECT_EQ(shown(LightFrame_Headlight), nth(7, 0));
  EXPECT_EQ(shown(LightFrame_RearLight), nth(1, 0));
  EXPECT_EQ(shown(LightFrame_Spotlight), nth(8, 0));
  EXPECT_EQ(shown(LightFrame_LampOff), nth(10, 0));

  // Siren 1 (delay 0) moves every tick; siren 3 (delay 2) every third.
  std::vector<int> siren1, siren3, blink;
  for (int tick = 0; tick < 34; ++tick) {
    view->mTickAnims();
    siren1.push_back(shown(LightFrame_Siren1));
    siren3.push_back(shown(LightFrame_Siren3));
    blink.push_back(view->mIndicatorsShow());
  }
  const int a = nth(1, 0), b = nth(1, 1), p = nth(0, 0), q = nth(0, 1), r = nth(0, 2);
  EXPECT_EQ(std::vector<int>(siren1.begin(), siren1.begin() + 6), (std::vector<int>{b, a, b, a, b, a}));
  EXPECT_EQ(std::vector<int>(siren3.begin(), siren3.begin() + 7), (std::vector<int>{r, r, p, p, p, q, q}));
  // Indicators show while bit 4 of the 0-31 counter is set: ticks 16-31 of each 32.
  for (int tick = 0; tick < 34; ++tick) EXPECT_EQ(blink[size_t(tick)], ((tick + 1) % 32) >= 16) << tick;
}

TEST_F(MainViewTest, TheCopyOfAWrappedRingEqualsAStraightCopy) {
  mStart(100, 40);  // ring 128 × 64
  ASSERT_EQ(XDSPLockSurface(view->mpRing), 0);
  for (int32_t y = 0; y < 64; ++y)
    for (int32_t x = 0; x < 128; ++x)
      reinterpret_cast<uint16_t*>(view->mpRing->pixels + y * view->mpRing->pitch)[x] = uint16_t(y * 128 + x);
  XDSPUnlockSurface(view->mpRing);
  struct Case {
    int32_t originX, originY, remainderX, remainderY;
  };
  for (const Case c :
       {Case{0, 0, 0, 0}, Case{0, 0, 27, 15}, Case{64, 16, 5, 3}, Case{96, 48, 31, 15}, Case{32, 0, 0, 0}}) {
    XDSPSetViewRect(view->mpRingView, c.originX, c.originY, 0, 0);
    view->moSecondCamera.remainderX = c.remainderX;
    view->moSecondCamera.remainderY = c.remainderY;
    view->mBlitBackground();
    ASSERT_EQ(XDSPLockSurface(screen), 0);
    int32_t wrong = 0;
    for (int32_t y = 0; y < 40; ++y)
      for (int32_t x = 0; x < 100; ++x) {
        const int32_t rx = (c.originX + c.remainderX + x) % 128, ry = (c.originY + c.remainderY + y) % 64;
        wrong +=
            reinterpret_cast<uint16_t*>(screen->pixels + y * screen->pitch)[x] != uint16_t(ry * 128 + rx);
      }
    XDSPUnlockSurface(screen);
    EXPECT_EQ(wrong, 0) << c.originX << "," << c.originY;
  }
}

TEST_F(MainViewTest, ScreenPointsAndTheSceneList) {
  mStart(800, 496);
  view->mUpdateCamera();
  const FixedVector3 topLeft = view->moCamera.topLeft;
  // One cell's diamond: 32 right and 16 down is one cell along x.
  EXPECT_EQ(view->mScreenToWorld(32, 16), MainViewAddPoint(topLeft, Cells(1, 0)));
  EXPECT_EQ(view->mScreenToWorld(-32, 16), MainViewAddPoint(topLeft, Cells(0, 1)));
  int32_t column = 0, row = 0;
  EXPECT_EQ(MainView::mScreenToGrid(-1, 47, column, row), 1);
  EXPECT_EQ(column, -1);
  EXPECT_EQ(row, 2);

  std::vector<SceneItem> items(257);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(view->mAddSceneItem(&items[size_t(i)]), i + 1);
  EXPECT_EQ(view->mAddSceneItem(&items[256]), 256);
  EXPECT_EQ(view->mapSceneItems[255], &items[255]);

  std::array<FixedVector3, 4> corners;
  mCollect();
  view->mGetViewCorners(corners);
  EXPECT_EQ(corners[0], view->moGrid.mCellAt(0, 0)->ground.point);
  EXPECT_EQ(corners[3], view->moGrid.mCellAt(25, 31)->ground.point);
}

// An item that counts its light calls and the order it was drawn in.
class CountingItem : public SceneItem {
 public:
  void mDrawScene() override { drawnAt = (*clock)++; }
  void mAddLights() override { ++added; }
  void mRemoveLights() override { ++removed; }
  int* clock = nullptr;
  int drawnAt = -1, added = 0, removed = 0;
};

TEST_F(MainViewTest, DrawStepSortsHoversAndLightsItsItems) {
  mStart(800, 496);
  XInputSetMousePos(100, 50);  // view pixels (100, 50): the remainder is 0
  mCollect();
  int clock = 0;
  std::array<CountingItem, 4> items;
  const int32_t boxes[4][4] = {{90, 40, 110, 60}, {100, 50, 100, 50}, {101, 40, 120, 60}, {0, 0, 99, 99}};
  const int32_t keys[4] = {30, 20, 10, 40};
  for (int i = 0; i < 4; ++i) {
    CountingItem& item = items[size_t(i)];
    item.clock = &clock;
    item.miY = keys[i];
    item.miBoxX1 = boxes[i][0], item.miBoxY1 = boxes[i][1], item.miBoxX2 = boxes[i][2],
    item.miBoxY2 = boxes[i][3];
  }
  items[0].muFlags = SceneItemFlag_OnTop;  // drawn last whatever its y
  for (CountingItem& item : items) item.mDraw();
  view->mSetDayPhase(4);
  view->mSortPass();
  view->mDrawPass();
  EXPECT_EQ(items[2].drawnAt, 0);
  EXPECT_EQ(items[1].drawnAt, 1);
  EXPECT_EQ(items[3].drawnAt, 2);
  EXPECT_EQ(items[0].drawnAt, 3);
  // Every item under the mouse is marked; the last drawn is the hovered one.
  EXPECT_EQ(view->mpHoveredItem, &items[0]);
  EXPECT_NE(items[1].muFlags & SceneItemFlag_Hovered, 0u);
  EXPECT_EQ(items[2].muFlags & SceneItemFlag_Hovered, 0u);
  for (const CountingItem& item : items) {
    EXPECT_EQ(item.added, 1);
    EXPECT_EQ(item.removed, 1);
  }
  // By day the items place no lights.
  view->mSetDayPhase(1);
  view->mCollect(view->moCamera);
  for (CountingItem& item : items) item.mDraw();
  view->mSortPass();
  view->mDrawPass();
  EXPECT_EQ(items[0].added, 1);
  XInputSetMousePos(0, 0);
}

TEST_F(MainViewTest, DebugLightsCircleTheMouseForOneFrame) {
  mStart(800, 496);
  scope.app->muFlags |= 1u;  // the application's debug flag
  mCollect();
  EXPECT_EQ(view->miLightsUsed, 5);
  const MainViewLight* lights = view->mpLights.get();
  EXPECT_EQ(lights[499].kind, 1u);
  EXPECT_EQ(lights[499].point, view->moMouseGround);
  // The first of the four at angle 0: 200000 units along y.
  EXPECT_EQ(lights[498].kind, 3u);
  EXPECT_EQ(lights[498].point.y.raw - view->moMouseGround.y.raw, 200000);
  EXPECT_EQ(lights[498].point.x.raw, view->moMouseGround.x.raw);
  view->mSortPass();
  view->mDrawPass();
  EXPECT_EQ(view->miLightsUsed, 0);
}

TEST_F(MainViewTest, PointerIdFollowsTheInputLock) {
  EXPECT_EQ(view->mGetPointerId(), 1);
  scope.app->muFlags |= GameAppFlag_InputLocked;
  EXPECT_EQ(view->mGetPointerId(), 19);
}

}  // namespace
}  // namespace zarbo
