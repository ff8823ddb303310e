// The team selection screen worked with the mouse: choosing and dropping
// recruits against the level's crew limit, the two pages, the team slots, the
// name line and the biography under the mouse.
#include "game/ui/team_screen.h"

#include <gtest/gtest.h>

#include <cstring>

#include "game/objects/recruit_slot.h"
#include "support/front_end_rig.h"
#include "zadu/font.h"

namespace zarbo {
namespace {

constexpr int32_t kEntryY[5] = {102, 176, 251, 324, 398};

class TeamScreenTest : public FrontEndRig {
 protected:
  void SetUp() override {
    FrontEndRig::SetUp();
    player().mResetAll();       // the first recruit, type 0, chosen
    player().miLevelIndex = 1;  // a crew limit of 3
    for (int32_t type : {1, 2, 3}) ASSERT_NE(player().mAddRecruit(type, CrewDef()), nullptr);
    mOpen(FrontEndScreen_TeamSelection);
    mTakePlaying();
    screen = mElement<TeamSelectionScreen>();
    ASSERT_NE(screen, nullptr);
  }
  int32_t mClickEntry(int32_t k) { return mClick(100, kEntryY[k % 5] + 10); }
  TeamSelectionPortrait& mPortrait(int32_t k) { return *screen->mapPortraits[size_t(k)]; }
  // True when the team slot n shows a pixel of the colour.
  bool mTeamSlotHas(int32_t n, uint32_t colour) { return mAreaHas(465 + 63 * n, 400, 25, 25, colour); }

  TeamSelectionScreen* screen = nullptr;
};

TEST_F(TeamScreenTest, ACrewLimitOfThreeLeavesTwoSlotsNotAvailableAndRefusesAFourthRecruit) {
  EXPECT_STREQ(mPortrait(1).mpTooltip, "pick");
  mClickEntry(1);
  mClickEntry(2);
  EXPECT_EQ(mTakePlaying(), Paths{"Data\\SFX\\FE.Select.wav"});
  EXPECT_EQ(player().mi8SelectedRecruits, 3);
  EXPECT_STREQ(mPortrait(1).mpTooltip, "drop");
  // The player refuses the fourth; the click still sounds.
  mClickEntry(3);
  EXPECT_EQ(mTakePlaying(), Paths{"Data\\SFX\\FE.Select.wav"});
  EXPECT_EQ(player().maoRecruits[3].selected, 0);
  EXPECT_EQ(player().mi8SelectedRecruits, 3);

  ASSERT_EQ(frontEnd().mDraw(), 1);
  // Types 0, 1 and 2 show their icons; slots 4 and 5 the not-available text.
  EXPECT_EQ(mPixel(470, 406), mCell(60));
  EXPECT_EQ(mPixel(470 + 63, 406), mCell(58));
  EXPECT_EQ(mPixel(470 + 126, 406), mCell(57));
  for (int32_t n = 0; n < 5; ++n) EXPECT_EQ(mTeamSlotHas(n, mGlyph('N')), n >= 3) << n;
  EXPECT_TRUE(mAreaHas(471, 384, 30, 10, mGlyph('T')));  // the recommended-team line
  screen->mDraw();
  EXPECT_EQ(XDSPTextStateOf().colour, XDSPMakeColour(mView(), 255, 0, 0));

  // A chosen recruit is dropped with the deselect sound.
  mClickEntry(1);
  EXPECT_EQ(mTakePlaying(), Paths{"Data\\SFX\\FE.Deselect.wav"});
  EXPECT_EQ(player().maoRecruits[1].selected, 0);
  EXPECT_EQ(player().mi8SelectedRecruits, 2);
}

TEST_F(TeamScreenTest, ThePageButtonFlipsBetweenThePagesAndEmptySlotsTakeNoInput) {
  for (int32_t type : {4, 5, 6}) ASSERT_NE(player().mAddRecruit(type, CrewDef()), nullptr);  // slots 4 to 6
  frontEnd().mSetScreen(FrontEndScreen_TeamSelection);
  auto shown = [this] {
    std::vector<int32_t> out;
    for (int32_t k = 0; k < TeamSelection_Portraits; ++k)
      if (mPortrait(k).miVisible) out.push_back(k);
    return out;
  };
  EXPECT_EQ(shown(), (std::vector<int32_t>{0, 1, 2, 3, 4}));
  mClickButton(7);
  EXPECT_EQ(frontEnd().miScreen, FrontEndScreen_TeamSelectionPage2);
  EXPECT_EQ(shown(), (std::vector<int32_t>{5, 6}));
  // Slot 7 is empty: invisible, deaf and with the empty slot's tooltip.
  TeamSelectionPortrait& empty = mPortrait(7);
  EXPECT_EQ(empty.mIsHoverable(), 0);
  EXPECT_EQ(empty.mIsClickable(), 0);
  EXPECT_STREQ(empty.mpTooltip, "empty");
  mTakePlaying();
  const int8_t chosen = player().mi8SelectedRecruits;
  mClickEntry(7);
  EXPECT_EQ(mTakePlaying(), Paths{});
  EXPECT_EQ(player().mi8SelectedRecruits, chosen);
  EXPECT_EQ(game.app->mDisplay().mCurrentPointer(), FrontEndPointer_Normal);
  // The same button again: back to the first page.
  mClickButton(7);
  EXPECT_EQ(frontEnd().miScreen, FrontEndScreen_TeamSelectionPage2);
  EXPECT_EQ(shown(), (std::vector<int32_t>{0, 1, 2, 3, 4}));
}

TEST_F(TeamScreenTest, CrewTypesWithoutAnIconShowTheirSlotsNumber) {
  struct Case {
    int32_t type, icon;
  };
  for (const Case& c : {Case{0, 60}, Case{4, 56}, Case{5, 56}, Case{6, 60}, Case{25, 56}, Case{26, -1},
                        Case{29, -1}, Case{30, -1}, Case{-1, -1}})
    EXPECT_EQ(TeamSelectionCrewTypeIcon(c.type), c.icon) << c.type;
  mClickEntry(0);  // drop the type-0 recruit
  RecruitSlot* odd = player().mAddRecruit(27, CrewDef());
  ASSERT_NE(odd, nullptr);
  const int32_t slot = int32_t(odd - player().maoRecruits.data());
  frontEnd().mUpdate();  // its entry shows from the next tick
  mClickEntry(slot);
  ASSERT_EQ(player().mGetSelectedRecruit(0), odd);
  ASSERT_EQ(frontEnd().mDraw(), 1);
  EXPECT_TRUE(mTeamSlotHas(0, mGlyph('1')));
  EXPECT_TRUE(mTeamSlotHas(1, mGlyph('2')));
  EXPECT_FALSE(mTeamSlotHas(0, mCell(60)));
}

TEST_F(TeamScreenTest, HoveringARecruitShowsTheBiographyOfItsTypesGroup) {
  ASSERT_EQ(frontEnd().mDraw(), 1);
  EXPECT_FALSE(mAreaHas(469, 113, 40, 12, mGlyph('E')));
  mMoveTo(100, kEntryY[0] + 10);  // type 0: group 1
  ASSERT_EQ(frontEnd().mDraw(), 1);
  EXPECT_STREQ(screen->macBiography,
               "Eddie learnt his trade on the docks. He never carries a gun he cannot hide.");
  EXPECT_TRUE(mAreaHas(469, 113, 40, 12, mGlyph('E')));
  mMoveTo(100, kEntryY[1] + 10);  // type 1: group 2
  ASSERT_EQ(frontEnd().mDraw(), 1);
  EXPECT_STREQ(screen->macBiography, "Rita can open any alarm box.");
  EXPECT_TRUE(mAreaHas(469, 113, 40, 12, mGlyph('R')));
}

TEST_F(TeamScreenTest, WithoutALevelRecordThereAreNoTeamSlotsNorRecommendedLine) {
  player().miLevelIndex = 12;
  ASSERT_EQ(frontEnd().mDraw(), 1);
  for (int32_t n = 0; n < 5; ++n) {
    EXPECT_FALSE(mTeamSlotHas(n, mGlyph('N'))) << n;
    EXPECT_FALSE(mTeamSlotHas(n, mCell(60))) << n;
  }
  EXPECT_FALSE(mAreaHas(471, 384, 30, 10, mGlyph('T')));
}

// Names: first name, the nickname in quotes, the surname; fields read within
// their sizes when they fill them without an end.
TEST(TeamSelectionNameTest, NamesJoinTheirPartsWithinTheFields) {
  struct Case {
    const char *first, *surname, *nickname, *expected;
  };
  for (const Case& c : {Case{"Eddie", "Malone", "", "Eddie Malone"},
                        Case{"Eddie", "Malone", "Fingers", "Eddie \"Fingers\" Malone"},
                        Case{"Eddie", "", "", "Eddie"}, Case{"Eddie", "", "Ace", "Eddie \"Ace\""}}) {
    RecruitSlot recruit;
    std::memcpy(recruit.profile.mau8Data + CrewDef::FirstNameAt, c.first, std::strlen(c.first));
    std::memcpy(recruit.profile.mau8Data + CrewDef::SurnameAt, c.surname, std::strlen(c.surname));
    std::memcpy(recruit.profile.mau8Data + CrewDef::NicknameAt, c.nickname, std::strlen(c.nickname));
    EXPECT_EQ(TeamSelectionName(recruit), c.expected);
  }
  RecruitSlot full;
  std::memset(full.profile.mau8Data + CrewDef::FirstNameAt, 'A', 16);
  std::memset(full.profile.mau8Data + CrewDef::SurnameAt, 'B', 16);
  std::memset(full.profile.mau8Data + CrewDef::NicknameAt, 'C', 12);
  full.profile.mau8Data[63] = 'D';
  EXPECT_EQ(TeamSelectionName(full),
            std::string(16, 'A') + " \"" + std::string(12, 'C') + "\" " + std::string(16, 'B'));
}

}  // namespace
}  // namespace zarbo
