// The generated content's interface pictures as the panels draw them: the
// icons are told apart and fit the crew panels' slots, the robbery panel's
// bar labels stay inside the panel between the rows it places there, the
// dialog panel's buttons inside its frame below its text, and the
// front end's item icons fit the equipment screen's cells.
#include <gtest/gtest.h>

#include <cstddef>
#include <utility>
#include <vector>

#include "content/interface_icons.h"
#include "content/interface_portraits.h"
#include "game/ui/front_end.h"
#include "game/ui/in_game_interface.h"
#include "support/game_scope.h"

namespace zarbo {
namespace {

int DifferentPixels(const ContentPicture& a, const ContentPicture& b) {
  int different = 0;
  for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i) different += a.pixels[i] != b.pixels[i];
  return different;
}

// Every icon a thing has (9 to 118; frames nothing uses are the blank plate)
// fits an inventory slot (29 x 28 apart) and differs from every other one in
// a good part of its picture, not in its colour alone.
TEST(InterfacePictures, EveryIconFitsTheSlotsAndDiffersFromTheOthers) {
  const ContentPicture blank = InterfaceIcon(0);
  std::vector<std::pair<int, ContentPicture>> icons;
  for (int n = 9; n <= 118; ++n) {
    ContentPicture icon = InterfaceIcon(n);
    EXPECT_LE(icon.width, 29) << n;
    EXPECT_LE(icon.height, 28) << n;
    if (icon.pixels != blank.pixels) icons.emplace_back(n, std::move(icon));
  }
  EXPECT_GT(icons.size(), 90u);
  for (size_t a = 0; a < icons.size(); ++a)
    for (size_t b = a + 1; b < icons.size(); ++b)
      EXPECT_GE(DifferentPixels(icons[a].second, icons[b].second), 60)
          << "icons " << icons[a].first << " and " << icons[b].first;
}

// The crew types' faces differ from one another wherever they are drawn.
TEST(InterfacePictures, EveryCrewTypeHasAFaceOfItsOwn) {
  struct Size {
    int width, height;
    bool figure;
  } sizes[] = {{32, 30, false}, {48, 54, true}, {32, 32, false}};
  for (const Size& size : sizes)
    for (int a = 0; a < 11; ++a)
      for (int b = a + 1; b < 11; ++b)
        EXPECT_GE(DifferentPixels(CrewFace(a, size.width, size.height, size.figure),
                                  CrewFace(b, size.width, size.height, size.figure)),
                  20)
            << a << " and " << b << " at " << size.width << " x " << size.height;
}

class InterfaceSheets : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(game.app->mDisplay().mInit(0, 0, 0, 800, 600), 1);
    ASSERT_EQ(game.interface.mLoadResources(), 1);
  }
  const XDSPSpriteFrame& mFrame(int32_t set, int32_t n) {
    XDSPSpriteSet* sprites = game.interface.mapSpriteSets[size_t(set)];
    EXPECT_NE(sprites, nullptr);
    EXPECT_LT(n, sprites->frameCount);
    return sprites->frames[n];
  }
  GameScope game;
};

// The robbery panel (219 x 315) draws its bars' labels at column 184, the
// upper one at row 135 and the lower at 157, above the stage buttons at 181.
TEST_F(InterfaceSheets, TheRobberyPanelsBarLabelsStayInsideThePanel) {
  const XDSPSpriteFrame& panel = mFrame(InterfaceSprites_ControlPanel, 1);
  EXPECT_EQ(panel.width, 219);
  EXPECT_EQ(panel.height, 315);
  for (int32_t label = 8; label <= 11; ++label) {
    const XDSPSpriteFrame& frame = mFrame(InterfaceSprites_ControlPanel, label);
    EXPECT_LE(184 + frame.width, panel.width - 1) << label;
    EXPECT_LE(frame.height, 157 - 135) << label;
    EXPECT_LE(157 + frame.height, 181) << label;
  }
  // The icons the panel and the crew panels draw keep to the slots.
  for (int32_t n : {65, 74, 75, 81, 82, 98, 113, 118}) {
    EXPECT_LE(mFrame(InterfaceSprites_ControlPanelElements, n).width, 29) << n;
    EXPECT_LE(mFrame(InterfaceSprites_ControlPanelElements, n).height, 28) << n;
  }
}

// The dialog panel places its five page buttons 33 apart from (246, 99),
// below the text it draws from row 25 (69 rows on the purchase and recruit
// pages), and its close button at (399, 0): all of them inside its frame.
TEST_F(InterfaceSheets, TheDialogPanelHoldsItsButtonsBelowItsText) {
  const XDSPSpriteFrame& panel = mFrame(InterfaceSprites_ControlPanel, 2);
  EXPECT_GE(panel.width, 405 + 10);
  int32_t x = 246;
  for (int32_t n : {77, 71, 78, 80, 79}) {
    const XDSPSpriteFrame& button = mFrame(InterfaceSprites_ControlPanelElements, n);
    EXPECT_GT(button.width, 16) << n;
    EXPECT_LE(button.width, 33) << n;
    EXPECT_LE(x + button.width, panel.width - 1) << n;
    EXPECT_LE(99 + button.height, panel.height - 1) << n;
    x += 33;
  }
  const XDSPSpriteFrame& close = mFrame(InterfaceSprites_ControlPanel, 12);
  EXPECT_LE(399 + close.width, panel.width);
  EXPECT_LE(close.height, 25);
}

// The equipment screen's cells are 32 pixels apart (the shop's rows 31), the
// skill icons stand 17 rows above their bars, the objective marks before a
// line of text and the crew types' faces in team slots 63 apart.
TEST_F(InterfaceSheets, TheFrontEndIconsFitWhereTheScreensDrawThem) {
  ASSERT_EQ(game.frontEnd.mActivate(game.app->mDisplay().mScreen()), 1);
  auto frame = [this](int32_t n) { return game.frontEnd.mSpriteFrame(FrontEndSprites_EquipmentIcons, n); };
  for (int32_t n = 7; n <= 55; ++n) {
    ASSERT_NE(frame(n), nullptr) << n;
    EXPECT_LE(frame(n)->width, 32) << n;
    EXPECT_LE(frame(n)->height, 31) << n;
  }
  for (int32_t n = 0; n <= 2; ++n) EXPECT_LE(frame(n)->height, 17) << n;
  EXPECT_GT(frame(4)->width, 60);  // the skill bar's track
  for (int32_t n : {5, 6}) EXPECT_LE(frame(n)->width, 254 - 235 - 2) << n;
  for (int32_t n = 56; n <= 60; ++n) EXPECT_LE(frame(n)->width, 62) << n;
}

}  // namespace
}  // namespace zarbo
