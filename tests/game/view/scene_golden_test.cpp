// A street drawn whole through the main view's draw list: tiles, three
// walkers with a weapon layer, a car at 90 degrees and one turning through
// 45, and a power station's bar, by day and by night, against golden screens.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game/graphics/draw_items.h"
#include "game/graphics/draw_list.h"
#include "game/graphics/graphics_test_scope.h"
#include "game/graphics/level_block_graphics.h"
#include "game/view/main_view.h"
#include "game/graphics/mesh_renderer.h"
#include "game/view/scene_item.h"
#include "sprite/draw_sprite.h"
#include "sprite/frame.h"
#include "support/golden_file.h"
#include "content/image_files.h"
#include "support/main_view_rig.h"
#include "content/mesh_file.h"
#include "content/sprite_encoder.h"
#include "content/sprite_set_file.h"
#include "zadu/display.h"
#include "zadu/mouse.h"
#include "zadu/surface.h"

namespace zarbo {
namespace {

// One cell of world position, as 1 << 16 in the fixed-point values, so the camera target below
// sits 64 cells along x and along y.
constexpr int32_t kCell = 0x10000;
constexpr int32_t kWidth = 320, kHeight = 200;

// Fills a w by h pixel block: pixels where x + y is a multiple of 5 are 0, the rest cycle from
// base to base + 29; for base 100, (1, 0) gives 101 and (0, 2) gives 104.
std::vector<uint8_t> Raw(int w, int h, int base) {
  std::vector<uint8_t> out(size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) out[size_t(y) * w + x] = (x + y) % 5 ? uint8_t(base + (x + 2 * y) % 30) : 0;
  return out;
}

// Points the overlays at the test's screen (the view aims them at the
// display's), locked while they draw.
class OverlaysOn : public DrawItem {
 public:
  OverlaysOn(XDSPSurface* surface, bool lock) : mpSurface(surface), mbLock(lock) {}
  // Each frame's list holds this item twice: the locking one retargets the non-interrupt overlays
  // at this surface and locks it before the items draw, and the unlocking one only releases the
  // lock after the post pass.
  void mDraw() override {
    if (mbLock) {
      XNonInterruptDrawList().mpTarget = mpSurface;
      XDSPLockSurface(mpSurface);
    } else {
      XDSPUnlockSurface(mpSurface);
    }
  }
  XDSPSurface* mpSurface;
  bool mbLock;
};

class SceneGolden : public testing::Test, protected MainViewRig {
 protected:
  SceneGolden() {
    // Clears whatever draw items earlier tests left in the shared draw lists.
    XDrawLists().mReset();
    std::filesystem::create_directories(scope.dir.mPath() / "Level");
    // A tile page of three striped tiles numbered 1 to 3, written under Level before the level
    // graphics load.
    EXPECT_TRUE(XTestWriteFile(scope.dir.mFile("Level/Iso0.bin"),
                               XTestTilePage({XTestStripeTile(1), XTestStripeTile(2), XTestStripeTile(3)}, {1, 2, 3})));
    TestVisTables vis;
    vis.mGroundWithTallTiles(4, 5);
    EXPECT_TRUE(vis.mWrite(scope));
    LevelBlockGraphics::mLoad("Level.lvl");

    EXPECT_EQ(XTestLoadGreyAlphaPage(scope), 1);
    // Four checker light maps of 108 by 52; the view gets them as light kinds 1 to 4, kind k
    // taking frame k - 1.
    for (int k = 0; k < 4; ++k) lightMaps.mAdd(XTestCheckerLightMap(108, 52), XDSPFrame_Raw);
    lightMaps.mFinish();
    XDSPValidateSpriteSet(lightMaps.mSet());

    // Walkers: a body and a weapon layer.
    SpritePageSpec page = GreyPage(1, {PageFrameSpec::Raw(12, 30, Raw(12, 30, 100)),
                                       PageFrameSpec::Raw(14, 4, Raw(14, 4, 200))});
    // Animation 0 shows frame 0, the 12 by 30 body, and animation 1 shows frame 1, the 14 by 4
    // weapon strip.
    page.animations.resize(2);
    page.animations[0][0].frames.push_back({0, 0, -6, -30, 0});
    page.animations[1][0].frames.push_back({1, 0, 0, -18, 0});
    scope.mWriteSprite("gang.spr", page);
    SpritePage* walkers = scope.graphics->mGetSpritePage(1, 1);
    EXPECT_NE(walkers, nullptr);
    if (walkers) {
      // Each layer draws the first frame of its animation, with the page's first palette.
      for (int a = 0; a < 2; ++a) frames[a] = scope.graphics->mAnimFrame(walkers->maoAnims[a][0].mu16First);
      palette = walkers->mapPalettes[0];
    }

    EXPECT_TRUE(XTestWriteMesh(scope.dir.mPath().string(), "Tetra", XTestTetrahedron(), "Red",
                               XTestTetrahedronTexture()));
    // 16-bit pixels, so each row of the read-back holds kWidth * 2 bytes.
    screen = XDSPCreateSurface(kWidth, kHeight, 16, XDSPCreate_SystemMemory);
    EXPECT_EQ(mStartView(kWidth, kHeight), 1);
    view->mInitMarkerAnims();
    for (int32_t kind = 1; kind < 5; ++kind)
      view->moBlocks.mapLightMaps[size_t(kind)] = lightMaps.mFrame(kind - 1);
    for (MeshInstance& car : cars) EXPECT_EQ(renderer.mLoadModelCentred(car, "Tetra", "Red", 1), 1);
    view->mSetCameraTarget(FixedVector3(XFixed(64 * kCell), XFixed(64 * kCell), XFixed(0)));
  }
  ~SceneGolden() override {
    view->mShutdown(0);
    LevelBlockGraphics::mFree();
  }

  // One frame of the street with its overlays; the view's part of the screen.
  std::vector<uint8_t> mFrame() {
    // The pointer goes to the last pixel before each frame, so day and night see the same mouse
    // position.
    XInputSetMousePos(kWidth - 1, kHeight - 1);
    MainViewDrawList& list = XMainViewDrawList();
    // Items are queued between the collect pass and the sort, draw and post passes, and the screen
    // stays locked from just after collection until the post pass ends.
    list.mBeginFrame();
    list.mAdd<MainViewCollectPass>(*view);
    list.mAdd<OverlaysOn>(screen, true);
    const int32_t walkers[3][2] = {{100, 90}, {140, 120}, {220, 100}};
    for (const auto& at : walkers) {
      SceneItemSprite* item = list.mAdd<SceneItemSprite>();
      item->miX = at[0], item->miY = at[1];
      item->miHitPoints = 6, item->miMaxHitPoints = 10;
      item->muFlags = SceneItemFlag_HealthBar | SceneItemFlag_ShowHealth;
      SceneItemLayers layers;
      layers.miLayerCount = 2;
      for (int a = 0; a < 2; ++a) layers.maoLayers[a] = {nullptr, frames[a], palette};
      // The box spans both layers: x from -6, the body's left edge, to +13, the end of the
      // weapon's 14 columns from 0, and y from -30 to -1, the body's 30 rows.
      layers.mSetBox(at[0] - 6, at[1] - 30, at[0] + 13, at[1] - 1);
      item->mTakeLayers(layers);
    }
    // One car turned 90 degrees, one 45; the building bar's 1800 and 450 show, as the item test
    // checks, as 1350 out of 1800.
    list.mAdd<SceneItemCar>(nullptr, 60, 150, &cars[0], 90.0f, 0.0f, 1);
    list.mAdd<SceneItemCar>(nullptr, 250, 160, &cars[1], 45.0f, 0.0f, 1);
    list.mAdd<SceneItemBuildingBar>(nullptr, 160, 40, 1800, 450);
    list.mAdd<MainViewSortPass>();
    list.mAdd<MainViewDrawPass>();
    list.mAdd<MainViewPostPass>();
    list.mAdd<OverlaysOn>(screen, false);
    list.mEndFrame();
    list.mExecute();
    EXPECT_EQ(XNonInterruptDrawList().mRunCount(), 5);  // the target, three health bars, the blackout
    std::vector<uint8_t> bytes(size_t(kWidth) * kHeight * 2);
    EXPECT_EQ(XDSPLockSurface(screen), 0);
    // Copied row by row because the surface's pitch need not equal kWidth * 2 bytes.
    for (int y = 0; y < kHeight; ++y)
      std::memcpy(&bytes[size_t(y) * kWidth * 2], screen->pixels + y * screen->pitch, size_t(kWidth) * 2);
    XDSPUnlockSurface(screen);
    return bytes;
  }

  TestSpriteSet lightMaps{1};
  AnimFrame* frames[2] = {};
  XDSPPalette* palette = nullptr;
  MeshInstance cars[2];
};

TEST_F(SceneGolden, StreetByDayAndByNight) {
  // Day phase 1 first, then phase 4 with two lights added at screen points turned into world
  // points; the two pictures must differ.
  view->mSetDayPhase(1);
  const std::vector<uint8_t> day = mFrame();
  ExpectGolden("scene_street_day.bin", day);
  view->mSetDayPhase(4);
  view->mAddLight(view->mScreenToWorld(100, 100), 1);
  view->mAddLight(view->mScreenToWorld(240, 150), 2);
  const std::vector<uint8_t> night = mFrame();
  ExpectGolden("scene_street_night.bin", night);
  EXPECT_NE(day, night);
}

}  // namespace
}  // namespace zarbo
