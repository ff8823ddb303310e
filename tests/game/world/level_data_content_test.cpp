// The generated start-up and level data loads as the game loads it: the
// global data with its string tables at start-up, the first campaign level
// with its objects, keys, locks and strings at level start.
#include "content/level_data_content.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "content/game_content.h"
#include "content/interface_texts.h"
#include "game/data/global_data.h"
#include "game/graphics/cell_grid.h"
#include "game/graphics/graphics_manager.h"
#include "game/graphics/level_block_graphics.h"
#include "game/graphics/level_block_view.h"
#include "game/objects/building.h"
#include "game/objects/car.h"
#include "game/objects/decor.h"
#include "game/objects/equip_def.h"
#include "game/objects/equipment.h"
#include "game/objects/person.h"
#include "game/objects/weapon_def.h"
#include "game/player/player.h"
#include "game/sound/sound_effect.h"
#include "game/world/level_record.h"
#include "game/world/world_level_readers.h"
#include "platform/dialogs.h"
#include "support/game_world.h"
#include "support/screen_scope.h"
#include "support/temp_dir.h"
#include "zadu/surface.h"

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
  EXPECT_STREQ(data->mGetStringText(GameContentMessages[0].id), "The police are coming!");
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
  // That car is the getaway car: a vehicle of the level's mission, which a
  // click with crew selected has them get into, and not locked.
  EXPECT_TRUE(static_cast<Car*>(car)->mIsMissionVehicle());
  EXPECT_FALSE(car->flags & 0x10);
  EXPECT_FALSE(objects.mGetPool(ObjectTypeBuilding)->mIsFree(objects.mGetObject(ObjectTypeBuilding, 0)));
  // The one crew member standing in the level is the recruit (crew type 1)
  // with her offer's script and her paces from the file; the team itself
  // comes from the team screen.
  Object* recruit = objects.mGetObject(ObjectTypeCrew, 0);
  ASSERT_FALSE(objects.mGetPool(ObjectTypeCrew)->mIsFree(recruit));
  EXPECT_EQ(recruit->subtype, 1);
  EXPECT_TRUE(recruit->script.mHasScript());
  EXPECT_EQ(recruit->walkSpeed, 1820);
  EXPECT_EQ(recruit->runSpeed, 7281);
  EXPECT_TRUE(objects.mGetPool(ObjectTypeCrew)->mIsFree(objects.mGetObject(ObjectTypeCrew, 1)));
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
  EXPECT_STREQ(data->mGetStringText(0x3002), "#001#01#1#Done.");
  EXPECT_TRUE(dialogs.mShown().empty());

  // The map: its events, lists and starts; the bank's footprint splits the
  // spawn area at set-up and blocks its cells.
  Map& map = scope.map();
  EXPECT_EQ(map.events[0].mGetType(), EventType_Countdown);
  EXPECT_EQ(map.miFailCount, 1);
  // The getaway: every crew member by the parked car, switching itself off
  // again once they leave.
  EXPECT_EQ(map.miRequiredCount, 1);
  EXPECT_EQ(map.events[map.requiredList[0]].mGetType(), EventType_AllCrewNear);
  EXPECT_TRUE(map.events[map.requiredList[0]].typeByte & 0x80);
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

// The town stands up: its buildings and people load, and the level's block
// graphics draw the buildings as walls and roofs that hide a person behind
// them, stand behind a person in front of them and pick the building they
// show.
TEST_F(LevelDataContent, TheTownStandsUp) {
  ScreenScope screen;
  auto data = std::make_unique<GlobalData>();
  ASSERT_EQ(data->mLoad(), 1);
  WorldLevelReaders readers(scope.objects(), scope.map(), data.get());
  ASSERT_EQ(LevelFileLoad(GetLevelRecord(0)->levelFile, nullptr, GetLevelRecord(0)->alphaPage, readers), 1);
  ObjectManager& objects = scope.objects();
  auto placed = [&](int32_t type, int32_t index) {
    Object* object = objects.mGetObject(type, index);
    return object && !objects.mGetPool(type)->mIsFree(object) ? object : nullptr;
  };
  // Bank, house, police station, hardware shop (sells), hospital (heals),
  // restaurant.
  const int32_t buildings[] = {1, 10, 2, 5, 22, 7};
  for (int32_t i = 0; i < 6; ++i) {
    ASSERT_NE(placed(ObjectTypeBuilding, i), nullptr) << i;
    EXPECT_EQ(placed(ObjectTypeBuilding, i)->subtype, buildings[i]) << i;
  }
  EXPECT_TRUE(placed(ObjectTypeBuilding, 3)->mIsShop());
  // The shop's goods inside it, for sale: a crowbar, wirecutters, a drill.
  for (const auto& [index, subtype] : {std::pair{2, 68}, {3, 16}, {4, 54}}) {
    auto* item = static_cast<Equipment*>(placed(ObjectTypeEquipment, index));
    ASSERT_NE(item, nullptr) << index;
    EXPECT_EQ(item->subtype, subtype);
    EXPECT_EQ(item->container, placed(ObjectTypeBuilding, 3));
    EXPECT_NE(item->miForSale, 0);
  }
  EXPECT_TRUE(placed(ObjectTypeBuilding, 4)->mIsHospital());
  // The officer inside the station, the one on the beat, the dog, the biker,
  // the gate, the patrol car, the police scanner on the sand and the pistol
  // south of the bank.
  EXPECT_EQ(placed(ObjectTypeLaw, 1)->container, placed(ObjectTypeBuilding, 2));
  EXPECT_TRUE(placed(ObjectTypeLaw, 0)->script.mHasScript());
  for (int32_t type : {ObjectTypeDog, ObjectTypeCriminal, ObjectTypeGate}) EXPECT_NE(placed(type, 0), nullptr) << type;
  EXPECT_EQ(placed(ObjectTypeCar, 2)->subtype, 21);
  Object* scanner = placed(ObjectTypeEquipment, 1);
  ASSERT_NE(scanner, nullptr);
  EXPECT_EQ(scanner->subtype, 6);
  EXPECT_EQ(scanner->container, nullptr);
  // A pistol lying on the sand south of the bank, a weapon that fires, a few
  // steps from the crew's start.
  auto* pistol = static_cast<Equipment*>(placed(ObjectTypeEquipment, 5));
  ASSERT_NE(pistol, nullptr);
  EXPECT_EQ(pistol->subtype, 1);
  EXPECT_EQ(pistol->container, nullptr);
  EXPECT_EQ(pistol->position.x.raw >> 16, 39);
  EXPECT_EQ(pistol->position.y.raw >> 16, 47);
  pistol->mActivate();
  ASSERT_NE(pistol->mpoWeaponDef, nullptr);
  EXPECT_GT(pistol->mpoWeaponDef->mu8Damage, 0);
  // Both guards are of a kind that has hit points and a voice: either can be
  // shot and hurt.
  for (int32_t index : {0, 1}) {
    Object* guard = placed(ObjectTypeGuard, index);
    ASSERT_NE(guard, nullptr) << index;
    guard->mActivate();
    EXPECT_GT(guard->maxHitPoints, 0) << index;
    EXPECT_GE(guard->subtype, 1) << index;
  }
  EXPECT_TRUE(dialogs.mShown().empty());
  scope.map().mBuild();

  // A view whose top-left screen cell is place (25, 35, 1): world point
  // (x, y) shows at (32 (x - y) + 320, 16 (x + y) - 960) in it.
  constexpr int32_t C = 0x10000, kColumns = 24, kRows = 30;
  CellGrid grid;
  ASSERT_EQ(grid.mAllocate(kColumns * 32, kRows * 16), 1);
  CellGridOrigin origin;
  origin.ground.point = FixedVector3(XFixed(24 * C), XFixed(33 * C), XFixed(0));
  origin.ground.state = 6;
  origin.climbed.point = FixedVector3(XFixed(25 * C), XFixed(35 * C), XFixed(0));
  origin.climbed.state = 1;
  grid.mRebuildAll(origin);
  XDSPSurface* root = XDSPCreateSurface(kColumns * 32, kRows * 16, 16, XDSPCreate_PlainMemory);
  XDSPSurface* ring = XDSPCreateView(root, 0, 0, 0, 0, XDSPView_Ring);
  ASSERT_NE(ring, nullptr);
  LevelBlockView view;
  view.mpGrid = &grid;
  view.mpView = ring;
  Object* bank = placed(ObjectTypeBuilding, 0);
  struct Pick {
    const char* what;
    int32_t x, y;
  } picks[] = {{"the roof", 304, 216}, {"the south wall above the door", 272, 312}, {"the east wall", 352, 288}};
  for (const Pick& p : picks) {
    const BlockPick pick = view.mPickAtMouse(scope.map(), p.x, p.y);
    EXPECT_EQ(static_cast<Object*>(pick.building), bank) << p.what;
    EXPECT_GT(pick.climbs, 2) << p.what;
  }
  EXPECT_EQ(view.mPickAtMouse(scope.map(), 40, 330).building, nullptr);  // the sand by the crew's start

  // A person's box of cells, its feet in the bottom row: behind the bank
  // (37.5, 35.5) only the ground is drawn before it, so the bank's roof goes
  // over it; at the foot of its south wall (40.5, 42.5) the wall is drawn
  // first and the person over it.
  struct Stand {
    const char* where;
    int32_t column, top, bottom;
    int32_t layersFirst;
  } stands[] = {{"behind the bank", 12, 11, 13, 1}, {"in front of the bank", 8, 21, 23, 2}};
  for (const Stand& s : stands) {
    grid.mResetAll();
    view.mDrawBlocksUnder(s.column - 1, s.top, s.column, s.bottom, 0, 0);
    int32_t walls = 0;
    for (int32_t row = s.top; row <= s.bottom; ++row) {
      const CellRecord& cell = *grid.mCellAt(s.column, row);
      if (LevelBlockGraphics::mGetHeights(cell.visBase)[1] == 0) continue;
      ++walls;
      EXPECT_EQ(cell.nextLayer, s.layersFirst) << s.where << " row " << row;
    }
    EXPECT_GE(walls, 2) << s.where;
  }
  XDSPDestroySurface(ring);
  XDSPDestroySurface(root);
  LevelBlockGraphics::mFree();
}

// Every text file holds its texts in English and German, numbered and grouped
// alike: the same entries in both languages, each with a text of its own.
// The effects draw from pages of their own: smoke in four sizes, an
// explosion in two, flames in two, the large explosion in one; each action
// swells over eight frames.
TEST_F(LevelDataContent, EveryEffectHasItsPage) {
  struct Case {
    int32_t page, actions;
  };
  for (const Case c : {Case{27, 4}, Case{82, 2}, Case{107, 2}, Case{112, 1}}) {
    SCOPED_TRACE(c.page);
    SpritePage* page = XGraphicsManager().mGetSpritePage(c.page, 1);
    ASSERT_NE(page, nullptr);
    AnimPlayer last;
    ASSERT_EQ(last.mStart(page, c.actions - 1, 3), 1);
    ASSERT_NE(last.mpFrame, nullptr);
    int32_t frames = 1;
    while (last.mNextFrame() == 0) ++frames;
    EXPECT_EQ(frames, 8);
    AnimPlayer beyond;
    beyond.mStart(page, c.actions, 3);
    EXPECT_EQ(beyond.mpFrame, nullptr);
  }
}

// Every overlay page a weapon or tool of the game names (those it sells or
// gives; the rows held back for no level are left out) is in the content and
// loads, with a frame for a holder facing any way.
TEST_F(LevelDataContent, EveryOverlayTheEquipmentNamesLoads) {
  std::set<int32_t> pages;
  for (int32_t n = 1; n < EquipDef_Amount; ++n) {
    const EquipDef* def = GetEquipDef(n);
    if (def && def->mu8OverlayPage && def->mu8Level < 127) pages.insert(def->mu8OverlayPage);
  }
  EXPECT_TRUE(pages.count(104));  // the cosh's
  for (int32_t id : pages) {
    SCOPED_TRACE(id);
    SpritePage* page = XGraphicsManager().mGetSpritePage(id, 1);
    ASSERT_NE(page, nullptr);
    for (int32_t d = 0; d < 8; ++d) {
      AnimPlayer held;
      ASSERT_EQ(held.mStart(page, 0, d), 1);
      EXPECT_NE(held.mpFrame, nullptr);
    }
  }
}

// A crew member holding the cosh stands, fires and reloads on foot: those
// actions of the crew's page show the standing figure, not the fallen one.
TEST_F(LevelDataContent, TheCoshIsHeldStanding) {
  const EquipDef* cosh = GetEquipDef(5);  // the cosh
  ASSERT_NE(cosh, nullptr);
  SpritePage* page = XGraphicsManager().mGetSpritePage(1, 1);
  ASSERT_NE(page, nullptr);
  for (int32_t pose : {PersonPose_Stand, PersonPose_Fire, PersonPose_Reload})
    for (int32_t d = 0; d < 8; ++d) {
      SCOPED_TRACE(testing::Message() << "pose " << pose << " direction " << d);
      AnimPlayer stand, held;
      ASSERT_EQ(stand.mStart(page, PersonAction_Stand, d), 1);
      ASSERT_EQ(held.mStart(page, cosh->mGetPoseAction(pose), d), 1);
      ASSERT_NE(held.mpAnimFrame, nullptr);
      EXPECT_EQ(held.mpAnimFrame->mu16Frame, stand.mpAnimFrame->mu16Frame);
      EXPECT_EQ(held.mpAnimFrame->mi8Y, stand.mpAnimFrame->mi8Y);
    }
}

// A crew voice's five acknowledgements of a walk order (its lines five
// entries apart) are five different answers.
TEST_F(LevelDataContent, ACrewVoiceAcknowledgesInFiveWays) {
  auto data = std::make_unique<GlobalData>();
  ASSERT_EQ(data->mLoad(), 1);
  std::set<std::string> answers;
  for (int32_t id : {0x2003, 0x2008, 0x200d, 0x2012, 0x2017}) answers.insert(data->mGetStringText(id));
  EXPECT_EQ(answers.size(), 5u);
}

// No one speaks a message: no voice line of the people the level has (those
// standing in it and every crew type the team may take) points at a text
// that the level's events and scripts post, or at a message every level
// shares.
TEST_F(LevelDataContent, NoVoiceLineIsAMessage) {
  auto data = std::make_unique<GlobalData>();
  ASSERT_EQ(data->mLoad(), 1);
  WorldLevelReaders readers(scope.objects(), scope.map(), data.get());
  ASSERT_EQ(LevelFileLoad(GetLevelRecord(0)->levelFile, nullptr, GetLevelRecord(0)->alphaPage, readers), 1);
  ObjectManager& objects = scope.objects();
  SoundEffectSetTable& table = XSoundEffectSetTable();

  // The voice lines, by the sets of each person's type and subtype, and the
  // common set.
  std::map<uint16_t, std::string> voices;
  auto addSet = [&](const SoundEffectSet* set, const std::string& whose) {
    if (!set) return;
    for (const SoundEffect& effect : set->entries)
      if (effect.stringId != SoundEffect_NoString) voices.emplace(effect.stringId, whose);
  };
  auto addPerson = [&](int32_t type, int32_t subtype) {
    const SoundEffectRow& row = table.rows[type];
    if (subtype >= 0 && subtype < row.mSubtypes())
      addSet(row.sets[size_t(subtype)], "person " + std::to_string(type) + "/" + std::to_string(subtype));
  };
  int32_t people = 0;
  for (int32_t type : {ObjectTypeCrew, ObjectTypeCivilian, ObjectTypeLaw, ObjectTypeGuard, ObjectTypeCriminal})
    for (int32_t i = 0; i < objects.mGetCapacity(type); ++i) {
      Object* object = objects.mGetObject(type, i);
      if (!object || objects.mGetPool(type)->mIsFree(object)) continue;
      addPerson(type, object->subtype);
      ++people;
    }
  EXPECT_GE(people, 8);
  int32_t crewTypes = 0;
  for (int32_t crewType = 0; crewType < CrewType_Amount; ++crewType)
    if (const CrewDef* crew = data->mGetCrewDef(crewType); crew && !crew->mNickname().empty()) {
      addPerson(ObjectTypeCrew, crewType);
      ++crewTypes;
    }
  EXPECT_EQ(crewTypes, 3);
  addSet(table.rows[SoundEffectSetTable_CommonRow].sets[1], "the common set");
  ASSERT_FALSE(voices.empty());

  // The messages: those the events post when they switch on, those the
  // scripts post (a message, and the texts of a question or an offer with
  // its two answers), and the shared ones.
  std::map<uint16_t, std::string> messages;
  Map& map = scope.map();
  for (int32_t n = 0; n < 256; ++n)
    if (const Event& event = map.mGetEvent(n); event.mGetType() != 0 && event.message >= 0)
      messages.emplace(uint16_t(event.message), "event " + std::to_string(n));
  constexpr int32_t kMessage = 19, kPayNow = 43, kYesNo = 85;
  for (int32_t n = 0; Script* script = map.mGetScript(n); ++n)
    for (int32_t i = 0; i < script->count; ++i) {
      std::vector<int32_t> at;
      switch (script->mGetCommand(i)) {
        case kMessage: at = {0}; break;
        case kPayNow: at = {2, 4, 6}; break;
        case kYesNo: at = {0, 2, 4}; break;
        default: continue;
      }
      const int32_t base = script->mGetOperandOffset(i);
      for (int32_t k : at)
        messages.emplace(uint16_t(script->mGetOperandByte(base + k) | script->mGetOperandByte(base + k + 1) << 8),
                         "script " + std::to_string(n));
    }
  for (const GameContentMessage& m : GameContentMessages) {
    EXPECT_STREQ(data->mGetStringText(m.id), m.english);
    messages.emplace(m.id, "the shared messages");
  }
  EXPECT_GE(messages.size(), 8u);

  for (const auto& [id, poster] : messages) {
    EXPECT_NE(data->mGetStringText(id), nullptr) << std::hex << id;
    const auto voice = voices.find(id);
    EXPECT_TRUE(voice == voices.end()) << "0x" << std::hex << id << " (" << data->mGetStringText(id) << "), posted by "
                                       << poster << ", is a voice line of " << voice->second;
  }
}

TEST_F(LevelDataContent, TextsComeInEnglishAndGermanAlike) {
  auto english = std::make_unique<GlobalData>();
  auto german = std::make_unique<GlobalData>();
  german->mSetLanguage(StringLanguage_German);
  ASSERT_EQ(english->mLoad(), 1);
  ASSERT_EQ(german->mLoad(), 1);
  EXPECT_STREQ(german->mGetMiscText(401), "LADEN");
  // The German texts are written with their letters, in the tables' 8-bit
  // code page: "Ü" is 0xDC, "ß" 0xDF.
  EXPECT_STREQ(german->mGetMiscText(404), "EINSATZ ERF\xdcLLT");
  EXPECT_STREQ(german->mGetMiscText(MiscStringIndex("Level01Name")), "Hei\xdf" "e W\xfcste");
  EXPECT_STREQ(german->mGetStringText(GameContentMessages[0].id), GameContentMessages[0].german);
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

// The debriefing picks its text by the level's end code alone: group 1 for
// a level won, group 2 for one lost. So neither text may tell of one way of
// winning or losing that another way of the same code gives the lie to: the
// bank is robbed with or without the alarm and the police; a level is lost
// when the time runs out, when the crew is arrested, and when the player
// gives it up with Escape.
TEST_F(LevelDataContent, TheDebriefingSaysNothingThatMayNotHaveHappened) {
  struct Claim {
    int32_t group;
    const char* wrongAfter;
    std::vector<const char*> words;  // English and German, in lower case
  };
  const Claim claims[] = {
      {1, "a robbery that rang the alarm", {"clean", "quiet", "unseen", "no alarm", "sauber", "leise", "unbemerkt"}},
      {2, "an arrest or Escape", {"slow", "time", "late", "langsam", "zeit", "zu sp\xe4t"}},
      {2, "the countdown or Escape", {"arrest", "caught", "police", "verhaftet", "gefasst", "polizei"}},
      {2, "the countdown or an arrest", {"gave up", "give up", "quit", "aufgegeben", "abgebrochen"}},
  };
  for (int32_t language : {StringLanguage_English, StringLanguage_German}) {
    auto data = std::make_unique<GlobalData>();
    data->mSetLanguage(language);
    ASSERT_EQ(data->mLoad(), 1);
    data->mLoadLevelStrings("Levels\\Desert\\1_Desert_Debriefing");
    for (const Claim& claim : claims) {
      char text[512];
      ASSERT_GE(data->mConcatStringGroup(text, sizeof text, StringTable_Level, claim.group), 0);
      std::string lower(text);
      ASSERT_FALSE(lower.empty()) << language << " " << claim.group;
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      for (const char* word : claim.words)
        EXPECT_EQ(lower.find(word), std::string::npos)
            << "group " << claim.group << " (language " << language << ") \"" << text << "\" says \"" << word
            << "\", wrong after " << claim.wrongAfter;
    }
  }
}

// The whole generated content set (the front end's files written after the
// level data) reads in German as in English: no string file of it lacks the
// texts of either language.
TEST(GameContentTexts, EveryStringFileHoldsBothLanguages) {
  TempDir dir;
  ASSERT_TRUE(WriteGameContent(dir.mPath().string()));
  ContentRootScope root{dir.mPath().string()};
  for (int32_t language : {StringLanguage_English, StringLanguage_German}) {
    auto data = std::make_unique<GlobalData>();
    data->mSetLanguage(language);
    XWarnReset();
    XTraceCapture trace;
    ASSERT_EQ(data->mLoad(), 1);
    for (const char* file : {"Levels\\Desert\\1_Desert", "Levels\\Desert\\1_Desert_Briefing",
                             "Levels\\Desert\\1_Desert_Debriefing", "LevelDefault", "charbiogs"})
      data->mLoadLevelStrings(file);
    EXPECT_FALSE(trace.mContains("holds no texts")) << language;
    // The biographies (the last file read) as the team screen joins them:
    // crew type 0's two texts.
    char biography[512];
    ASSERT_EQ(data->mConcatStringGroup(biography, sizeof biography, 3, 1), 0) << language;
    EXPECT_STREQ(biography,
                 language == StringLanguage_English
                     ? "Eddie learnt his trade on the docks. He never carries a gun he cannot hide."
                     : "Eddie hat sein Handwerk im Hafen gelernt. Er tr\xe4gt nie eine Waffe, die er "
                       "nicht verstecken kann.");
  }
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

// ---- what the people say ------------------------------------------------------------------

// Each person's voice lines, as the game finds them: through the sound sets
// of its kind and subtype to the global string it shows over the person's
// head, in both languages. Every line a set names is the one written for
// that set's speaker; the lines with a reason the game plays them for say
// that (a table), and a few say it in so many words.
TEST_F(LevelDataContent, EveryVoiceLineFitsWhoSpeaksAndWhy) {
  auto english = std::make_unique<GlobalData>();
  auto german = std::make_unique<GlobalData>();
  german->mSetLanguage(StringLanguage_German);
  ASSERT_EQ(english->mLoad(), 1);
  ASSERT_EQ(german->mLoad(), 1);
  std::map<uint16_t, const GameContentVoiceLine*> written;
  for (const GameContentVoiceLine& line : GameContentVoiceLines()) written[line.id] = &line;
  const SoundEffectSetTable& table = XSoundEffectSetTable();
  auto idOf = [&](int32_t row, int32_t subtype, int32_t entry) -> uint16_t {
    const SoundEffectSet* set = table.rows[row].sets[size_t(subtype)];
    if (!set || entry >= set->mCount()) return SoundEffect_NoString;
    return set->entries[size_t(entry)].stringId;
  };

  struct Case {
    int32_t row, subtype, entry;
    GameContentSpeaker speaker;
    GameContentReason reason;
    const char* english;  // null: any text of that reason
  };
  const int32_t common = SoundEffectSetTable_CommonRow;
  const Case cases[] = {
      // An officer shot, falling, giving chase, finding and losing a crew
      // member, and shouting at a building the crew works in. Guards of
      // subtypes 1 and 2 speak the police's lines, as their sets are shared.
      {ObjectTypeLaw, 1, 1, Speaker_Police, Reason_Hit, "Argh! I'm hit!"},
      {ObjectTypeGuard, 1, 1, Speaker_Police, Reason_Hit, "Argh! I'm hit!"},
      {ObjectTypeLaw, 2, 3, Speaker_Police, Reason_Dying, nullptr},
      {ObjectTypeLaw, 1, 4, Speaker_Police, Reason_Chase, "Freeze!"},
      {ObjectTypeLaw, 1, 5, Speaker_Police, Reason_Chase, nullptr},
      {ObjectTypeLaw, 1, 6, Speaker_Police, Reason_Chase, nullptr},
      {ObjectTypeGuard, 1, 7, Speaker_Police, Reason_Chase, nullptr},
      {ObjectTypeLaw, 1, 8, Speaker_Police, Reason_Found, nullptr},
      {ObjectTypeLaw, 1, 12, Speaker_Police, Reason_Lost, nullptr},
      {ObjectTypeLaw, 1, 13, Speaker_Police, Reason_Surround, nullptr},
      {ObjectTypeGuard, 3, 1, Speaker_Guard, Reason_Hit, nullptr},
      {ObjectTypeGuard, 3, 2, Speaker_Guard, Reason_Hit, nullptr},
      {ObjectTypeGuard, 3, 4, Speaker_Guard, Reason_Chase, "Security! Stop!"},
      {ObjectTypeLaw, 3, 13, Speaker_Guard, Reason_Surround, nullptr},
      {ObjectTypeLaw, 4, 1, Speaker_Trooper, Reason_Hit, nullptr},
      {ObjectTypeLaw, 4, 14, Speaker_Trooper, Reason_Surround, nullptr},
      {ObjectTypeLaw, 5, 1, Speaker_Agent, Reason_Hit, nullptr},
      {ObjectTypeLaw, 5, 4, Speaker_Agent, Reason_Chase, nullptr},
      // A crew member's answers when selected or sent, its cries when hit
      // (64 with more than a quarter of its life left, 24 with less), no way
      // through, the alarm going off around it and the officers outside.
      {ObjectTypeCrew, 0, 1, Speaker_Crew1, Reason_Answer, "Yeah?"},
      {ObjectTypeCrew, 0, 5, Speaker_Crew1, Reason_Answer, nullptr},
      {ObjectTypeCrew, 0, 64, Speaker_Crew1, Reason_Hurt, "Ow!"},
      {ObjectTypeCrew, 0, 24, Speaker_Crew1, Reason_BadlyHurt, nullptr},
      {ObjectTypeCrew, 1, 2, Speaker_Crew2, Reason_Answer, "Got it."},
      {ObjectTypeCrew, 1, 64, Speaker_Crew2, Reason_Hurt, "Ouch!"},
      {ObjectTypeCrew, 1, 24, Speaker_Crew2, Reason_BadlyHurt, "I need a doctor!"},
      {ObjectTypeCrew, 2, 3, Speaker_Crew3, Reason_Answer, nullptr},
      {ObjectTypeCrew, 2, 5, Speaker_Crew3, Reason_Answer, nullptr},
      {ObjectTypeCrew, 3, 64, Speaker_Crew4, Reason_Hurt, nullptr},
      {ObjectTypeCrew, 4, 1, Speaker_Crew5, Reason_Answer, nullptr},
      {ObjectTypeCrew, 6, 4, Speaker_Crew1, Reason_Answer, nullptr},
      {ObjectTypeCrew, 25, 24, Speaker_Crew5, Reason_BadlyHurt, nullptr},
      {ObjectTypeCrew, 0, 39, Speaker_Crew1, Reason_Refuse, "Can't get there."},
      {ObjectTypeCrew, 1, 41, Speaker_Crew2, Reason_Refuse, nullptr},
      {ObjectTypeCrew, 2, 68, Speaker_Crew3, Reason_Alarm, nullptr},
      {ObjectTypeCrew, 3, 70, Speaker_Crew4, Reason_Alarm, nullptr},
      {ObjectTypeCrew, 4, 65, Speaker_Crew5, Reason_Surrounded, nullptr},
      // Passers-by in panic: a man's shouts and a woman's.
      {common, 1, 7, Speaker_Passerby, Reason_Panic, "Help!"},
      {common, 1, 15, Speaker_Passerby, Reason_Panic, nullptr},
      {common, 1, 16, Speaker_Woman, Reason_Panic, nullptr},
      {common, 1, 18, Speaker_Woman, Reason_Panic, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << c.row << " subtype " << c.subtype << " entry " << c.entry);
    const uint16_t id = idOf(c.row, c.subtype, c.entry);
    ASSERT_NE(id, SoundEffect_NoString);
    const auto line = written.find(id);
    ASSERT_NE(line, written.end()) << std::hex << id;
    EXPECT_EQ(line->second->speaker, c.speaker);
    EXPECT_EQ(line->second->reason, c.reason);
    // The game shows the text written for it, in each language, and speaks
    // it from the speaker's voice file.
    EXPECT_EQ(std::string(english->mGetStringText(id)), line->second->english);
    EXPECT_EQ(std::string(german->mGetStringText(id)), ContentCodePage(line->second->german));
    EXPECT_STRNE(english->mGetStringText(id), german->mGetStringText(id)) << line->second->english;
    if (c.english) {
      EXPECT_STREQ(english->mGetStringText(id), c.english);
    }
    const std::string file = english->mGetStringEntry(id)->macFileName;
    EXPECT_EQ(file, line->second->file);
    EXPECT_EQ(file.rfind(std::string(GameContentSpeakerName(c.speaker)) + ".", 0), 0u) << file;
    EXPECT_STREQ(german->mGetStringEntry(id)->macFileName, file.c_str());
  }

  // Every line of every person's set: the speaker it was written for is the
  // set's (the law sets by subtype, the crew voices by crew type), so no one
  // speaks another's line.
  auto lawSpeaker = [](int32_t row, int32_t subtype) {
    if (row == ObjectTypeGuard) return subtype == 3 ? Speaker_Guard : Speaker_Police;
    switch (subtype) {
      case 3:
        return Speaker_Guard;
      case 4:
        return Speaker_Trooper;
      case 5:
        return Speaker_Agent;
      default:
        return Speaker_Police;
    }
  };
  int32_t checked = 0;
  for (int32_t row : {int32_t(ObjectTypeLaw), int32_t(ObjectTypeGuard), int32_t(ObjectTypeCrew)})
    for (int32_t subtype = 0; subtype < table.rows[row].mSubtypes(); ++subtype) {
      const SoundEffectSet* set = table.rows[row].sets[size_t(subtype)];
      if (!set) continue;
      const GameContentSpeaker speaker =
          row == ObjectTypeCrew
              ? GameContentSpeaker(Speaker_Crew1 + (subtype < 5 ? subtype : (subtype - 6) % 5))
              : lawSpeaker(row, subtype);
      for (const SoundEffect& effect : set->entries) {
        const uint16_t id = effect.stringId;
        if (id == SoundEffect_NoString || id >= 0x2000 + GlobalStringTable_Amount) continue;
        const auto line = written.find(id);
        ASSERT_NE(line, written.end()) << std::hex << id;
        EXPECT_EQ(line->second->speaker, speaker) << row << "/" << subtype << " 0x" << std::hex << id;
        EXPECT_EQ(std::string(english->mGetStringText(id)), line->second->english);
        ++checked;
      }
    }
  EXPECT_GT(checked, 500);
  // A crew voice's hurt cries are no answers.
  for (int32_t subtype = 0; subtype < 5; ++subtype)
    for (int32_t answer = 1; answer <= 5; ++answer)
      EXPECT_STRNE(english->mGetStringText(idOf(ObjectTypeCrew, subtype, answer)),
                   english->mGetStringText(idOf(ObjectTypeCrew, subtype, 64)));
  EXPECT_TRUE(dialogs.mShown().empty());
}

// ---- the time limit -------------------------------------------------------------------------

// The briefing gives the time limit the level's countdown sets, and the level
// warns when a fifth of it is left: an event of one game minute on its day,
// at the first whole minute from there, which the bank's script waits for
// before it shows the spoken warning with the time then left.
TEST(LevelDataContentDeadline, TheBriefingGivesTheLimitAndTheLevelWarnsAtAFifthLeft) {
  const struct {
    LevelStartTime start;
    int32_t countdown;
    const char *limit, *limitGerman, *left, *leftGerman;
    int32_t day, hour, minute;
  } cases[] = {
      // The level's own five minutes from 9:30: at a minute left, 160 game
      // minutes in.
      {{9, 30},
       kFirstLevelCountdown,
       "you have 5 minutes.",
       "ihr habt 5 Minuten.",
       "Time is short: 1 minute left!",
       "noch 1 Minute!",
       0,
       12,
       10},
      // The failed run's 45 seconds from 19:52: 9 seconds left at 20:16.
      {{19, 52},
       900,
       "you have 45 seconds.",
       "ihr habt 45 Sekunden.",
       "Time is short: 9 seconds left!",
       "noch 9 Sekunden!",
       0,
       20,
       16},
      // A day's worth from 23:00 warns past midnight, on the next day.
      {{23, 0}, 43200, "you have 36 minutes.", "ihr habt 36 Minuten.", "7 minutes", "7 Minuten", 1, 18, 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.countdown);
    TempDir dir;
    ASSERT_TRUE(WriteLevelDataContent(dir.mPath().string(), c.start, c.countdown));
    ContentRootScope root{dir.mPath().string()};
    HeadlessDialogs dialogs;
    XServiceScope<Dialogs> dialogScope{&dialogs};
    GameWorldScope scope;
    auto english = std::make_unique<GlobalData>();
    auto german = std::make_unique<GlobalData>();
    german->mSetLanguage(StringLanguage_German);
    ASSERT_EQ(english->mLoad(), 1);
    ASSERT_EQ(german->mLoad(), 1);
    english->mLoadLevelStrings("Levels\\Desert\\1_Desert_Briefing");
    german->mLoadLevelStrings("Levels\\Desert\\1_Desert_Briefing");
    EXPECT_NE(std::string(english->mGetStringText(0x3001)).find(c.limit), std::string::npos)
        << english->mGetStringText(0x3001);
    EXPECT_NE(std::string(german->mGetStringText(0x3001)).find(c.limitGerman), std::string::npos)
        << german->mGetStringText(0x3001);

    english->mLoadLevelStrings("Levels\\Desert\\1_Desert");
    german->mLoadLevelStrings("Levels\\Desert\\1_Desert");
    WorldLevelReaders readers(scope.objects(), scope.map(), english.get());
    ASSERT_EQ(LevelFileLoad(GetLevelRecord(0)->levelFile, nullptr, GetLevelRecord(0)->alphaPage, readers), 1);
    EXPECT_EQ(scope.map().miCountdown, c.countdown);
    // The warning's event: a time window of one minute on its day.
    const Event* warning = nullptr;
    for (int32_t n = 0; n < 256; ++n)
      if (scope.map().mGetEvent(n).mGetType() == EventType_TimeWindow) warning = &scope.map().mGetEvent(n);
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->params[0], c.day);
    EXPECT_EQ(warning->params[1], c.hour);
    EXPECT_EQ(warning->params[2], c.minute);
    EXPECT_EQ(warning->params[3], 0);
    const int32_t warningIndex = int32_t(warning - &scope.map().mGetEvent(0));
    // The bank's script waits for it, then shows the level's text in the
    // dialog panel (kind 1), where its voice plays.
    const Script* bank = scope.map().mGetScript(0);
    ASSERT_NE(bank, nullptr);
    uint16_t posted = 0;
    bool waits = false;
    for (int32_t i = 0; i < bank->count; ++i) {
      const int32_t at = bank->mGetOperandOffset(i);
      if (bank->mGetCommand(i) == 12) waits = bank->mGetOperandByte(at) == warningIndex;
      if (bank->mGetCommand(i) == 19 && waits) {
        posted = uint16_t(bank->mGetOperandByte(at) | bank->mGetOperandByte(at + 1) << 8);
        EXPECT_EQ(bank->mGetOperandByte(at + 2), 1);
      }
    }
    ASSERT_NE(posted, 0);
    EXPECT_NE(std::string(english->mGetStringText(posted)).find(c.left), std::string::npos)
        << english->mGetStringText(posted);
    EXPECT_NE(std::string(german->mGetStringText(posted)).find(c.leftGerman), std::string::npos)
        << german->mGetStringText(posted);
    EXPECT_STRNE(english->mGetStringEntry(posted)->macFileName, "");
    EXPECT_STRNE(german->mGetStringEntry(posted)->macFileName, "");
    EXPECT_TRUE(dialogs.mShown().empty());
  }
}

// ---- the objective ---------------------------------------------------------------------------

// The bank's script begins by posting the job to the message log, in either
// language: the player's list then holds it, not done, for the debriefing to
// show; the bank's robbery marks it done and keeps its words.
TEST_F(LevelDataContent, TheBanksScriptGivesTheJobAsTheObjective) {
  GlobalData english;
  ASSERT_EQ(english.mLoad(), 1);
  english.mLoadLevelStrings("Levels\\Desert\\1_Desert");
  WorldLevelReaders readers(scope.objects(), scope.map(), &english);
  ASSERT_EQ(LevelFileLoad(GetLevelRecord(0)->levelFile, nullptr, GetLevelRecord(0)->alphaPage, readers), 1);
  const Script* bank = scope.map().mGetScript(0);
  ASSERT_NE(bank, nullptr);
  ASSERT_GT(bank->count, 0);
  ASSERT_EQ(bank->mGetCommand(0), 19);  // a message, first of all
  const int32_t at = bank->mGetOperandOffset(0);
  const uint16_t posted = uint16_t(bank->mGetOperandByte(at) | bank->mGetOperandByte(at + 1) << 8);
  EXPECT_EQ(bank->mGetOperandByte(at + 2), 0);  // to the message log

  const struct {
    StringLanguage language;
    const char* job;
  } cases[] = {{StringLanguage_English, "Rob the bank."}, {StringLanguage_German, "Die Bank ausrauben."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.job);
    GlobalData data;
    data.mSetLanguage(c.language);
    ASSERT_EQ(data.mLoad(), 1);
    data.mLoadLevelStrings("Levels\\Desert\\1_Desert");
    Player player;
    player.mTrackObjectiveMessage(data.mGetStringText(posted), nullptr);
    const Objective* objective = player.mGetFirstObjective();
    ASSERT_NE(objective, nullptr);
    EXPECT_STREQ(objective->text, c.job);
    EXPECT_NE(objective->value, 1);
    // The robbery's event posts 0x3002: the same objective, done.
    player.mTrackObjectiveMessage(data.mGetStringText(0x3002), nullptr);
    EXPECT_EQ(player.mGetFirstObjective(), objective);
    EXPECT_EQ(objective->next, nullptr);
    EXPECT_EQ(objective->value, 1);
    EXPECT_STREQ(objective->text, c.job);
  }
  EXPECT_TRUE(dialogs.mShown().empty());
}
