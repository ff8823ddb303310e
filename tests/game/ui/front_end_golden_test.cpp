// The title, the briefing and the debriefing as the front end draws them on
// the generated content (banded backgrounds, block-glyph fonts, grey
// buttons), against golden pictures. A picture is kept as runs of equal
// 16-bit pixels in reading order: the pixel (2 bytes) and the run's length
// (4 bytes), little-endian.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/world/level_record.h"
#include "game/data/global_data.h"
#include "game/data/string_table.h"
#include "game/objects/equip_def.h"
#include "game/objects/recruit_slot.h"
#include "game/player/player.h"
#include "game/ui/front_end.h"
#include "content/game_content.h"
#include "support/game_scope.h"
#include "support/golden_file.h"
#include "zadu/mouse.h"
#include "zadu/primitives.h"

namespace zarbo {
namespace {

std::vector<uint8_t> ScreenRuns(XDSPSurface* screen) {
  std::vector<uint8_t> runs;
  auto emit = [&runs](uint16_t pixel, uint32_t length) {
    for (int i = 0; i < 2; ++i) runs.push_back(uint8_t(pixel >> (8 * i)));
    for (int i = 0; i < 4; ++i) runs.push_back(uint8_t(length >> (8 * i)));
  };
  EXPECT_EQ(XDSPLockSurface(screen), 0);
  uint16_t current = 0;
  uint32_t length = 0;
  for (int32_t y = 0; y < screen->height; ++y)
    for (int32_t x = 0; x < screen->width; ++x) {
      const uint8_t* p = screen->pixels + y * screen->pitch + 2 * x;
      const auto pixel = uint16_t(p[0] | p[1] << 8);
      if (length && pixel != current) {
        emit(current, length);
        length = 0;
      }
      current = pixel;
      ++length;
    }
  if (length) emit(current, length);
  XDSPUnlockSurface(screen);
  return runs;
}

class FrontEndGolden : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(game.app->mDisplay().mInit(0, 0, 0, 800, 600), 1);
    ASSERT_EQ(mScreen()->bitsPerPixel, 16);
    if (!XPostDrawList().mHasSlots()) XPostDrawList().mAllocate();
    const int32_t* objectives = GetLevelRecord(0)->objectives;
    std::string misc =
        "[StringName] Briefing\n[StringText] BRIEFING\n[StringName] Debriefing\n[StringText] DEBRIEFING\n"
        "[StringName] Objectives\n[StringText] OBJECTIVES\n"
        "[StringName] Level01Name\n[StringText] DESERT HEAT\n";
    const char* texts[4] = {"#001#01#0#Steal the jewels", ".unused", "#002#01#0#Nobody hurt",
                            "#003#01#0#Get away"};
    for (int32_t i = 0; i < 4; ++i)
      misc += std::string("[StringName] ") + gMiscStringNames[objectives[i]] + "\n[StringText] " + texts[i] +
              "\n";
    mMisc = misc;
    mWriteMisc("");
    mWrite("Levels/Desert/1_Desert_Briefing.txt",
           "[StringGroup] 1\n[StringText] Get into the bank by night.\n[StringGroup] 1\n"
           "[StringText] Take what is in the vault.\n");
    mWrite(
        "Levels/Desert/1_Desert_Debriefing.txt",
        "[StringGroup] 1\n[StringText] Well done.\n[StringGroup] 2\n[StringText] The police were quicker.\n");
    XPlayer().miLevelIndex = 0;
    XInputSetMousePos(400, 300);  // over nothing: no button hovered, no tooltip
    ASSERT_EQ(game.frontEnd.mActivate(mScreen()), 1);
  }
  // The fixture's MiscStrings and more.
  void mWriteMisc(const std::string& more) {
    mWrite("MiscStrings.txt", mMisc + more);
    game.app->mFindGlobalData()->mLoadMiscStrings("MiscStrings.txt");
  }
  void mWrite(const std::string& path, const std::string& text) {
    std::filesystem::create_directories((game.dir.mPath() / path).parent_path());
    std::ofstream(game.dir.mPath() / path) << text;
  }
  XDSPSurface* mScreen() { return game.app->mDisplay().mScreen(); }
  uint32_t mPixel(int32_t x, int32_t y) {
    uint32_t value = 0;
    XDSPLockSurface(mScreen());
    XDSPGetPixel(mScreen(), x, y, &value);
    XDSPUnlockSurface(mScreen());
    return value;
  }
  uint32_t mColour(uint8_t r, uint8_t g, uint8_t b) { return XDSPMakeColour(mScreen(), r, g, b); }
  // The level's map at its corner with the bank under the marker's ring
  // ((13, 16) from the corner, the ring 51 right and 38 down in the marker
  // frame, 9 to 12 pixels round), and the level's name in black over the
  // text box: its eleven glyphs, 6 pixels apart.
  void mExpectMapAndName(int32_t x, int32_t y, uint32_t ring) {
    EXPECT_EQ(mPixel(x + 5, y + 5), mColour(214, 184, 120));            // sand
    EXPECT_EQ(mPixel(x + 13 + 51, y + 16 + 38), mColour(176, 48, 40));  // the bank
    EXPECT_EQ(mPixel(x + 13 + 51 + 10, y + 16 + 38), ring);
    // The glyphs' coverage shades the black: nearly black, 5-6-5.
    auto dark = [](uint32_t v) { return (v >> 11 & 31) < 4 && (v >> 5 & 63) < 8 && (v & 31) < 4; };
    int32_t black = 0;
    for (int32_t row = 100; row < 108; ++row)
      for (int32_t column = 236; column < 236 + 11 * 6; ++column) black += dark(mPixel(column, row));
    EXPECT_GT(black, 20);
  }
  std::vector<uint8_t> mShow(int32_t screen) {
    game.frontEnd.mSetScreen(screen);
    EXPECT_EQ(game.frontEnd.mUpdate(), 1);
    EXPECT_EQ(game.frontEnd.mDraw(), 1);
    return ScreenRuns(mScreen());
  }

  GameScope game;
  std::string mMisc;
};

TEST_F(FrontEndGolden, Title) {
  ExpectGolden("front_end_title.runs", mShow(FrontEndScreen_Title));
}

TEST_F(FrontEndGolden, BriefingWithItsTextAndObjectives) {
  ExpectGolden("front_end_briefing.runs", mShow(FrontEndScreen_Briefing));
  mExpectMapAndName(15, 168, mColour(255, 210, 0));
}

// A failed level: group 2's text; one objective met (mark frame 5), one not (6).
TEST_F(FrontEndGolden, DebriefingWithTheObjectivesMarks) {
  XWorld().miEndCode = WorldEnd_Failed;
  XPlayer().mAddObjectiveFromText("#001#01#1#Steal the jewels");
  XPlayer().mAddObjectiveFromText("#002#01#0#Nobody hurt");
  ExpectGolden("front_end_debriefing.runs", mShow(FrontEndScreen_Debriefing));
  mExpectMapAndName(16, 169, mColour(255, 255, 255));  // a ring that says nothing of the result
  // The marks are the content's icons 5 (a green tick) and 6 (a red cross),
  // one objective line apart, each with its frame's cell colour in its corner.
  auto cell = [this](int n) {
    const XTestRgb c = GameContentCellColour(n);
    return XDSPMakeColour(mScreen(), c[0], c[1], c[2]);
  };
  EXPECT_EQ(mPixel(235, 393), cell(5));
  EXPECT_EQ(mPixel(236, 394), mColour(48, 176, 64));
  EXPECT_EQ(mPixel(235, 406), cell(6));
  EXPECT_EQ(mPixel(236, 407), mColour(210, 44, 36));
}

// A recruit with a name of its own, and skills (value and limit) of its type,
// which the screens copy again from the crew definitions.
void Recruit(int32_t slot, const char* first, const char* nickname, const char* surname, int32_t base) {
  RecruitSlot& recruit = XPlayer().maoRecruits[size_t(slot)];
  CrewDef& profile = recruit.profile;
  CrewDef& definition = XGameApp().mFindGlobalData()->maoCrewDefs[recruit.crewType];
  std::snprintf(reinterpret_cast<char*>(profile.mau8Data + CrewDef::FirstNameAt), 16, "%s", first);
  std::snprintf(reinterpret_cast<char*>(profile.mau8Data + CrewDef::SurnameAt), 16, "%s", surname);
  std::snprintf(reinterpret_cast<char*>(profile.mau8Data + CrewDef::NicknameAt), 12, "%s", nickname);
  for (int32_t skill = 0; skill < 4; ++skill) {
    profile.mau8Data[skill * 2] = uint8_t(base + 20 * skill);
    profile.mau8Data[skill * 2 + 1] = uint8_t(base + 20 * skill + 15);
  }
  std::memcpy(definition.mau8Data, profile.mau8Data, 8);
}

// Three recruits in a level for three, two chosen, the first under the mouse
// with its biography.
TEST_F(FrontEndGolden, TeamSelectionWithTheBiographyOfTheRecruitUnderTheMouse) {
  mWriteMisc(
      "[StringName] Team Selection\n[StringText] TEAM SELECTION\n[StringName] RecommendedTeam\n"
      "[StringText] Recommended team\n[StringName] NotAvailableAbbreviation\n[StringText] N/A\n");
  Player& player = XPlayer();
  player.mResetAll();
  player.miLevelIndex = 1;
  for (int32_t type : {1, 2}) player.mAddRecruit(type, CrewDef());
  Recruit(0, "Eddie", "Fingers", "Malone", 20);
  Recruit(1, "Rita", "", "Vance", 30);
  Recruit(2, "Sam", "Ghost", "", 10);
  player.mSelectRecruit(1);
  XInputSetMousePos(100, 112);
  ExpectGolden("front_end_team_selection.runs", mShow(FrontEndScreen_TeamSelection));
}

// Two recruits with loadouts, a stocked library and the details of the shop's
// first item under the mouse.
TEST_F(FrontEndGolden, EquipWithTheDetailsOfTheShopItemUnderTheMouse) {
  const EquipDef* beretta = GetEquipDef(1);
  mWriteMisc(std::string("[StringName] Crew Equip\n[StringText] CREW EQUIP\n[StringName] Remaining Money\n"
                         "[StringText] Money\n[StringName] Cost\n[StringText] Cost\n[StringName] ") +
             gMiscStringNames[beretta->mGetNameText()] + "\n[StringText] Beretta\n[StringName] " +
             gMiscStringNames[beretta->mGetDescriptionText()] +
             "\n[StringText] A small pistol that fits any pocket.\n");
  Player& player = XPlayer();
  player.mResetAll();
  player.miLevelIndex = 1;
  player.mAddRecruit(3, CrewDef());
  player.mSelectRecruit(1);
  Recruit(0, "Eddie", "Fingers", "Malone", 20);
  Recruit(1, "Rita", "", "Vance", 30);
  player.maoRecruits[1].mSetLoadoutItem(3, GetEquipDef(67), 0);
  player.mPutInLibraryCell(0, GetEquipDef(31));
  player.mPutInLibraryCell(5, GetEquipDef(9));
  player.miCash = 150;
  XInputSetMousePos(566, 119);
  ExpectGolden("front_end_equip.runs", mShow(FrontEndScreen_Equipment));
}

}  // namespace
}  // namespace zarbo
