// The crew-member panels and the equipment section: the slide of the panels
// beside an open section and the message buttons meanwhile, the bars' lengths
// and colours, the skill bars, the digit keys, clicks and double clicks on a
// panel, the wield button, and dragging items between slots and onto panels.
#include "game/ui/crew_panels.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "control_panel_rig.h"
#include "game/objects/equip_def.h"

namespace zarbo {
namespace {

constexpr int32_t kHome0 = 11;    // the first panel's home x: the origin + 11
constexpr int32_t kPanelY = 426;  // the origin (0, 400) + 26

class CrewPanelsTest : public ControlPanelRig {
 protected:
  // Updates and draws one frame.
  void mFrame() {
    ui.mUpdate();
    mDrawnTexts();
  }
  std::array<int32_t, 5> mPanelXs() {
    std::array<int32_t, 5> xs{};
    for (int32_t i = 0; i < 5; ++i) xs[static_cast<std::size_t>(i)] = member(i).miCurrentX;
    return xs;
  }
  int32_t mStepButtonsShown() { return panel().moOlderButton.miVisible + panel().moNewerButton.miVisible; }
  const PlayerOrder& mOrder() {
    EXPECT_EQ(player().mu8PendingOrders, 1);
    return player().maoOrders[0];
  }
  void mPress(const InterfaceElement& e) {
    mPush(0, MouseEvent_ButtonDown, e.miX + 1, e.miY + 1);
    mUpdateAt(e.miX + 1, e.miY + 1);
  }
  void mRelease(const InterfaceElement& e) {
    mPush(0, MouseEvent_ButtonUp, e.miX + 2, e.miY + 2);
    mUpdateAt(e.miX + 2, e.miY + 2);
  }
  void mOpenSection(int32_t n) {
    ui.mOpenEquipmentSection(n);
    for (int32_t i = 0; i < 10 && panel().moEquipmentSection.mpBound != &member(n); ++i) ui.mUpdate();
    ASSERT_EQ(panel().moEquipmentSection.mpBound, &member(n));
  }
};

TEST_F(CrewPanelsTest, OpeningASectionSlidesThePanelsRightOfItAsideAndBack) {
  Crew* first = mCrew();
  mShow(first);
  const std::array<int32_t, 5> home = {kHome0, kHome0 + 70, kHome0 + 140, kHome0 + 210, kHome0 + 280};
  ASSERT_EQ(mPanelXs(), home);
  ASSERT_EQ(member(0).miCurrentY, kPanelY);

  // The last panel's section moves nothing and binds at the next update.
  ui.mOpenEquipmentSection(4);
  EXPECT_EQ(ui.mAreCrewPanelsSliding(), 0);
  mFrame();
  EXPECT_EQ(mPanelXs(), home);
  EXPECT_EQ(panel().moEquipmentSection.mpBound, &member(4));
  EXPECT_EQ(mStepButtonsShown(), 0);  // hidden while a section is open
  EXPECT_EQ(slot(0).miVisible, 0);    // an empty panel's slots hide themselves
  ui.mCloseEquipmentSection();
  mFrame();
  EXPECT_EQ(mStepButtonsShown(), 2);

  // The first panel's section: the other four move 33 a tick for nine ticks
  // to 266 pixels out; the section binds when they stop.
  mClick(member(0).moEquipmentButton);
  std::vector<int32_t> out, buttons;
  for (int32_t tick = 0; tick < 9; ++tick) {
    if (tick > 0) mFrame();
    out.push_back(member(1).miCurrentX - home[1]);
    EXPECT_EQ(member(0).miCurrentX, home[0]);
    EXPECT_EQ(member(4).miCurrentX - home[4], out.back());
  }
  EXPECT_EQ(out, (std::vector<int32_t>{33, 66, 99, 132, 165, 198, 231, 264, 266}));
  EXPECT_EQ(ui.mAreCrewPanelsSliding(), 0);
  EXPECT_EQ(panel().moEquipmentSection.mpBound, &member(0));
  EXPECT_EQ(panel().moEquipmentSection.miVisible, 1);
  EXPECT_EQ(slot(0).miVisible, 1);
  EXPECT_EQ(slot(0).miX, kHome0 + 70 + 6);

  // Back home in eight ticks of -34; the step buttons show again in the frame
  // in which the last panel stops.
  mClick(member(0).moEquipmentButton);
  out.clear();
  for (int32_t tick = 0; tick < 8; ++tick) {
    if (tick > 0) ui.mUpdate();
    mDrawnTexts();
    out.push_back(member(1).miCurrentX - home[1]);
    buttons.push_back(mStepButtonsShown());
  }
  EXPECT_EQ(out, (std::vector<int32_t>{232, 198, 164, 130, 96, 62, 28, 0}));
  EXPECT_EQ(buttons, (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 0, 2}));
  EXPECT_EQ(slot(0).miVisible, 0);
}

TEST_F(CrewPanelsTest, BarLengthsAndColours) {
  struct Case {
    int32_t value, reversed, length;
    uint8_t r, g, b;
  };
  const Case cases[] = {
      {100, 0, 57, 0, 255, 0},  {25, 0, 14, 255, 0, 0},   {26, 0, 14, 255, 0, 0}, {27, 0, 15, 255, 255, 0},
      {89, 0, 50, 255, 255, 0}, {90, 0, 51, 0, 255, 0},   {-1, 0, 0, 255, 0, 0},  {100, 1, 57, 255, 0, 0},
      {26, 1, 14, 0, 255, 0},   {27, 1, 15, 255, 255, 0}, {90, 1, 51, 255, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " reversed " << c.reversed);
    const CrewMemberBarLook look = CrewMemberBar::mLook(c.value, c.reversed);
    EXPECT_EQ(look.length, c.length);
    if (c.length > 0) {
      EXPECT_EQ((std::array<uint8_t, 3>{look.r, look.g, look.b}), (std::array{c.r, c.g, c.b}));
    }
  }
}

TEST_F(CrewPanelsTest, BarsAndSkillBarsOnTheScreen) {
  Crew* crew = mCrew();
  crew->hitPoints = 100;
  crew->moProfile.mau8Data[0] = 100;  // Weapons: the first row's skill
  crew->moProfile.mau8Data[4] = 1;    // Electronics: too little to show
  mShow(crew);
  mOpenSection(0);
  mDrawFrame();
  const uint16_t green = mColour(0, 255, 0), skill = mColour(226, 225, 130);
  // Health 100: 57 pixels of green, 5 rows; no body vest and no heat: nothing.
  const int32_t barX = kHome0 + 11, healthY = kPanelY + 65;
  EXPECT_EQ(mPixel(barX, healthY), green);
  EXPECT_EQ(mPixel(barX + 56, healthY + 4), green);
  EXPECT_EQ(mPixel(barX + 57, healthY), 0);
  EXPECT_EQ(mPixel(barX, healthY + 5), 0);
  EXPECT_EQ(mPixel(barX, kPanelY + 74), 0);
  EXPECT_EQ(mPixel(barX, kPanelY + 83), 0);
  // Skill 100 under the first block: 63 pixels, 8 rows; skill 1 gives none.
  const int32_t skillX = slot(0).miX - 3, skillY = slot(0).miY + 80;
  EXPECT_EQ(mPixel(skillX, skillY), skill);
  EXPECT_EQ(mPixel(skillX + 62, skillY + 7), skill);
  EXPECT_EQ(mPixel(skillX + 63, skillY), 0);
  EXPECT_EQ(mPixel(slot(4).miX - 3, slot(4).miY + 80), 0);
}

TEST_F(CrewPanelsTest, DigitKeysClicksAndDoubleClicksOnPanels) {
  Crew* a = mCrew();
  Crew* b = mCrew(1);
  mShow(a);
  mShow(b);
  // Digit 3 names the empty third panel: nothing, but the key is taken.
  XInputCurrentKey = 4;
  ui.mUpdate();
  EXPECT_EQ(XInputCurrentKey, 0);
  EXPECT_EQ(player().mu8PendingOrders, 0);
  // Digit 2 selects the second panel's crew member.
  XInputCurrentKey = 3;
  ui.mUpdate();
  EXPECT_EQ(XInputCurrentKey, 0);
  EXPECT_EQ(mOrder().type, 8);
  EXPECT_EQ(mOrder().bytes[0], b->poolIndex);
  player().mu8PendingOrders = 0;

  struct Case {
    bool selected, control;
    int32_t select, add;
  };
  for (const Case c : {Case{false, true, 1, 1}, Case{true, false, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << c.selected << c.control);
    a->muCrewFlags = static_cast<uint8_t>(CrewFlagBit_InPlay | (c.selected ? CrewFlagBit_Selected : 0));
    XInputKeyState[0x1d] = c.control ? 0x80 : 0;
    mClick(member(0));
    EXPECT_EQ(mOrder().type, 8);
    EXPECT_EQ(mOrder().bytes[0], a->poolIndex);
    EXPECT_EQ(mOrder().values[1], c.select);
    EXPECT_EQ(mOrder().values[2], c.add);
    player().mu8PendingOrders = 0;
  }
  XInputKeyState[0x1d] = 0;

  a->position = CellPoint(40, 50);
  mPush(0, MouseEvent_DoubleClick, member(0).miX + 1, member(0).miY + 1);
  ui.mUpdate();
  EXPECT_EQ(scope.view->miTargetPending, 1);
  EXPECT_EQ(scope.view->moTarget.x.raw, a->position.x.raw);
  EXPECT_EQ(scope.view->moTarget.y.raw, a->position.y.raw);

  // An arrested crew member takes neither.
  a->mSetArrested(1);
  scope.view->miTargetPending = 0;
  mClick(member(0));
  mPush(0, MouseEvent_DoubleClick, member(0).miX + 1, member(0).miY + 1);
  ui.mUpdate();
  EXPECT_EQ(player().mu8PendingOrders, 0);
  EXPECT_EQ(scope.view->miTargetPending, 0);
  EXPECT_EQ(member(0).mIsEnabled(), 0);
}

TEST_F(CrewPanelsTest, TheWieldButtonReadiesAndLowersTheItemInHand) {
  Crew* crew = mCrew();
  ControlPanelCrewMember& shown = mShow(crew);
  mClick(shown.moWieldButton);  // nothing in hand
  EXPECT_EQ(player().mu8PendingOrders, 0);
  crew->mpoSelectedItem = mGive(crew, 0, 1);  // a Beretta
  for (const int32_t type : {6, 7}) {
    mClick(shown.moWieldButton);
    EXPECT_EQ(mOrder().type, type);
    EXPECT_EQ(mOrder().values[0], crew->poolIndex);
    player().mu8PendingOrders = 0;
  }
}

TEST_F(CrewPanelsTest, DraggingItemsToSlotsAndPanels) {
  Crew* a = mCrew();
  Crew* b = mCrew(1);
  mShow(a);
  mShow(b);
  Equipment* held = mGive(a, 0, 1);
  Equipment* moved = mGive(a, 1, 9);
  a->mpoSelectedItem = held;
  mOpenSection(0);
  ASSERT_EQ(slot(1).mHoldsItem(), 1);
  ASSERT_EQ(slot(5).mHoldsItem(), 0);

  // The selected item is not dragged.
  mPress(slot(0));
  EXPECT_EQ(ui.mpDraggedSlot, nullptr);
  EXPECT_EQ(ui.mGetDraggedItem(), nullptr);
  mRelease(slot(0));

  struct Case {
    const char* name;
    InterfaceElement* target;
    int32_t type;
    std::array<uint8_t, 4> bytes;
  };
  const uint8_t ia = static_cast<uint8_t>(a->poolIndex), ib = static_cast<uint8_t>(b->poolIndex);
  const Case cases[] = {
      {"an occupied slot", &slot(0), 0, {}},
      {"an empty slot", &slot(5), 17, {ia, 1, 5, 0}},
      {"another crew member's panel", &member(1), 16, {ib, 255, ia, 1}},
      {"its own panel", &member(0), 16, {ia, 255, ia, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mPress(slot(1));
    EXPECT_EQ(ui.mpDraggedSlot, &slot(1));
    EXPECT_EQ(ui.mGetDraggedItem(), moved);
    EXPECT_EQ(slot(1).mIsHighlighted(), 1);
    mRelease(*c.target);
    EXPECT_EQ(ui.mpDraggedSlot, nullptr);
    EXPECT_EQ(ui.muInGameFlags & InGameInterface_Dragging, 0u);
    EXPECT_EQ(ui.moMouse.mpCaptured, nullptr);
    ASSERT_EQ(player().mu8PendingOrders, c.type ? 1 : 0);
    if (c.type) {
      EXPECT_EQ(player().maoOrders[0].type, c.type);
      EXPECT_EQ(player().maoOrders[0].bytes, c.bytes);
    }
    player().mu8PendingOrders = 0;
  }
}

// A level's end lays the interface out again: the next level's panels stand
// where the first level's did, under the clock and the cash, with nothing
// left of the last level's slide, drag, capture or readied weapon.
TEST_F(CrewPanelsTest, ALevelsEndLaysThePanelsOutAsTheFirstLevelFoundThem) {
  Crew* a = mCrew();
  ControlPanelCrewMember& shown = mShow(a);
  a->mpoSelectedItem = mGive(a, 0, 1);
  mGive(a, 1, 9);
  mClick(shown.moWieldButton);
  ASSERT_EQ(shown.moWieldButton.mIsSelected(), 1);
  player().mu8PendingOrders = 0;
  mOpenSection(0);
  mPress(slot(1));  // a drag the level's end cuts short
  ASSERT_EQ(ui.mpDraggedSlot, &slot(1));
  ui.mCloseEquipmentSection();
  ui.mUpdate();  // the panels on their way home
  ASSERT_EQ(ui.mAreCrewPanelsSliding(), 1);
  ui.muInGameFlags |= InGameInterface_MapBlink;
  ui.miResultTraced = 1;

  ui.mLayOut();
  for (int32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(member(i).miCurrentX, kHome0 + 70 * i) << i;
    EXPECT_EQ(member(i).miHomeY, kPanelY) << i;
    EXPECT_EQ(member(i).miCurrentY, kPanelY) << i;
    EXPECT_EQ(member(i).miY, kPanelY + 2) << i;
    EXPECT_EQ(member(i).mpPerson, nullptr);
  }
  EXPECT_EQ(member(0).moEquipmentButton.miY, kPanelY + 34);
  EXPECT_EQ(ui.mAreCrewPanelsSliding(), 0);
  EXPECT_EQ(panel().moCrewList.miSlide, ControlPanelSlide_Idle);
  EXPECT_EQ(ui.mpDraggedSlot, nullptr);
  EXPECT_EQ(ui.muInGameFlags & (InGameInterface_Dragging | InGameInterface_MapBlink), 0u);
  EXPECT_EQ(ui.moMouse.mpCaptured, nullptr);
  EXPECT_EQ(ui.mpHovered, nullptr);
  EXPECT_EQ(ui.miResultTraced, 0);

  // The next level's crew member: shown at the first panel, weapon lowered,
  // its slots not dragged.
  mShow(a);
  EXPECT_EQ(member(0).miCurrentY, kPanelY);
  EXPECT_EQ(shown.moWieldButton.mIsSelected(), 0);
  mOpenSection(0);
  EXPECT_EQ(slot(1).mIsHighlighted(), 0);
  mClick(shown.moWieldButton);
  EXPECT_EQ(mOrder().type, 6);  // readies, as at the first level
}

}  // namespace
}  // namespace zarbo
