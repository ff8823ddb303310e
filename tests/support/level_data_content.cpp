// The data the game reads at start-up and level start, written into a content
// folder with the project's own writers: "Globals", the three string tables
// and the first campaign level with objects, keys and locks, its map, its
// strings and its tiles.
#include "support/level_data_content.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "game/data/global_data.h"
#include "support/graphics_content.h"
#include "support/image_files.h"
#include "support/level_builder.h"
#include "support/sprite_encoder.h"
#include "support/sprite_set_file.h"

namespace zarbo {

namespace {

bool WriteText(const std::filesystem::path& path, const char* text) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  std::fputs(text, file);
  return std::fclose(file) == 0;
}

// The level's tiles: one page of two 32 x 16 ground tiles (ids 1 and 2, in
// two stripes each) laid on every place of the map in a checker, height 1.
bool WriteLevelTiles(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  SpriteSetFileContent page;
  page.pixelFormat = 1;
  for (int32_t tile = 1; tile <= 2; ++tile) {
    SpriteImage image(32, 16);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 32; ++x) image.at(x, y) = 60 * tile + (y < 8 ? 0 : 30);
    const auto rows = EncodeSpriteFrame(image, 2, 1);
    page.frames.push_back({32, 16, 2, uint32_t(page.data.size())});
    page.data.insert(page.data.end(), rows.begin(), rows.end());
  }
  page.extras = {1, 2};
  for (int i = 0; i < 256; ++i) page.palette.push_back({uint8_t(i), 140, uint8_t(255 - i)});
  std::vector<uint8_t> vis0(262144 * 2), vis1(262144), vis2(20480 * 4);
  for (uint32_t cellHalf = 0; cellHalf < 128 * 128 * 2; ++cellHalf) {
    const uint32_t x = (cellHalf / 2) % 128, y = cellHalf / 256, half = cellHalf % 2;
    vis0[2 * cellHalf * 8] = uint8_t(1 + (x + y + half) % 2);
    vis1[cellHalf * 8] = 1;
  }
  vis2[4] = 1;
  vis2[8] = 2;
  bool ok = XTestWriteFile((folder / "Iso0.bin").string(), XTestSpriteSetFile(page));
  ok &= XTestWriteFile((folder / "vis0.bin").string(), vis0);
  ok &= XTestWriteFile((folder / "vis1.bin").string(), vis1);
  ok &= XTestWriteFile((folder / "vis2.bin").string(), vis2);
  return ok;
}

void FillGlobals(GlobalData& data) {
  std::snprintf(data.macGlobalStrings[0], GlobalString_RecordSize, "Front Door");
  std::snprintf(data.macGlobalStrings[1], GlobalString_RecordSize, "Vault");
  data.maoLocks[0] = {2, 20, 100, 1, 0};
  data.maoLocks[1] = {1, 60, 400, 2, 1};
  data.maoKeyDefs[10] = {0, 1};
  const char* names[][3] = {
      {"Eddie", "Malone", "Fingers"}, {"Rita", "Vance", "Sparks"}, {"Sam", "Cole", "Ghost"}};
  for (int i = 0; i < 3; ++i) {
    CrewDef& crew = data.maoCrewDefs[i];
    for (int skill = 0; skill < 4; ++skill)
      crew.mau8Data[skill * 2] = static_cast<uint8_t>(20 + 15 * ((i + skill) % 4));
    crew.mau8Data[14] = static_cast<uint8_t>(i);
    std::snprintf(reinterpret_cast<char*>(crew.mau8Data + CrewDef::FirstNameAt), 16, "%s", names[i][0]);
    std::snprintf(reinterpret_cast<char*>(crew.mau8Data + CrewDef::SurnameAt), 16, "%s", names[i][1]);
    std::snprintf(reinterpret_cast<char*>(crew.mau8Data + CrewDef::NicknameAt), 12, "%s", names[i][2]);
  }
  for (int i = 0; i < GlobalShort_Amount; ++i) data.mai16Values[i] = static_cast<int16_t>(10 * i);
}

LevelBuilder FirstLevel() {
  LevelBuilder level(106);
  level.mKey(0) = LevelKey(-1, -1, 10, 0, 1);
  level.mLock(0) = LevelLock(1, -1, 0, 20, 0);
  level.mLock(1) = LevelLock(-1, -1, -1, 40, 1);
  level.freeKey = 1;
  level.freeLock = 2;
  // A building with two locks and a script, a car, a crew start, a civilian and a crowbar in the car.
  LevelObjectSpec& bank = level.mObject(6, 0).mPoolIndex(0).mPosition(40 << 16, 40 << 16, 0);
  bank.size = {{4 << 16, 3 << 16, 2 << 16}};
  bank.script = 0;
  level.mObject(1, 3).mPoolIndex(0).mPosition(36 << 16, 44 << 16, 0).mFacing(2);
  level.mObject(2, 0).mPoolIndex(0).mPosition(30 << 16, 30 << 16, 0).mHitPoints(100);
  level.mObject(4, 1).mPoolIndex(0).mPosition(45 << 16, 38 << 16, 0).mFacing(6);
  level.mObject(5, 2).mPoolIndex(0).mContainer((1 << 10) | 0);
  // The map: a walkable spawn area around the bank (the bank's footprint
  // splits it), a road lane south of it running east into a junction with
  // lights, a lane on to the south and one coming back north, and a wall
  // east of the area; the crew starts at the area's corner. The countdown runs out after 100 ticks and
  // switches on event 0, the fail list's event; the goal is cash.
  LevelMapSpec& map = level.map.emplace();
  map.mAddPiece(1, 2, 20, 20, 40, 30, 0x55, 0, 1);
  map.mAddPiece(3, 0, 20, 50, 40, 2, 0, 64, 2);
  map.mAddPiece(7, 0, 60, 20, 2, 30);
  map.mAddPiece(3, 1, 60, 50, 2, 2);
  map.mAddPiece(3, 0, 60, 52, 1, 20, 0, 16);
  map.mAddPiece(3, 0, 61, 52, 1, 20, 0, 1);
  map.mLinkUsed();
  LevelMapEventSpec timeUp;
  timeUp.name = "Time is up";
  timeUp.type = 14;
  timeUp.message = 0x3002;  // "Get out!"
  map.events.push_back(timeUp);
  LevelMapEventSpec rich;
  rich.name = "Rich";
  rich.type = 6;
  rich.params = {0x40, 0x42, 0x0f, 0x00};  // 1,000,000 dollars
  map.events.push_back(rich);
  // The bank's script: after a pause of 30 ticks it switches on event 2,
  // whose message is "The bank closes at six.".
  LevelMapEventSpec opens;
  opens.name = "Bank opens";
  opens.type = 13;
  opens.trace = true;
  opens.message = 0x3001;
  opens.params = {0x00, 0x18, 0x00, 0x00};  // entering the bank
  map.events.push_back(opens);
  map.scripts.push_back({"Bank", {2, 16}, {1, 2}, std::nullopt});
  map.fail = {0};
  map.required = {1};
  map.countdown = 100;
  map.startHour = 9;
  map.startMinute = 30;
  map.startPositions = {{{30 << 16, 30 << 16, 0}}, {{31 << 16, 30 << 16, 0}}};
  map.crewSlots[1] = 1;
  level.mAddVersion(1029, 106).mAddObjects().mAddMap().mAddChunk(1027, WriteFirstLevelGraphicsList);
  return level;
}

}  // namespace

bool WriteLevelDataContent(const std::string& folder) {
  std::filesystem::path root = folder;
  std::error_code error;
  std::filesystem::create_directories(root / "Levels" / "Desert", error);

  auto data = std::make_unique<GlobalData>();
  FillGlobals(*data);
  data->muFlags |= 1;
  bool ok = data->mWrite((root / "Globals").string().c_str()) == 1;
  ok &= WriteText(
      root / "MiscStrings.txt",
      "# Interface labels\n[StringLang] English\n[StringName] LOADING\n[StringText] LOADING\n"
      "[StringName] PAUSED\n[StringText] PAUSED\n[StringName] Level01Name\n[StringText] Desert Heat\n"
      "[StringName] Level01Objective1\n[StringText] Open the vault.\n"
      "[StringName] Level01Objective2\n[StringText] .\n"
      "[StringLang] German\n[StringName] LOADING\n[StringText] LADEN\n");
  ok &= WriteText(root / "GlobalStrings.txt",
                  "[StringLang] English\n[StringGroup] 0\n[StringFilename] Crew01\n[StringText] Ready.\n"
                  "[StringText] The police are coming!\n[StringLang] German\n[StringText] Bereit.\n"
                  "[StringText] Die Polizei kommt!\n");
  ok &= WriteText(root / "LevelDefault.txt", "[StringText] No level texts.\n");
  ok &= WriteText(root / "Levels" / "Desert" / "1_Desert.txt",
                  "[StringGroup] 1\n[StringText] Welcome to the desert. \n[StringGroup] 1\n"
                  "[StringText] The bank closes at six.\n[StringText] Get out!\n");
  ok &= WriteGraphicsContent(folder);
  FirstLevel().mWriteFile((root / "Levels" / "Desert" / "1_Desert.lvl").string());
  ok &= std::filesystem::exists(root / "Levels" / "Desert" / "1_Desert.lvl");
  ok &= WriteLevelTiles(root / "Levels" / "Desert" / "1_Desert");
  return ok;
}

}  // namespace zarbo
