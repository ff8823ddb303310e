// The in-game interface screen with recording elements: hit tests, the hover
// pass and hover ticks, mouse dispatch from the framework's event rings, the
// interface switched off, and the captions.
#include "game/ui/in_game_interface.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "game/data/global_data.h"
#include "game/data/string_table.h"
#include "game/graphics/draw_items.h"
#include "game/graphics/draw_list.h"
#include "game/ui/context_menu.h"
#include "game/ui/control_panel.h"
#include "game/ui/dialog_panel.h"
#include "game/ui/in_game_interface_element.h"
#include "game/ui/world_view.h"
#include "game/ui/robbery_panel.h"
#include "sprite/frame.h"
#include "support/game_world.h"
#include "support/shell_fixture.h"
#include "content/sprite_encoder.h"
#include "zadu/mouse.h"

namespace zarbo {
namespace {

// An element with a hit rectangle that records what reaches it.
class Probe : public InGameInterfaceElement {
 public:
  // The draw position and hit corner start at the same point. mShow makes the probe visible so the
  // hit and hover tests can reach it. Probes built later stand later in the interface's element
  // list.
  Probe(InGameInterface* ui, std::vector<std::string>* log, const char* name, int32_t x, int32_t y, int32_t w,
        int32_t h)
      : InGameInterfaceElement(ui), mpLog(log), mpName(name) {
    miX = miHitX = x;
    miY = miHitY = y;
    miHitWidth = w;
    miHitHeight = h;
    mShow();
  }
  void mOnLeftClick() override { mRecord("LeftClick"); }
  // The base handler runs before the log entry on a press and after it on a release. The capture
  // test relies on the base release clearing miPressed.
  void mOnLeftButtonDown() override {
    InGameInterfaceElement::mOnLeftButtonDown();
    mRecord("LeftButtonDown");
  }
  void mOnLeftButtonUp() override {
    mRecord("LeftButtonUp");
    InGameInterfaceElement::mOnLeftButtonUp();
  }
  void mOnLeftDoubleClick() override { mRecord("LeftDoubleClick"); }
  void mOnRightClick() override { mRecord("RightClick"); }
  void mOnMiddleClick() override { mRecord("MiddleClick"); }
  // Counts ticks so the tests can tell whether the update pass reached the element.
  int32_t mTick() override {
    ++miTicks;
    return 0;
  }
  void mDraw() override { ++miDraws; }
  void mDrawTooltip() override { ++miTooltips; }

  int32_t miTicks = 0, miDraws = 0, miTooltips = 0;

 private:
  void mRecord(const char* what) { mpLog->push_back(std::string(mpName) + ":" + what); }
  std::vector<std::string>* mpLog;
  const char* mpName;
};

class InGameInterfaceTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    // Drains every button's event ring so no event queued by an earlier test reaches this one.
    for (int32_t b = 0; b < XMouseButtons; ++b)
      while (XInputPopMouseEvent(XInputMouseEventRing(b), nullptr, nullptr)) {
      }
    // The draw list is shared between tests, so its slots are allocated only the first time.
    if (!XInGameInterfaceDrawList().mHasSlots()) XInGameInterfaceDrawList().mAllocate();
  }

  void mMouse(int32_t x, int32_t y) { XInputSetMousePos(x, y); }
  void mPush(int32_t button, uint32_t event, int32_t x, int32_t y) {
    ASSERT_EQ(XInputPushMouseEvent(XInputMouseEventRing(button), event, x, y), 0);
  }

  GameWorldScope scope;
  InGameInterface& ui = scope.interface;
  std::vector<std::string> log;
};

TEST_F(InGameInterfaceTest, TheElementsAreBuiltHiddenInTheirOrder) {
  // Each top-level element is followed by its own children.
  ControlPanel& panel = *ui.mpControlPanel;
  ZarboPanel& robbery = *ui.mpZarboPanel;
  std::vector<const InterfaceElement*> expected = {ui.mpWorldView.get(), &robbery, &robbery.moCrewBar};
  for (const ZarboPanelCrewPortrait& portrait : robbery.moCrewBar.maoPortraits) expected.push_back(&portrait);
  expected.insert(expected.end(), {&robbery.moButtons, &robbery.moButtons.moCase, &robbery.moButtons.moZarbo,
                                   &robbery.moButtons.moLeave, &robbery.moDetails, &robbery.moDetails.moLockMode});
  for (const ZarboPanelStageButton& button : robbery.moDetails.maoStages) expected.push_back(&button);
  for (const ZarboPanelLockRow& row : robbery.moDetails.maoLocks) expected.push_back(&row);
  for (const ZarboPanelKeyRow& row : robbery.moDetails.maoKeys) expected.push_back(&row);
  expected.insert(expected.end(), {&robbery.moClose, &panel, &panel.moCrewList});
  for (const ControlPanelCrewMember& member : panel.moCrewList.maoPanels)
    expected.insert(expected.end(), {&member, &member.moEquipmentButton, &member.moWieldButton,
                                     &member.moHealthBar, &member.moBodyVestBar, &member.moHeatBar});
  expected.push_back(&panel.moEquipmentSection);
  for (const ControlPanelEquipmentSlot& slot : panel.moEquipmentSection.maoSlots) expected.push_back(&slot);
  expected.insert(expected.end(), {&panel.moList2Button, &panel.moList0Button, &panel.moOlderButton,
                                   &panel.moNewerButton, &panel.moMiniMap, &panel.moMiniMap.moScannerButton,
                                   ui.mpContextMenu.get()});
  // The context menu's options follow it.
  ContextMenu& menu = *ui.mpContextMenu;
  expected.insert(expected.end(), {&menu.moCase, &menu.moZarbo, &menu.moZarboPanel, &menu.moPurchase,
                                   &menu.moRecruit, &menu.moHeal, ui.mpDialogPanel.get()});
  for (const auto& button : ui.mpDialogPanel->mapButtons) expected.push_back(button.get());
  expected.push_back(ui.mpDialogPanel->mpCloseButton.get());
  // miCount must match the length of the walked list.
  EXPECT_EQ(ui.miCount, int32_t(expected.size()));
  const InterfaceElement* e = ui.mpHead;
  for (const InterfaceElement* want : expected) {
    ASSERT_EQ(e, want);
    // Every element is built hidden: not visible, active, hoverable or clickable.
    EXPECT_EQ(e->miVisible + e->miActive + e->miHoverable + e->miClickable, 0);
    e = e->mpNext;
  }
  // The list must end exactly after the dialog panel's close button.
  EXPECT_EQ(e, nullptr);
}

TEST_F(InGameInterfaceTest, HitRectangleLeavesTheRightAndBottomEdgesOut) {
  Probe probe(&ui, &log, "a", 10, 20, 5, 4);
  struct Case {
    int32_t x, y, hit;
  };
  // A 5 by 4 rectangle at (10,20) hits x from 10 to 14 and y from 20 to 23. Points at 15 or 24
  // miss.
  for (const Case c : {Case{10, 20, 1}, Case{14, 23, 1}, Case{15, 20, 0}, Case{10, 24, 0}, Case{9, 20, 0},
                       Case{10, 19, 0}}) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(probe.mHitTest({c.x, c.y}), c.hit);
  }
  // An inactive element hits nothing, even inside its rectangle.
  probe.mSetActive(0);
  EXPECT_EQ(probe.mHitTest({10, 20}), 0);
}

TEST_F(InGameInterfaceTest, ATransparentPixelOfTheHitFrameFallsThroughToTheElementBelow) {
  Probe below(&ui, &log, "below", 0, 0, 8, 8);
  // A zero hit size leaves the hit sprite as the only thing deciding whether this probe is hit.
  Probe above(&ui, &log, "above", 2, 2, 0, 0);
  SpriteImage image(3, 1, 7);
  image.at(1, 0) = SpriteImage::kTransparent;
  TestSpriteSet set(1);
  set.mAdd(image, 2);
  ASSERT_EQ(XDSPValidateSpriteSet(set.mFinish()), 0);
  above.mpHitSprite = set.mFrame(0);
  // The point (2,2) lands on frame pixel 0, which is opaque. The point (3,2) lands on the
  // transparent pixel 1.
  EXPECT_EQ(above.mHitTest({2, 2}), 1);
  EXPECT_EQ(above.mHitTest({3, 2}), 0);
  EXPECT_EQ(above.mHitTest({5, 2}), 0);  // past the frame's width
  // One update takes both queued clicks. The one on the transparent pixel goes to the element
  // below.
  mPush(0, MouseEvent_SingleClick, 2, 2);
  mPush(0, MouseEvent_SingleClick, 3, 2);
  ui.mUpdate();
  EXPECT_EQ(log, (std::vector<std::string>{"above:LeftClick", "below:LeftClick"}));
}

TEST_F(InGameInterfaceTest, HoverFlagsOverSuccessivePasses) {
  Probe a(&ui, &log, "a", 0, 0, 10, 10);
  Probe b(&ui, &log, "b", 5, 0, 10, 10);  // overlaps a's right half, later in the list
  struct Pass {
    const char* name;
    int32_t x;
    int32_t bActive;
    int32_t aHovered, aEntered, aLeft;
    int32_t bHovered, bEntered, bLeft;
    const Probe* screen;
  };
  // Each row gives the mouse x, b's active flag, the hovered, entered and left flags expected for
  // a and then b, and the element the interface reports as hovered. Entered and left last for a
  // single pass.
  const Pass passes[] = {
      {"on a alone", 1, 1, 1, 1, 0, 0, 0, 0, &a},
      {"resting on a", 2, 1, 1, 0, 0, 0, 0, 0, &a},
      {"onto the overlap: both hovered, b is the screen's", 7, 1, 1, 0, 0, 1, 1, 0, &b},
      {"b made inactive while hovered reports left", 7, 0, 1, 0, 0, 0, 0, 1, &a},
      {"off both", 30, 1, 0, 0, 1, 0, 0, 0, nullptr},
      {"still off: left is cleared", 30, 1, 0, 0, 0, 0, 0, 0, nullptr},
  };
  for (const Pass& p : passes) {
    SCOPED_TRACE(p.name);
    b.mSetActive(p.bActive);
    mMouse(p.x, 1);
    ui.mUpdate();
    EXPECT_EQ((std::vector<int32_t>{a.miHovered, a.miEntered, a.miLeft, b.miHovered, b.miEntered, b.miLeft}),
              (std::vector<int32_t>{p.aHovered, p.aEntered, p.aLeft, p.bHovered, p.bEntered, p.bLeft}));
    EXPECT_EQ(ui.mpHovered, p.screen);
  }
}

TEST_F(InGameInterfaceTest, HoverTicksStopAt210AndTooltipsShowFrom60To209) {
  Probe a(&ui, &log, "a", 0, 0, 10, 10);
  Probe b(&ui, &log, "b", 20, 0, 10, 10);
  mMouse(1, 1);
  std::vector<int32_t> tooltipTicks;
  // Across 260 frames the hover count stops at 210. The tooltip is drawn on the 150 draws where
  // the count is 60 to 209.
  for (int32_t frame = 0; frame < 260; ++frame) {
    ui.mUpdate();
    const int32_t before = a.miTooltips;
    ui.mDraw();
    if (a.miTooltips != before) tooltipTicks.push_back(ui.miHoverTicks);
  }
  EXPECT_EQ(ui.miHoverTicks, 210);
  ASSERT_EQ(tooltipTicks.size(), 150u);
  EXPECT_EQ(tooltipTicks.front(), 60);
  EXPECT_EQ(tooltipTicks.back(), 209);
  mMouse(21, 1);  // onto another element
  ui.mUpdate();
  EXPECT_EQ(ui.miHoverTicks, 0);
  // Moving onto empty space also resets the count. Resting there then counts up again from 0.
  mMouse(50, 1);  // onto empty space
  ui.mUpdate();
  EXPECT_EQ(ui.miHoverTicks, 0);
  ui.mUpdate();
  EXPECT_EQ(ui.miHoverTicks, 1);  // nothing stays nothing
}

TEST_F(InGameInterfaceTest, AHeldPressReleasedElsewhereClicksNothingAndTheCapturerGetsTheRelease) {
  Probe a(&ui, &log, "a", 0, 0, 10, 10);
  Probe b(&ui, &log, "b", 20, 0, 10, 10);
  mPush(0, MouseEvent_ButtonDown, 1, 1);
  ui.mUpdate();
  // Pressing on a captures the mouse for a.
  EXPECT_EQ(ui.moMouse.mpCaptured, &a);
  EXPECT_TRUE(ui.mHasMouseFocus(&a));
  mPush(0, MouseEvent_ButtonUp, 21, 1);
  ui.mUpdate();
  // The release over b still goes to a, the capturer, as a button-up, and no element gets a click.
  EXPECT_EQ(log, (std::vector<std::string>{"a:LeftButtonDown", "a:LeftButtonUp"}));
  EXPECT_EQ(ui.moMouse.mpCaptured, nullptr);
  EXPECT_EQ(a.miPressed, 0);
  // Pressed and released on the same element, it clicks.
  log.clear();
  mPush(0, MouseEvent_ButtonDown, 21, 1);
  // Both events reach b in one update. Since (22,2) is still inside b, the release is followed by
  // a click.
  mPush(0, MouseEvent_ButtonUp, 22, 2);
  ui.mUpdate();
  EXPECT_EQ(log, (std::vector<std::string>{"b:LeftButtonDown", "b:LeftButtonUp", "b:LeftClick"}));
}

TEST_F(InGameInterfaceTest, LeftEventsComeBeforeRightOnesAndCodesFiveToSevenAreIgnored) {
  Probe a(&ui, &log, "a", 0, 0, 10, 10);
  // The right and middle rings are filled first, yet the left ring's events are delivered first.
  mPush(1, MouseEvent_SingleClick, 1, 1);
  mPush(2, MouseEvent_SingleClick, 1, 1);
  // The double-click down and up events and the error click reach no handler.
  mPush(0, MouseEvent_DoubleClickbuttonDown, 1, 1);
  mPush(0, MouseEvent_DoubleClickButtonUp, 1, 1);
  mPush(0, MouseEvent_ErrorClick, 1, 1);
  mPush(0, MouseEvent_SingleClick, 1, 1);
  mPush(0, MouseEvent_DoubleClick, 1, 1);
  // A click on empty space is dropped.
  mPush(0, MouseEvent_SingleClick, 50, 50);  // on nothing: dropped
  ui.mUpdate();
  EXPECT_EQ(log,
            (std::vector<std::string>{"a:LeftClick", "a:LeftDoubleClick", "a:RightClick", "a:MiddleClick"}));
}

TEST_F(InGameInterfaceTest, AQuickPressArrivesAsASingleClick) {
  XClockCalibrate();
  // Goes through the backend and the framework's button polling rather than pushing events
  // directly.
  ASSERT_EQ(XInputStartMouse(0), 0);
  Probe a(&ui, &log, "a", 0, 0, 40, 40);
  ui.moMouse.mInit(nullptr, &ui);
  mBackend.mMouse.mMove(5, 5);
  auto tick = [this](int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      mAdvanceMs(16);
      XInputUpdateMouseButtons();
    }
  };
  mBackend.mMouse.mSetButton(0, true);
  // The button is held for one 16 ms tick, then twenty more ticks pass before the interface
  // updates. The quick press reaches a as one left click.
  tick(1);
  mBackend.mMouse.mSetButton(0, false);
  tick(20);
  ui.mUpdate();
  EXPECT_EQ(log, (std::vector<std::string>{"a:LeftClick"}));
}

TEST_F(InGameInterfaceTest, SwitchedOffNothingIsHoveredTickedOrSentYetAllIsDrawn) {
  Probe a(&ui, &log, "a", 0, 0, 10, 10);
  scope.app.muFlags |= GameAppFlag_InputLocked;
  mMouse(1, 1);
  mPush(0, MouseEvent_SingleClick, 1, 1);
  // While input is locked, the update returns 0 but is still counted. Nothing is hovered, ticked
  // or sent.
  EXPECT_EQ(ui.mUpdate(), 0);
  EXPECT_EQ(ui.miUpdates, 1);
  EXPECT_EQ(a.miHovered, 0);
  EXPECT_EQ(a.miTicks, 0);
  EXPECT_TRUE(log.empty());
  ui.mDraw();
  // Drawing goes on regardless of the lock.
  EXPECT_EQ(a.miDraws, 1);
  scope.app.muFlags &= ~GameAppFlag_InputLocked;
  // The click queued during the lock stays in its ring and is delivered on the first update after
  // unlocking.
  EXPECT_EQ(ui.mUpdate(), 1);  // the queued click waited
  EXPECT_EQ(a.miHovered, 1);
  EXPECT_EQ(a.miTicks, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"a:LeftClick"}));
}

// The captions the interface submits in one draw, by their texts.
std::vector<std::string> DrawnCaptions(InGameInterface& ui) {
  InGameInterfaceDrawList& list = XInGameInterfaceDrawList();
  list.mBeginFrame();
  ui.mDraw();
  list.mEndFrame();
  std::vector<std::string> texts;
  // Only centred-text items are kept, in the list's run order. The dynamic_cast skips every other
  // kind of draw item.
  for (int32_t i = 0; i < list.mRunCount(); ++i)
    if (auto* text = dynamic_cast<DrawItemCentredText*>(list.mRunItem(i))) texts.push_back(text->mText());
  return texts;
}

// The captions are the misc strings of these names.
void NameCaptions(GlobalData& data) {
  const std::pair<const char*, const char*> misc[] = {
      {"PAUSED", "Pause"}, {"LEVEL COMPLETE", "Done"}, {"LEVEL FAILED", "Lost"}};
  for (const auto& [name, text] : misc)
    std::snprintf(data.maoMiscEntries[MiscStringIndex(name)].macText, STRING_TEXT_SIZE, "%s", text);
}

TEST_F(InGameInterfaceTest, CaptionsByPauseStateAndEndCode) {
  struct Case {
    int32_t pause;
    int32_t endCode;
    uint32_t flags;
    std::vector<std::string> texts;
  };
  // The ended state also carries the ending flag.
  constexpr uint32_t kEnding = WorldFlag_Ending, kEnded = WorldFlag_Ending | WorldFlag_Ended;
  // Pause shows its caption alone or before the result. End code 14 shows no result, and a result
  // code without the ending flag shows nothing.
  const Case cases[] = {
      {0, 0, 0, {}},
      {1, 0, 0, {"?Pause@"}},
      // While the level ends, through its end wait, and on its last frame.
      {0, WorldEnd_Complete, kEnding, {"?Done@"}},
      {0, WorldEnd_Failed, kEnding, {"?Lost@"}},
      {0, WorldEnd_Complete, kEnded, {"?Done@"}},
      {1, WorldEnd_Failed, kEnded, {"?Pause@", "?Lost@"}},
      {0, 14, kEnding, {}},
      {0, 14, kEnded, {}},
      {0, WorldEnd_Complete, 0, {}},  // not ending
  };
  NameCaptions(scope.app.mGlobalData());
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pause << " " << c.endCode << " " << c.flags);
    scope.app.miPause = c.pause;
    scope.world->miEndCode = c.endCode;
    // Only the two end flags are replaced, so the world's other flags stay as they were.
    scope.world->muFlags = (scope.world->muFlags & ~(WorldFlag_Ending | WorldFlag_Ended)) | c.flags;
    EXPECT_EQ(DrawnCaptions(ui), c.texts);
  }
}

// The level's result shows as soon as the world starts ending the level,
// while its end wait still runs, for both results.
TEST_F(InGameInterfaceTest, TheResultShowsFromTheStartOfTheEndWait) {
  NameCaptions(scope.app.mGlobalData());
  const std::pair<int32_t, const char*> results[] = {{WorldEnd_Complete, "?Done@"}, {WorldEnd_Failed, "?Lost@"}};
  for (const auto& [code, caption] : results) {
    SCOPED_TRACE(code);
    World& world = *scope.world;
    // Each pass starts from a level that is not ending, which draws no caption.
    world.miEndCode = 0;
    world.muFlags &= ~(WorldFlag_Ending | WorldFlag_Ended);
    EXPECT_TRUE(DrawnCaptions(ui).empty());
    // mEndLevel with a wait of 15 starts the ending without finishing it, yet the result caption
    // is already drawn.
    world.mEndLevel(code, 15, "");
    ASSERT_FALSE(world.mHasEnded());
    EXPECT_EQ(world.miEndWait, 15);
    EXPECT_EQ(DrawnCaptions(ui), std::vector<std::string>{caption});
  }
}

// An LCD element whose state the test sets.
class Lcd : public InGameInterfaceLCDElementBase {
 public:
  using InGameInterfaceLCDElementBase::InGameInterfaceLCDElementBase;
  int32_t mIsEnabled() override { return miEnabled; }
  int32_t mIsSelected() override { return miSelected; }
  int32_t mWantsHighlight() override { return miWants; }
  int32_t miEnabled = 1, miSelected = 0, miWants = 1;
};

TEST_F(InGameInterfaceTest, LcdElementsTakeThePaletteOfTheirStateAndThePointerWhenHighlighted) {
  // Each pointer points at its own array slot, so the four are distinct identities that are never
  // dereferenced.
  XDSPPalette* palettes[4];
  for (int32_t i = 0; i < 4; ++i) palettes[i] = reinterpret_cast<XDSPPalette*>(&palettes[i]);  // never read
  for (int32_t i = 0; i < 4; ++i) ui.mapPalettes[i] = palettes[i];
  Lcd lcd(&ui);
  struct Case {
    int32_t enabled, hovered, selected, wants;
    InterfacePalette palette;
    int32_t pointer;
  };
  // A disabled element takes the unselectable palette whatever else holds. An enabled, hovered one
  // takes the mouse-over palette, and a non-hovered one takes the selected or unselected palette.
  // Pointer 18 comes only in the enabled, hovered, highlight-wanting case; every other case gives
  // 1.
  for (const Case c :
       {Case{0, 1, 1, 1, InterfacePalette_Unselectable, 1}, Case{1, 1, 1, 1, InterfacePalette_MouseOver, 18},
        Case{1, 1, 0, 0, InterfacePalette_MouseOver, 1}, Case{1, 0, 1, 1, InterfacePalette_Selected, 1},
        Case{1, 0, 0, 1, InterfacePalette_Unselected, 1}}) {
    SCOPED_TRACE(testing::Message() << c.enabled << c.hovered << c.selected << c.wants);
    lcd.miEnabled = c.enabled;
    lcd.miHovered = c.hovered;
    lcd.miSelected = c.selected;
    lcd.miWants = c.wants;
    EXPECT_EQ(lcd.mGetStatePalette(), palettes[c.palette]);
    EXPECT_EQ(lcd.mGetCursorId(), c.pointer);
  }
  // The interface's pointer is the hovered element's, 1 over nothing.
  lcd.mShow();
  lcd.miHitWidth = lcd.miHitHeight = 10;
  lcd.miEnabled = 1;
  mMouse(1, 1);
  ui.mUpdate();
  EXPECT_EQ(ui.mGetCursorId(), 18);
  mMouse(50, 50);
  ui.mUpdate();
  EXPECT_EQ(ui.mGetCursorId(), 1);
  // The fake palette pointers are cleared so they do not stay in the interface.
  for (XDSPPalette*& palette : ui.mapPalettes) palette = nullptr;
  // One sprite item with a frame, none without.
  InGameInterfaceDrawList& list = XInGameInterfaceDrawList();
  TestSpriteSet set(1);
  set.mAdd(SpriteImage(2, 2, 5), 1);
  ASSERT_EQ(XDSPValidateSpriteSet(set.mFinish()), 0);
  // A null frame submits no draw item. A real frame submits exactly one sprite item.
  for (XDSPSpriteFrame* frame : {static_cast<XDSPSpriteFrame*>(nullptr), set.mFrame(0)}) {
    lcd.mpFrame = frame;
    list.mBeginFrame();
    lcd.mDraw();
    list.mEndFrame();
    ASSERT_EQ(list.mRunCount(), frame ? 1 : 0);
    if (frame) {
      EXPECT_NE(dynamic_cast<DrawItemSprite*>(list.mRunItem(0)), nullptr);
    }
  }
}

}  // namespace
}  // namespace zarbo
