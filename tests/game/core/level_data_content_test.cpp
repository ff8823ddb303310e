// The generated start-up and level data loads as the game loads it: the
// global data with its string tables at start-up, the first campaign level
// with its objects, keys, locks and strings at level start.
#include "content/level_data_content.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "game/core/level_record.h"
#include "game/core/world_level_readers.h"
#include "game/data/global_data.h"
#include "game/objects/building.h"
#include "game/objects/decor.h"
#include "platform/dialogs.h"
#include "support/game_world.h"
#include "support/temp_dir.h"

using namespace zarbo;

// The content written into a folder that is the content root, with dialogs
// recorded and a world to load into.
class LevelDataContent : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(written); }

  TempDir dir;
  bool written = WriteLevelDataContent(dir.mPath().string());
  ContentRootScope root{dir.mPath().string()};
  HeadlessDialogs dialogs;
  XServiceScope<Dialogs> dialogScope{&dialogs};
  GameWorldScope scope;
};

TEST_F(LevelDataContent, LoadsAtStartUpAndLevelStart) {
  auto data = std::make_unique<GlobalData>();

  EXPECT_EQ(data->mLoad(), 1);
  EXPECT_STREQ(data->mGetMiscText(401), "LOADING");
  EXPECT_STREQ(data->mGetStringText(0x2001), "The police are coming!");
  EXPECT_STREQ(data->mGetGlobalString(1), "Vault");
  EXPECT_EQ(data->mGetCrewDef(0)->mNickname(), "Fingers");
  EXPECT_EQ(data->mGetLock(1)->mu8RequiredLevel, 60);

  const LevelRecord* record = GetLevelRecord(0);
  WorldLevelReaders readers(scope.objects(), scope.map(), data.get());
  EXPECT_EQ(LevelFileLoad(record->levelFile, nullptr, record->alphaPage, readers), 1);
  ObjectManager& objects = scope.objects();
  Object* car = objects.mGetObject(ObjectTypeCar, 0);
  Object* item = objects.mGetObject(ObjectTypeEquipment, 0);
  EXPECT_EQ(item->container, car);
  EXPECT_FALSE(objects.mGetPool(ObjectTypeBuilding)->mIsFree(objects.mGetObject(ObjectTypeBuilding, 0)));
  // No crew stands in the level: the team comes from the team screen.
  EXPECT_TRUE(objects.mGetPool(ObjectTypeCrew)->mIsFree(objects.mGetObject(ObjectTypeCrew, 0)));
  // The two street lamps, light pools of kind 1.
  for (int32_t i = 0; i < 2; ++i) {
    auto* lamp = static_cast<Decor*>(objects.mGetObject(ObjectTypeDecor, i));
    EXPECT_EQ(lamp->subtype, 3) << i;
    EXPECT_EQ(lamp->moState.miLightKind, 1) << i;
  }
  // The bank: its one lock with its key, its money, opening hours (subtype 1)
  // and the events that win the level when it is robbed.
  auto* bank = static_cast<Building*>(objects.mGetObject(ObjectTypeBuilding, 0));
  EXPECT_EQ(bank->subtype, 1);
  EXPECT_EQ(bank->mpoFirstLock, objects.mGetLock(0));
  EXPECT_EQ(objects.locks[0].links[0], nullptr);
  EXPECT_EQ(objects.locks[0].key, objects.mGetKey(0));
  EXPECT_EQ(objects.freeLock, objects.mGetLock(1));
  EXPECT_EQ(bank->money, 50000);
  EXPECT_EQ(objects.mGetObject(ObjectTypeBuilding, 1)->subtype, 10);
  for (int32_t i = 0; i < 2; ++i)
    EXPECT_TRUE(objects.mGetObject(ObjectTypeGuard, i)->script.mHasScript()) << i;
  char joined[128];
  EXPECT_EQ(data->mConcatStringGroup(joined, sizeof joined, StringTable_Level, 1), 0);
  EXPECT_STREQ(joined, "Welcome to the desert. ");
  EXPECT_STREQ(data->mGetStringText(0x3002), "#001#01#1#Rob the bank.");
  EXPECT_TRUE(dialogs.mShown().empty());

  // The map: its events, lists and starts; the bank's footprint splits the
  // spawn area at set-up and blocks its cells.
  Map& map = scope.map();
  EXPECT_EQ(map.events[0].mGetType(), EventType_Countdown);
  EXPECT_EQ(map.miFailCount, 1);
  EXPECT_EQ(map.miRequiredCount, 0);
  EXPECT_EQ(map.miOptionalCount, 2);
  EXPECT_EQ(map.miGoalCount, 1);
  for (int32_t i = 0; i < 2; ++i) EXPECT_EQ(map.events[map.optionalList[size_t(i)]].mGetParam(), 0x1800) << i;
  EXPECT_EQ(map.miStartHour, 9);
  EXPECT_EQ(map.mGetCrewStartPosition(1), CellPoint(37, 45));
  EXPECT_EQ(static_cast<Object*>(map.mGetCell(40, 43)->building), static_cast<Object*>(bank));  // its door
  map.mBuild();
  EXPECT_EQ(static_cast<Object*>(map.mGetCell(39, 39)->mGetBuilding()), static_cast<Object*>(bank));
  EXPECT_TRUE(map.mGetCell(39, 39)->flags & MapCellFlag_Blocked);
  EXPECT_TRUE(map.mGetCell(30, 30)->flags & MapCellFlag_LegalPath);
  EXPECT_TRUE(map.mGetCell(30, 30)->mIsOnSpawnArea());
  EXPECT_TRUE(map.mGetCell(30, 48)->flags & MapCellFlag_LegalPath);
  EXPECT_TRUE(map.mGetCell(61, 30)->flags & MapCellFlag_Blocked);
  EXPECT_EQ(map.mGetCell(30, 51)->mGetPiece()->laneDirection, MapDirection_East);
  // The road network: the lane from the west and the one from the south
  // enter the junction, the lane south leaves it; three or more directions
  // get traffic lights.
  auto* junction = static_cast<Junction*>(map.mGetCell(60, 50)->mGetPiece()->record);
  ASSERT_NE(junction, nullptr);
  EXPECT_EQ(junction->enteringMask, MapDirection_East | MapDirection_North);
  EXPECT_EQ(junction->leavingMask, MapDirection_South);
  EXPECT_EQ(junction->phaseCount, 4);
  EXPECT_EQ(map.miEntryLaneCount, 2);
}

// Every text file holds its texts in English and German, numbered and grouped
// alike: the same entries in both languages, each with a text of its own.
TEST_F(LevelDataContent, TextsComeInEnglishAndGermanAlike) {
  auto english = std::make_unique<GlobalData>();
  auto german = std::make_unique<GlobalData>();
  german->mSetLanguage(StringLanguage_German);
  ASSERT_EQ(english->mLoad(), 1);
  ASSERT_EQ(german->mLoad(), 1);
  EXPECT_STREQ(german->mGetMiscText(401), "LADEN");
  EXPECT_STREQ(german->mGetMiscText(404), "EINSATZ ERFUELLT");
  EXPECT_STREQ(german->mGetStringText(0x2001), "Die Polizei kommt!");
  for (const char* file : {"Levels\\Desert\\1_Desert", "Levels\\Desert\\1_Desert_Briefing",
                           "Levels\\Desert\\1_Desert_Debriefing", "charbiogs", "LevelDefault"}) {
    english->mLoadLevelStrings(file);
    german->mLoadLevelStrings(file);
    int32_t texts = 0;
    for (uint32_t n = 0; n < 16; ++n) {
      const char* e = english->mGetStringText(0x3000 + n);
      const char* g = german->mGetStringText(0x3000 + n);
      ASSERT_TRUE(e && g);
      EXPECT_EQ(std::string(e) == "Unused", std::string(g) == "Unused") << file << " " << n;
      if (std::string(e) == "Unused") continue;
      ++texts;
      EXPECT_STRNE(e, g) << file << " " << n;
      EXPECT_EQ(english->mGetStringEntry(0x3000 + n)->miGroup, german->mGetStringEntry(0x3000 + n)->miGroup)
          << file << " " << n;
    }
    EXPECT_GT(texts, 0) << file;
  }
  EXPECT_TRUE(dialogs.mShown().empty());
}

// Every interface name has words of its own in both languages, short enough
// for the panels that draw them: none is left "Unused" or reads as its name.
TEST_F(LevelDataContent, EveryInterfaceTextIsWordsThatFit) {
  struct Case {
    int32_t language;
    const char* team;         // RecommendedTeam
    const char* unavailable;  // NotAvailableAbbreviation
  } cases[] = {{StringLanguage_English, "Recommended team", "n/a"},
               {StringLanguage_German, "Empfohlenes Team", "k.A."}};
  for (const Case& c : cases) {
    auto data = std::make_unique<GlobalData>();
    data->mSetLanguage(c.language);
    XTraceCapture trace;
    ASSERT_EQ(data->mLoad(), 1);
    EXPECT_FALSE(trace.mContains("read as their names")) << c.language;
    for (int32_t i = 0; i < MiscString_Amount; ++i) {
      const std::string text = data->mGetMiscText(i);
      EXPECT_NE(text, "Unused") << gMiscStringNames[i];
      EXPECT_LE(text.size(), 48u) << gMiscStringNames[i] << ": " << text;
    }
    // The texts drawn into a fixed width fit it in the content's fonts (6
    // pixels a character): the robbery panel's title (27 to the close
    // button at 193), its labels (the crew well's halves), the texts centred
    // over its bars (138) and its first lock row (190), the team slots (63
    // apart) and the team screen's boxes (316).
    static constexpr std::pair<const char*, size_t> kWidths[] = {
        {"Bank", 166},
        {"Police Station", 166},
        {"Inside", 90},
        {"Outside", 90},
        {"Select Crew", 138},
        {"No Data Available", 138},
        {"RecommendedTeam", 316},
        {"Objectives", 316},
        {"NotAvailableAbbreviation", 60},
    };
    for (const auto& [name, width] : kWidths)
      EXPECT_LE(std::strlen(data->mGetMiscText(MiscStringIndex(name))) * 6, width)
          << name << " " << c.language;
    EXPECT_STREQ(data->mGetMiscText(MiscStringIndex("RecommendedTeam")), c.team);
    EXPECT_STREQ(data->mGetMiscText(MiscStringIndex("NotAvailableAbbreviation")), c.unavailable);
  }
  auto german = std::make_unique<GlobalData>();
  german->mSetLanguage(StringLanguage_German);
  ASSERT_EQ(german->mLoad(), 1);
  EXPECT_STREQ(german->mGetMiscText(MiscStringIndex("BerettaInfo")), "Beretta: Eine handliche Pistole.");
  EXPECT_STREQ(german->mGetMiscText(MiscStringIndex("Police Station")), "Polizeiwache");
}
