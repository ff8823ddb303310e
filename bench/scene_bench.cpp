// One execution of the main view's draw list on a full scene: collect, sort,
// draw (tiles between the items), post and the copy to the screen. A
// generated level whose cells hold up to eight tile layers, 256 scene items
// (200 two-layer persons, 50 cars of which 20 parked, 6 decor models), by day
// and at night with 100 lights; a full redraw (the camera jumps every frame)
// and the steady state (items move, the camera stays). Screens of 800 x 600
// (view 800 x 496) and 1600 x 1200 (view 1600 x 1096).
//
// No library draws this scene: the table sets each case against its limit
// only, a memcpy of the screen's bytes. BM_SdlIndication* are an indication
// and no peer: SDL_BlitSurface drawing a smaller scene of rectangular tiles
// and person layers (8-bit keyed images converted to 5-6-5 with SDL's RLE;
// no lights, models, sorting or screen copy), its pixels not compared. Goal: a full 800 x 600 frame well under 10 %
// of a 50 ms frame, 1600 x 1200 under 25 %.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "game/graphics/draw_list.h"
#include "game/graphics/graphics_test_scope.h"
#include "game/graphics/level_block_graphics.h"
#include "game/view/main_view.h"
#include "game/graphics/mesh_renderer.h"
#include "game/view/scene_item.h"
#include "content/mesh_file.h"
#include "support/ratios.h"
#include "content/sprite_encoder.h"
#include "sprite/draw_sprite.h"
#include "sprite/frame.h"
#include "content/image_files.h"
#include "support/main_view_rig.h"
#include "content/sprite_set_file.h"
#include "zadu/surface.h"

namespace zarbo {
namespace {

// One map cell in the fixed units that FixedVector3 takes; mJump multiplies a cell number by it to
// aim the camera.
constexpr int32_t kCell = 0x10000;
// 200 + 50 + 6 = 256 scene items, the count Ours checks after its first frame; the first 20 cars
// are parked, and lights are only added at night.
constexpr int32_t kPersons = 200, kCars = 50, kParked = 20, kDecor = 6, kLights = 100;
// Tile ids run from 1 to kTiles, both in the level's tile page and in the SDL tile list (there at
// index id - 1).
constexpr int32_t kTiles = 6;

// Linear congruential step that updates the seed in place and returns its upper 24 bits; mPlace
// and Sdl both start from seed 7, so their first 200 spots are the same.
uint32_t Next(uint32_t& seed) {
  seed = seed * 1103515245u + 12345u;
  return seed >> 8;
}

// Tile id: stripes in two values, the upper tiles half transparent.
SpriteImage TileImage(int id) {
  // Pixels are 20 * id plus 0 or 10 in 4 x 4 blocks. For id > 2, 3 of every 8 columns are
  // transparent; for id 4, x = 0 gives (0 + 8) % 8 = 0, which is transparent. All values stay at
  // 130 or below.
  SpriteImage image(32, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x)
      image.at(x, y) = (id > 2 && ((x + 2 * id) % 8) < 3) ? SpriteImage::kTransparent
                                                          : 20 * id + ((x / 4 + y / 4) % 2) * 10;
  return image;
}

// A person layer: a 20 x 40 body (layer 0) or a 12 x 12 head-and-weapon (1).
SpriteImage LayerImage(int layer) {
  // Only pixels where (x + y) % 7 != 0 are written. Values are 100..139 for the body and 150..189
  // for the head, so none reaches 255, the SDL colour key.
  const int w = layer ? 12 : 20, h = layer ? 12 : 40;
  SpriteImage image(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if ((x + y) % 7) image.at(x, y) = 100 + layer * 50 + (x * 3 + y) % 40;
  return image;
}

// Any negative pixel (transparent) becomes byte 0; every other value fits in a byte unchanged.
std::vector<uint8_t> Raw(const SpriteImage& image) {
  std::vector<uint8_t> out;
  for (int32_t p : image.pixels) out.push_back(p < 0 ? 0 : uint8_t(p));
  return out;
}

// Writes a test level, light maps, a person sprite page and a mesh into the scope's directory,
// then starts the view. Failures clear ok and name the failed step in why for Ours to report.
class Scene : public MainViewRig {
 public:
  // The view is 104 rows shorter than the screen; Sdl uses the same 104.
  Scene(int32_t width, int32_t height) : miWidth(width), miHeight(height), miViewHeight(height - 104) {
    XDrawLists().mReset();
    // Level/Iso0.bin and the other level files must exist before LevelBlockGraphics::mLoad below.
    std::filesystem::create_directories(scope.dir.mPath() / "Level");
    std::vector<SpriteImage> tiles;
    std::vector<int16_t> ids;
    for (int id = 1; id <= kTiles; ++id) {
      tiles.push_back(TileImage(id));
      ids.push_back(int16_t(id));
    }
    XTestWriteFile(scope.dir.mFile("Level/Iso0.bin"), XTestTilePage(tiles, ids));
    TestVisTables vis;
    // Each half of each of the 128 x 128 cells gets 1 + (7x + 3y + half) % LevelVis_Layers layers.
    // Layer 0 uses tile 1 or 2 by the parity of x + y + half; upper layers use tiles 3..6. Sdl's
    // frame repeats this with half 0.
    for (int32_t y = 0; y < 128; ++y)
      for (int32_t x = 0; x < 128; ++x)
        for (int32_t half = 0; half < 2; ++half) {
          const int32_t layers = 1 + (x * 7 + y * 3 + half) % LevelVis_Layers;
          for (int32_t layer = 0; layer < layers; ++layer) {
            const uint32_t place = LevelVisPlace(x, y, half, layer);
            vis.vis0[2 * place] = uint8_t(layer == 0 ? 1 + (x + y + half) % 2 : 3 + (layer + x) % 4);
            vis.vis1[place] = uint8_t(2 + 3 * layer);
          }
        }
    // One entry for each tile id, at every fourth byte of vis2.
    for (int id = 1; id <= kTiles; ++id) vis.vis2[size_t(4 * id)] = uint8_t(id);
    vis.mWrite(scope);
    LevelBlockGraphics::mLoad("Level.lvl");

    // Light maps for the night.
    XTestLoadGreyAlphaPage(scope);
    // Four light maps; light kinds 1..4 are mapped below to frames 0..3, and mSetNight adds lights
    // of kinds 1..4.
    const int32_t sizes[4][2] = {{240, 113}, {152, 73}, {108, 52}, {240, 113}};
    for (const auto& size : sizes) lightMaps.mAdd(XTestCheckerLightMap(size[0], size[1]), XDSPFrame_Raw);
    lightMaps.mFinish();
    XDSPValidateSpriteSet(lightMaps.mSet());

    // The persons' page: animation 0 the body, 1 the head and weapon.
    SpritePageSpec persons = GreyPage(1, {PageFrameSpec::Raw(20, 40, Raw(LayerImage(0))),
                                           PageFrameSpec::Raw(12, 12, Raw(LayerImage(1)))});
    persons.animations.resize(2);
    // The offsets put the body's bottom centre on the item's point and the 12 x 12 head above it
    // (x - 6, y - 46), the same rectangles Sdl blits.
    persons.animations[0][0].frames.push_back({0, 0, -10, -40, 0});
    persons.animations[1][0].frames.push_back({1, 0, -6, -46, 0});
    scope.mWriteSprite("gang.spr", persons);
    SpritePage* personPage = scope.graphics->mGetSpritePage(1, 1);
    // Without the page, layerFrames stay null and the check below marks the scene as failed.
    if (personPage) {
      for (int a = 0; a < 2; ++a)
        layerFrames[a] = scope.graphics->mAnimFrame(personPage->maoAnims[a][0].mu16First);
      palette = personPage->mapPalettes[0];
    }

    XTestWriteMesh(scope.dir.mPath().string(), "Tetra", XTestTetrahedron(), "Red", XTestTetrahedronTexture());
    screen = XDSPCreateSurface(width, height, 16, XDSPCreate_SystemMemory);
    // Later steps can only set ok to false, so a failed view start is still reported. why stays
    // "the view" unless a later failure overwrites it.
    ok = mStartView(width, miViewHeight) == 1;
    if (!layerFrames[0] || !layerFrames[1]) {
      why = "the persons' page";
      ok = false;
    }
    view->mInitMarkerAnims();
    for (int32_t kind = 1; kind < 5; ++kind)
      view->moBlocks.mapLightMaps[size_t(kind)] = lightMaps.mFrame(kind - 1);
    // One model instance per car and decor item (56 in all), each loaded from the Tetra mesh
    // written above.
    models.resize(kCars + kDecor);
    for (MeshInstance& model : models)
      if (renderer.mLoadModelCentred(model, "Tetra", "Red", 1) != 1) {
        why = "the model";
        ok = false;
      }
    mPlace();
  }
  ~Scene() {
    view->mShutdown(0);
    LevelBlockGraphics::mFree();
  }

  // Items at fixed spots over the view.
  void mPlace() {
    // A fixed seed gives the same spots in every run. Clearing first stops a repeated call from
    // growing the list.
    uint32_t seed = 7;
    spots.clear();
    for (int32_t i = 0; i < kPersons + kCars + kDecor; ++i)
      spots.push_back({int32_t(Next(seed) % uint32_t(miWidth)), int32_t(Next(seed) % uint32_t(miViewHeight))});
  }
  void mSetNight(bool night) {
    // Phase 4 is used for night and 1 for day. Light slots from 1 upward are cleared on every
    // call, so switching to day leaves none of the 100 lights.
    view->mSetDayPhase(night ? 4 : 1);
    for (int32_t slot = 1; slot < MainView_LightSlots; ++slot) view->mRemoveLight(slot);
    if (!night) return;
    uint32_t seed = 99;
    // Seed 99 places the same 100 lights each time, at view pixels converted to world points.
    for (int32_t i = 0; i < kLights; ++i) {
      const FixedVector3 at = view->mScreenToWorld(int32_t(Next(seed) % uint32_t(miWidth)),
                                                   int32_t(Next(seed) % uint32_t(miViewHeight)));
      view->mAddLight(at, 1 + uint32_t(i % 4));
    }
  }
  // One frame of the list: the passes and every item, then its execution.
  void mFrame(int32_t shift) {
    MainViewDrawList& list = XMainViewDrawList();
    list.mBeginFrame();
    list.mAdd<MainViewCollectPass>(*view);
    for (int32_t i = 0; i < kPersons; ++i) {
      SceneItemSprite* item = list.mAdd<SceneItemSprite>();
      // A null item is skipped, so the frame holds fewer items; Ours catches this through
      // miSceneItems after its first frame.
      if (!item) continue;
      item->miX = spots[size_t(i)].x + shift;
      item->miY = spots[size_t(i)].y;
      item->miHitPoints = item->miMaxHitPoints = 10;
      SceneItemLayers layers;
      layers.miLayerCount = 2;
      for (int a = 0; a < 2; ++a) layers.maoLayers[a] = {nullptr, layerFrames[a], palette};
      // The box spans the body (x - 10..x + 9, y - 40..y - 1) and the head above it (up to y -
      // 46).
      layers.mSetBox(item->miX - 10, item->miY - 46, item->miX + 9, item->miY - 1);
      item->mTakeLayers(layers);
    }
    for (int32_t i = 0; i < kCars + kDecor; ++i) {
      const Spot spot = spots[size_t(kPersons + i)];
      MeshInstance* model = &models[size_t(i)];
      // The first kParked cars and every decor model stay put with heading 90. For a moving car, i
      // = 25 with shift 3 gives (15 + 1125) % 360 = 60.
      const bool parked = i < kParked || i >= kCars;
      const float heading = parked ? 90.0f : float((shift * 5 + i * 45) % 360);
      if (i < kCars) {
        list.mAdd<SceneItemCar>(nullptr, spot.x + (parked ? 0 : shift), spot.y, model, heading, 0.0f, 1);
      } else {
        const float angles[3] = {0.0f, 0.0f, heading};
        list.mAdd<SceneItemDecorModel>(nullptr, spot.x, spot.y, model, angles, 0, 1);
      }
    }
    // The sort, draw and post passes follow every item, so they act on the complete frame.
    list.mAdd<MainViewSortPass>();
    list.mAdd<MainViewDrawPass>();
    list.mAdd<MainViewPostPass>();
    list.mEndFrame();
    list.mExecute();
  }
  void mJump(int32_t n) {
    // Even n aims at cell (40, 40) and odd n at (70, 70), so each jumping frame moves the camera
    // 30 cells.
    const int32_t c = 40 + (n % 2) * 30;
    view->mSetCameraTarget(FixedVector3(XFixed(c * kCell), XFixed(c * kCell), XFixed(0)));
  }

  struct Spot {
    int32_t x, y;
  };
  int32_t miWidth, miHeight, miViewHeight;
  TestSpriteSet lightMaps{1};
  AnimFrame* layerFrames[2] = {};
  XDSPPalette* palette = nullptr;
  std::vector<MeshInstance> models;
  std::vector<Spot> spots;
  bool ok = false;
  // Used when only the view failed to start.
  const char* why = "the view";
};

void Ours(benchmark::State& state, int32_t width, int32_t height, bool night, bool jump) {
  Scene scene(width, height);
  // Refuse reports the reason and the case is not timed.
  if (!scene.ok) return bench::Refuse(state, std::string("the scene could not be set up: ") + scene.why);
  scene.mSetNight(night);
  scene.mJump(0);
  // One untimed frame checks that all 256 items reached the view.
  scene.mFrame(0);
  if (scene.view->miSceneItems != kPersons + kCars + kDecor)
    return bench::Refuse(state, "not every item reached the view");
  int32_t n = 0;
  for (auto _ : state) {
    ++n;
    if (jump) scene.mJump(n);
    // A jump redraws with items unshifted. The steady case keeps the camera from mJump(0) and
    // shifts persons and moving cars by n % 8 pixels.
    scene.mFrame(jump ? 0 : n % 8);
  }
}

// SDL: every tile layer of every cell, then both layers of every person in
// depth order, onto a 5-6-5 surface.
void Sdl(benchmark::State& state, int32_t width, int32_t height) {
  const int32_t viewHeight = height - 104;
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, width, height, 16, SDL_PIXELFORMAT_RGB565);
  SDL_Color colours[256];
  // Index i maps to (i, 255 - i, i / 2), so key index 255 becomes (255, 0, 127). That is the
  // colour keyed again on the converted surface. No opaque pixel uses index 255.
  for (int i = 0; i < 256; ++i) colours[i] = {uint8_t(i), uint8_t(255 - i), uint8_t(i / 2), 255};
  auto make = [&](const SpriteImage& image) -> SDL_Surface* {
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, image.width, image.height, 8, SDL_PIXELFORMAT_INDEX8);
    if (!src) return nullptr;
    SDL_SetPaletteColors(src->format->palette, colours, 0, 256);
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x) {
        const int32_t p = image.pixels[size_t(y) * image.width + x];
        // Negative (transparent) pixels take key index 255.
        static_cast<uint8_t*>(src->pixels)[y * src->pitch + x] = p < 0 ? 255 : uint8_t(p);
      }
    SDL_SetColorKey(src, SDL_TRUE, 255);
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGB565, 0);
    SDL_FreeSurface(src);
    if (converted) {
      SDL_SetColorKey(converted, SDL_TRUE, SDL_MapRGB(converted->format, 255, 0, 127));
      SDL_SetSurfaceRLE(converted, 1);
    }
    return converted;
  };
  std::vector<SDL_Surface*> tiles, layers;
  for (int id = 1; id <= kTiles; ++id) tiles.push_back(make(TileImage(id)));
  for (int a = 0; a < 2; ++a) layers.push_back(make(LayerImage(a)));
  // The case runs only if the target and all eight images were created.
  bool ok = target != nullptr;
  for (SDL_Surface* s : tiles) ok = ok && s;
  for (SDL_Surface* s : layers) ok = ok && s;
  uint32_t seed = 7;
  std::vector<std::pair<int32_t, int32_t>> persons;
  for (int32_t i = 0; i < kPersons + kCars + kDecor; ++i) {
    // Same seed and the same x-then-y draw order as Scene::mPlace; positions after the first
    // kPersons are drawn and discarded.
    const int32_t x = int32_t(Next(seed) % uint32_t(width)), y = int32_t(Next(seed) % uint32_t(viewHeight));
    if (i < kPersons) persons.push_back({y, x});
  }
  // Stored as (y, x) and sorted by y, so lower persons are drawn later. A stable sort keeps equal
  // rows in spot order.
  std::stable_sort(persons.begin(), persons.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // Two extra tiles cover partial tiles at the edges: 800 / 32 + 2 = 27 columns and 496 / 16 + 2 =
  // 33 rows.
  const int32_t columns = width / 32 + 2, rows = viewHeight / 16 + 2;
  int64_t failures = 0;
  auto frame = [&]() {
    for (int32_t row = 0; row < rows; ++row)
      for (int32_t column = 0; column < columns; ++column) {
        const int32_t layerCount = 1 + (column * 7 + row * 3) % LevelVis_Layers;
        for (int32_t layer = 0; layer < layerCount; ++layer) {
          // Indices 0..1 are tile ids 1..2 and 2..5 are ids 3..6, matching the level's layer rule.
          const int32_t id = layer == 0 ? (column + row) % 2 : 2 + (layer + column) % 4;
          // Each upper layer is drawn 5 pixels higher than the one beneath it.
          SDL_Rect at{column * 32, row * 16 - 5 * layer, 32, 16};
          failures += SDL_BlitSurface(tiles[size_t(id)], nullptr, target, &at) != 0;
        }
      }
    for (const auto& [y, x] : persons) {
      SDL_Rect body{x - 10, y - 40, 20, 40}, head{x - 6, y - 46, 12, 12};
      failures += SDL_BlitSurface(layers[0], nullptr, target, &body) != 0;
      failures += SDL_BlitSurface(layers[1], nullptr, target, &head) != 0;
    }
  };
  // One untimed frame counts blit failures; a failing case is skipped instead of timed.
  if (ok) frame();
  if (!ok || failures) {
    state.SkipWithError("SDL could not draw the scene");
  } else {
    for (auto _ : state) frame();
  }
  // The surfaces are freed whether or not the case ran.
  for (SDL_Surface* s : tiles) SDL_FreeSurface(s);
  for (SDL_Surface* s : layers) SDL_FreeSurface(s);
  SDL_FreeSurface(target);
}

void Copy(benchmark::State& state, int32_t width, int32_t height) {
  // Two bytes per pixel, as on the 16-bit screen: 800 x 600 x 2 = 960000 bytes.
  std::vector<uint8_t> from(size_t(width) * height * 2, 7), to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}

void BM_Scene800DayJump(benchmark::State& s) { Ours(s, 800, 600, false, true); }
void BM_Scene800DaySteady(benchmark::State& s) { Ours(s, 800, 600, false, false); }
void BM_Scene800NightJump(benchmark::State& s) { Ours(s, 800, 600, true, true); }
void BM_Scene800NightSteady(benchmark::State& s) { Ours(s, 800, 600, true, false); }
void BM_Scene1600DayJump(benchmark::State& s) { Ours(s, 1600, 1200, false, true); }
void BM_Scene1600DaySteady(benchmark::State& s) { Ours(s, 1600, 1200, false, false); }
void BM_Scene1600NightJump(benchmark::State& s) { Ours(s, 1600, 1200, true, true); }
void BM_Scene1600NightSteady(benchmark::State& s) { Ours(s, 1600, 1200, true, false); }
void BM_SdlIndication800(benchmark::State& s) { Sdl(s, 800, 600); }
void BM_SdlIndication1600(benchmark::State& s) { Sdl(s, 1600, 1200); }
void BM_Copy800(benchmark::State& s) { Copy(s, 800, 600); }
void BM_Copy1600(benchmark::State& s) { Copy(s, 1600, 1200); }

BENCHMARK(BM_Scene800DayJump)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scene800DaySteady)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scene800NightJump)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scene800NightSteady)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scene1600DayJump)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scene1600DaySteady)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scene1600NightJump)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scene1600NightSteady)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SdlIndication800)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SdlIndication1600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Copy800)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Copy1600)->Unit(benchmark::kMillisecond);

// Each scene case has no peer, and its limit is the copy of the same screen size.
ZARBO_COMPARE("800x600 day, camera jump", "BM_Scene800DayJump", "", "BM_Copy800");
ZARBO_COMPARE("800x600 day, steady", "BM_Scene800DaySteady", "", "BM_Copy800");
ZARBO_COMPARE("800x600 night, camera jump", "BM_Scene800NightJump", "", "BM_Copy800");
ZARBO_COMPARE("800x600 night, steady", "BM_Scene800NightSteady", "", "BM_Copy800");
ZARBO_COMPARE("1600x1200 day, camera jump", "BM_Scene1600DayJump", "", "BM_Copy1600");
ZARBO_COMPARE("1600x1200 day, steady", "BM_Scene1600DaySteady", "", "BM_Copy1600");
ZARBO_COMPARE("1600x1200 night, camera jump", "BM_Scene1600NightJump", "", "BM_Copy1600");
ZARBO_COMPARE("1600x1200 night, steady", "BM_Scene1600NightSteady", "", "BM_Copy1600");

}  // namespace
}  // namespace zarbo
