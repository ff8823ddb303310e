/*
 * Checks how scene items turn game objects and test-set fields into what the main view shows. The
 * fixture starts a view on a system-memory surface and collects its camera once, so items draw
 * against a live view. mOverlaysOf runs one item's mDrawScene between a begin and end of the
 * non-interrupt list and returns what it queued, and Only keeps the entries of one type in queued
 * order. The tests cover the flags, kind word, posture and depth key taken from an object, sprite
 * and building overlays, car lights in the view's light slots, model angles, light-point frames by
 * kind and mouse hover.
 */
#include "game/view/scene_item.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "game/object/object.h"
#include "game/graphics/draw_items.h"
#include "game/graphics/graphics_test_scope.h"
#include "game/view/main_view.h"
#include "game/graphics/mesh_renderer.h"
#include "game/graphics/mesh_store.h"
#include "support/main_view_rig.h"
#include "zadu/surface.h"

namespace zarbo {
namespace {

// An object whose drawing queries answer what a test sets.
class ShownObject : public Object {
 public:
  int32_t mShowsHealthNow() override { return showsHealth; }
  int32_t mHasHealthBar() override { return healthBar; }
  int32_t mTickRefusal() override { return refusal; }
  int32_t mGetHeatState() override { return heat; }
  int32_t mHasPersonValue() override { return personValue; }
  int32_t mIsPersonKind() override { return 1; }
  // Defaults answer as a person with a health bar and nothing else; each case overrides the rest.
  int32_t showsHealth = 0, healthBar = 1, refusal = 0, heat = 0, personValue = 0;
};

class SceneItemTest : public testing::Test, protected MainViewRig {
 protected:
  SceneItemTest() { XDrawLists().mReset(); }
  ~SceneItemTest() override { view->mShutdown(0); }

  void mStart(int32_t width, int32_t height) {
    screen = XDSPCreateSurface(width, height, 16, XDSPCreate_SystemMemory);
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(mStartView(width, height), 1);
    // The camera is updated and collected with before any item draws.
    view->mUpdateCamera();
    view->mCollect(view->moCamera);
  }
  // The overlays an item's drawing adds to the "Non Interrupt" list.
  std::vector<DrawItem*> mOverlaysOf(SceneItem& item) {
    NonInterruptDrawList& list = XNonInterruptDrawList();
    list.mBeginFrame();
    item.mDrawScene();
    list.mEndFrame();
    std::vector<DrawItem*> items;
    // Reads back only what the item queued since the frame began.
    for (int32_t i = 0; i < list.mRunCount(); ++i) items.push_back(list.mRunItem(i));
    return items;
  }
  template <class Item>
  static std::vector<Item*> Only(const std::vector<DrawItem*>& items) {
    std::vector<Item*> out;
    // Queued order is kept, so the first bar found is the first one the item added.
    for (DrawItem* item : items)
      if (auto* typed = dynamic_cast<Item*>(item)) out.push_back(typed);
    return out;
  }

};

TEST(SceneItemBank, PaletteBankFromTheLightIndex) {
  // Light index 0 maps to bank 7, indices 1 and 2 to banks 0 and 1, indices 3 to 5 share bank 4,
  // and 6 and 7 map to 5 and 6.
  const int32_t banks[8] = {7, 0, 1, 4, 4, 4, 5, 6};
  for (int32_t l = 0; l < 8; ++l) EXPECT_EQ(SceneItemPaletteBank(l), banks[l]) << l;
}

TEST_F(SceneItemTest, FlagsAndKindWordFromTheObject) {
  struct Case {
    uint32_t objectFlags;
    int32_t showsHealth, healthBar, refusal, heat, personValue;
    uint32_t flags;
    int32_t posture, key;
  };
  // Object type 4 lands in the flags from bit 17 in every case.
  const uint32_t type = 4u << 17;
  // Object flag bits 21 and 22 move to item bits 14 and 15 and set the posture: 0 gives 0, 1 gives
  // 1, 2 gives -2, 3 gives -1. The depth key is the y of 40 passed to mTakeObject, except 9999
  // when object bit 16 puts the item on top.
  const Case cases[] = {
      {0, 0, 1, 0, 0, 0, type | SceneItemFlag_HealthBar, 0, 40},
      {1u | (1u << 16), 1, 0, 0, 3, 0, type | 1u | SceneItemFlag_ShowHealth | SceneItemFlag_OnTop, 0, 9999},
      {3u << 21, 0, 0, 1, 0, 1, type | (3u << 14) | SceneItemFlag_Refusal | SceneItemFlag_SecondIcon, -1, 40},
      {1u << 21, 0, 0, 0, 0, 0, type | (1u << 14), 1, 40},
      {2u << 21, 0, 0, 0, 0, 0, type | (2u << 14), -2, 40},
  };
  for (const Case& c : cases) {
    ShownObject object;
    object.type = 4;
    object.subtype = 0x123;  // only the low byte is kept
    object.flags = c.objectFlags;
    object.hitPoints = 5;
    object.maxHitPoints = 9;
    object.position.z = XFixed(3 << 16);
    object.showsHealth = c.showsHealth, object.healthBar = c.healthBar, object.refusal = c.refusal;
    object.heat = c.heat, object.personValue = c.personValue;
    SceneItem item;
    item.mTakeObject(&object, 30, 40);
    EXPECT_EQ(item.muFlags, c.flags) << c.objectFlags;
    // The low byte of the subtype, 0x23, with the heat state from bit 8 up.
    EXPECT_EQ(item.muKind, 0x23u | (uint32_t(c.heat) << 8));
    EXPECT_EQ(item.mPosture(), c.posture);
    EXPECT_EQ(item.mGetDepthKey(), c.key);
    EXPECT_EQ(item.miHeight, 96);  // z >> 11 of three cells
    EXPECT_EQ(item.miHitPoints, 5);
    EXPECT_EQ(item.miMaxHitPoints, 9);
  }
}

TEST_F(SceneItemTest, SpriteOverlays) {
  mStart(320, 240);
  auto sprite = [](int32_t hitPoints, uint32_t flags, uint32_t heat) {
    SceneItemSprite item;
    item.miX = 100, item.miY = 120;
    item.miBoxX1 = 90, item.miBoxY1 = 80, item.miBoxX2 = 111, item.miBoxY2 = 119;
    item.miHitPoints = hitPoints, item.miMaxHitPoints = 10;
    item.muFlags = flags;
    item.muKind = heat << 8;
    return item;
  };
  const uint32_t shown = SceneItemFlag_HealthBar | SceneItemFlag_ShowHealth;

  // No hit points: neither bar nor icons, whatever the flags ask.
  SceneItemSprite dead = sprite(0, shown | SceneItemFlag_SecondIcon | SceneItemFlag_Refusal, 2);
  EXPECT_TRUE(mOverlaysOf(dead).empty());

  // The bar over the box; without health showing or hovering, none.
  SceneItemSprite hurt = sprite(4, shown, 0);
  auto bars = Only<DrawItemBar>(mOverlaysOf(hurt));
  ASSERT_EQ(bars.size(), 1u);
  // The bar sits at (88, 74) above the box whose top-left is (90, 80), 24 by 3, its value the 4
  // hit points.
  EXPECT_EQ(bars[0]->mPosition().x, 88);
  EXPECT_EQ(bars[0]->mPosition().y, 74);
  EXPECT_EQ(bars[0]->mSize().x, 24);
  EXPECT_EQ(bars[0]->mSize().y, 3);
  EXPECT_EQ(bars[0]->mValue(), 4);
  EXPECT_EQ(bars[0]->mStyle(), 0);
  // With neither ShowHealth nor Hovered set, no bar is queued.
  SceneItemSprite calm = sprite(4, SceneItemFlag_HealthBar, 0);
  EXPECT_TRUE(Only<DrawItemBar>(mOverlaysOf(calm)).empty());

  // Corner frames only for marked objects: selected first frame 4, hovered 0.
  SceneItemSprite marked = sprite(4, 1u | SceneItemFlag_Selected | SceneItemFlag_Hovered, 0);
  // Selected comes first with frame 4, hovered second with frame 0; flag bit 0 must be set for
  // either.
  auto frames = Only<DrawItemCornerFrame>(mOverlaysOf(marked));
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0]->mFirstFrame(), 4);
  EXPECT_EQ(frames[1]->mFirstFrame(), 0);
  SceneItemSprite unmarked = sprite(4, SceneItemFlag_Selected | SceneItemFlag_Hovered, 0);
  EXPECT_TRUE(Only<DrawItemCornerFrame>(mOverlaysOf(unmarked)).empty());

  // Icons: heat state, then the second row with heat state 6.
  SceneItemSprite wanted = sprite(4, SceneItemFlag_SecondIcon, 2);
  auto icons = Only<DrawItemStateIcons>(mOverlaysOf(wanted));
  ASSERT_EQ(icons.size(), 2u);
  int32_t animations[4], directions[4];
  // The second icon entry's first animation and direction must match what a standalone icon item
  // with heat state 6 gives.
  ASSERT_GE(icons[1]->mIcons(animations, directions), 1);
  int32_t heat6[4], heat6Directions[4];
  DrawItemStateIcons(0, 0, 6, 0, 0, 0).mIcons(heat6, heat6Directions);
  EXPECT_EQ(animations[0], heat6[0]);
  EXPECT_EQ(directions[0], heat6Directions[0]);

  // The label is the object's text, never a format.
  SceneItemSprite talking = sprite(4, 0, 0);
  talking.mpLabel = "100%s of it";
  auto labels = Only<DrawItemLabel>(mOverlaysOf(talking));
  ASSERT_EQ(labels.size(), 1u);
  // A %s in the text must come through as written, not be expanded.
  EXPECT_STREQ(labels[0]->mText(), "100%s of it");
}

TEST_F(SceneItemTest, PowerStationBarAndOccupants) {
  mStart(320, 240);
  SceneItemBuildingBar bar(nullptr, 160, 100, 1800, 450);
  auto bars = Only<DrawItemBar>(mOverlaysOf(bar));
  ASSERT_EQ(bars.size(), 1u);
  // For 1800 and 450 the bar holds 1350 of 1800 in style 1, 80 wide from x 120, so centred on 160;
  // at that fill the style 1 colour has red and green both 200.
  EXPECT_EQ(bars[0]->mValue(), 1350);
  EXPECT_EQ(bars[0]->mMaximum(), 1800);
  EXPECT_EQ(bars[0]->mStyle(), 1);
  EXPECT_EQ(bars[0]->mPosition().x, 120);
  EXPECT_EQ(bars[0]->mSize().x, 80);
  const DrawBarColour colour = DrawItemBarColour(1350, 1800, 1);
  EXPECT_EQ(colour.r, 200);
  EXPECT_EQ(colour.g, 200);

  XDSPSpriteFrame portraitA{}, portraitB{};
  SceneItemBuildingOccupants nobody(nullptr, 160, 100);
  // With no portrait set nothing is queued; two filled portrait slots give one world sprite each
  // and a single rectangle.
  EXPECT_TRUE(mOverlaysOf(nobody).empty());
  SceneItemBuildingOccupants two(nullptr, 160, 100);
  two.mapPortraits[1] = &portraitA;
  two.mapPortraits[3] = &portraitB;
  const auto overlays = mOverlaysOf(two);
  EXPECT_EQ(Only<DrawItemWorldSprite>(overlays).size(), 2u);
  EXPECT_EQ(Only<DrawItemWorldRect>(overlays).size(), 1u);
}

// A model with one special point of each kind given.
struct LitModel {
  // Special point i goes at screen x 4 * i, y -2, and the instance's screen box runs from -20 to
  // 20 across and -10 to 10 down.
  explicit LitModel(const std::vector<int32_t>& kinds) {
    for (size_t i = 0; i < kinds.size(); ++i) {
      MeshSpecialPoint point;
      point.miKind = kinds[i];
      model.moSpecials.push_back(point);
      MeshScreenSpecial screen;
      screen.x = float(4 * i);
      screen.y = -2.0f;
      instance.moSpecials.push_back(screen);
    }
    model.miSpecialCount = int32_t(kinds.size());
    instance.mpoModel = &model;
    instance.miLeft = -20, instance.miTop = -10, instance.miRight = 20, instance.miBottom = 10;
  }
  MeshModel model;
  MeshInstance instance;
};

TEST_F(SceneItemTest, CarLightsAtTheLightPositionsAreAddedAndReleasedAtNight) {
  mStart(320, 240);
  LitModel lit({5, 7, 9, 10, 13});
  Object car;
  car.flags = (1u << 13) | (1u << 12);
  SceneItemCar item(&car, 100, 80, &lit.instance, 90.0f, 0.0f, 1);
  // Car flag bits 13 and 12 become IndicateLeft and Brake, with bits 5, 7 and 8 set as well; x1 80
  // is 100 - 20 and y2 90 is 80 + 10 from the instance box.
  EXPECT_EQ(item.muLightFlags, SceneCarLight_IndicateLeft | SceneCarLight_Brake | (1u << 5) | (1u << 7) |
                                   (1u << 8));
  EXPECT_EQ(item.miBoxX1, 80);
  EXPECT_EQ(item.miBoxY2, 90);
  item.mAddLights();
  int32_t used = 0;
  for (int32_t slot : item.maiLightSlots) used += slot != 0;
  // Three slots take a light, the first of kind 3; removing zeroes each slot and clears every view
  // light.
  EXPECT_EQ(used, 3);
  EXPECT_EQ(view->mpLights[size_t(item.maiLightSlots[0])].kind, 3u);
  item.mRemoveLights();
  for (int32_t slot : item.maiLightSlots) EXPECT_EQ(slot, 0);
  for (int32_t s = 0; s < MainView_LightSlots; ++s) EXPECT_EQ(view->mpLights[size_t(s)].kind, 0u);

  // Without anyone in it the car lights nothing.
  SceneItemCar empty(&car, 100, 80, &lit.instance, 90.0f, 0.0f, 0);
  empty.mAddLights();
  for (int32_t slot : empty.maiLightSlots) EXPECT_EQ(slot, 0);
}

TEST_F(SceneItemTest, ModelTakesTheItemsAnglesWhenTheyDiffer) {
  mStart(320, 240);
  LitModel lit({});
  // A car sets only the Z angle, 45, with X at 0; decor takes X from angles[0] and Z from
  // angles[2].
  SceneItemCar item(nullptr, 100, 80, &lit.instance, 45.0f, 0.0f, 0);
  item.mDrawScene();
  EXPECT_EQ(lit.instance.mfAngleX, 0.0f);
  EXPECT_EQ(lit.instance.mfAngleZ, 45.0f);
  const float angles[3] = {-12.0f, 0.0f, 270.0f};
  SceneItemDecorModel decor(nullptr, 100, 80, &lit.instance, angles, 0, 0);
  decor.mDrawScene();
  EXPECT_EQ(lit.instance.mfAngleX, -12.0f);
  EXPECT_EQ(lit.instance.mfAngleZ, 270.0f);
}

TEST_F(SceneItemTest, LightPointFramesByKind) {
  mStart(320, 240);
  std::array<AnimFrame, LightFrame_Amount> frames{};
  for (size_t i = 0; i < frames.size(); ++i) view->mapLightFrames[i] = &frames[i];
  auto frame = [&](MainViewLightFrame which) { return &frames[size_t(which)]; };
  SceneItemModel item;
  struct Case {
    int32_t kind;
    bool night;
    int32_t blink;
    uint32_t lights;
    int32_t lamp, frameCounter;
    AnimFrame* expected;
  };
  // Kind 5 at night gives the headlight, kind 12 the rear light; indicators need the matching side
  // flag and a blink of 16 or 31, not 15; brake and reverse show by day, but kind 20 with the
  // brake at night shows nothing. Kind 22 follows the lamp state: 0 shows the off lamp, 1 the
  // brake frame, and 2 the brake frame at frame counter 5 but nothing at 8. Kinds 1 and 8 show
  // nothing even with every flag set.
  const Case cases[] = {
      {5, true, 0, 0, 0, 0, frame(LightFrame_Headlight)},
      {6, false, 0, 0, 0, 0, nullptr},
      {12, true, 0, 0, 0, 0, frame(LightFrame_RearLight)},
      {14, false, 16, SceneCarLight_IndicateLeft, 0, 0, frame(LightFrame_Indicator)},
      {14, false, 15, SceneCarLight_IndicateLeft, 0, 0, nullptr},
      {17, false, 16, SceneCarLight_IndicateLeft, 0, 0, nullptr},
      {17, false, 31, SceneCarLight_IndicateRight, 0, 0, frame(LightFrame_Indicator)},
      {18, false, 0, SceneCarLight_Brake, 0, 0, frame(LightFrame_Brake)},
      {21, false, 0, SceneCarLight_Reverse, 0, 0, frame(LightFrame_Reverse)},
      {20, true, 0, SceneCarLight_Brake, 0, 0, nullptr},
      {22, false, 0, 0, 0, 0, frame(LightFrame_LampOff)},
      {22, false, 0, 0, 1, 0, frame(LightFrame_Brake)},
      {22, false, 0, 0, 2, 5, frame(LightFrame_Brake)},
      {22, false, 0, 0, 2, 8, nullptr},
      {23, false, 0, 0, 0, 0, frame(LightFrame_Spotlight)},
      {1, true, 16, 0xffffffffu, 0, 0, nullptr},
      {8, true, 16, 0xffffffffu, 0, 0, nullptr},
  };
  for (const Case& c : cases) {
    view->muNightFlags = c.night ? 1u : 0u;
    view->miBlink = c.blink;
    item.muLightFlags = c.lights;
    item.mu8LampState = uint8_t(c.lamp);
    scope.app->miFrameCounter = c.frameCounter;
    EXPECT_EQ(SceneLightFrame(item, c.kind), c.expected) << c.kind << " lamp " << c.lamp;
  }
  // The renderer draws light points behind and in front of models through these two hooks.
  EXPECT_EQ(renderer.mpPreDraw, &DrawLightPointsBehind);
  EXPECT_EQ(renderer.mpPostDraw, &DrawLightPointsInFront);
}

TEST_F(SceneItemTest, TheLastItemUnderTheMouseIsHovered) {
  mStart(320, 240);
  LitModel lit({});
  SceneItemCar back(nullptr, 100, 80, &lit.instance, 0.0f, 0.0f, 0);
  SceneItemCar front(nullptr, 110, 90, &lit.instance, 0.0f, 0.0f, 0);
  // Both cars' boxes hold the mouse at (105, 85), so the one drawn last becomes hovered; a car
  // drawn with the mouse at x 300 leaves the hover as it was.
  view->miMouseViewX = 105, view->miMouseViewY = 85;
  view->mpHoveredItem = nullptr;
  back.mDrawScene();
  EXPECT_EQ(view->mpHoveredItem, &back);
  front.mDrawScene();
  EXPECT_EQ(view->mpHoveredItem, &front);
  view->miMouseViewX = 300;
  SceneItemCar away(nullptr, 100, 80, &lit.instance, 0.0f, 0.0f, 0);
  away.mDrawScene();
  EXPECT_EQ(view->mpHoveredItem, &front);
}

}  // namespace
}  // namespace zarbo
