// The generated content's interface pictures as the panels draw them: the
// icons are told apart and fit the crew panels' slots, the robbery panel's
// bar labels stay inside the panel between the rows it places there, the
// dialog panel's buttons inside its frame below its text, and the
// front end's item icons fit the equipment screen's cells; the control
// panel holds its elements and the message lists' counts, and nothing the
// in-game interface shows takes the mouse off the screen.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "content/interface_icons.h"
#include "content/interface_portraits.h"
#include "game/graphics/draw_list.h"
#include "game/ui/control_panel.h"
#include "game/ui/crew_panels.h"
#include "game/ui/front_end.h"
#include "game/ui/in_game_interface.h"
#include "game/ui/player_messages.h"
#include "support/game_scope.h"
#include "support/sound_engine_scope.h"
#include "zadu/primitives.h"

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

struct Box {
  int32_t x = 0, y = 0, width = 0, height = 0;
  bool mContains(int32_t px, int32_t py) const {
    return px >= x && py >= y && px < x + width && py < y + height;
  }
  // An empty box lies anywhere.
  bool mInside(const Box& area) const {
    return width <= 0 || height <= 0 ||
           (x >= area.x && y >= area.y && x + width <= area.x + area.width && y + height <= area.y + area.height);
  }
};

// Where an element is drawn (its frame at its position) and where it takes
// the mouse (its hit sprite there, or its hit rectangle).
Box FrameBox(const InGameInterfaceLCDElementBase& e) {
  return e.mpFrame ? Box{e.miX, e.miY, e.mpFrame->width, e.mpFrame->height} : Box{};
}
Box HitBox(const InterfaceElement& e) {
  if (e.mpHitSprite) return {e.miX, e.miY, e.mpHitSprite->width, e.mpHitSprite->height};
  return {e.miHitX, e.miHitY, e.miHitWidth, e.miHitHeight};
}

class InterfaceSheets : public ::testing::Test {
 protected:
  static constexpr int32_t kScreenWidth = 800, kScreenHeight = 600;

  void SetUp() override {
    ASSERT_EQ(game.app->mDisplay().mInit(0, 0, 0, kScreenWidth, kScreenHeight), 1);
    ASSERT_EQ(game.interface.mLoadResources(), 1);
  }
  // The interface gives its views back while the display still holds them.
  void TearDown() override {
    if (game.interface.mIsActive()) game.interface.mDeactivate();
  }
  XDSPSurface* mScreen() { return game.app->mDisplay().mScreen(); }
  // The in-game interface on the screen, as a level starts it (its sheets
  // loaded afresh), with the control panel drawn once (which shows its
  // message-step buttons).
  InGameInterface& mInGame() {
    InGameInterface& ui = game.interface;
    EXPECT_EQ(ui.mActivate(mScreen()), 1);
    InGameInterfaceDrawList& list = XInGameInterfaceDrawList();
    if (!list.mHasSlots()) list.mAllocate();
    list.mBeginFrame();
    ui.mpControlPanel->mDraw();
    list.mEndFrame();
    return ui;
  }
  // The screen's pixels after one element alone is drawn on it, cleared.
  std::vector<uint32_t> mDrawnAlone(InterfaceElement& e) {
    XDSPSurface* screen = mScreen();
    XDSPFillRect(screen, nullptr, 0, 0);
    InGameInterfaceDrawList& list = XInGameInterfaceDrawList();
    list.mBeginFrame();
    e.mDraw();
    list.mEndFrame();
    list.mExecute();
    std::vector<uint32_t> pixels(size_t(kScreenWidth) * kScreenHeight);
    XDSPLockSurface(screen);
    for (int32_t y = 0; y < kScreenHeight; ++y)
      for (int32_t x = 0; x < kScreenWidth; ++x) XDSPGetPixel(screen, x, y, &pixels[size_t(y * kScreenWidth + x)]);
    XDSPUnlockSurface(screen);
    return pixels;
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

// The control panel (frame 3, 800 x 120 along the screen's bottom) holds
// every element it shows: the message buttons, the crew panels' parts and
// the mini map are drawn and take the mouse inside it. The mini map's
// scanner button, whose place lies below the panel, stays hidden.
TEST_F(InterfaceSheets, TheControlPanelHoldsTheElementsItShows) {
  ControlPanel& panel = *mInGame().mpControlPanel;
  const XDSPSpriteFrame& body = mFrame(InterfaceSprites_ControlPanel, ControlPanel_Frame);
  ASSERT_EQ(body.width, kScreenWidth);
  ASSERT_EQ(body.height, 120);
  const Box area{0, kScreenHeight - body.height, body.width, body.height};
  InterfaceElement* scanner = &panel.moMiniMap.moScannerButton;
  for (InterfaceElement* e = &panel; e; e = e->mpNext) {
    if (e->miVisible) {
      const auto* lcd = dynamic_cast<const InGameInterfaceLCDElementBase*>(e);
      const char* name = typeid(*e).name();
      if (lcd) {
        EXPECT_TRUE(FrameBox(*lcd).mInside(area)) << name << " drawn at " << e->miX << ", " << e->miY;
      }
      EXPECT_TRUE(HitBox(*e).mInside(area)) << name << " takes the mouse at " << e->miX << ", " << e->miY;
    }
    if (e == scanner) break;
  }
  // Each crew member's panel (its background, frame 6) and its three bars,
  // 57 x 5 at most, whether or not a crew member stands in it yet.
  const XDSPSpriteFrame& crewPanel = mFrame(InterfaceSprites_ControlPanel, 6);
  for (const ControlPanelCrewMember& member : panel.moCrewList.maoPanels) {
    EXPECT_TRUE((Box{member.miCurrentX, member.miCurrentY, crewPanel.width, crewPanel.height}.mInside(area)))
        << "crew panel " << member.miNumber << " at " << member.miCurrentX << ", " << member.miCurrentY;
    for (const CrewMemberBar* bar : {static_cast<const CrewMemberBar*>(&member.moHealthBar),
                                     static_cast<const CrewMemberBar*>(&member.moBodyVestBar),
                                     static_cast<const CrewMemberBar*>(&member.moHeatBar)})
      EXPECT_TRUE((Box{bar->miX, bar->miY, 57, 5}.mInside(area)))
          << "crew panel " << member.miNumber << ": " << typeid(*bar).name() << " at " << bar->miX << ", " << bar->miY;
  }
  for (const InterfaceElement* shown : {static_cast<InterfaceElement*>(&panel.moList0Button),
                                        static_cast<InterfaceElement*>(&panel.moList2Button),
                                        static_cast<InterfaceElement*>(&panel.moOlderButton),
                                        static_cast<InterfaceElement*>(&panel.moNewerButton),
                                        static_cast<InterfaceElement*>(&panel.moMiniMap)})
    EXPECT_EQ(shown->miVisible, 1) << typeid(*shown).name();
  EXPECT_EQ(scanner->miVisible, 0);
}

// Each message list's count shows under its button inside the panel, clear
// of the other list's button. The panel is placed higher on the screen
// here, so that a count that falls below it is still drawn and seen.
TEST_F(InterfaceSheets, TheMessageListsCountsShowInsideThePanel) {
  InGameInterface& ui = mInGame();
  ControlPanel& panel = *ui.mpControlPanel;
  const XDSPSpriteFrame& body = mFrame(InterfaceSprites_ControlPanel, ControlPanel_Frame);
  ui.mPlaceControlPanel(0, 200);
  const Box area{0, 200, body.width, body.height};
  Player& player = game.world->moPlayer;
  struct Case {
    ControlPanelMessageListButton* button;
    ControlPanelMessageListButton* other;
  } cases[] = {{&panel.moList0Button, &panel.moList2Button}, {&panel.moList2Button, &panel.moList0Button}};
  for (const Case& c : cases) {
    const int32_t kind = c.button->miKind;
    const std::vector<uint32_t> none = mDrawnAlone(*c.button);
    auto* message = new PlayerTextMessage(0x0100);
    message->mSetText("news");
    if (kind == 0)
      player.mAddMessageKind0(message);
    else
      player.mAddMessageKind2(message);
    ASSERT_EQ(c.button->mCount(), 1);
    const std::vector<uint32_t> one = mDrawnAlone(*c.button);
    const Box own = FrameBox(*c.button), other = FrameBox(*c.other);
    int32_t countPixels = 0, misplaced = 0;
    for (size_t i = 0; i < one.size(); ++i) {
      if (one[i] == none[i]) continue;
      const int32_t x = int32_t(i % kScreenWidth), y = int32_t(i / kScreenWidth);
      if (own.mContains(x, y)) continue;  // the button lit
      ++countPixels;
      if (!area.mContains(x, y) || other.mContains(x, y)) {
        if (++misplaced <= 3) ADD_FAILURE() << "kind " << kind << ": count pixel at " << x << ", " << y;
      }
    }
    EXPECT_GT(countPixels, 0) << "kind " << kind << ": no count drawn";
    EXPECT_EQ(misplaced, 0) << "kind " << kind;
  }
}

// The message log's face (where its status line stands) lies wholly within
// the crew panels' rows, which start 26 rows into the panel: whichever crew
// member's equipment section is opened, the section and the panels it pushes
// over the log hide it whole, and no strip of it shows above them.
TEST_F(InterfaceSheets, TheOpenedEquipmentSectionHidesTheMessageLogWhole) {
  InGameInterface& ui = mInGame();
  ControlPanel& panel = *ui.mpControlPanel;
  ControlPanelCrewList& crew = panel.moCrewList;
  const int32_t originX = panel.miOriginX, originY = panel.miOriginY;
  // The log's columns: from its status line at 365 to the end of its well.
  constexpr int32_t kLogLeft = 365, kLogRight = 365 + 222, kPanelsTop = 26;
  // The control panel and its parts drawn on a cleared screen; the pixels of
  // the log's face colour in its columns, rows first to last of the panel.
  auto logFaceShown = [&](uint32_t face, int32_t first, int32_t last) {
    XDSPSurface* screen = mScreen();
    XDSPFillRect(screen, nullptr, 0, 0);
    InGameInterfaceDrawList& list = XInGameInterfaceDrawList();
    list.mBeginFrame();
    for (InterfaceElement* e = &panel; e; e = e->mpNext) {
      if (e->miVisible) e->mDraw();
      if (e == &panel.moMiniMap.moScannerButton) break;
    }
    list.mEndFrame();
    list.mExecute();
    int32_t shown = 0;
    XDSPLockSurface(screen);
    for (int32_t y = originY + first; y <= originY + last; ++y)
      for (int32_t x = originX + kLogLeft; x < originX + kLogRight; ++x) {
        uint32_t value = 0;
        XDSPGetPixel(screen, x, y, &value);
        shown += value == face;
      }
    XDSPUnlockSurface(screen);
    return shown;
  };
  auto slide = [&]() {
    for (int32_t tick = 0; tick < 20 && (crew.mIsSliding() || crew.miSlide != ControlPanelSlide_Idle); ++tick) {
      for (ControlPanelCrewMember& member : crew.maoPanels) member.mTick();
      crew.mTick();
    }
    ASSERT_FALSE(crew.mIsSliding());
  };
  uint32_t face = 0;
  logFaceShown(0, 0, 0);
  XDSPLockSurface(mScreen());
  XDSPGetPixel(mScreen(), originX + kLogLeft, originY + 30, &face);
  XDSPUnlockSurface(mScreen());
  EXPECT_GT(logFaceShown(face, kPanelsTop, 116), 200 * 80) << "the log is not drawn with its section closed";
  for (int32_t k = 0; k < ControlPanel_CrewPanels; ++k) {
    SCOPED_TRACE(k);
    panel.mOpenEquipmentSection(k);
    slide();
    ASSERT_EQ(panel.moEquipmentSection.miVisible, 1);
    // Inside the panel's black outline, above the crew panels' rows.
    EXPECT_EQ(logFaceShown(face, 1, kPanelsTop - 1), 0);
    panel.mCloseEquipmentSection();
    slide();
  }
}

// Nothing the in-game interface shows takes the mouse off the screen.
TEST_F(InterfaceSheets, EveryShownInGameElementTakesTheMouseOnTheScreen) {
  InGameInterface& ui = mInGame();
  const Box screen{0, 0, kScreenWidth, kScreenHeight};
  for (InterfaceElement* e = ui.mpHead; e; e = e->mpNext) {
    if (!e->miVisible) continue;
    EXPECT_TRUE(HitBox(*e).mInside(screen)) << typeid(*e).name() << " at " << e->miX << ", " << e->miY;
  }
}

// Without a sound device the engine does not run and the interface's sounds
// do not load: the trace blames none of their files, which are there and
// whole. With the device, a sound that is missing is named.
TEST(InterfaceSounds, WithoutASoundDeviceNoSoundFileIsBlamed) {
  GameScope game;
  std::filesystem::create_directories(game.dir.mPath() / "Data" / "SFX");
  for (const char* name : {"IG.Close.Window", "IG.Mouse.Click", "IG.New.Message", "IG.Next.Previous"})
    XTestWritePatternWave(game.dir.mFile(std::string("Data/SFX/") + name + ".wav"), 22050, 1, 16, 2205);
  game.backend.mSound.mRefuseCreate(XSound_NoDriver);
  ASSERT_EQ(game.app->mDisplay().mInit(0, 0, 0, 800, 600), 1);
  ASSERT_FALSE(SoundEngineIsRunning());
  {
    XTraceCapture trace;
    ASSERT_EQ(game.interface.mLoadResources(), 1);
    for (const std::string& line : trace.mLines())
      EXPECT_EQ(line.find("did not load"), std::string::npos) << line;
  }
  game.backend.mSound.mRefuseCreate(XSound_Ok);
  ASSERT_TRUE(SoundEngineInit(0, 1));
  std::filesystem::remove(game.dir.mFile("Data/SFX/IG.Mouse.Click.wav"));
  XTraceCapture trace;
  ASSERT_EQ(game.interface.mLoadResources(), 1);
  EXPECT_TRUE(trace.mContains("Interface: \"IG.Mouse.Click\" did not load"));
  EXPECT_FALSE(trace.mContains("\"IG.New.Message\" did not load"));
  game.interface.mFreeResources();
}

}  // namespace
}  // namespace zarbo
