/*
 * Tests MeshRenderer, which renders a textured model into an 8-bit slot buffer at the instance's
 * angles and draws it onto a 16-bit screen through one of the texture's palettes, leaving
 * transparent texels untouched. Untilted renders are kept in slots 1 to 49, taken in turn, and a
 * repeat of the same model and heading is drawn from its slot without rendering again. Tilted
 * renders use slot 0 each time. Calls run mBeginFrame, then mDrawInstance, then mEndFrame. Hooks
 * set on the renderer run before and after the body with the instance's projected special points.
 * The fixture provides the screen, a temporary content folder and the installed renderer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "mesh_fixture.h"
#include "support/golden_file.h"
#include "content/image_files.h"
#include "zadu/primitives.h"
#include "zadu/surface.h"

namespace zarbo {
namespace {

using MeshRendererTest = MeshFixture;

// The drawn part of a slot: width and height (16-bit each), then its rows.
std::vector<uint8_t> RenderBytes(const MeshRenderer& renderer, const MeshRenderSlot& slot) {
  // Each buffer row begins with two bytes that are not part of the picture, and sizes are clamped
  // so an oversized render reads inside the buffer.
  const int32_t w = std::min(slot.miWidth, renderer.miBufferWidth - 2);
  const int32_t h = std::min(slot.miHeight, renderer.miBufferHeight);
  // A four-byte header of little-endian width and height comes before the rows.
  std::vector<uint8_t> out = {uint8_t(w), uint8_t(w >> 8), uint8_t(h), uint8_t(h >> 8)};
  for (int32_t row = 0; row < h; ++row) {
    const uint8_t* at = slot.mpuBuffer + size_t(row) * size_t(renderer.miBufferWidth) + 2;
    out.insert(out.end(), at, at + w);
  }
  return out;
}

size_t Opaque(const std::vector<uint8_t>& render) {
  size_t n = 0;
  // Starts at 4 to skip the size header.
  for (size_t i = 4; i < render.size(); ++i) n += render[i] != MESH_TRANSPARENT;
  return n;
}

uint16_t ScreenPixel(XDSPSurface* screen, int32_t x, int32_t y) {
  // The surface is locked around the read, and the pixel is read as little-endian 16-bit.
  XDSPLockSurface(screen);
  const uint8_t* p = screen->pixels + size_t(y) * size_t(screen->pitch) + size_t(x) * 2;
  const uint16_t value = uint16_t(p[0] | (p[1] << 8));
  XDSPUnlockSurface(screen);
  return value;
}

void FillScreen(XDSPSurface* screen, uint16_t value) {
  XDSPLockSurface(screen);
  for (int32_t y = 0; y < screen->height; ++y)
    for (int32_t x = 0; x < screen->width; ++x) {
      uint8_t* p = screen->pixels + size_t(y) * size_t(screen->pitch) + size_t(x) * 2;
      p[0] = uint8_t(value);
      p[1] = uint8_t(value >> 8);
    }
  XDSPUnlockSurface(screen);
}

TEST_F(MeshRendererTest, BufferSizesAndTheCameraFollowTheScreenSize) {
  struct Case {
    int32_t width, height, nominalWidth, nominalHeight;
  };
  // The nominal buffer size shrinks as the screen grows, and the real size is clamped to 175 to
  // 512: 64 x 48 gives 2199, held at 512, and 1600 x 1200 gives 87, raised to 175. The scale and
  // view direction stay the same at every size.
  for (const Case& c : {Case{800, 600, 175, 175}, Case{1024, 768, 137, 137}, Case{1280, 1024, 109, 103},
                        Case{1600, 1200, 87, 87}, Case{64, 48, 2199, 2199}}) {
    XDSPSurface* target = XDSPCreateSurface(c.width, c.height, 16, XDSPCreate_SystemMemory);
    ASSERT_NE(target, nullptr);
    auto renderer = std::make_unique<MeshRenderer>();
    ASSERT_EQ(renderer->mInit(target), 1);
    EXPECT_EQ(renderer->miNominalBufferWidth, c.nominalWidth) << c.width;
    EXPECT_EQ(renderer->miNominalBufferHeight, c.nominalHeight) << c.width;
    EXPECT_EQ(renderer->miBufferWidth, std::clamp(c.nominalWidth, 175, 512)) << c.width;
    EXPECT_EQ(renderer->miBufferHeight, std::clamp(c.nominalHeight, 175, 512)) << c.width;
    EXPECT_NEAR(renderer->mfScaleX, 45.283, 0.001) << c.width;
    EXPECT_NEAR(renderer->mfScaleY, 45.283, 0.001) << c.width;
    EXPECT_NEAR(renderer->moView.x, -0.613, 0.001);
    EXPECT_NEAR(renderer->moView.y, 0.613, 0.001);
    EXPECT_NEAR(renderer->moView.z, -0.498, 0.001);
    // A second initialisation only changes the target.
    EXPECT_EQ(renderer->mInit(mScreen.mScreen), 1);
    EXPECT_EQ(renderer->miWidth, c.width);
    EXPECT_EQ(renderer->mpoDrawSurface, mScreen.mScreen);
    XDSPDestroySurface(target);
  }
}

TEST_F(MeshRendererTest, TetrahedronRendersMatchTheGoldenBuffers) {
  mWriteTetrahedron();
  MeshInstance instance;
  ASSERT_EQ(mRenderer->mLoadModelCentred(instance, "Tetra", "Red", 1), 1);
  mRenderer->mBeginFrame();
  struct Case {
    float x, z;
    int32_t slot;
    const char* golden;
  };
  // The first three untilted renders take slots 1, 2 and 3 in turn, and the tilted one goes to
  // slot 0.
  for (const Case& c : {Case{0, 0, 1, "mesh_tetra_h0.bin"}, Case{0, 90, 2, "mesh_tetra_h90.bin"},
                        Case{0, 45, 3, "mesh_tetra_h45.bin"}, Case{10, 0, 0, "mesh_tetra_tilt10.bin"}}) {
    instance.mSetAngles(c.x, 0, c.z);
    EXPECT_EQ(mRenderer->mDrawInstance(nullptr, &instance, 400, 300), 0) << c.golden;
    const std::vector<uint8_t> render = RenderBytes(*mRenderer, mRenderer->moSlots[size_t(c.slot)]);
    EXPECT_GT(Opaque(render), 1000u) << c.golden;  // about 90 x 90 pixels of body
    ExpectGolden(c.golden, render);
  }
  mRenderer->mEndFrame();
  // Checks the buffer guards after renders that fill much of the slot.
  EXPECT_TRUE(mRenderer->mGuardsIntact());
}

TEST_F(MeshRendererTest, DrawsThroughTheFramesShadeWithKey255) {
  mWriteTetrahedron();
  MeshInstance instance;
  mRenderer->mLoadModelCentred(instance, "Tetra", "Red", 1);
  FillScreen(mScreen.mScreen, 0x1234);
  // Shade 4 selects the texture's palette 4, which the screen values are checked against.
  mRenderer->miShade = 4;
  mRenderer->mBeginFrame();
  ASSERT_EQ(mRenderer->mDrawInstance(nullptr, &instance, 400, 300), 0);
  mRenderer->mEndFrame();
  const MeshRenderSlot& slot = mRenderer->moSlots[1];
  const auto* lookup = static_cast<const uint16_t*>(instance.mpoTexture->mapoPalettes[4]->screen);
  int32_t checked = 0;
  for (int32_t y = 0; y < slot.miHeight; ++y)
    for (int32_t x = 0; x < slot.miWidth; ++x) {
      const uint8_t index = slot.mpuBuffer[size_t(y) * size_t(mRenderer->miBufferWidth) + 2 + size_t(x)];
      // The render is drawn with its top-left corner at (400 + miLeft, 300 + miTop).
      const uint16_t pixel = ScreenPixel(mScreen.mScreen, 400 + instance.miLeft + x, 300 + instance.miTop + y);
      ASSERT_EQ(pixel, index == MESH_TRANSPARENT ? 0x1234 : lookup[index]) << x << "," << y;
      checked += index != MESH_TRANSPARENT;
    }
  EXPECT_GT(checked, 1000);
}

// A slot rendered again in place, at the same size and through the same
// shade, shows its new render: the drawing entry keeps converted copies of
// large 8-bit frames for 16-bit screens, and those must not outlive a render.
TEST_F(MeshRendererTest, ASlotRenderedAgainDrawsItsNewRender) {
  // A box whose faces each show their own part of the texture: turned half
  // round it covers the same box on screen with other pixels.
  XTestMesh box = XTestPrism(4);
  // Face i samples the one-wide strip at u = i % 7, so faces turned half round put different
  // texels in the same screen box.
  for (size_t i = 0; i < box.polygons.size(); ++i) {
    const int32_t u = int32_t(i % 7);
    box.polygons[i].texture1 = box.polygons[i].texture2 = {u, 0, u + 1, 7, u, 7};
  }
  mWrite("Box", box);
  MeshInstance car, other;
  ASSERT_EQ(mRenderer->mLoadModelCentred(car, "Box", "Red", 1), 1);
  ASSERT_EQ(mRenderer->mLoadModelCentred(other, "Box", "Red", 1), 1);
  car.mSetAngles(0, 0, 45);
  other.mSetAngles(0, 0, 45);
  const MeshRenderSlot& slot = mRenderer->moSlots[1];
  mRenderer->mBeginFrame();
  ASSERT_EQ(mRenderer->mDrawInstance(nullptr, &car, 400, 300), 0);
  const std::vector<uint8_t> first = RenderBytes(*mRenderer, slot);
  // 48 more turning renders fill slots 2 to 49; the car's next render,
  // half round, takes slot 1 again.
  for (int32_t i = 0; i < 48; ++i) ASSERT_EQ(mRenderer->mDrawInstance(nullptr, &other, 100, 100), 0);
  car.mSetAngles(0, 0, 225);
  FillScreen(mScreen.mScreen, 0x1234);
  ASSERT_EQ(mRenderer->mDrawInstance(nullptr, &car, 400, 300), 0);
  mRenderer->mEndFrame();
  const std::vector<uint8_t> second = RenderBytes(*mRenderer, slot);
  ASSERT_EQ(mRenderer->miRenders, 50);
  // Equal sizes mean any difference between the renders is in their pixels.
  ASSERT_TRUE(std::equal(first.begin(), first.begin() + 4, second.begin())) << "sizes differ";
  ASSERT_GE(size_t(slot.miWidth) * size_t(slot.miHeight), 1024u);
  ASSERT_NE(first, second);

  // The check below compares the new render's indices against the screen, so a copy kept from the
  // first render would fail it.
  const auto* lookup = static_cast<const uint16_t*>(car.mpoTexture->mapoPalettes[0]->screen);
  int32_t checked = 0;
  for (int32_t y = 0; y < slot.miHeight; ++y)
    for (int32_t x = 0; x < slot.miWidth; ++x) {
      const uint8_t index = slot.mpuBuffer[size_t(y) * size_t(mRenderer->miBufferWidth) + 2 + size_t(x)];
      const uint16_t pixel = ScreenPixel(mScreen.mScreen, 400 + car.miLeft + x, 300 + car.miTop + y);
      ASSERT_EQ(pixel, index == MESH_TRANSPARENT ? 0x1234 : lookup[index]) << x << "," << y;
      checked += index != MESH_TRANSPARENT;
    }
  EXPECT_GT(checked, 500);
}

TEST_F(MeshRendererTest, RightAngleHeadingsAreCachedUntilTheirSlotIsReused) {
  mWriteTetrahedron();
  MeshInstance parked, moving, tilted;
  mRenderer->mLoadModelCentred(parked, "Tetra", "Red", 1);
  mRenderer->mLoadModelCentred(moving, "Tetra", "Red", 1);
  mRenderer->mLoadModelCentred(tilted, "Tetra", "Red", 1);
  parked.mSetAngles(0, 0, 90);
  moving.mSetAngles(0, 0, 45);
  tilted.mSetAngles(10, 0, 90);
  mRenderer->mBeginFrame();
  EXPECT_EQ(mRenderer->mDrawInstance(nullptr, &parked, 100, 100), 0);
  EXPECT_EQ(mRenderer->miRenders, 1);
  // Same model and heading at another position: drawn from slot 1 with no new render.
  EXPECT_EQ(mRenderer->mDrawInstance(nullptr, &parked, 300, 200), 0);
  EXPECT_EQ(mRenderer->miRenders, 1);  // drawn from its slot

  // A tilt renders into slot 0 every time and takes no cache slot.
  EXPECT_EQ(mRenderer->mDrawInstance(nullptr, &tilted, 100, 100), 0);
  EXPECT_EQ(mRenderer->mDrawInstance(nullptr, &tilted, 100, 100), 0);
  // Three renders: the parked one and each of the two tilted draws.
  EXPECT_EQ(mRenderer->miRenders, 3);
  // The tilted draws took no slot, so the next slot is still 2.
  EXPECT_EQ(mRenderer->miNextSlot, 2);

  // 45 degrees renders every frame into the next slot; after 48 of them the
  // parked render is still there, the 49th reuses its slot.
  for (int32_t i = 0; i < 48; ++i) {
    EXPECT_EQ(mRenderer->mDrawInstance(nullptr, &moving, 500, 300), 0);
    // i = 0 fills slot 2 and the next becomes 3; i = 47 fills slot 49 and the next wraps to 1.
    EXPECT_EQ(mRenderer->miNextSlot, i == 47 ? 1 : i + 3);
  }
  // 3 + 48 = 51; the parked render in slot 1 has not been overwritten yet.
  EXPECT_EQ(mRenderer->miRenders, 51);
  EXPECT_EQ(mRenderer->mDrawInstance(nullptr, &parked, 100, 100), 0);
  EXPECT_EQ(mRenderer->miRenders, 51);
  // This render takes slot 1 and evicts the parked render, so the parked draw after it renders
  // again: 53.
  EXPECT_EQ(mRenderer->mDrawInstance(nullptr, &moving, 500, 300), 0);
  EXPECT_EQ(mRenderer->mDrawInstance(nullptr, &parked, 100, 100), 0);
  EXPECT_EQ(mRenderer->miRenders, 53);
  mRenderer->mEndFrame();
}

TEST_F(MeshRendererTest, FreeingTheStoreForgetsCachedRenders) {
  mWriteTetrahedron();
  MeshInstance parked;
  mRenderer->mLoadModelCentred(parked, "Tetra", "Red", 1);
  mRenderer->mBeginFrame();
  mRenderer->mDrawInstance(nullptr, &parked, 100, 100);
  mRenderer->mEndFrame();
  // Every slot forgets its model, so the reload below renders again instead of matching a stale
  // slot.
  mRenderer->mFreeMeshes();
  for (const MeshRenderSlot& slot : mRenderer->moSlots) EXPECT_EQ(slot.mpoModel, nullptr);
  MeshInstance again;
  mRenderer->mLoadModelCentred(again, "Tetra", "Red", 1);
  mRenderer->mBeginFrame();
  mRenderer->mDrawInstance(nullptr, &again, 100, 100);
  mRenderer->mEndFrame();
  EXPECT_EQ(mRenderer->miRenders, 2);
}

// A triangle in the plane through the screen's x axis and z, with its apex
// `pixels` above its base.
XTestMesh Sliver(float pixels) {
  XTestMesh mesh;
  // Turns the wanted pixel height into a z extent using the renderer's 45.283 scale.
  const float dz = pixels / (45.283f * 0.8673f) * 3.8f;
  // The base runs along the diagonal from (0, 0) to (8, 8), with the apex above its middle.
  mesh.points = {{0, 0, 0}, {8, 8, 0}, {4, 4, dz}};
  XTestMeshPolygon polygon;
  polygon.points = {0, 1, 2};
  polygon.flags = 0x11;
  polygon.texture1 = {0, 0, 5, 0, 2, 2};
  polygon.texture2 = polygon.texture1;
  mesh.polygons = {polygon};
  return mesh;
}

TEST_F(MeshRendererTest, TrianglesOneRowHighAreSkipped) {
  mWrite("Thin", Sliver(0.6f));
  mWrite("Thick", Sliver(6.0f));
  MeshInstance thin, thick;
  mRenderer->mLoadModel(thin, "Thin", "Red");
  mRenderer->mLoadModel(thick, "Thick", "Red");
  // Spans the instance's projected points in screen rows.
  auto rows = [](const MeshInstance& instance) {
    int32_t top = 100000, bottom = -100000;
    for (const MeshScreenPoint& p : instance.moPoints) {
      top = std::min(top, int32_t(p.y));
      bottom = std::max(bottom, int32_t(p.y));
    }
    return bottom - top;
  };
  ASSERT_LE(rows(thin), 1);
  ASSERT_GT(rows(thick), 4);
  mRenderer->mBeginFrame();
  mRenderer->mDrawInstance(nullptr, &thin, 400, 300);
  // The thin triangle spans at most one row and draws no opaque pixel; the thick one draws more
  // than 50.
  EXPECT_EQ(Opaque(RenderBytes(*mRenderer, mRenderer->moSlots[1])), 0u);
  mRenderer->mDrawInstance(nullptr, &thick, 400, 300);
  EXPECT_GT(Opaque(RenderBytes(*mRenderer, mRenderer->moSlots[2])), 50u);
  mRenderer->mEndFrame();
}

TEST_F(MeshRendererTest, Texel255StaysTransparent) {
  mWriteTetrahedron();
  std::vector<XTestRgb> table(256, XTestRgb{10, 20, 30});
  ASSERT_TRUE(XTestWriteFile(mDir.mFile("Vehicles/Tetra/Glass.bmp"),
                             XTestBmpIndexed(8, 8, 8, table, std::vector<uint8_t>(64, 255))));
  MeshInstance glass;
  mRenderer->mLoadModelCentred(glass, "Tetra", "Glass", 1);
  FillScreen(mScreen.mScreen, 0x4321);
  mRenderer->mBeginFrame();
  EXPECT_EQ(mRenderer->mDrawInstance(nullptr, &glass, 400, 300), 0);
  mRenderer->mEndFrame();
  EXPECT_EQ(Opaque(RenderBytes(*mRenderer, mRenderer->moSlots[1])), 0u);
  // Samples every seventh pixel around the draw point, all of which must keep the fill.
  for (int32_t y = 200; y < 400; y += 7)
    for (int32_t x = 300; x < 500; x += 7) ASSERT_EQ(ScreenPixel(mScreen.mScreen, x, y), 0x4321);
}

struct HookLog {
  std::vector<std::string> calls;
  XDSPSurface* screen = nullptr;
};
// The hooks are plain functions with no context argument, so they log through this global.
HookLog* gHookLog = nullptr;

// Builds entries such as "pre000:7": the hook's name, one facing digit per special point, then the
// screen pixel at the draw point at call time.
void LogHook(const char* which, MeshInstance* instance) {
  std::string entry = which;
  for (const MeshScreenSpecial& special : instance->moSpecials) entry += char('0' + special.miFacing);
  gHookLog->calls.push_back(entry + ":" + std::to_string(ScreenPixel(gHookLog->screen, 400, 300)));
}
void PreHook(SceneItem*, MeshInstance* instance, int32_t, int32_t) { LogHook("pre", instance); }
void PostHook(SceneItem*, MeshInstance* instance, int32_t, int32_t) { LogHook("post", instance); }

TEST_F(MeshRendererTest, FacingFlagsTellWhichHookDrawsALight) {
  mWriteTetrahedron();
  HookLog log;
  log.screen = mScreen.mScreen;
  gHookLog = &log;
  mRenderer->mpPreDraw = PreHook;
  mRenderer->mpPostDraw = PostHook;
  MeshInstance instance;
  mRenderer->mLoadModelCentred(instance, "Tetra", "Red", 1);
  FillScreen(mScreen.mScreen, 7);
  mRenderer->mBeginFrame();
  // Heading 0: the spotlight and headlight point to +y, away from the viewer.
  mRenderer->mDrawInstance(nullptr, &instance, 400, 300);
  FillScreen(mScreen.mScreen, 7);
  instance.mSetAngles(0, 0, 180);
  mRenderer->mDrawInstance(nullptr, &instance, 400, 300);
  mRenderer->mEndFrame();
  gHookLog = nullptr;
  // Every point (the unknown one too) turns with the model.
  ASSERT_EQ(log.calls.size(), 4u);
  // The pre hook runs before the body, so the draw point still shows the fill 7.
  EXPECT_EQ(log.calls[0], "pre000:7");
  EXPECT_EQ(log.calls[2], "pre111:7");
  EXPECT_EQ(log.calls[1].substr(0, 8), "post000:");
  EXPECT_NE(log.calls[1], "post000:7");  // the body is drawn between the two hooks
  EXPECT_EQ(log.calls[3].substr(0, 8), "post111:");
}

// A model of points and special points without polygons draws no body, yet
// its special points are projected where those of the same points with a
// body are, and the hooks get them at every heading, tilted or not.
TEST_F(MeshRendererTest, AModelWithoutPolygonsHandsItsLightsToTheHooks) {
  mWriteTetrahedron();
  XTestMesh lamp = XTestTetrahedron();
  // Same points and special points as the tetrahedron, with no polygons.
  lamp.polygons.clear();
  mWrite("Lamp", lamp);
  HookLog log;
  log.screen = mScreen.mScreen;
  gHookLog = &log;
  mRenderer->mpPreDraw = PreHook;
  mRenderer->mpPostDraw = PostHook;
  MeshInstance body, bare;
  mRenderer->mLoadModelCentred(body, "Tetra", "Red", 1);
  mRenderer->mLoadModelCentred(bare, "Lamp", "Red", 1);
  ASSERT_EQ(bare.moSpecials.size(), 3u);
  const int64_t rendersBefore = mRenderer->miRenders;
  struct Case {
    float tilt, heading;
    const char* facing;  // of the three points, as the hooks see them
  };
  // The repeated heading of 180 is meant to be served from a cached slot.
  const Case cases[] = {{0, 0, "000"}, {0, 180, "111"}, {0, 180, "111"}, {10, 37, "000"}};
  mRenderer->mBeginFrame();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heading);
    log.calls.clear();
    body.mSetAngles(c.tilt, 0, c.heading);
    bare.mSetAngles(c.tilt, 0, c.heading);
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(bare.moSpecials[i].x, body.moSpecials[i].x) << i;
      EXPECT_EQ(bare.moSpecials[i].y, body.moSpecials[i].y) << i;
      EXPECT_EQ(bare.moSpecials[i].miFacing, body.moSpecials[i].miFacing) << i;
    }
    EXPECT_EQ(bare.miLeft, body.miLeft);
    EXPECT_EQ(bare.miBottom, body.miBottom);
    FillScreen(mScreen.mScreen, 7);
    // Nothing of it is opaque: the drawer draws no pixel, or nothing at all.
    const int32_t drawn = mRenderer->mDrawInstance(nullptr, &bare, 400, 300);
    EXPECT_TRUE(drawn == 0 || drawn == 7) << drawn;
    // No pixel of the bare model changes the screen at the draw point.
    EXPECT_EQ(ScreenPixel(mScreen.mScreen, 400, 300), 7);
    ASSERT_EQ(log.calls.size(), 2u);
    EXPECT_EQ(log.calls[0], std::string("pre") + c.facing + ":7");
    EXPECT_EQ(log.calls[1], std::string("post") + c.facing + ":7");
  }
  mRenderer->mEndFrame();
  gHookLog = nullptr;
  mRenderer->mpPreDraw = mRenderer->mpPostDraw = nullptr;
  EXPECT_EQ(mRenderer->miRenders - rendersBefore, 3);  // the second heading of 180 comes from the cache
  // Every slot rendered for the bare model, and slot 0 used by its tilted draw, holds no opaque
  // pixel.
  for (const MeshRenderSlot& slot : mRenderer->moSlots) {
    if (slot.mpoModel == bare.mpoModel) {
      EXPECT_EQ(Opaque(RenderBytes(*mRenderer, slot)), 0u);
    }
  }
  EXPECT_EQ(Opaque(RenderBytes(*mRenderer, mRenderer->moSlots[0])), 0u);
  EXPECT_TRUE(mRenderer->mGuardsIntact());
}

TEST_F(MeshRendererTest, OversizedRendersAndWildTextureCoordinatesStayInside) {
  XTestMesh big = XTestTetrahedron();
  // Scaling every point by 4 makes the render wider than the buffer, as checked below.
  for (auto& p : big.points)
    for (float& c : p) c *= 4.0f;
  for (XTestMeshPolygon& polygon : big.polygons) {
    // Texture coordinates far outside the texture, up to about two billion, on every face.
    polygon.texture1 = {1000000, -1000000, 0, 1000000, -5, 3};
    polygon.texture2 = {-1000000, 1000000, 1000000, 0, 2000000000, -2000000000};
    polygon.flags = 0x11;
  }
  mWrite("Big", big);
  MeshInstance instance;
  mRenderer->mLoadModelCentred(instance, "Big", "Red", 1);
  EXPECT_GT(instance.miRight - instance.miLeft, mRenderer->miBufferWidth);
  mRenderer->mBeginFrame();
  for (float heading : {0.0f, 33.0f, 200.0f}) {
    instance.mSetAngles(5, 0, heading);
    EXPECT_EQ(mRenderer->mDrawInstance(nullptr, &instance, 400, 300), 0);
  }
  mRenderer->mEndFrame();
  EXPECT_TRUE(mRenderer->mGuardsIntact());
  // Slot 0 holds the last (tilted) render, clamped to the buffer yet still largely opaque.
  EXPECT_GT(Opaque(RenderBytes(*mRenderer, mRenderer->moSlots[0])), 1000u);
}

}  // namespace
}  // namespace zarbo

#include "game/objects/object_kinds.h"
#include "support/game_world.h"

namespace zarbo {
namespace {

// Cars and gates keep their instance as their cached model until the object manager frees render
// caches. Both load Tetra, so the store holds one shared model.
TEST_F(MeshRendererTest, CarsAndGatesOwnTheirInstanceUntilTheViewFreesRenderCaches) {
  mWriteTetrahedron();
  GameWorldScope world;
  ObjectManager& objects = world.objects();
  auto* car = static_cast<Car*>(objects.mCreateObject(ObjectTypeCar, 0, FixedVector3()));
  auto* gate = static_cast<Gate*>(objects.mCreateObject(ObjectTypeGate, 0, FixedVector3()));
  ASSERT_NE(car, nullptr);
  ASSERT_NE(gate, nullptr);
  car->mpoMeshInstance = std::make_unique<MeshInstance>();
  mRenderer->mLoadModelCentred(*car->mpoMeshInstance, "Tetra", "Red", 1);
  gate->mpoMeshInstance = std::make_unique<MeshInstance>();
  // The gate loads through mLoadModel, not the centred load, and is still cached the same way.
  mRenderer->mLoadModel(*gate->mpoMeshInstance, "Tetra", "Red");
  EXPECT_EQ(car->mGetCachedModel(), car->mpoMeshInstance.get());
  EXPECT_EQ(gate->mGetCachedModel(), gate->mpoMeshInstance.get());
  objects.mFreeRenderCaches();
  EXPECT_EQ(car->mGetCachedModel(), nullptr);
  EXPECT_EQ(gate->mGetCachedModel(), nullptr);
  EXPECT_EQ(mStore.miModels, 1);  // the store keeps the shared model
}

}  // namespace
}  // namespace zarbo
