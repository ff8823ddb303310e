// The in-game interface opened on an 800 x 600 headless 5-6-5 screen with
// sprite sets of its own (no files): the control panel's frame 3 is 800 x 200,
// so the panel's origin is (0, 400); every element frame is 20 x 20. Mouse
// events and keys are scripted; the interface's draw list is read back.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/object/object_manager.h"
#include "game/objects/crew.h"
#include "game/objects/equipment.h"
#include "game/player/player.h"
#include "game/graphics/draw_items.h"
#include "game/graphics/draw_list.h"
#include "game/ui/control_panel.h"
#include "game/ui/crew_panels.h"
#include "game/ui/in_game_interface.h"
#include "sprite/frame.h"
#include "support/game_world.h"
#include "support/screen_scope.h"
#include "support/shell_fixture.h"
#include "content/sprite_encoder.h"
#include "zadu/keyboard.h"
#include "zadu/mouse.h"
#include "zadu/primitives.h"

namespace zarbo {

class ControlPanelRig : public ShellFixture {
 protected:
  static constexpr int32_t kOriginY = 400;
  static constexpr int32_t kElementFrames = 80;

  void SetUp() override {
    ShellFixture::SetUp();
    for (int32_t b = 0; b < XMouseButtons; ++b)
      while (XInputPopMouseEvent(XInputMouseEventRing(b), nullptr, nullptr)) {
      }
    if (!XInGameInterfaceDrawList().mHasSlots()) XInGameInterfaceDrawList().mAllocate();
    for (int32_t i = 0; i < 8; ++i)
      panelSprites.mAdd(SpriteImage(i == 3 ? 800 : 70, i == 3 ? 200 : 20, 5), 1);
    for (int32_t i = 0; i < kElementFrames; ++i) elementSprites.mAdd(SpriteImage(20, 20, 5), 1);
    ASSERT_EQ(XDSPValidateSpriteSet(panelSprites.mFinish()), 0);
    ASSERT_EQ(XDSPValidateSpriteSet(elementSprites.mFinish()), 0);
    ui.mapSpriteSets[InterfaceSprites_ControlPanel] = panelSprites.mSet();
    ui.mapSpriteSets[InterfaceSprites_ControlPanelElements] = elementSprites.mSet();
    ui.mpView = screen.mScreen;
    ui.mActivate();
    ui.mPlaceControlPanel(0, screen.mScreen->height - 200);
  }
  void TearDown() override {
    XInputCurrentKey = 0;
    XInputKeyState[0x1d] = 0;
    ShellFixture::TearDown();
  }

  Player& player() { return scope.world->moPlayer; }
  ControlPanel& panel() { return *ui.mpControlPanel; }
  ControlPanelCrewMember& member(int32_t n) {
    return panel().moCrewList.maoPanels[static_cast<std::size_t>(n)];
  }
  ControlPanelEquipmentSlot& slot(int32_t n) {
    return panel().moEquipmentSection.maoSlots[static_cast<std::size_t>(n)];
  }

  // A crew member in play.
  Crew* mCrew(int32_t subtype = 0) {
    auto* crew =
        static_cast<Crew*>(scope.objects().mCreateObject(ObjectTypeCrew, subtype, CellPoint(10, 10)));
    crew->muCrewFlags = CrewFlagBit_InPlay;
    return crew;
  }
  Equipment* mGive(Crew* crew, int32_t slot, int32_t subtype) {
    auto* item = static_cast<Equipment*>(scope.objects().mCreateObject(ObjectTypeEquipment, subtype, {}));
    crew->inventory[static_cast<std::size_t>(slot)].mSet(item);
    return item;
  }

  // Shows the crew member in the first free panel, with a portrait that
  // takes clicks (the crew pages are not loaded here) -> the panel.
  ControlPanelCrewMember& mShow(Crew* crew) {
    const int32_t n = ui.mAddCrewMember(crew);
    EXPECT_GE(n, 0);
    ControlPanelCrewMember& shown = member(n < 0 ? 0 : n);
    shown.mpFrame = shown.mpHitSprite = elementSprites.mFrame(0);
    shown.mPlaceParts();
    return shown;
  }

  // One interface update with the mouse at (x, y) and the events queued.
  void mPush(int32_t button, uint32_t event, int32_t x, int32_t y) {
    ASSERT_EQ(XInputPushMouseEvent(XInputMouseEventRing(button), event, x, y), 0);
  }
  void mUpdateAt(int32_t x, int32_t y) {
    XInputSetMousePos(x, y);
    ui.mUpdate();
  }
  void mClick(const InterfaceElement& e) {
    mPush(0, MouseEvent_SingleClick, e.miX + 1, e.miY + 1);
    mUpdateAt(e.miX + 1, e.miY + 1);
  }

  // The texts of one frame's drawing.
  std::vector<std::string> mDrawnTexts() {
    InGameInterfaceDrawList& list = XInGameInterfaceDrawList();
    list.mBeginFrame();
    ui.mDraw();
    list.mEndFrame();
    std::vector<std::string> texts;
    for (int32_t i = 0; i < list.mRunCount(); ++i)
      if (auto* text = dynamic_cast<DrawItemText*>(list.mRunItem(i))) texts.push_back(text->mText());
    return texts;
  }
  // One frame drawn onto the cleared screen.
  void mDrawFrame() {
    XDSPFillRect(screen.mScreen, nullptr, 0, 0);
    InGameInterfaceDrawList& list = XInGameInterfaceDrawList();
    list.mBeginFrame();
    ui.mDraw();
    list.mEndFrame();
    list.mExecute();
  }
  uint16_t mPixel(int32_t x, int32_t y) {
    uint32_t v = 0;
    XDSPLockSurface(screen.mScreen);
    XDSPGetPixel(screen.mScreen, x, y, &v);
    XDSPUnlockSurface(screen.mScreen);
    return static_cast<uint16_t>(v);
  }
  uint16_t mColour(uint8_t r, uint8_t g, uint8_t b) {
    return static_cast<uint16_t>(XDSPMakeColour(screen.mScreen, r, g, b));
  }

  ScreenScope screen{16, 800, 600};
  TestSpriteSet panelSprites{1};
  TestSpriteSet elementSprites{1};
  GameWorldScope scope;
  InGameInterface& ui = scope.interface;
};

}  // namespace zarbo
