// The world view: the order each command mode posts, rectangle selection and
// its feedback, a full queue, the click effect and the hit area.
#include "game/ui/world_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "game/app/game_app.h"
#include "game/graphics/draw_items.h"
#include "game/graphics/draw_list.h"
#include "game/view/main_view_hover.h"
#include "game/ui/context_menu.h"
#include "game/ui/robbery_panel.h"
#include "map_clicks_rig.h"
#include "zadu/surface.h"

namespace zarbo {
namespace {

// Fixture for the world view: puts the mouse event at (120, 80) and the ground point under the
// mouse at cell (20, 30) with fixed-point fractions, which Move orders copy as their point.
class WorldViewTest : public MapClicksRig {
 protected:
  void SetUp() override {
    MapClicksRig::SetUp();
    ui.moMouse.miEventX = 120;
    ui.moMouse.miEventY = 80;
    view.moMouseGround = CellPoint(20, 30, 0x4000, 0x8000);
    // Slots are allocated only when the draw list has none, so later tests reuse the same list
    // that mDraw writes into.
    if (!XInGameInterfaceDrawList().mHasSlots()) XInGameInterfaceDrawList().mAllocate();
  }
  // The last order taken.
  const PlayerOrder& mLast() { return player().maoOrders[size_t(mPending() - 1)]; }
  // A crew member standing on an iso-plane point (the nearest the world grid allows).
  IsoPoint mStand(Crew* member, int32_t cellX, int32_t cellY) {
    // The position is snapped to the cell, so the returned iso-plane point is where the crew
    // really stands and a drag built from it can enclose them exactly.
    member->position = CellPoint(cellX, cellY);
    return IsoPlanePoint(member->position);
  }
  // In a selection order, code holds how many crew indices crewList carries.
  std::vector<int32_t> mSelected(const PlayerOrder& order) const {
    std::vector<int32_t> list;
    for (int32_t i = 0; i < order.code; ++i) list.push_back(order.crewList[size_t(i)]);
    return list;
  }
  // Leaves the drag open; the caller ends it with mOnLeftButtonUp, which posts any selection
  // order.
  void mDrag(IsoPoint from, IsoPoint to) {
    ui.moMouse.miEventX = from.x;  // the camera stands at 0: screen pixels are iso-plane pixels
    ui.moMouse.miEventY = from.y;
    wv.mOnLeftButtonDown();
    // The tick reads the current end of the drag from moMouseIso, not from the mouse event.
    view.moMouseIso = to;
    wv.mTick();
  }

  WorldView& wv = *ui.mpWorldView;
};

// Each row gives a command mode, the hovered object, single or double click, and the full order
// expected; every row must post exactly one order, and modes with nothing to do post type 0.
TEST_F(WorldViewTest, TheOrderOfEachCommandMode) {
  Object* thing = objects().mCreateObject(ObjectTypeEquipment, 9, FixedVector3());
  ASSERT_NE(thing, nullptr);
  mGive(crew[1], 16);  // wirecutters on the second selected only
  // Attack and drop orders take the world point under the screen pixel (120, 80) set in SetUp, not
  // moMouseGround.
  const FixedVector3 attackPoint = view.mScreenToWorld(120, 80);
  struct Row {
    int32_t mode;
    Object* hovered;
    int32_t kind;
    PlayerOrder want;
  };
  // Fields left unset keep PlayerOrder's defaults, and every field is compared, so stray writes
  // show up.
  auto order = [](uint8_t type, int32_t click) {
    PlayerOrder o;
    o.type = type;
    o.clickFlag = click;
    return o;
  };
  std::vector<Row> rows;
  {
    PlayerOrder o = order(1, 1);
    o.point = view.moMouseGround;
    o.code = 1;
    rows.push_back({WorldCommand_Move, nullptr, WorldView_ClickSingle, o});
    // The same move from a double click differs only in the click flag.
    o.clickFlag = 0;
    rows.push_back({WorldCommand_Move, nullptr, WorldView_ClickDouble, o});
  }
  {
    PlayerOrder o = order(8, 1);
    o.bytes[0] = uint8_t(crew[2]->poolIndex);
    o.values[1] = 1;
    rows.push_back({WorldCommand_SelectCrew, crew[2], WorldView_ClickSingle, o});
    // Selecting with nothing hovered still takes a queue entry, as a type 0 order.
    rows.push_back({WorldCommand_SelectCrew, nullptr, WorldView_ClickSingle, order(0, 1)});
  }
  {
    PlayerOrder o = order(19, 1);
    // crew[0] is the first selected crew member, the one sent to pick up.
    o.bytes[0] = uint8_t(crew[0]->poolIndex);
    o.values[1] = thing->poolIndex;
    rows.push_back({WorldCommand_PickUp, thing, WorldView_ClickSingle, o});
    // A crew member is not something to pick up: type 0.
    rows.push_back({WorldCommand_PickUp, crew[2], WorldView_ClickSingle, order(0, 1)});
  }
  for (int32_t mode : {int32_t(WorldCommand_Enter), int32_t(WorldCommand_EnterWithLockpicks)}) {
    PlayerOrder o = order(1, 0);
    o.targetType = uint8_t(building->type);
    o.targetIndex = uint16_t(building->poolIndex);
    // The two ways of entering share type 1 and differ only in code, 2 against 3.
    o.code = mode == WorldCommand_Enter ? 2 : 3;
    rows.push_back({mode, building, WorldView_ClickDouble, o});
  }
  {
    PlayerOrder o = order(4, 1);
    o.targetType = uint8_t(building->type);
    o.targetIndex = uint16_t(building->poolIndex);
    rows.push_back({WorldCommand_KickOut, building, WorldView_ClickSingle, o});
  }
  {
    PlayerOrder o = order(1, 1);  // attacks always run
    o.point = attackPoint;
    o.code = 6;
    o.targetType = uint8_t(crew[2]->type);
    o.targetIndex = uint16_t(crew[2]->poolIndex);
    rows.push_back({WorldCommand_Attack, crew[2], WorldView_ClickDouble, o});
    // Nothing hovered: no target, though the record last held one.
    o.targetType = 0;
    o.targetIndex = 0;
    rows.push_back({WorldCommand_Attack, nullptr, WorldView_ClickDouble, o});
  }
  {
    PlayerOrder o = order(18, 0);
    // crew[1] and slot 5 come from mpDroppedCrew and miDroppedSlot, which are set before the loop.
    o.bytes = {uint8_t(crew[1]->poolIndex), 5, 0, 0};
    o.point = attackPoint;
    rows.push_back({WorldCommand_DropItem, nullptr, WorldView_ClickDouble, o});
    o = order(23, 0);
    o.bytes = {uint8_t(crew[1]->poolIndex), 5, 0, 0};
    o.values[1] = building->type;
    o.values[2] = building->poolIndex;
    rows.push_back({WorldCommand_UseItemOn, building, WorldView_ClickDouble, o});
  }
  {
    PlayerOrder o = order(24, 1);
    // The carrier is crew[1], the only one given item 16 above.
    o.values = {crew[1]->poolIndex, 16, building->type, building->poolIndex};
    rows.push_back({WorldCommand_Wirecutters, building, WorldView_ClickSingle, o});
    rows.push_back({WorldCommand_Crowbar, building, WorldView_ClickSingle, order(0, 1)});  // nobody has one
  }
  // Modes without an order of their own, including the unknown 99, post type 0.
  for (int32_t mode : {0, 7, 8, 10, 16, 17, 99})
    rows.push_back({mode, building, WorldView_ClickSingle, order(0, 1)});

  mSelect(2);
  wv.mpDroppedCrew = crew[1];
  wv.miDroppedSlot = 5;
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "mode " << row.mode << " kind " << row.kind);
    // Emptying the queue for each row keeps the count at one, so mLast is this row's order.
    player().mu8PendingOrders = 0;
    mHover(row.hovered);
    view.miCommandMode = row.mode;
    row.kind == WorldView_ClickSingle ? wv.mOnLeftClick() : wv.mOnLeftDoubleClick();
    ASSERT_EQ(mPending(), 1);
    const PlayerOrder& got = mLast();
    EXPECT_EQ(got.type, row.want.type);
    EXPECT_EQ(got.clickFlag, row.want.clickFlag);
    EXPECT_EQ(got.point, row.want.point);
    EXPECT_EQ(got.bytes, row.want.bytes);
    EXPECT_EQ(got.values, row.want.values);
    EXPECT_EQ(got.targetType, row.want.targetType);
    EXPECT_EQ(got.targetIndex, row.want.targetIndex);
    EXPECT_EQ(got.code, row.want.code);
  }
}

TEST_F(WorldViewTest, ASignOpensTheRobberyPanelOfWhatItStandsFor) {
  Object* sign = objects().mCreateObject(ObjectTypeDecor, 4, FixedVector3());
  // The sign's link, not the sign, decides which panel opens; the click still posts a type 0
  // order.
  sign->linkedObject = building;
  mHover(sign);
  view.miCommandMode = WorldCommand_OpenPanel;
  wv.mOnLeftClick();
  EXPECT_EQ(ui.mpZarboPanel->mpTarget, building);
  EXPECT_EQ(mLast().type, 0);
}

TEST_F(WorldViewTest, RectangleSelectionEitherWayWithTheEdgesAndOnlyCrewInPlay) {
  const IsoPoint a = mStand(crew[0], 10, 10);
  const IsoPoint b = mStand(crew[1], 12, 11);
  mStand(crew[2], 11, 10);
  crew[2]->muCrewFlags &= ~CrewFlagBit_InPlay;  // arrested or otherwise out
  // The two crew stand on opposite corners, so the rectangle's edges pass through them.
  const IsoPoint low{std::min(a.x, b.x), std::min(a.y, b.y)}, high{std::max(a.x, b.x), std::max(a.y, b.y)};
  const IsoPoint c = IsoPlanePoint(crew[2]->position);
  // crew[2] lies inside the rectangle, so leaving it out can only come from its cleared in-play
  // flag.
  ASSERT_TRUE(c.x >= low.x && c.x <= high.x && c.y >= low.y && c.y <= high.y);

  std::vector<std::vector<int32_t>> selections;
  // The drag is made both ways, top-left to bottom-right and back, and the two selections must
  // match.
  for (const auto& [from, to] : {std::pair{low, high}, std::pair{high, low}}) {
    mDrag(from, to);
    // The feedback frames the crew in play inside, and outlines the drag.
    InGameInterfaceDrawList& list = XInGameInterfaceDrawList();
    list.mBeginFrame();
    wv.mDraw();
    list.mEndFrame();
    int32_t frames = 0, rects = 0;
    for (int32_t i = 0; i < list.mRunCount(); ++i) {
      frames += dynamic_cast<DrawItemCornerFrame*>(list.mRunItem(i)) ? 1 : 0;
      rects += dynamic_cast<DrawItemRect*>(list.mRunItem(i)) ? 1 : 0;
    }
    // One corner frame for each of the two crew in play and one outline for the drag.
    EXPECT_EQ(frames, 2);
    EXPECT_EQ(rects, 1);
    // Releasing ends the drag, frees the mouse capture and posts a type 10 selection order.
    wv.mOnLeftButtonUp();
    EXPECT_EQ(wv.miDragging, 0);
    EXPECT_EQ(ui.moMouse.mpCaptured, nullptr);
    ASSERT_EQ(mPending(), 1);
    EXPECT_EQ(mLast().type, 10);
    selections.push_back(mSelected(mLast()));
    player().mu8PendingOrders = 0;
  }
  EXPECT_EQ(selections[0], selections[1]);
  std::vector<int32_t> want = {crew[0]->poolIndex, crew[1]->poolIndex};
  // Both lists are sorted, so only membership is compared and not order.
  std::sort(selections[0].begin(), selections[0].end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(selections[0], want);

  // A one-point rectangle takes only who stands on the point; an empty one
  // takes no order.
  mDrag(a, a);
  wv.mOnLeftButtonUp();
  ASSERT_EQ(mPending(), 1);
  EXPECT_EQ(mSelected(mLast()), std::vector<int32_t>{crew[0]->poolIndex});
  player().mu8PendingOrders = 0;
  // One pixel off crew[0]'s point the rectangle holds nobody.
  mDrag({a.x + 1, a.y + 1}, {a.x + 1, a.y + 1});
  wv.mOnLeftButtonUp();
  EXPECT_EQ(mPending(), 0);
}

TEST_F(WorldViewTest, AFullQueueLosesClicksAndSelectionsAndWritesNothing) {
  const IsoPoint a = mStand(crew[0], 10, 10);
  // Four pre-filled orders fill the queue; the click and the drag that follow must add nothing and
  // must not overwrite these entries' types or codes.
  for (int32_t i = 0; i < 4; ++i) player().mNewOrder()->type = uint8_t(30 + i);
  mSelect(1);
  mHover(nullptr);
  view.miCommandMode = WorldCommand_Move;
  wv.mOnLeftClick();
  mDrag({a.x - 5, a.y - 5}, {a.x + 5, a.y + 5});
  wv.mOnLeftButtonUp();
  ASSERT_EQ(mPending(), 4);
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(player().maoOrders[size_t(i)].type, 30 + i);
    EXPECT_EQ(player().maoOrders[size_t(i)].code, 0);
  }
}

TEST_F(WorldViewTest, ExplodeOnSingleClickMakesTheEffectOnlyForASingleClick) {
  // With the flag set, a double click still posts its move but makes no effect.
  scope.app.miExplodeOnSingleClick = 1;
  mSelect(1);
  view.miCommandMode = WorldCommand_Move;
  wv.mOnLeftDoubleClick();
  EXPECT_EQ(objects().mGetFirstOfType(ObjectTypeEffect), nullptr);
  EXPECT_EQ(mLast().clickFlag, 0);
  wv.mOnLeftClick();
  EXPECT_EQ(mLast().type, 1);
  EXPECT_EQ(mLast().clickFlag, 1);
  Object* effect = objects().mGetFirstOfType(ObjectTypeEffect);
  ASSERT_NE(effect, nullptr);
  // A single click makes exactly one effect, subtype 11, at the ground point under the mouse.
  EXPECT_EQ(effect->subtype, 11);
  EXPECT_EQ(effect->position, view.moMouseGround);
  EXPECT_EQ(effect->mGetNextOfType(), nullptr);
}

TEST_F(WorldViewTest, TheHitAreaStops110PixelsAboveTheBottom) {
  XDSPSurface screen;
  screen.width = 800;
  screen.height = 600;
  ui.mpView = &screen;
  // mActivate takes its size from ui.mpView, which is cleared again afterwards because it points
  // at a local surface.
  wv.mActivate();
  ui.mpView = nullptr;
  // On a 600-row screen, row 489 is still inside the hit area and row 490 is outside.
  EXPECT_EQ(wv.mHitTest({400, 600 - 111}), 1);
  EXPECT_EQ(wv.mHitTest({400, 600 - 110}), 0);
  EXPECT_EQ(wv.mHitTest({0, 0}), 1);
}

TEST_F(WorldViewTest, ThePointerIsTheCommandModesAndARightPressOpensTheMenuOnlyOverBuildingsAndCars) {
  view.miCommandMode = WorldCommand_Enter;
  EXPECT_EQ(wv.mGetCursorId(), 12);
  // When the world view is hovered, the interface reports the world view's pointer.
  ui.mpHovered = &wv;  // the pointer the game shows over the map
  EXPECT_EQ(ui.mGetCursorId(), 12);
  ui.mpHovered = nullptr;
  Object* civilian = objects().mCreateObject(ObjectTypeCivilian, 0, FixedVector3());
  ASSERT_NE(civilian, nullptr);
  // A right press over a civilian or over nothing opens no menu.
  for (Object* hovered : {civilian, static_cast<Object*>(nullptr)}) {
    mHover(hovered);
    wv.mOnRightButtonDown();
    EXPECT_FALSE(ui.mpContextMenu->mIsOpen());
  }
  mHover(nullptr);
  // The picked object, not the hovered one, becomes the menu's target.
  view.mpPickedObject = building;
  wv.mOnRightButtonDown();
  EXPECT_TRUE(ui.mpContextMenu->mIsOpen());
  EXPECT_EQ(ui.mpContextMenu->mpTarget, building);
  // Releasing the right button closes the menu again.
  wv.mOnRightButtonUp();
  EXPECT_FALSE(ui.mpContextMenu->mIsOpen());
}

}  // namespace
}  // namespace zarbo
