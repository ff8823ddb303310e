// The context menu: where it opens, which options apply, what releasing the
// right button over each does, the Control key, and a second press.
#include "game/ui/context_menu.h"

#include <gtest/gtest.h>

#include "game/world/world.h"
#include "game/objects/polygonal_object.h"
#include "game/ui/world_view.h"
#include "game/ui/robbery_panel.h"
#include "map_clicks_rig.h"
#include "sprite/frame.h"
#include "content/sprite_encoder.h"
#include "zadu/keyboard.h"
#include "zadu/mouse.h"

namespace zarbo {
namespace {

// A building whose robbing query the test sets; everything else is the
// building's own.
class Target : public Building {
 public:
  // Fills in what the menu reads from its target: a building of shop subtype 4, which is what
  // enables Purchase, pool index 7, which orders later carry as targetIndex, and 1000 money, so
  // that robbing has something to take.
  Target() {
    type = ObjectTypeBuilding;
    subtype = 4;  // a shop
    poolIndex = 7;
    mBindListNodes(this);
    money = 1000;
  }
  // Ignores its argument and returns canRob, so a test can veto robbing without touching the
  // building's other state.
  int32_t mCanBeRobbed(int32_t) override { return canRob; }
  int32_t canRob = 1;
};

class ContextMenuTest : public MapClicksRig {
 protected:
  // Clears both Control scan codes and the context-menu sprite set, so that keys held or icons
  // installed by one test do not carry over into the next.
  void TearDown() override {
    XInputKeyState[0x1d] = XInputKeyState[0x9d] = 0;
    ui.mapSpriteSets[InterfaceSprites_ContextMenu] = nullptr;
  }
  ContextMenu& menu() { return *ui.mpContextMenu; }
  // Day phase 4 stands for night and 1 for day.
  void mNight(bool night) { scope.world->miDayPhase = night ? 4 : 1; }

  Target target;
};

// The menu opens once, and mIsEnabled is read again after each row changes the state, so each
// query reflects the current selection, work state, cased flags and phase. For example, a building
// cased only by day offers Case again at night.
TEST_F(ContextMenuTest, WhichOptionsApply) {
  struct Row {
    const char* name;
    int32_t selected, work, night;
    uint32_t cased;
    int32_t caseOn, zarboOn;
  };
  const Row rows[] = {
      {"idle, not cased", 1, PolygonalWork_Idle, 0, 0, 1, 0},
      {"cased by day", 1, PolygonalWork_Idle, 0, PolygonalFlag_CasedDay, 0, 1},
      {"being cased", 1, PolygonalWork_Casing, 0, PolygonalFlag_CasedDay, 0, 1},
      {"being robbed", 1, PolygonalWork_Robbery, 0, PolygonalFlag_CasedDay, 0, 0},
      {"night, cased only by day", 1, PolygonalWork_Idle, 1, PolygonalFlag_CasedDay, 1, 0},
      {"night, cased at night", 1, PolygonalWork_Idle, 1, PolygonalFlag_CasedNight, 0, 1},
      {"cased, flag bit 2 set", 1, PolygonalWork_Idle, 0, PolygonalFlag_CasedDay | 4u, 0, 0},
      {"nobody selected", 0, PolygonalWork_Idle, 0, PolygonalFlag_CasedDay, 0, 0},
  };
  menu().mOpen(100, 100, &target);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    mSelect(row.selected);
    target.miWorkState = row.work;
    target.muLockFlags = row.cased;
    mNight(row.night);
    EXPECT_EQ(menu().moCase.mIsEnabled(), row.caseOn);
    EXPECT_EQ(menu().moZarbo.mIsEnabled(), row.zarboOn);
  }
  // Robbing also needs the target's own say and contents.
  mSelect(1);
  // Restores the "cased by day" row that enabled Zarbo, so each change after it is the only thing
  // that disables the option.
  target.miWorkState = PolygonalWork_Idle;
  target.muLockFlags = PolygonalFlag_CasedDay;
  mNight(false);
  target.canRob = 0;
  EXPECT_EQ(menu().moZarbo.mIsEnabled(), 0);
  target.canRob = 1;
  target.money = 0;
  EXPECT_EQ(menu().moZarbo.mIsEnabled(), 0);

  EXPECT_EQ(menu().moZarboPanel.mIsEnabled(), 1);
  EXPECT_EQ(menu().moPurchase.mIsEnabled(), 1);  // a shop
  EXPECT_EQ(menu().moRecruit.mIsEnabled(), 0);
  // Subtype 22 drops Purchase, and Heal then depends on a selected crew member being hurt: hit
  // points of 60 turn it on.
  target.subtype = 22;                       // a hospital
  EXPECT_EQ(menu().moHeal.mIsEnabled(), 0);  // nobody selected is hurt
  crew[0]->hitPoints = 60;
  EXPECT_EQ(menu().moHeal.mIsEnabled(), 1);
  EXPECT_EQ(menu().moPurchase.mIsEnabled(), 0);
}

// With nobody selected, Case and Zarbo only close the menu. Purchase, Recruit and Heal post a
// type-1 order with codes 11, 12 and 14 aimed at building 7 with clickFlag 1.
TEST_F(ContextMenuTest, WithoutCrewCaseAndZarboOnlyCloseWhileTheOthersStillPost) {
  mSelect(0);
  target.muLockFlags = PolygonalFlag_CasedDay;
  struct Row {
    ContextMenuOption* option;
    int32_t code;
  };
  const Row rows[] = {{&menu().moCase, 0},
                      {&menu().moZarbo, 0},
                      {&menu().moPurchase, 11},
                      {&menu().moRecruit, 12},
                      {&menu().moHeal, 14}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.code);
    // Clears pending orders before each row, so mPending counts only this release.
    player().mu8PendingOrders = 0;
    menu().mOpen(100, 100, &target);
    row.option->mOnRightButtonUp();
    EXPECT_FALSE(menu().mIsOpen());
    EXPECT_TRUE(row.option->miVisible == 0);
    ASSERT_EQ(mPending(), row.code ? 1 : 0);
    if (row.code) {
      const PlayerOrder& order = player().maoOrders[0];
      EXPECT_EQ(order.type, 1);
      EXPECT_EQ(order.code, row.code);
      EXPECT_EQ(order.targetType, ObjectTypeBuilding);
      EXPECT_EQ(order.targetIndex, 7);
      EXPECT_EQ(order.clickFlag, 1);
    }
  }
}

TEST_F(ContextMenuTest, ControlPostsWithSingleClickFlag0) {
  mSelect(1);
  // 0x1d and 0x9d are the two Control key codes. While either is held, Case posts code 4 with
  // clickFlag 0 instead of 1.
  for (int32_t key : {0x1d, 0x9d}) {
    SCOPED_TRACE(key);
    player().mu8PendingOrders = 0;
    XInputKeyState[key] = 0x80;
    menu().mOpen(100, 100, &target);
    menu().moCase.mOnRightButtonUp();
    ASSERT_EQ(mPending(), 1);
    EXPECT_EQ(player().maoOrders[0].code, 4);
    EXPECT_EQ(player().maoOrders[0].clickFlag, 0);
    // Releases the key so the next code is tested alone.
    XInputKeyState[key] = 0;
  }
}

TEST_F(ContextMenuTest, ReleasesOverTheIconsAndElsewhereAndASecondPressDoesNotMoveTheMenu) {
  // Six 8 x 6 icons (frames 1 to 6) so the options can be hit.
  TestSpriteSet set(1);
  // Adds seven 8 x 6 frames so that every option has an icon of known size to hit.
  for (int32_t i = 0; i < 7; ++i) set.mAdd(SpriteImage(8, 6, uint8_t(10 + i)), 2);
  ASSERT_EQ(XDSPValidateSpriteSet(set.mFinish()), 0);
  ui.mapSpriteSets[InterfaceSprites_ContextMenu] = set.mSet();
  for (ContextMenuOption* option : menu().mOptions()) option->mActivate();
  // Offsets by arithmetic shifts of the icon's halves (4, 3).
  EXPECT_EQ(menu().moCase.miOffsetX, -12);
  EXPECT_EQ(menu().moCase.miOffsetY, -3);
  EXPECT_EQ(menu().moZarbo.miOffsetX, 4);
  EXPECT_EQ(menu().moZarboPanel.miOffsetY, -9);
  EXPECT_EQ(menu().moPurchase.miOffsetY, 3);
  EXPECT_EQ(menu().moRecruit.miOffsetY, 9);
  EXPECT_EQ(menu().moHeal.miOffsetY, -15);
  EXPECT_EQ(menu().moHeal.mpFrame, set.mFrame(5));

  ui.mpWorldView->mShow();
  ui.mpWorldView->miHitWidth = 800;
  ui.mpWorldView->miHitHeight = 490;
  // Opening at (200, 150) puts the panel option at 200 - 4 = 196 and 150 - 9 = 141.
  ui.mOpenContextMenu(200, 150, &target);
  ui.mOpenContextMenu(300, 250, &target);  // a press while open: stays
  EXPECT_EQ(menu().miX, 200);
  EXPECT_EQ(menu().moZarboPanel.miX, 196);
  EXPECT_EQ(menu().moZarboPanel.miY, 141);

  // Builds a button-up event at (x, y) and sends it through the interface's own mouse dispatch.
  auto release = [this](int32_t x, int32_t y) {
    ui.moMouse.miButton = 1;
    ui.moMouse.miEvent = MouseEvent_ButtonUp;
    ui.moMouse.miEventX = x;
    ui.moMouse.miEventY = y;
    ui.mDispatchMouseEvent();
  };
  // (197, 142) falls inside the 8 x 6 panel icon, whose corner is at (196, 141).
  release(197, 142);  // on the robbery panel option
  EXPECT_FALSE(menu().mIsOpen());
  EXPECT_EQ(ui.mpZarboPanel->mpTarget, &target);
  EXPECT_EQ(ui.mpZarboPanel->mIsOpen(), 1);
  // Closes the panel so the second release starts with it shut.
  ui.mpZarboPanel->mClose();

  ui.mOpenContextMenu(200, 150, &target);
  // (400, 400) misses every icon but lies inside the 800 x 490 hit area set above. The menu closes
  // without opening the panel or posting an order.
  release(400, 400);  // on the world view
  EXPECT_FALSE(menu().mIsOpen());
  EXPECT_EQ(ui.mpZarboPanel->mIsOpen(), 0);
  EXPECT_EQ(mPending(), 0);
}

}  // namespace
}  // namespace zarbo
