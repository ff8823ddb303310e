#include "game/objects/recruit_slot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "game/objects/crew.h"
#include "game/objects/equip_def.h"
#include "game/objects/object_kinds.h"
#include "game/player/player.h"
#include "platform/dialogs.h"
#include "content/graphics_content.h"
#include "support/object_world.h"
#include "support/screen_scope.h"

namespace zarbo {
namespace {

// A world whose content folder can hold the generated crew pages; the store
// loads them on demand.
class RecruitSlotTest : public ::testing::Test {
 protected:
  ~RecruitSlotTest() override { ReleaseCrewFigureSprites(); }

  void mWriteCrewPages() {
    const std::string sprites = "Graphics/Sprites/";
    std::filesystem::create_directories(world.dir.mFile(sprites));
    XWriteBytesToFile(world.dir.mFile(sprites + "panel_portraits.spr"), XBuildSpritePage(CrewSpritePage(21)));
    XWriteBytesToFile(world.dir.mFile(sprites + "frontend portraits.spr"),
                      XBuildSpritePage(CrewSpritePage(87)));
  }
  static SpritePage* mPage(int32_t pageId) { return XGraphicsManager().mFindSpritePage(pageId); }
  static RecruitSlot mSlot(int32_t crewType) {
    RecruitSlot slot;
    slot.mClear();
    slot.crewType = crewType;
    return slot;
  }

  ScreenScope screen;  // the palette pool outlives the store
  ObjectWorld world;
};

// The generated pages tell frames apart by size: action a is a + 1 wide,
// frame k is k + 1 high on the portrait page and k + 11 on the figure page.
void ExpectFrame(const GraphicsFrame* frame, int32_t width, int32_t height) {
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->moFrame.width, width);
  EXPECT_EQ(frame->moFrame.height, height);
}

TEST_F(RecruitSlotTest, ClearEmptiesEveryCellAndNumbersIt) {
  RecruitSlot slot;
  slot.crewType = 3;
  slot.selected = slot.barred = 1;
  slot.cells[6] = {9, 12, 0, 0};
  slot.mClear();
  EXPECT_FALSE(slot.mIsUsed());
  EXPECT_EQ(slot.selected + slot.barred, 0);
  for (int32_t i = 0; i < RecruitSlot_LoadoutCells; ++i) {
    const RecruitLoadoutCell& cell = slot.cells[static_cast<std::size_t>(i)];
    EXPECT_EQ(cell.word, 0) << i;
    EXPECT_EQ(cell.subtype, 0) << i;
    EXPECT_EQ(cell.row, i / 4) << i;
    EXPECT_EQ(cell.flags, static_cast<uint32_t>(i) << 1) << i;
  }
}

TEST_F(RecruitSlotTest, LoadoutPlacementChecksRowAndColumn) {
  RecruitSlot slot = mSlot(0);
  const EquipDef* cosh = GetEquipDef(5);
  const EquipDef* vest = GetEquipDef(10);
  ASSERT_TRUE(cosh && vest);

  // Outside the grid nothing is placed: column 4 and row 4 would name another
  // cell or none at all.
  const struct { int32_t column, row; } outside[] = {{4, 0}, {0, 4}, {-1, 1}, {1, -1}, {4, 3}};
  for (const auto& c : outside) {
    SCOPED_TRACE(testing::Message() << c.column << "," << c.row);
    EXPECT_FALSE(slot.mCanPlaceLoadoutItem(c.column, cosh, c.row));
    slot.mSetLoadoutItem(c.column, cosh, c.row);
    EXPECT_FALSE(slot.mHasLoadoutItem(c.row, c.column));
    EXPECT_EQ(slot.mGetLoadoutItemDef(c.row, c.column), nullptr);
  }
  for (const RecruitLoadoutCell& cell : slot.cells) EXPECT_EQ(cell.subtype, 0);
  EXPECT_FALSE(slot.mCanPlaceLoadoutItem(0, nullptr, 0));

  // Cell (row 1, column 2) is cell 6.
  ASSERT_TRUE(slot.mCanPlaceLoadoutItem(2, cosh, 1));
  slot.mSetLoadoutItem(2, cosh, 1);
  EXPECT_EQ(slot.cells[6].subtype, 5);
  EXPECT_TRUE(slot.mHasLoadoutItem(1, 2));
  EXPECT_EQ(slot.mGetLoadoutItemDef(1, 2), cosh);
  EXPECT_EQ(slot.cells[6].mGetEquipDef(), cosh);
  // Occupied: refused and kept.
  EXPECT_FALSE(slot.mCanPlaceLoadoutItem(2, vest, 1));
  slot.mSetLoadoutItem(2, vest, 1);
  EXPECT_EQ(slot.mGetLoadoutItemDef(1, 2), cosh);
  // Clearing outside the grid leaves the cell alone; clearing it frees it.
  slot.mClearLoadoutItem(6, 0);
  EXPECT_TRUE(slot.mHasLoadoutItem(1, 2));
  slot.mClearLoadoutItem(2, 1);
  EXPECT_FALSE(slot.mHasLoadoutItem(1, 2));
  EXPECT_EQ(slot.cells[6].mGetEquipDef(), nullptr);
  slot.mSetLoadoutItem(2, vest, 1);
  EXPECT_EQ(slot.mGetLoadoutItemDef(1, 2), vest);

  // A definition whose subtype is no equipment subtype never reaches a cell.
  for (int32_t subtype : {77, -1, 1000}) {
    EquipDef odd;
    odd.miSubtype = subtype;
    slot.mSetLoadoutItem(3, &odd, 3);
    EXPECT_EQ(slot.cells[15].subtype, 0) << subtype;
  }
}

TEST_F(RecruitSlotTest, LooksChooseTheActionOfBothPages) {
  mWriteCrewPages();
  LoadCrewFigureSprites();
  SpritePage* portraits = mPage(CrewPortraitSpritePage);
  SpritePage* figures = mPage(CrewFigureSpritePage);
  ASSERT_TRUE(portraits && figures);

  const struct {
    int32_t type, action;  // -1: no look
  } cases[] = {{0, 3},  {1, 0},  {2, 1},  {3, 4},  {4, 2},  {5, 5},   {6, 3},   {7, 0},
               {10, 2}, {11, 3}, {16, 3}, {24, 4}, {25, 2}, {26, -1}, {30, -1}, {-1, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    RecruitSlot slot = mSlot(c.type);
    slot.mSelectFigureAnims();
    const AnimDirection* portrait = c.action >= 0 ? &portraits->maoAnims[c.action][0] : nullptr;
    EXPECT_EQ(slot.portraitAnim, portrait);
    EXPECT_EQ(slot.figureAnim, c.action >= 0 ? &figures->maoAnims[c.action][0] : nullptr);
    EXPECT_EQ(GetCrewTypePortraitEntry(c.type), portrait);
  }
  // Types 6 to 25 repeat the looks of 0 to 4 in blocks of five.
  for (int32_t type = 6; type <= 25; ++type)
    EXPECT_EQ(GetCrewTypePortraitEntry(type), GetCrewTypePortraitEntry((type - 6) % 5)) << type;

  // Released pages choose nothing.
  ReleaseCrewFigureSprites();
  EXPECT_EQ(GetCrewTypePortraitEntry(0), nullptr);
  RecruitSlot slot = mSlot(1);
  slot.mSelectFigureAnims();
  EXPECT_EQ(slot.portraitAnim, nullptr);
  EXPECT_EQ(slot.figureAnim, nullptr);
}

TEST_F(RecruitSlotTest, FramesLoadThePagesOnDemand) {
  RecruitSlot empty = mSlot(RecruitSlot_EmptyType);
  EXPECT_EQ(empty.mGetFigureFrame(0), nullptr);  // no page files: nothing to show
  mWriteCrewPages();

  // An empty slot shows the figure page's default frame and has no portrait
  // animation.
  ExpectFrame(empty.mGetFigureFrame(0), 11, 11);
  EXPECT_EQ(empty.portraitAnim, nullptr);
  ExpectFrame(empty.mGetPortraitFrame(0), 1, 1);  // action 0 stands in

  RecruitSlot slot = mSlot(3);  // look 3: action 4
  ExpectFrame(slot.mGetPortraitFrame(0), 5, 1);
  ExpectFrame(slot.mGetPortraitFrame(1), 5, 2);
  EXPECT_EQ(slot.mGetPortraitFrame(2), nullptr);  // the animation ends before
  ExpectFrame(slot.mGetFigureFrame(1), 5, 12);
  ExpectFrame(slot.mGetFigureFrame(-1), 11, 11);

  RecruitSlot noLook = mSlot(27);
  ExpectFrame(noLook.mGetPortraitFrame(1), 1, 2);
  ExpectFrame(GetCrewTypePortraitFrame(8, 1), 2, 2);  // look 2: action 1
  ExpectFrame(GetCrewTypePortraitFrame(-3, 0), 1, 1);

  // The store frees its pages with the level: the next frame loads them
  // again and chooses the animations from the new pages.
  XGraphicsManager().mFreeAll();
  ExpectFrame(slot.mGetPortraitFrame(1), 5, 2);
  ASSERT_TRUE(mPage(CrewPortraitSpritePage) && mPage(CrewFigureSpritePage));
  EXPECT_EQ(slot.portraitAnim, &mPage(CrewPortraitSpritePage)->maoAnims[4][0]);
  EXPECT_EQ(slot.figureAnim, &mPage(CrewFigureSpritePage)->maoAnims[4][0]);
}

TEST_F(RecruitSlotTest, SpawnStandsOnTheStartPointsQuarter) {
  Map& map = world.map();
  const FixedVector3 first = CellPoint(10, 12, 0x1234, 0x4321);
  const FixedVector3 second = CellPoint(20, 22);
  map.startPositions[0] = first;
  map.startPositions[1] = second;
  map.miStartPositionCount = 2;
  map.crewStartSlots = {1, 0, 5, 1, 1};
  Player& player = world.world->moPlayer;

  const struct {
    int32_t n;
    FixedVector3 base;
    int32_t fx, fy;
  } cases[] = {
      {0, second, 0, 0},           {1, first, 0x8000, 0},
      {2, first, 0, 0x8000},                           // its index names no start point of the level
      {3, second, 0x8000, 0x8000}, {4, second, 0, 0},  // the fifth recruit on the first's quarter
      {20, first, 0, 0},                               // a place beyond the level's list
  };
  std::array<RecruitSlot, std::size(cases)> slots;
  int32_t joined = 0;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.n);
    RecruitSlot& slot = slots[i];
    slot = mSlot(static_cast<int32_t>(i));
    std::memcpy(slot.profile.mau8Data + CrewDef::FirstNameAt, "Recruit", 8);
    slot.profile.mau8Data[0] = 77;
    ASSERT_EQ(slot.mSpawnCrew(c.n), 0);
    Crew* crew = slot.crew;
    ASSERT_NE(crew, nullptr);
    EXPECT_EQ(crew->position.x.raw, (c.base.x.raw & ~0xffff) | c.fx);
    EXPECT_EQ(crew->position.y.raw, (c.base.y.raw & ~0xffff) | c.fy);
    EXPECT_EQ(crew->subtype, static_cast<int32_t>(i));
    EXPECT_EQ(crew->facing, 0);
    EXPECT_NE(crew->cell, nullptr);
    EXPECT_EQ(crew->hitPoints, 100);
    EXPECT_EQ(crew->mpoRecruitSlot, &slot);
    EXPECT_EQ(crew->mIsInPlay(), 1);
    EXPECT_EQ(crew->moProfile.mFirstName(), "Recruit");
    EXPECT_EQ(crew->moProfile.mau8Data[0], 77);
    EXPECT_EQ(player.miCrewCount, ++joined);
  }
}

TEST_F(RecruitSlotTest, SpawnWithoutStartPointOrFreeCrewObjectFails) {
  RecruitSlot slot = mSlot(2);
  {
    XTraceCapture trace;
    EXPECT_EQ(slot.mSpawnCrew(0), 1);
    EXPECT_TRUE(trace.mContains("no crew start point"));
  }
  EXPECT_EQ(slot.crew, nullptr);
  EXPECT_EQ(world.objects().mGetFirstOfType(ObjectTypeCrew), nullptr);

  world.map().miStartPositionCount = 1;
  const int32_t capacity = world.objects().mGetPoolCapacity(ObjectTypeCrew);
  for (int32_t i = 0; i < capacity; ++i)
    ASSERT_NE(world.objects().mCreateObject(ObjectTypeCrew, 0, {}), nullptr);
  EXPECT_EQ(slot.mSpawnCrew(0), 1);
  EXPECT_EQ(slot.crew, nullptr);
  EXPECT_EQ(world.world->moPlayer.miCrewCount, 0);
}

TEST_F(RecruitSlotTest, PlayerKeepsAndReleasesTheCrewPages) {
  mWriteCrewPages();
  Player& player = world.world->moPlayer;
  player.mReset();  // loads the pages for the first recruit's figure
  RecruitSlot& first = player.maoRecruits[0];
  EXPECT_EQ(first.portraitAnim, &mPage(CrewPortraitSpritePage)->maoAnims[3][0]);
  EXPECT_EQ(first.cells[0].subtype, 5);
  ASSERT_NE(player.mAddRecruit(1, CrewDef()), nullptr);
  EXPECT_EQ(player.maoRecruits[1].figureAnim, &mPage(CrewFigureSpritePage)->maoAnims[0][0]);
  player.maoRecruits[1].selected = 1;  // past the first level's crew limit of one

  // Selected recruits take the places 0, 1, ... in slot order.
  world.map().startPositions[0] = CellPoint(8, 8);
  world.map().miStartPositionCount = 1;
  player.mSpawnSelectedRecruits();
  ASSERT_NE(first.crew, nullptr);
  EXPECT_EQ(first.crew->position, CellPoint(8, 8));
  ASSERT_NE(player.maoRecruits[1].crew, nullptr);
  EXPECT_EQ(player.maoRecruits[1].crew->position, CellPoint(8, 8, 0x8000));

  player.mClearLevelState();
  EXPECT_EQ(first.crew, nullptr);
  EXPECT_EQ(first.portraitAnim, nullptr);
  EXPECT_EQ(GetCrewTypePortraitEntry(0), nullptr);
}

}  // namespace
}  // namespace zarbo
