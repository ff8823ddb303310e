/*
 * Tests the player record: objective headers in message text, objectives and messages, recruit
 * slots and their selection, joining and leaving the crew, library cells, and the start of a
 * level. The header test calls the parser directly. The other tests work on the moPlayer of a
 * GameWorldScope's world, often after mReset and ending with mClearLevelState, so the order of
 * those calls matters to what each check sees.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/world/level_record.h"
#include "game/objects/object_kinds.h"
#include "game/player/player.h"
#include "game/ui/control_panel.h"
#include "support/game_world.h"

using namespace zarbo;

// In every case that parses, '#' sits at offsets 0, 4, 7 and 9 and the text starts at offset 10. A
// text of nine characters therefore lacks the last '#', and a '-' at offset 4 breaks the header.
TEST(PlayerRecord, ObjectiveHeaders) {
  const struct {
    const char* text;
    bool header;
    int32_t id, type, value;
    const char* rest;
  } cases[] = {
      {"#012#03#1#Open the safe", true, 12, 3, 1, "Open the safe"},
      {"#012#03#1#", true, 12, 3, 1, ""},
      {"#ab1#3x#1#Text", true, 999, 3, 1, "Text"},
      {"#012#03#1", false, 0, 0, 0, nullptr},  // nine characters: no fifth '#'
      {"#01", false, 0, 0, 0, nullptr},
      {"#", false, 0, 0, 0, nullptr},
      {"", false, 0, 0, 0, nullptr},
      {"#012-03#1#Text", false, 0, 0, 0, nullptr},
      {"Plain text long enough", false, 0, 0, 0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ObjectiveHeader h;
    ASSERT_EQ(ParseObjectiveHeader(c.text, &h), c.header);
    if (!c.header) continue;
    EXPECT_EQ(h.id, c.id);
    EXPECT_EQ(h.type, c.type);
    EXPECT_EQ(h.value, c.value);
    EXPECT_STREQ(h.text, c.rest);
  }
  // A null text with a null output is refused rather than read.
  EXPECT_FALSE(ParseObjectiveHeader(nullptr, nullptr));
}

TEST(PlayerRecord, ObjectivesAndMessages) {
  GameWorldScope scope;
  Player& player = scope.world->moPlayer;
  // Messages stamp this clock time, which mGetTime later reports as 21:07.
  scope.world->miHours = 21;
  scope.world->miMinutes = 7;
  // Type 14 adds nothing; an over-long text is cut to 499 characters.
  EXPECT_EQ(player.mAddObjectiveFromText("#005#14#1#Nothing"), nullptr);
  // A 10-character header followed by 600 characters; the objective keeps only the first 499 of
  // them.
  const std::string longText = "#007#02#1#" + std::string(600, 'x');
  Objective* cut = player.mAddObjectiveFromText(longText.c_str());
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(std::strlen(cut->text), 499u);

  // A message without a string: the fallback text, the clock's time.
  auto* first = new PlayerMessageBase(0xffff);
  EXPECT_STREQ(first->mGetText(), "NULL String passed to PlayerMessageBase constructor.");
  uint8_t hour = 0, minute = 0;
  first->mGetTime(&hour, &minute);
  EXPECT_EQ(hour, 21);
  EXPECT_EQ(minute, 7);
  EXPECT_EQ(first->mGetStringEntry(), nullptr);
  first->mPlayVoice();  // no string: nothing to play
  EXPECT_EQ(first->mSetFlag(1), 0u);
  EXPECT_EQ(first->mGetFlag(), 1);
  EXPECT_EQ(first->mClearFlag(), 0u);

  // A header announces objective 12; a later one for id 12 updates it.
  first->mSetText("#012#03#1#Find the key");
  player.mTrackObjectiveMessage(first->mRawText(), first);
  // Lookup matches on the header's id alone; type 9 and value 9 differ from the stored objective
  // and still find it.
  Objective* twelve = player.mFindObjectiveForText("#012#09#9#");
  ASSERT_NE(twelve, nullptr);
  EXPECT_EQ(twelve->type, 3);
  EXPECT_EQ(twelve->value, 1);
  EXPECT_STREQ(twelve->text, "Find the key");
  EXPECT_EQ(twelve->message, first);
  EXPECT_STREQ(first->mGetText(), "Find the key");
  auto* second = new PlayerMessageBase(0xffff);
  // A second header with id 12 adds no objective; it updates the value to 2. The count of 2
  // includes objective 7 added above. The second message then reads the objective's text and its
  // own, joined by " - ".
  second->mSetText("#012#03#2#Find the key");
  player.mTrackObjectiveMessage(second->mRawText(), second);
  EXPECT_EQ(twelve->value, 2);
  EXPECT_EQ(player.moObjectives.count, 2);
  EXPECT_STREQ(second->mGetText(), "Find the key - Find the key");

  // Texts that are missing or too short for a header read as empty.
  auto* empty = new PlayerMessageBase(0xffff);
  // A null text reads as empty. Appending null still adds the " - " separator.
  empty->mSetText(nullptr);
  EXPECT_STREQ(empty->mGetText(), "");
  empty->mAppendText(nullptr);
  EXPECT_STREQ(empty->mGetText(), " - ");
  auto* shortHeader = new PlayerMessageBase(0xffff);
  // "#12#" is shorter than the 10-character header, so the text reads as empty.
  shortHeader->mSetText("#12#");
  EXPECT_STREQ(shortHeader->mGetText(), "");

  // Kind 0 and kind 2 messages go into separate lists, each appended at its tail and linked back
  // through mpoPrevious.
  player.mAddMessageKind0(first);
  player.mAddMessageKind0(second);
  player.mAddMessageKind2(empty);
  player.mAddMessageKind2(shortHeader);
  EXPECT_EQ(player.mCountMessagesKind0(), 2);
  EXPECT_EQ(player.mGetFirstMessageKind0(), first);
  EXPECT_EQ(player.mGetLastMessageKind2(), shortHeader);
  EXPECT_EQ(shortHeader->mpoPrevious, empty);
  // The messages were created with new above and are freed only here, so the test does not delete
  // them itself.
  player.mClearLevelState();  // frees all four
  EXPECT_EQ(player.mCountMessagesKind0() + player.mCountMessagesKind2(), 0);
  EXPECT_EQ(player.moObjectives.count, 2);  // objectives outlive the level state
  player.mClearObjectives();
  EXPECT_EQ(player.mGetFirstObjective(), nullptr);
}

// Recruit slots, recruit flags and selection against the level record's crew limit.
TEST(PlayerRecord, RecruitsAndSelection) {
  GameWorldScope scope;
  Player& player = scope.world->moPlayer;
  // After mReset, one recruit slot is used and selected; its first cell has subtype 5, and type 0
  // is flagged as recruited.
  player.mReset();
  EXPECT_EQ(player.mu8UsedRecruits, 1);
  EXPECT_EQ(player.mi8SelectedRecruits, 1);
  EXPECT_EQ(player.maoRecruits[0].cells[0].subtype, 5);
  EXPECT_EQ(player.mau8Recruited[0], 1);
  // Types 1 to 9 fill ten slots in all. An eleventh recruit is refused and its type-20 flag stays
  // unset.
  for (int32_t type = 1; type < 10; ++type) EXPECT_NE(player.mAddRecruit(type, CrewDef()), nullptr);
  EXPECT_EQ(player.mAddRecruit(20, CrewDef()), nullptr);
  EXPECT_EQ(player.mau8Recruited[20], 0);
  player.mClearLevelState();
  player.mReset();
  // After clearing and resetting, types outside 0..29 are still added; only their flag is skipped.
  EXPECT_NE(player.mAddRecruit(40, CrewDef()), nullptr);  // no flag for a type outside 0..29
  EXPECT_NE(player.mAddRecruit(-1, CrewDef()), nullptr);

  // Selection stops at the level's maximum crew.
  player.mReset();
  for (int32_t type = 1; type < 10; ++type) player.mAddRecruit(type, CrewDef());
  // The loop below needs a level 0 limit from 1 to 9, so that a refusal happens before the ten
  // slots run out.
  const int32_t maxCrew = GetLevelRecord(0)->maxCrew;
  ASSERT_GE(maxCrew, 1);
  ASSERT_LT(maxCrew, 10);
  // Slot 0 is already selected, so selecting slots 1 to maxCrew - 1 reaches the limit and the next
  // selection is refused.
  for (int32_t n = 1; n < maxCrew; ++n) EXPECT_EQ(player.mSelectRecruit(n), 1) << n;
  EXPECT_EQ(player.mSelectRecruit(maxCrew), 0);
  EXPECT_EQ(player.mi8SelectedRecruits, maxCrew);
  // Deselecting an unselected slot changes nothing.
  player.mDeselectRecruit(maxCrew);
  EXPECT_EQ(player.mi8SelectedRecruits, maxCrew);
  player.mDeselectRecruit(0);
  EXPECT_EQ(player.mi8SelectedRecruits, maxCrew - 1);
  // With slot 0 deselected, the first selected recruit is slot 1. It is null only when the limit
  // of 1 left nothing else selected.
  EXPECT_EQ(player.mGetSelectedRecruit(0), maxCrew > 1 ? &player.maoRecruits[1] : nullptr);
  EXPECT_EQ(player.mSelectRecruit(0), 1);
  // -1 and 10 fall outside the ten slots.
  EXPECT_EQ(player.mSelectRecruit(-1), 0);
  EXPECT_EQ(player.mSelectRecruit(10), 0);
  // With no level record, selection is refused.
  player.miLevelIndex = 10;
  EXPECT_EQ(player.mSelectRecruit(1), 0);

  // GetCurrentLevelRecord reads the player's level index; both -1 and 10 have no record.
  for (int32_t index : {-1, 10}) {
    player.miLevelIndex = index;
    EXPECT_EQ(GetCurrentLevelRecord(), nullptr) << index;
  }
  player.miLevelIndex = 3;
  EXPECT_EQ(GetCurrentLevelRecord(), GetLevelRecord(3));
}

// Joining the crew, rebuilding the inventory from the person's children, and leaving again.
TEST(PlayerRecord, JoinAndLeaveCrew) {
  GameWorldScope scope;
  Player& player = scope.world->moPlayer;
  ObjectManager& objects = scope.objects();
  // The person is created with subtype 4, which mLeaveCrew is later called with.
  auto* person = static_cast<Crew*>(objects.mCreateObject(ObjectTypeCrew, 4, CellPoint(3, 3)));
  person->mu8BuddyGroup = 7;
  // Equipment subtypes 12 and 40 become children with a decor object between them. Slot 9 is
  // filled by hand to show that the join empties it.
  Object* items[2] = {objects.mCreateObject(ObjectTypeEquipment, 12, {}),
                      objects.mCreateObject(ObjectTypeEquipment, 40, {})};
  Object* other = objects.mCreateObject(ObjectTypeDecor, 1, {});
  items[0]->mSetContainer(person);
  other->mSetContainer(person);
  items[1]->mSetContainer(person);
  person->inventory[9].mSet(static_cast<Equipment*>(items[0]));  // stale slots are emptied
  // mJoinCrew sets buddy group 99, crew flags 0x11 and object flag 1, counts the member, and puts
  // it at position 0 of the control panel's crew list.
  player.mJoinCrew(person);
  EXPECT_EQ(person->mu8BuddyGroup, 99);
  EXPECT_EQ(person->muCrewFlags & 0x11u, 0x11u);
  EXPECT_EQ(person->flags & 1u, 1u);
  EXPECT_EQ(player.miCrewCount, 1);
  EXPECT_EQ(scope.interface.mpControlPanel->moCrewList.mGetCrewMember(0), person);
  // The equipment children in child order, in slots renumbered 4 rows of 4.
  int32_t held = 0;
  for (int32_t i = 0; i < CrewInventory_Slots; ++i) held += person->mIsSlotUsed(i);
  EXPECT_EQ(held, 2);
  EXPECT_EQ(person->mGetSlotItem(0), items[0]);
  EXPECT_EQ(person->mGetSlotItem(1), items[1]);
  EXPECT_EQ(person->mIsSlotUsed(9), 0);
  // With four cells per row, slot 9 lies in row 2 (9 / 4) and keeps cell number 9.
  EXPECT_EQ(person->inventory[9].row, 2);
  EXPECT_EQ(person->inventory[9].mGetCell(), 9);

  // mLeaveCrew(5) matches no member, while 4 matches the person's subtype. Leaving clears the 0x11
  // flags, the count and the crew list entry.
  EXPECT_EQ(player.mLeaveCrew(5), nullptr);
  EXPECT_EQ(player.mLeaveCrew(4), person);
  EXPECT_EQ(person->muCrewFlags & 0x11u, 0u);
  EXPECT_EQ(player.miCrewCount, 0);
  EXPECT_EQ(scope.interface.mpControlPanel->moCrewList.mGetCrewMember(0), nullptr);

  // The spawned flags cover types 0 to 29. Marking 30 has no effect, and both 30 and -1 read as 0.
  player.mMarkCrewTypeSpawned(29);
  player.mMarkCrewTypeSpawned(30);
  EXPECT_EQ(player.mIsCrewTypeSpawned(29), 1);
  EXPECT_EQ(player.mIsCrewTypeSpawned(30), 0);
  EXPECT_EQ(player.mIsCrewTypeSpawned(-1), 0);
}

// Library cells and placing the selected recruits at the start of a level.
TEST(PlayerRecord, LibraryCellsAndLevelStart) {
  GameWorldScope scope;
  Player& player = scope.world->moPlayer;
  player.mReset();
  // After mReset, each library cell's flags hold its own index shifted left by one; for cell 23
  // that is 46.
  EXPECT_EQ(player.maoLibrary[23].flags, 23u << 1);
  Object* item = scope.objects().mCreateObject(ObjectTypeEquipment, 12, {});
  player.mPutInLibraryCell(2, item);
  // Cells run from 0 to 23, so cell 24 is not filled.
  player.mPutInLibraryCell(24, item);
  EXPECT_EQ(player.mIsLibraryCellUsed(2), 1);
  EXPECT_EQ(player.mIsLibraryCellUsed(24), 0);
  // An item of subtype 77 is not placed in a cell.
  item->subtype = 77;
  player.mPutInLibraryCell(3, item);
  EXPECT_EQ(player.mIsLibraryCellUsed(3), 0);
  player.mClearLibraryCell(2);
  EXPECT_EQ(player.mIsLibraryCellUsed(2), 0);

  // The selected recruit stands at start position 0, in play and joined.
  scope.map().miStartPositionCount = 1;
  player.mSpawnSelectedRecruits();
  auto* crew = static_cast<Crew*>(scope.objects().mGetFirstOfType(ObjectTypeCrew));
  ASSERT_NE(crew, nullptr);
  EXPECT_EQ(crew->position, scope.map().mGetStartPosition(0));
  EXPECT_EQ(crew->mIsInPlay(), 1);
  EXPECT_EQ(player.maoRecruits[0].crew, crew);
  EXPECT_EQ(player.miCrewCount, 1);
  // Clearing the level state drops the recruit's link to its crew object and resets the crew
  // count.
  player.mClearLevelState();
  EXPECT_EQ(player.maoRecruits[0].crew, nullptr);
  EXPECT_EQ(player.miCrewCount, 0);
}
