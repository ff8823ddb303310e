// The title, options, briefing and debriefing screens: what each prepares on
// entry and undoes on leaving.
#include "game/ui/front_end_screens.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "game/world/level_record.h"
#include "game/data/global_data.h"
#include "game/data/string_table.h"
#include "game/player/player.h"
#include "game/ui/equip_screen.h"
#include "game/ui/navigation_bar.h"
#include "game/ui/team_screen.h"
#include "support/game_scope.h"

namespace zarbo {
namespace {

// Each screen gets a pointer to frontEnd and is declared after it and after game. Members are
// built in declaration order and destroyed in reverse, so the screens are torn down before the
// front end they point to, and that goes before the game scope.
class FrontEndScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(game.app->mDisplay().mInit(0, 0, 0, 800, 600), 1);
    if (!XPostDrawList().mHasSlots()) XPostDrawList().mAllocate();
    // Level 0's record names four misc strings as its objectives. Each gets a text here, and the
    // second is ".unused", which the briefing test expects to be skipped.
    const int32_t* objectives = GetLevelRecord(0)->objectives;
    std::string misc =
        "[StringName] Options\n[StringText] Settings\n[StringName] Briefing\n[StringText] Brief\n";
    const char* texts[4] = {"#001#01#0#Steal the jewels", ".unused", "#002#01#0#Nobody hurt",
                            "#003#01#0#Get away"};
    for (int32_t i = 0; i < 4; ++i)
      misc += std::string("[StringName] ") + gMiscStringNames[objectives[i]] + "\n[StringText] " + texts[i] +
              "\n";
    // The file must be written under the scope's directory before the load reads it back.
    mWrite("MiscStrings.txt", misc);
    data().mLoadMiscStrings("MiscStrings.txt");
    XPlayer().miLevelIndex = 0;
    // Activation comes last, after the strings and the level index it may read are in place.
    frontEnd.mActivate(game.app->mDisplay().mScreen());
  }
  void mWrite(const std::string& path, const std::string& text) {
    std::filesystem::create_directories((game.dir.mPath() / path).parent_path());
    std::ofstream(game.dir.mPath() / path) << text;
  }
  void mWriteLevelStrings(const std::string& file, const std::string& text) {
    mWrite("Levels/Desert/" + file + ".txt", text);
  }
  GlobalData& data() { return *game.app->mFindGlobalData(); }
  // Walks the player's objective list through next. A null text becomes "" because building a
  // std::string from a null pointer is undefined.
  std::vector<std::string> mObjectives() {
    std::vector<std::string> out;
    for (const Objective* o = XPlayer().mGetFirstObjective(); o; o = o->next)
      out.push_back(o->text ? o->text : "");
    return out;
  }

  GameScope game;
  FrontEndInterface frontEnd;
  TitleScreen title{&frontEnd};
  HeaderOnlyScreen options{&frontEnd};
  LevelBriefingScreen briefing{&frontEnd};
  DebriefScreen debrief{&frontEnd};
};

// miTooltipX is zeroed first, so reading 20 afterwards proves Title sets the tooltip position (20,
// 550) itself rather than keeping it. Title also clears the header and stays hidden.
TEST_F(FrontEndScreensTest, TitleClearsTheHeaderAndOptionsSetsIt) {
  frontEnd.mSetScreen(FrontEndScreen_Options);
  EXPECT_STREQ(frontEnd.mpHeader, "Settings");
  frontEnd.miTooltipX = 0;
  frontEnd.mSetScreen(FrontEndScreen_Title);
  EXPECT_EQ(frontEnd.mpHeader, nullptr);
  EXPECT_EQ(frontEnd.miTooltipX, 20);
  EXPECT_EQ(frontEnd.miTooltipY, 550);
  EXPECT_EQ(title.miVisible, 0);
}

// Only group 1 feeds the briefing text, with its strings joined with no separator. Group 0's
// "Intro" is left out. Leaving for team selection hides the screen and empties the objective list.
TEST_F(FrontEndScreensTest, BriefingAddsTheLevelsObjectivesSkippingDotsAndClearsThemOnLeaving) {
  mWriteLevelStrings("1_Desert_Briefing",
                     "[StringGroup] 0\n[StringText] Intro\n[StringGroup] 1\n[StringText] Break in.\n"
                     "[StringGroup] 1\n[StringText] Then run.\n");
  frontEnd.mSetScreen(FrontEndScreen_Briefing);
  EXPECT_EQ(briefing.miVisible, 1);
  EXPECT_STREQ(frontEnd.mpHeader, "Brief");
  EXPECT_EQ(mObjectives(), (std::vector<std::string>{"Steal the jewels", "Nobody hurt", "Get away"}));
  EXPECT_STREQ(briefing.macText, "Break in.Then run.");
  EXPECT_EQ(frontEnd.mDraw(), 1);
  frontEnd.mSetScreen(FrontEndScreen_TeamSelection);
  EXPECT_EQ(briefing.miVisible, 0);
  EXPECT_TRUE(mObjectives().empty());
}

// With no group 1 the text is "". Going to Title between the two entries means the second Briefing
// entry reads the rewritten file. 3000 characters are cut to FrontEndText_Capacity - 1, leaving
// room for the terminator, and drawing still succeeds.
TEST_F(FrontEndScreensTest, BriefingTextIsEmptyWithoutGroupOneAndCutWhenTooLong) {
  mWriteLevelStrings("1_Desert_Briefing", "[StringGroup] 0\n[StringText] Intro\n");
  frontEnd.mSetScreen(FrontEndScreen_Briefing);
  EXPECT_STREQ(briefing.macText, "");
  frontEnd.mSetScreen(FrontEndScreen_Title);
  std::string longGroup;
  // Twelve strings of 250 make 3000 characters.
  for (int32_t i = 0; i < 12; ++i)
    longGroup += "[StringGroup] 1\n[StringText] " + std::string(250, 'x') + "\n";
  mWriteLevelStrings("1_Desert_Briefing", longGroup);
  frontEnd.mSetScreen(FrontEndScreen_Briefing);
  EXPECT_EQ(std::string(briefing.macText), std::string(FrontEndText_Capacity - 1, 'x'));
  EXPECT_EQ(frontEnd.mDraw(), 1);
}

TEST_F(FrontEndScreensTest, WithoutALevelRecordTheReportsShowNothingOfTheLevel) {
  // Level index 10 has no level record, so both reports stay empty, the debrief voice stays -1,
  // and mDraw still returns 1.
  XPlayer().miLevelIndex = 10;
  frontEnd.mSetScreen(FrontEndScreen_Briefing);
  EXPECT_TRUE(mObjectives().empty());
  EXPECT_STREQ(briefing.macText, "");
  frontEnd.mSetScreen(FrontEndScreen_Debriefing);
  EXPECT_STREQ(debrief.macText, "");
  EXPECT_EQ(debrief.miVoice, -1);
  EXPECT_EQ(frontEnd.mDraw(), 1);
}

TEST_F(FrontEndScreensTest, DebriefShowsTheGroupOfTheLevelsEndAndForgetsItsVoiceOnLeaving) {
  mWriteLevelStrings("1_Desert_Debriefing",
                     "[StringGroup] 1\n[StringText] Well done\n[StringGroup] 2\n"
                     "[StringText] Caught\n");
  struct Case {
    int32_t endCode;
    const char* text;
    int32_t voice;
  };
  // The world's end code picks the group. Complete gives group 1's text and voice 0; Failed gives
  // group 2's text and voice 1.
  for (const Case c : {Case{WorldEnd_Complete, "Well done", 0}, Case{WorldEnd_Failed, "Caught", 1}}) {
    SCOPED_TRACE(c.endCode);
    XWorld().miEndCode = c.endCode;
    XPlayer().mAddObjectiveFromText("#001#01#1#Steal the jewels");
    frontEnd.mSetScreen(FrontEndScreen_Debriefing);
    EXPECT_EQ(debrief.miVisible, 1);
    EXPECT_STREQ(debrief.macText, c.text);
    EXPECT_EQ(debrief.miVoice, c.voice);
    EXPECT_EQ(frontEnd.mDraw(), 1);
    frontEnd.mSetScreen(FrontEndScreen_Title);
    // Leaving resets the voice to -1 and hides the screen.
    EXPECT_EQ(debrief.miVoice, -1);
    EXPECT_EQ(debrief.miVisible, 0);
    // Cleared so the next case starts with only its own objective.
    XPlayer().mClearObjectives();
  }
}

}  // namespace
}  // namespace zarbo

namespace zarbo {
namespace {

// Building twice must not add elements a second time. The count must match one build, with each
// element linked in the order it is drawn.
TEST_F(FrontEndScreensTest, ElementsAreBuiltOnceInDrawingOrder) {
  FrontEndInterface built;
  built.mBuildElements();
  built.mBuildElements();
  // Title, options, blank, bar and buttons, briefing, team selection and its
  // ten portraits, equipment with 5 portraits, 20 crew cells, 24 stock cells,
  // 21 shop slots and 4 tabs, debriefing.
  ASSERT_EQ(built.miCount,
            6 + NavigationBar_Buttons + 1 + TeamSelection_Portraits + 1 + 5 + 20 + 24 + 21 + 4);
  const InterfaceElement* e = built.mpHead;
  EXPECT_NE(dynamic_cast<const TitleScreen*>(e), nullptr);
  // From the title, three links reach the bar: options, then the blank screen, then the bar.
  e = e->mpNext->mpNext->mpNext;
  const auto* bar = dynamic_cast<const NavigationBar*>(e);
  ASSERT_NE(bar, nullptr);
  for (const auto& button : bar->mapButtons) {
    e = e->mpNext;
    EXPECT_EQ(e, button.get());
  }
  e = e->mpNext;
  EXPECT_NE(dynamic_cast<const LevelBriefingScreen*>(e), nullptr);
  e = e->mpNext;
  const auto* team = dynamic_cast<const TeamSelectionScreen*>(e);
  ASSERT_NE(team, nullptr);
  for (const auto& portrait : team->mapPortraits) EXPECT_EQ(e = e->mpNext, portrait.get());
  e = e->mpNext;
  const auto* equip = dynamic_cast<const EquipScreen*>(e);
  ASSERT_NE(equip, nullptr);
  for (int32_t i = 0; i < EquipScreen_Portraits; ++i) {
    EXPECT_EQ(e = e->mpNext, equip->mapPortraits[size_t(i)].get());
    // Each equipment portrait is followed directly by its own crew cells.
    for (const auto& cell : equip->mapCrewItems[size_t(i)]) EXPECT_EQ(e = e->mpNext, cell.get());
  }
  for (const auto& cell : equip->mapStockItems) EXPECT_EQ(e = e->mpNext, cell.get());
  for (const auto& slot : equip->mapShopItems) EXPECT_EQ(e = e->mpNext, slot.get());
  for (const auto& tab : equip->mapTabs) EXPECT_EQ(e = e->mpNext, tab.get());
  // The element after the last tab is the tail, and that tail is the debriefing.
  EXPECT_EQ(e->mpNext, built.mpTail);
  EXPECT_NE(dynamic_cast<const DebriefScreen*>(built.mpTail), nullptr);
}

}  // namespace
}  // namespace zarbo
