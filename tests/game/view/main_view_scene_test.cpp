// The main view drawing a tiny synthetic level: two tile pages, vis tables,
// three scene items and one light, through the collect, sort and draw steps.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "game/graphics/graphics_test_scope.h"
#include "game/graphics/level_block_graphics.h"
#include "game/view/main_view.h"
#include "game/graphics/mesh_renderer.h"
#include "game/view/scene_item.h"
#include "sprite/draw_sprite.h"
#include "sprite/frame.h"
#include "content/image_files.h"
#include "support/main_view_rig.h"
#include "content/sprite_encoder.h"
#include "content/sprite_set_file.h"
#include "zadu/palette.h"
#include "zadu/surface.h"

namespace zarbo {
namespace {

constexpr int32_t kCell = 0x10000;
constexpr int32_t kWidth = 160, kHeight = 96;  // ring 192 × 112, a 6 × 7 grid

// An item that draws a solid block of its own colour over its box, after the
// tiles under it.
class BlockItem : public SceneItem {
 public:
  BlockItem(MainView& view, XDSPSpriteFrame* frame, XDSPPalette* palette, const FixedVector3& point,
            uint32_t flags)
      : mpView(&view), mpFrame(frame), mpPalette(palette) {
    const IsoPoint iso = IsoPlanePoint(point);
    miX = iso.x - view.moCamera.alignedX;
    miY = iso.y - view.moCamera.alignedY;
    muFlags = flags;
    miBoxX1 = miX - 6;
    miBoxY1 = miY - 19;
    miBoxX2 = miX + 5;
    miBoxY2 = miY;
    mSetCellsFromBox();
  }
  void mDrawScene() override {
    mpView->mDrawBlocksUnder(*this);
    XDSPBlitParams params;
    params.palette = mpPalette;
    XDSPDrawSprite(mpView->mpRingView, mpFrame, miBoxX1, miBoxY1, BlitFlag_Palette, &params);
  }
  MainView* mpView;
  XDSPSpriteFrame* mpFrame;
  XDSPPalette* mpPalette;
};

class MainViewScene : public testing::Test, protected MainViewRig {
 protected:
  MainViewScene() {
    XDrawLists().mReset();
    std::filesystem::create_directories(scope.dir.mPath() / "Level");
    EXPECT_TRUE(XTestWriteFile(scope.dir.mFile("Level/Iso0.bin"),
                               XTestTilePage({XTestStripeTile(1), XTestStripeTile(2)}, {1, 2})));
    EXPECT_TRUE(XTestWriteFile(scope.dir.mFile("Level/Iso1.bin"), XTestTilePage({XTestStripeTile(3)}, {3})));
    // The tall tiles every third cell each way.
    TestVisTables vis;
    vis.mGroundWithTallTiles(3, 3);
    EXPECT_TRUE(vis.mWrite(scope));
    LevelBlockGraphics::mLoad("Level.lvl");

    // The alpha page: bank b of each group brightens by 4 b. The light maps
    // of kinds 1-4 are checkers of banks 8 and 24, made here (the view takes
    // them with the page's palette).
    const int32_t sizes[4][2] = {{240, 113}, {152, 73}, {108, 52}, {240, 113}};
    for (const auto& size : sizes) lightMaps.mAdd(XTestCheckerLightMap(size[0], size[1]), XDSPFrame_Raw);
    lightMaps.mFinish();
    XDSPValidateSpriteSet(lightMaps.mSet());
    EXPECT_EQ(XTestLoadGreyAlphaPage(scope), 1);

    // The items' block and its palette.
    itemPalette = XDSPCreatePalette(256, 1);
    uint8_t colours[256][4] = {};
    for (int i = 0; i < 256; ++i) {
      colours[i][0] = 250;
      colours[i][1] = uint8_t(i);
      colours[i][2] = 30;
    }
    XDSPSetPaletteEntries(itemPalette, colours, 0, 256);
    sprites.mAdd(SpriteImage(12, 20, 77), XDSPFrame_Raw);
    sprites.mFinish();
    XDSPValidateSpriteSet(sprites.mSet());

    screen = XDSPCreateSurface(kWidth, kHeight, 16, XDSPCreate_SystemMemory);
    EXPECT_EQ(mStartView(kWidth, kHeight), 1);
    view->mInitMarkerAnims();
    for (int32_t kind = 1; kind < 5; ++kind)
      view->moBlocks.mapLightMaps[size_t(kind)] = lightMaps.mFrame(kind - 1);
    view->mSetCameraTarget(FixedVector3(XFixed(64 * kCell), XFixed(64 * kCell), XFixed(0)));
  }
  ~MainViewScene() override {
    view->mShutdown(0);
    LevelBlockGraphics::mFree();
  }

  // One frame: the camera taken, the three items collected, sorted and drawn.
  void mFrame() {
    view->mUpdateCamera();
    const MainViewCamera camera = view->moCamera;
    items.clear();
    items.emplace_back(*view, sprites.mFrame(0), itemPalette,
                       FixedVector3(XFixed(63 * kCell), XFixed(65 * kCell), XFixed(0)), 0u);
    items.emplace_back(*view, sprites.mFrame(0), itemPalette,
                       FixedVector3(XFixed(65 * kCell), XFixed(64 * kCell), XFixed(0)), 0u);
    items.emplace_back(*view, sprites.mFrame(0), itemPalette,
                       FixedVector3(XFixed(64 * kCell + kCell / 2), XFixed(62 * kCell), XFixed(0)),
                       uint32_t(SceneItemFlag_OnTop));
    view->mCollect(camera);
    for (BlockItem& item : items) item.mDraw();
    view->mSortPass();
    view->mDrawPass();
    view->mPostPass();
  }
  std::vector<uint16_t> mScreen() {
    std::vector<uint16_t> pixels(size_t(kWidth) * kHeight);
    EXPECT_EQ(XDSPLockSurface(screen), 0);
    for (int y = 0; y < kHeight; ++y)
      std::memcpy(&pixels[size_t(y) * kWidth], screen->pixels + y * screen->pitch, kWidth * 2);
    XDSPUnlockSurface(screen);
    return pixels;
  }
  static uint64_t Hash(const std::vector<uint16_t>& pixels) {
    uint64_t h = 14695981039346656037ull;
    for (uint16_t p : pixels) {
      h = (h ^ (p & 0xff)) * 1099511628211ull;
      h = (h ^ (p >> 8)) * 1099511628211ull;
    }
    return h;
  }

  XDSPPalette* itemPalette = nullptr;
  TestSpriteSet sprites{1};
  TestSpriteSet lightMaps{1};
  std::vector<BlockItem> items;
};

TEST_F(MainViewScene, DayAndNightPictures) {
  view->mSetDayPhase(1);
  mFrame();
  const std::vector<uint16_t> day = mScreen();
  view->mSetDayPhase(4);
  const int32_t slot = view->mAddLight(FixedVector3(XFixed(64 * kCell), XFixed(63 * kCell), XFixed(0)), 2);
  mFrame();
  const std::vector<uint16_t> night = mScreen();
  view->mRemoveLight(slot);
  // Golden pictures: stripes of the two ground tiles, the tall tiles every
  // third cell, the three blocks; at night the light's cells in the light
  // map's greys, the tall tiles in them still shaded.
  EXPECT_EQ(Hash(day), 447981256049067473u);
  EXPECT_EQ(Hash(night), 17468211119511635193u);
  EXPECT_NE(day, night);
}

TEST_F(MainViewScene, ScrollingByOneCellDrawsWhatAFreshViewDraws) {
  for (int32_t phase : {1, 4}) {
    view->mSetDayPhase(phase);
    const int32_t slot = view->mAddLight(FixedVector3(XFixed(64 * kCell), XFixed(63 * kCell), XFixed(0)), 2);
    mFrame();
    struct Move {
      int32_t dx, dy;
    };
    for (const Move m : {Move{32, 0}, Move{0, 16}, Move{-32, -16}, Move{5, 3}}) {
      view->mSetScrollPosition(view->moCamera.alignedX + view->moCamera.remainderX + m.dx,
                               view->moCamera.alignedY + view->moCamera.remainderY + m.dy);
      mFrame();
      const std::vector<uint16_t> scrolled = mScreen();
      view->miFullRedraw = 1;
      mFrame();
      EXPECT_EQ(scrolled, mScreen()) << phase << ": " << m.dx << "," << m.dy;
    }
    view->mRemoveLight(slot);
  }
}

}  // namespace
}  // namespace zarbo
