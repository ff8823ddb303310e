// The set-up shared by the main view's tests and its benchmark: the graphics
// scope with the model renderer and the view registered, tile pages, the
// level's vis tables, the grey alpha page with checkered light maps, and the
// view started on a screen.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/graphics/graphics_test_scope.h"
#include "game/graphics/level_block_graphics.h"
#include "game/view/main_view.h"
#include "game/graphics/mesh_renderer.h"
#include "content/image_files.h"
#include "content/sprite_encoder.h"
#include "content/sprite_set_file.h"
#include "zadu/surface.h"

namespace zarbo {

// The scope, the renderer and the view, in the order they are built and
// torn down.
struct MainViewRig {
  // Starts the view on the rig's screen (the caller made it): the view is
  // width × height, the screen may be taller.
  int32_t mStartView(int32_t width, int32_t height) {
    MainViewSetup setup;
    setup.screen = screen;
    setup.map = &scope.world->moMap;
    setup.graphics = scope.graphics.get();
    return view->mInit(width, height, setup);
  }

  GraphicsTestScope scope;
  MeshRenderer renderer;
  XServiceScope<MeshRenderer> rendererScope{&renderer};
  std::unique_ptr<MainView> view = std::make_unique<MainView>();
  XServiceScope<MainView> viewScope{view.get()};
  XDSPSurface* screen = nullptr;
};

// A tile of 32 × 16 in stripes of two values; the tall tile 3 has its left
// half transparent.
inline SpriteImage XTestStripeTile(int id) {
  SpriteImage image(32, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x)
      image.at(x, y) = (id == 3 && x < 16) ? SpriteImage::kTransparent : 40 * id + ((x / 4 + y / 4) % 2) * 20;
  return image;
}

// A level tile page: the 32 × 16 images with their tile ids, and a palette.
inline std::vector<uint8_t> XTestTilePage(const std::vector<SpriteImage>& images, const std::vector<int16_t>& ids) {
  SpriteSetFileContent content;
  content.pixelFormat = 1;
  for (const SpriteImage& image : images) {
    const auto rows = EncodeSpriteFrame(image, 2, 1);
    content.frames.push_back({32, 16, 2, uint32_t(content.data.size())});
    content.data.insert(content.data.end(), rows.begin(), rows.end());
  }
  content.extras = ids;
  for (int i = 0; i < 256; ++i) content.palette.push_back({uint8_t(i), uint8_t(255 - i), uint8_t(i / 2)});
  return XTestSpriteSetFile(content);
}

// The level's three vis tables, empty until a test fills them.
struct TestVisTables {
  // Writes the tables into the scope's "Level" folder; false if one failed.
  bool mWrite(GraphicsTestScope& scope) const {
    const bool ok0 = XTestWriteFile(scope.dir.mFile("Level/vis0.bin"), vis0);
    const bool ok1 = XTestWriteFile(scope.dir.mFile("Level/vis1.bin"), vis1);
    const bool ok2 = XTestWriteFile(scope.dir.mFile("Level/vis2.bin"), vis2);
    return ok0 && ok1 && ok2;
  }

  // Every place a ground tile (1 or 2 by the place's parity) of height 2;
  // in every everyX-th column of every everyY-th row also the tall tile 3 of
  // height 5 above it. Tiles 1-3 on pages by their ids.
  void mGroundWithTallTiles(int32_t everyX, int32_t everyY) {
    for (int32_t y = 0; y < 128; ++y)
      for (int32_t x = 0; x < 128; ++x)
        for (int32_t half = 0; half < 2; ++half) {
          const uint32_t place = LevelVisPlace(x, y, half, 0);
          vis0[2 * place] = uint8_t(1 + (x + y + half) % 2);
          vis1[place] = 2;
          if (x % everyX == 0 && y % everyY == 0) {
            vis0[2 * (place + 1)] = 3;
            vis1[place + 1] = 5;
          }
        }
    for (int id = 1; id <= 3; ++id) vis2[size_t(4 * id)] = uint8_t(id);
  }

  std::vector<uint8_t> vis0 = std::vector<uint8_t>(LevelVis_Places * 2);
  std::vector<uint8_t> vis1 = std::vector<uint8_t>(LevelVis_Places);
  std::vector<uint8_t> vis2 = std::vector<uint8_t>(LevelTile_Amount * 4);
};

// Writes and loads the alpha page whose bank b of each group brightens by
// 4 b, and selects its palette 4; the page's load result.
inline int32_t XTestLoadGreyAlphaPage(GraphicsTestScope& scope) {
  AlphaPageSpec alpha;
  for (int g = 0; g < 3; ++g)
    for (int b = 0; b < 32; ++b) alpha.groups[size_t(g)][size_t(b)] = PageGreys(uint8_t(4 * b));
  alpha.frames.push_back(PageFrameSpec::Raw(1, 1, {0}));
  scope.mWrite("Graphics/Sprites/Alpha01.asp", XBuildAlphaPage(alpha));
  const int32_t loaded = scope.graphics->mLoadAlphaPage(0, "Graphics\\Sprites\\Alpha01.asp", 0);
  scope.graphics->mSelectAlphaPalette(4);
  return loaded;
}

// A light map: a checker of banks 8 and 24 in squares of 8.
inline SpriteImage XTestCheckerLightMap(int width, int height) {
  SpriteImage map(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) map.at(x, y) = ((x / 8 + y / 8) % 2) ? 24 : 8;
  return map;
}

}  // namespace zarbo
