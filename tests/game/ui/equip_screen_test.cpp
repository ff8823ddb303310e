// The equip screen worked with the mouse: which places show, the shop of a
// category, purchases and moves by drag and drop, the drops that change
// nothing, the pointer while dragging and the category tabs.
#include "game/ui/equip_screen.h"

#include <gtest/gtest.h>

#include "game/objects/equip_def.h"
#include "game/objects/recruit_slot.h"
#include "support/front_end_rig.h"
#include "zadu/font.h"

namespace zarbo {
namespace {

// The top y of each of the five portrait rows; crew cells lie 19 pixels below.
constexpr int32_t kPortraitY[5] = {102, 168, 236, 305, 373};
// The equipment subtypes the tests use.
constexpr int32_t kBeretta = 1, kCosh = 5, kPoliceScanner = 6, kCsGas = 42;

struct Point {
  int32_t x, y;
};

class EquipScreenTest : public FrontEndRig {
 protected:
  void SetUp() override {
    FrontEndRig::SetUp();
    // A level index of 1 sets which items the shop offers.
    player().mResetAll();  // recruit 0 chosen, a Cosh in its first Weapons cell
    player().miLevelIndex = 1;
    // Adding recruits 1 and 2 gives three recruits, so only the first three portrait rows show.
    for (int32_t type : {1, 2}) {
      ASSERT_NE(player().mAddRecruit(type, CrewDef()), nullptr);
      ASSERT_EQ(player().mSelectRecruit(type), 1);
    }
    player().miCash = 1000;
    // A Beretta goes in stock cell 0.
    player().mPutInLibraryCell(0, GetEquipDef(kBeretta));
    mOpen(FrontEndScreen_Equipment);
    screen = mElement<EquipScreen>();
    ASSERT_NE(screen, nullptr);
    // Clears the sounds played so far, so each test sees only the sounds of its own actions.
    mTakePlaying();
  }
  // Cell j of portrait i, 4 pixels inside its corner, with cells 32 pixels apart. Crew(1, 2) is
  // (239, 191).
  static Point Crew(int32_t i, int32_t j) { return {171 + 32 * j + 4, kPortraitY[i] + 19 + 4}; }
  // Stock cell n along the bottom row: Stock(4) is (158, 452).
  static Point Stock(int32_t n) { return {26 + 32 * n + 4, 448 + 4}; }
  // The shop has seven columns, 32 pixels apart, and rows 31 pixels apart. Shop(9) is column 2 of
  // row 1: (630, 150).
  static Point Shop(int32_t s) { return {562 + 32 * (s % 7) + 4, 115 + 31 * (s / 7) + 4}; }
  // Category tabs, 23 pixels apart along the top.
  static Point Tab(int32_t k) { return {695 + 23 * k + 4, 93 + 4}; }
  // -> whether the press started a drag.
  bool mDrag(Point from, Point to) {
    mPress(from.x, from.y);
    const bool started = frontEnd().mpDragSource != nullptr;
    mMoveTo(to.x, to.y);
    mRelease(to.x, to.y);
    return started;
  }
  const EquipDef* mLoadout(int32_t recruit, int32_t row, int32_t column) {
    return player().maoRecruits[size_t(recruit)].mGetLoadoutItemDef(row, column);
  }
  EquipScreenCrewItem& mCrewCell(int32_t i, int32_t j) { return *screen->mapCrewItems[size_t(i)][size_t(j)]; }

  EquipScreen* screen = nullptr;
};

TEST_F(EquipScreenTest, WithThreeRecruitsTheLastTwoPortraitsAndTheirCellsAreHidden) {
  for (int32_t i = 0; i < EquipScreen_Portraits; ++i) {
    // Portrait rows 0 to 2 belong to the three recruits; the rest are hidden and take no clicks.
    const int32_t shown = i < 3 ? 1 : 0;
    EXPECT_EQ(screen->mapPortraits[size_t(i)]->miVisible, shown) << i;
    EXPECT_EQ(screen->mapPortraits[size_t(i)]->miActive, 0) << i;  // never takes the mouse
    for (int32_t j = 0; j < EquipScreen_CrewColumns; ++j) {
      EXPECT_EQ(mCrewCell(i, j).miVisible, shown) << i << "," << j;
      EXPECT_EQ(mCrewCell(i, j).miActive, shown) << i << "," << j;
    }
  }
  EXPECT_EQ(mCrewCell(0, 0).mpDefinition, GetEquipDef(kCosh));
  EXPECT_EQ(screen->mapStockItems[0]->mpDefinition, GetEquipDef(kBeretta));
  EXPECT_STREQ(frontEnd().mpHeader, "EQUIP");
}

TEST_F(EquipScreenTest, TheShopOffersTheAvailableItemsOfTheCategoryInRowOrderAndNoMoreThanTwentyOne) {
  std::vector<int32_t> offered;
  for (const auto& slot : screen->mapShopItems)
    if (slot->miVisible) offered.push_back(slot->mpDefinition->miSubtype);
  // At level index 1 the Weapons shop offers these five subtypes in row order.
  EXPECT_EQ(offered, (std::vector<int32_t>{kBeretta, kCosh, kCsGas, 48, 67}));
  // Every row reaches level 127: the General category has more than 21.
  player().miLevelIndex = 126;
  screen->mSelectCategory(EquipCategory_Other);
  // A 22nd General item exists, so the 21-slot limit is really exercised.
  ASSERT_NE(FindEquipDefOfCategory(22, EquipCategory_Other), nullptr);
  // Slot s shows the (s + 1)th item of the category, so the 22nd is left out.
  for (int32_t s = 0; s < EquipScreen_ShopSlots; ++s)
    EXPECT_EQ(screen->mapShopItems[size_t(s)]->mpDefinition,
              FindEquipDefOfCategory(s + 1, EquipCategory_Other));
}

TEST_F(EquipScreenTest, AShopItemDearerThanTheCashCannotBeTakenAndItsPriceIsRed) {
  player().miCash = 100;
  // At 100 cash the press picks nothing up.
  mPress(Shop(2).x, Shop(2).y);  // CS Gas at 1000
  EXPECT_EQ(frontEnd().mpDragSource, nullptr);
  // After the release the item is still hovered, so its price can be drawn.
  mRelease(Shop(2).x, Shop(2).y);
  ASSERT_EQ(screen->mpHoveredItem, screen->mapShopItems[2].get());
  screen->mpHoveredItem->mDrawPrice();
  EXPECT_EQ(XDSPTextStateOf().colour, XDSPMakeColour(mView(), 255, 0, 0));
  // Hovering a cheaper item draws its price in white.
  mMoveTo(Shop(1).x, Shop(1).y);  // the Cosh at 10
  screen->mpHoveredItem->mDrawPrice();
  EXPECT_EQ(XDSPTextStateOf().colour, XDSPMakeColour(mView(), 255, 255, 255));
  EXPECT_EQ(player().miCash, 100);
}

TEST_F(EquipScreenTest, APurchaseIsAShopItemDroppedOnAnEmptyCellChargedOnce) {
  mPress(Shop(0).x, Shop(0).y);  // a Beretta at 200
  ASSERT_EQ(frontEnd().mpDragSource, screen->mapShopItems[0].get());
  // Over nothing that accepts a drop, the pointer shows the refusal.
  mMoveTo(400, 300);
  EXPECT_EQ(game.app->mDisplay().mCurrentPointer(), FrontEndPointer_DropRefused);
  mMoveTo(Crew(1, 2).x, Crew(1, 2).y);
  EXPECT_EQ(game.app->mDisplay().mCurrentPointer(), FrontEndPointer_Active);
  mRelease(Crew(1, 2).x, Crew(1, 2).y);
  EXPECT_EQ(frontEnd().mpDragSource, nullptr);
  EXPECT_EQ(frontEnd().mpDragFrame, nullptr);
  // Charged once on the drop: 1000 - 200 = 800.
  EXPECT_EQ(player().miCash, 800);
  EXPECT_EQ(mTakePlaying(), Paths{"Data\\SFX\\FE.Drop.wav"});
  EXPECT_EQ(mLoadout(1, EquipCategory_Weapons, 2), GetEquipDef(kBeretta));
  EXPECT_EQ(mCrewCell(1, 2).mpDefinition, GetEquipDef(kBeretta));
  EXPECT_EQ(screen->mapShopItems[0]->mpDefinition, GetEquipDef(kBeretta));  // the shop keeps it
  // The same into the stock.
  mDrag(Shop(1), Stock(4));
  // The Cosh costs 10: 800 - 10 = 790.
  EXPECT_EQ(player().miCash, 790);
  EXPECT_EQ(player().mGetLibraryCellEquipDef(4), GetEquipDef(kCosh));
}

TEST_F(EquipScreenTest, DropsOnAnOccupiedCellTheShopTheStartOrAButtonChangeAndChargeNothing) {
  struct Case {
    const char* name;
    Point from, to;
  };
  // A point 5 pixels inside the briefing button.
  const Point briefingButton = {22 + 5, 490 + 5};
  for (const Case& c :
       {Case{"shop to a full crew cell", Shop(1), Crew(0, 0)}, Case{"stock to the shop", Stock(0), Shop(3)},
        Case{"crew cell onto itself", Crew(0, 0), Crew(0, 0)},
        Case{"shop to a button", Shop(0), briefingButton},
        Case{"stock to the full stock", Stock(0), Stock(0)}}) {
    SCOPED_TRACE(c.name);
    // Every case starts a drag, yet the drop changes no money, cell or screen and plays no sound.
    EXPECT_TRUE(mDrag(c.from, c.to));
    EXPECT_EQ(frontEnd().mpDragSource, nullptr);
    EXPECT_EQ(frontEnd().mpDragFrame, nullptr);
    EXPECT_EQ(frontEnd().miScreen, FrontEndScreen_Equipment);
    EXPECT_EQ(player().miCash, 1000);
    EXPECT_EQ(mLoadout(0, EquipCategory_Weapons, 0), GetEquipDef(kCosh));
    EXPECT_EQ(player().mGetLibraryCellEquipDef(0), GetEquipDef(kBeretta));
    EXPECT_EQ(mTakePlaying(), Paths{});
  }
}

TEST_F(EquipScreenTest, ItemsMoveBetweenCrewAndStockIntoTheRowOfTheCategoryShown) {
  // Crew to stock.
  mDrag(Crew(0, 0), Stock(5));
  EXPECT_EQ(mLoadout(0, EquipCategory_Weapons, 0), nullptr);
  EXPECT_EQ(mCrewCell(0, 0).mpDefinition, nullptr);
  EXPECT_EQ(player().mGetLibraryCellEquipDef(5), GetEquipDef(kCosh));
  EXPECT_EQ(mTakePlaying(), Paths{"Data\\SFX\\FE.Drop.wav"});
  // A weapon from the stock while the Locks tab is shown goes to the Locks row.
  mClick(Tab(2).x, Tab(2).y);
  ASSERT_EQ(screen->miCategory, EquipCategory_BreakIn);
  mDrag(Stock(0), Crew(2, 1));
  // The item lands in the row of the category shown, whatever kind of item it is.
  EXPECT_EQ(mLoadout(2, EquipCategory_BreakIn, 1), GetEquipDef(kBeretta));
  EXPECT_EQ(mLoadout(2, EquipCategory_Weapons, 1), nullptr);
  EXPECT_EQ(player().mGetLibraryCellEquipDef(0), nullptr);
  EXPECT_EQ(mTakePlaying(), Paths{"Data\\SFX\\FE.Drop.wav"});
  // Crew to crew.
  mDrag(Crew(2, 1), Crew(0, 3));
  EXPECT_EQ(mLoadout(0, EquipCategory_BreakIn, 3), GetEquipDef(kBeretta));
  EXPECT_EQ(mLoadout(2, EquipCategory_BreakIn, 1), nullptr);
  // Moves between crew and stock cost nothing.
  EXPECT_EQ(player().miCash, 1000);
}

TEST_F(EquipScreenTest, TabsSwitchTheCategoryAndRedrawTheCellsFromLoadoutAndLibrary) {
  // The scanner goes in cell 0 of recruit 0's Electronics row.
  player().maoRecruits[0].mSetLoadoutItem(0, GetEquipDef(kPoliceScanner), EquipCategory_Electronics);
  player().mPutInLibraryCell(7, GetEquipDef(kCsGas));
  // Tab 1 shows Electronics: the crew cells, stock and shop are all redrawn from that category.
  mClick(Tab(1).x, Tab(1).y);
  EXPECT_EQ(screen->miCategory, EquipCategory_Electronics);
  EXPECT_EQ(mCrewCell(0, 0).mpDefinition, GetEquipDef(kPoliceScanner));
  EXPECT_EQ(screen->mapStockItems[7]->mpDefinition, GetEquipDef(kCsGas));
  EXPECT_EQ(screen->mapShopItems[0]->mpDefinition, FindEquipDefOfCategory(1, EquipCategory_Electronics));
  mClick(Tab(0).x, Tab(0).y);
  EXPECT_EQ(mCrewCell(0, 0).mpDefinition, GetEquipDef(kCosh));
  // The tab of the category shown is drawn; the others are not.
  ASSERT_EQ(frontEnd().mDraw(), 1);
  // (A frame's top left corner carries its cell colour.)
  EXPECT_EQ(mPixel(Tab(0).x - 4, Tab(0).y - 4), mCell(0));
  EXPECT_NE(mPixel(Tab(1).x - 4, Tab(1).y - 4), mCell(1));
}

// Each portrait shows the skill of the category: the limit's bar, and the
// value's bar over it, 95 pixels for 100.
TEST_F(EquipScreenTest, PortraitsShowTheSkillOfTheCategoryShown) {
  CrewDef& profile = player().maoRecruits[0].profile;
  profile.mau8Data[0] = 40;  // Weapons: value 40, limit 60
  profile.mau8Data[1] = 60;
  profile.mau8Data[4] = 20;  // Electronics: value 20, limit 100
  profile.mau8Data[5] = 100;
  const uint32_t limit = XDSPMakeColour(mView(), 235, 172, 83);
  const uint32_t value = XDSPMakeColour(mView(), 226, 225, 130);
  // The skill bar's first pixel in portrait row 0.
  const int32_t x = 36 + 166, y = kPortraitY[0] + 5;
  ASSERT_EQ(frontEnd().mDraw(), 1);
  EXPECT_EQ(mPixel(x, y), value);
  EXPECT_EQ(mPixel(x + 37, y), value);  // 40 * 95 / 100 = 38 pixels
  EXPECT_EQ(mPixel(x + 38, y), limit);
  EXPECT_EQ(mPixel(x + 56, y), limit);  // 60 * 95 / 100 = 57
  EXPECT_NE(mPixel(x + 57, y), limit);
  mClick(Tab(1).x, Tab(1).y);
  ASSERT_EQ(frontEnd().mDraw(), 1);
  // 20 x 95 / 100 = 19, so pixel 18 is the last pixel of the value bar.
  EXPECT_EQ(mPixel(x + 18, y), value);  // 20 * 95 / 100 = 19
  EXPECT_EQ(mPixel(x + 19, y), limit);
  EXPECT_EQ(mPixel(x + 94, y), limit);  // 100 * 95 / 100 = 95
  mClick(Tab(3).x, Tab(3).y);           // General purpose: no skill
  ASSERT_EQ(frontEnd().mDraw(), 1);
  EXPECT_NE(mPixel(x, y), value);
  EXPECT_NE(mPixel(x + 94, y), limit);
}

}  // namespace
}  // namespace zarbo
