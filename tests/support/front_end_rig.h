// The whole front end as the game builds it, open on the headless display
// with its sounds, for tests that work it with the mouse: presses, releases
// and clicks where the elements are, the sounds playing, pixels of the screen.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/data/global_data.h"
#include "game/player/player.h"
#include "game/ui/front_end.h"
#include "game/ui/navigation_bar.h"
#include "support/game_scope.h"
#include "support/sound_engine_scope.h"
#include "support/tinted_fonts.h"
#include "zadu/mouse.h"
#include "zadu/primitives.h"

namespace zarbo {

class FrontEndRig : public ::testing::Test {
 protected:
  void SetUp() override {
    // Letters told apart by their colours (mGlyph).
    ASSERT_TRUE(WriteTintedFrontEndFonts(game.dir.mPath()));
    ASSERT_EQ(game.app->mDisplay().mInit(0, 0, 0, 800, 600), 1);
    if (!XPostDrawList().mHasSlots()) XPostDrawList().mAllocate();
    game.app->mDisplay().mSetSound(1);
    ASSERT_TRUE(SoundEngineIsRunning());
    for (const char* name : {"FE.Deselect", "FE.Drop", "FE.Mouse.Click", "FE.Select"})
      mWave(std::string("Data/SFX/") + name + ".wav");
    std::string misc;
    for (const auto& [name, text] : mMiscTexts())
      misc += "[StringName] " + name + "\n[StringText] " + text + "\n";
    mWrite("MiscStrings.txt", misc);
    data().mLoadMiscStrings("MiscStrings.txt");
    XInputSetMousePos(400, 20);  // over nothing
  }
  // MiscStrings entries the tests read back.
  virtual std::vector<std::pair<std::string, std::string>> mMiscTexts() {
    return {{"Team Selection", "TEAM"},
            {"Crew Equip", "EQUIP"},
            {"RecommendedTeam", "Team"},
            {"NotAvailableAbbreviation", "N"},
            {"Left click to select this crew member for the next job.", "pick"},
            {"Left click to drop this crew member from the next job.", "drop"},
            {"This crew slot is empty, you may fill it by recruiting more crew members.", "empty"},
            {"Empty Crew Equip Slot.", "crew empty"},
            {"Crew Equipment.", "crew item"},
            {"Empty Library Equip Slot.", "stock empty"},
            {"Library Equipment.", "stock item"},
            {"Remaining Money", "Money"},
            {"Cost", "Cost"},
            {"Left click to view Locks category items.", "locks"}};
  }
  void mOpen(int32_t screen) {
    ASSERT_EQ(frontEnd().mActivate(mView()), 1);
    frontEnd().mSetScreen(screen);
    frontEnd().mUpdate();
  }
  void mWrite(const std::string& path, const std::string& text) {
    std::filesystem::create_directories((game.dir.mPath() / path).parent_path());
    std::ofstream(game.dir.mPath() / path) << text;
  }
  void mWave(const std::string& path) {
    std::filesystem::create_directories((game.dir.mPath() / path).parent_path());
    XTestWritePatternWave((game.dir.mPath() / path).string(), 22050, 1, 16, 22050);
  }
  // A mouse event of the left button at (x, y) with the mouse there, and one
  // front-end update.
  int32_t mMouse(uint32_t event, int32_t x, int32_t y) {
    XInputSetMousePos(x, y);
    EXPECT_EQ(XInputPushMouseEvent(XInputMouseEventRing(0), event, x, y), 0);
    return frontEnd().mUpdate();
  }
  int32_t mClick(int32_t x, int32_t y) { return mMouse(MouseEvent_SingleClick, x, y); }
  int32_t mPress(int32_t x, int32_t y) { return mMouse(MouseEvent_ButtonDown, x, y); }
  int32_t mRelease(int32_t x, int32_t y) { return mMouse(MouseEvent_ButtonUp, x, y); }
  int32_t mMoveTo(int32_t x, int32_t y) {
    XInputSetMousePos(x, y);
    return frontEnd().mUpdate();
  }
  // Clicks navigation button n where the current screen shows it.
  int32_t mClickButton(int32_t n) {
    const NavBarLayoutCell cell = NavBarLayout(frontEnd().miScreen, gNavBarButtons[size_t(n)].layout);
    EXPECT_TRUE(cell.shown);
    return mClick(cell.x + 2, cell.y + 2);
  }
  // The sound files playing now, sorted; every voice is stopped afterwards.
  std::vector<std::string> mTakePlaying() {
    std::vector<std::string> paths;
    for (const SoundEngineVoiceView& voice : SoundEngineVoices()) paths.push_back(voice.path);
    std::sort(paths.begin(), paths.end());
    for (InterfaceSound& sound : frontEnd().maoSounds) sound.mStop();
    return paths;
  }
  // The first element of a kind in the front end's list; null when none.
  template <typename T>
  T* mElement() {
    for (InterfaceElement* e = frontEnd().mpHead; e; e = e->mpNext)
      if (auto* found = dynamic_cast<T*>(e)) return found;
    return nullptr;
  }
  uint32_t mPixel(int32_t x, int32_t y) {
    uint32_t value = 0;
    XDSPLockSurface(mView());
    XDSPGetPixel(mView(), x, y, &value);
    XDSPUnlockSurface(mView());
    return value;
  }
  // True when a pixel of the rectangle has the colour.
  bool mAreaHas(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour) {
    XDSPLockSurface(mView());
    bool found = false;
    for (int32_t j = y; j < y + height && !found; ++j)
      for (int32_t i = x; i < x + width && !found; ++i) {
        uint32_t value = 0;
        XDSPGetPixel(mView(), i, j, &value);
        found = value == colour;
      }
    XDSPUnlockSurface(mView());
    return found;
  }
  // The colour of the content's sheet cell n: frame n of its icons and
  // elements.
  uint32_t mCell(int32_t n) {
    const XTestRgb c = GameContentCellColour(n);
    return XDSPMakeColour(mView(), c[0], c[1], c[2]);
  }
  // The colour of the tinted fonts' glyph of a character.
  uint32_t mGlyph(char c) {
    const XTestRgb g = TintedGlyphColour(static_cast<unsigned char>(c));
    return XDSPMakeColour(mView(), g[0], g[1], g[2]);
  }
  XDSPSurface* mView() { return game.app->mDisplay().mScreen(); }
  FrontEndInterface& frontEnd() { return game.frontEnd; }
  GlobalData& data() { return *game.app->mFindGlobalData(); }
  Player& player() { return XPlayer(); }

  GameScope game;
};

using Paths = std::vector<std::string>;

}  // namespace zarbo
