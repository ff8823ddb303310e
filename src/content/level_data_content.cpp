// The data the game reads at start-up and level start, written into a content
// folder with the project's own writers: "Globals", the string tables (misc,
// global, the level's, its briefing's and debriefing's, the crew biographies
// and the default level texts, each in English and German), the first
// campaign level with its objects, keys, lock, map, scripts and events, its
// tiles and vis tables, and the car model the level's cars are drawn with.
#include "content/level_data_content.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "game/data/global_data.h"
#include "game/data/string_table.h"
#include "content/graphics_content.h"
#include "content/interface_texts.h"
#include "content/image_files.h"
#include "content/level_builder.h"
#include "content/mesh_file.h"
#include "content/sprite_encoder.h"
#include "content/sprite_set_file.h"

namespace zarbo {

namespace {

namespace fs = std::filesystem;

bool WriteText(const fs::path& path, const char* text) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  std::fputs(text, file);
  return std::fclose(file) == 0;
}

// ---- the town's plan --------------------------------------------------------------------
//
// A desert town on the 128 x 128 map: sand from column 20 to 59 and row 20
// to 47 where people walk (a spawn area), a pavement along each side of the
// east-bound road on rows 50 and 51, the road running into a junction with
// lights at (60, 50), a lane on to the south and one coming back north, and a
// wall east of the sand. The bank stands on the sand north of the road, a
// house west of it.

struct Rect {
  int32_t x, y, width, height;
  bool mHas(int32_t cx, int32_t cy) const { return cx >= x && cx < x + width && cy >= y && cy < y + height; }
};

constexpr Rect kSand{20, 20, 40, 28};
constexpr Rect kPavementNorth{20, 48, 40, 2};
constexpr Rect kRoad{20, 50, 40, 2};
constexpr Rect kPavementSouth{20, 52, 40, 2};
constexpr Rect kWall{60, 20, 2, 30};
constexpr Rect kJunction{60, 50, 2, 2};
constexpr Rect kLaneSouth{60, 52, 1, 20};
constexpr Rect kLaneNorth{61, 52, 1, 20};

struct BuildingSpot {
  uint8_t subtype;
  int32_t x, y;            // position (cell corner)
  int32_t width, height;   // footprint in cells, centred on the position
  int32_t entryX, entryY;  // where persons go in and out
  int32_t money;
};

// The bank (building 0, subtype 1: open from half past eight to four) and a
// house (building 1).
constexpr BuildingSpot kBank{1, 40, 40, 4, 3, 40, 43, 50000};
constexpr BuildingSpot kHouse{10, 28, 40, 3, 3, 28, 43, 0};
constexpr int32_t kBankHandle = (6 << 10) | 0;  // object type 6, pool entry 0
// A lock's definition word: its Globals lock in bits 0-10, then whether it is
// active by day (bit 11) and by night (bit 12).
constexpr uint16_t kLockByDay = 1u << 11, kLockByNight = 1u << 12;

bool InFootprint(const BuildingSpot& b, int32_t x, int32_t y) {
  // The footprint runs from position - size / 2 to position + size / 2, the
  // ends cut to whole cells.
  const int32_t x0 = b.x - (b.width + 1) / 2, y0 = b.y - (b.height + 1) / 2;
  return x >= x0 && x < x0 + b.width && y >= y0 && y < y0 + b.height;
}

// ---- tiles --------------------------------------------------------------------------------

enum Tile : uint8_t { Tile_Sand = 1, Tile_Pavement, Tile_Road, Tile_Wall, Tile_Bank, Tile_House, Tile_Count };

// Each tile is one colour with a darker edge line along its top and, for the
// left half of a cell, its left side, so that every map cell shows as an
// outlined 64 x 16 brick; a road has a white dash along its middle.
constexpr std::array<std::array<uint8_t, 3>, Tile_Count> kTileColours = {{
    {0, 0, 0},
    {214, 184, 120},  // sand
    {168, 168, 160},  // pavement
    {72, 72, 80},     // road
    {120, 84, 48},    // wall
    {176, 48, 40},    // bank roof
    {64, 104, 160},   // house roof
}};

Tile GroundTile(int32_t x, int32_t y) {
  if (kRoad.mHas(x, y) || kJunction.mHas(x, y) || kLaneSouth.mHas(x, y) || kLaneNorth.mHas(x, y))
    return Tile_Road;
  if (kPavementNorth.mHas(x, y) || kPavementSouth.mHas(x, y)) return Tile_Pavement;
  if (kWall.mHas(x, y)) return Tile_Wall;
  return Tile_Sand;
}

Tile RoofTile(int32_t x, int32_t y) {
  if (InFootprint(kBank, x, y)) return Tile_Bank;
  if (InFootprint(kHouse, x, y)) return Tile_House;
  return Tile(0);
}

// Palette entries: tile t's colour at 2t, its edge at 2t + 1, the road's dash
// at 254; the rest black.
SpriteImage TileImage(uint8_t tile, int32_t half) {
  SpriteImage image(32, 16, 2 * tile);
  for (int x = 0; x < 32; ++x) image.at(x, 0) = 2 * tile + 1;
  if (half == 0)
    for (int y = 0; y < 16; ++y) image.at(0, y) = 2 * tile + 1;
  if (tile == Tile_Road)
    for (int x = 8; x < 24; ++x) image.at(x, 8) = 254;
  return image;
}

bool WriteLevelTiles(const fs::path& folder) {
  std::error_code error;
  fs::create_directories(folder, error);
  // Tile id 2t + half is tile t's picture for the left (0) or right (1) half
  // of a cell; vis2 record n names tile id n.
  SpriteSetFileContent page;
  page.pixelFormat = 1;
  for (uint8_t tile = 1; tile < Tile_Count; ++tile)
    for (int32_t half = 0; half < 2; ++half) {
      const auto rows = EncodeSpriteFrame(TileImage(tile, half), 2, 1);
      page.frames.push_back({32, 16, 2, uint32_t(page.data.size())});
      page.data.insert(page.data.end(), rows.begin(), rows.end());
      page.extras.push_back(int16_t(2 * tile + half));
    }
  const std::array<std::array<uint8_t, 3>, 256> palette = FirstLevelTilePalette();
  page.palette.assign(palette.begin(), palette.end());

  // vis0: the record of each place (cell, half, layer), 16 bits; vis1: its
  // height in climb steps; vis2: the tile id of each record, 32 bits. Every
  // cell has its ground on layer 0 (height 2, where lamps light it at
  // night); a building's cells have its roof on layer 1, three steps up,
  // which is where the view picks the building under the mouse.
  std::vector<uint8_t> vis0(262144 * 2), vis1(262144), vis2(20480 * 4);
  for (int32_t y = 0; y < 128; ++y)
    for (int32_t x = 0; x < 128; ++x)
      for (int32_t half = 0; half < 2; ++half) {
        const uint32_t place = ((uint32_t(y) * 128 + uint32_t(x)) * 2 + uint32_t(half)) * 8;
        vis0[2 * place] = uint8_t(2 * GroundTile(x, y) + half);
        vis1[place] = 2;
        if (const Tile roof = RoofTile(x, y)) {
          vis0[2 * (place + 1)] = uint8_t(2 * roof + half);
          vis1[place + 1] = 3;
        }
      }
  for (uint32_t id = 2; id < 2 * Tile_Count; ++id) vis2[4 * id] = uint8_t(id);
  bool ok = XTestWriteFile((folder / "Iso0.bin").string(), XTestSpriteSetFile(page));
  ok &= XTestWriteFile((folder / "vis0.bin").string(), vis0);
  ok &= XTestWriteFile((folder / "vis1.bin").string(), vis1);
  ok &= XTestWriteFile((folder / "vis2.bin").string(), vis2);
  return ok;
}

// ---- the car -----------------------------------------------------------------------------

// A car body as a closed box with a smaller cabin box on top, in the model
// file's units (x across, y along, z up); every face textured from an 8 x 8
// picture whose top half is the paint and bottom half the glass.
XTestMesh CarMesh() {
  XTestMesh mesh;
  auto box = [&](float x0, float x1, float y0, float y1, float z0, float z1, bool glass) {
    const int32_t base = int32_t(mesh.points.size());
    for (int i = 0; i < 8; ++i)
      mesh.points.push_back({(i & 1) ? x1 : x0, (i & 2) ? y1 : y0, (i & 4) ? z1 : z0});
    const std::array<int32_t, 6> uv =
        glass ? std::array<int32_t, 6>{0, 4, 7, 4, 7, 7} : std::array<int32_t, 6>{0, 0, 7, 0, 7, 3};
    // Each face as two triangles, wound outwards.
    const int32_t faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                 {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& f : faces)
      for (const auto& tri :
           {std::array<int32_t, 3>{f[0], f[1], f[2]}, std::array<int32_t, 3>{f[0], f[2], f[3]}}) {
        XTestMeshPolygon polygon;
        polygon.points = {base + tri[0], base + tri[1], base + tri[2]};
        polygon.texture1 = uv;
        polygon.texture2 = uv;
        mesh.polygons.push_back(polygon);
      }
  };
  box(-2.0f, 2.0f, -4.0f, 4.0f, 0.5f, 2.0f, false);
  box(-1.6f, 1.6f, -2.0f, 1.6f, 2.0f, 3.2f, true);
  mesh.specials = {{"HeadlightLeft", {-1.5f, 4.0f, 1.5f}, true},
                   {"HeadlightRight", {1.5f, 4.0f, 1.5f}, true}};
  return mesh;
}

std::vector<uint8_t> CarTexture(XTestRgb paint) {
  std::vector<XTestRgb> table(256, XTestRgb{0, 0, 0});
  table[1] = paint;
  table[2] = {120, 170, 210};
  std::vector<uint8_t> indices(64);
  for (int i = 0; i < 64; ++i) indices[size_t(i)] = i < 32 ? 1 : 2;
  return XTestBmpIndexed(8, 8, 8, table, indices);
}

// ---- Globals ------------------------------------------------------------------------------

void FillGlobals(GlobalData& data) {
  std::snprintf(data.macGlobalStrings[0], GlobalString_RecordSize, "Front Door");
  std::snprintf(data.macGlobalStrings[1], GlobalString_RecordSize, "Vault");
  // {skill class, required level, base time, value, name}: the bank's front
  // door lock, worked with the locks skill; a vault lock for later levels.
  data.maoLocks[0] = {2, 20, 100, 1, 0};
  data.maoLocks[1] = {1, 60, 400, 2, 1};
  data.maoKeyDefs[10] = {0, 1};
  const char* names[][3] = {
      {"Eddie", "Malone", "Fingers"}, {"Rita", "Vance", "Sparks"}, {"Sam", "Cole", "Ghost"}};
  for (int i = 0; i < 3; ++i) {
    CrewDef& crew = data.maoCrewDefs[i];
    for (int skill = 0; skill < 4; ++skill)
      crew.mau8Data[skill * 2] = static_cast<uint8_t>(20 + 15 * ((i + skill) % 4));
    // The sprite page each is drawn with: the gang's, the hacker's, the vet's.
    constexpr uint8_t kPages[3] = {1, 3, 4};
    crew.mau8Data[14] = kPages[i];
    std::snprintf(reinterpret_cast<char*>(crew.mau8Data + CrewDef::FirstNameAt), 16, "%s", names[i][0]);
    std::snprintf(reinterpret_cast<char*>(crew.mau8Data + CrewDef::SurnameAt), 16, "%s", names[i][1]);
    std::snprintf(reinterpret_cast<char*>(crew.mau8Data + CrewDef::NicknameAt), 12, "%s", names[i][2]);
  }
  for (int i = 0; i < GlobalShort_Amount; ++i) data.mai16Values[i] = static_cast<int16_t>(10 * i);
}

// ---- the level ----------------------------------------------------------------------------

LevelMapScriptSpec Script(const char* name, std::vector<uint8_t> commands, std::vector<uint8_t> operands) {
  return {name, std::move(commands), std::move(operands), std::nullopt};
}

LevelMapEventSpec Event(const char* name, uint8_t type, int16_t message, uint32_t parameter = 0) {
  LevelMapEventSpec event;
  event.name = name;
  event.type = type;
  event.message = message;
  event.params = {uint8_t(parameter), uint8_t(parameter >> 8), uint8_t(parameter >> 16),
                  uint8_t(parameter >> 24)};
  return event;
}

void AddBuilding(LevelBuilder& level, int32_t pool, const BuildingSpot& spot, int32_t firstLock,
                 std::optional<int32_t> script) {
  LevelObjectSpec& building =
      level.mObject(6, spot.subtype).mPoolIndex(pool).mPosition(spot.x << 16, spot.y << 16, 0);
  building.size = {{spot.width << 16, spot.height << 16, 2 << 16}};
  building.script = script;
  building.mKind([spot, firstLock](ChunkBuilder& b) {
    b.mBegin(2101).mS32(spot.entryX << 16).mS32(spot.entryY << 16).mEnd();
    b.mBegin(2102).mS32(firstLock).mEnd();
    b.mBegin(2103).mS32(spot.money).mEnd();
    b.mEmpty(2999);
  });
}

LevelBuilder FirstLevel(LevelStartTime start, int32_t countdown) {
  LevelBuilder level(106);
  // One lock on the bank's front door (Globals lock 0, active by day and by
  // night, casing value 10) that its key opens faster.
  level.mKey(0) = LevelKey(-1, -1, 10, 0, 1);
  level.mLock(0) = LevelLock(-1, -1, 0, 10, 0 | kLockByDay | kLockByNight);
  level.freeKey = 1;
  level.freeLock = 1;

  // Scripts: 0 the bank posts the job at the start; 1 and 2 the guards walk
  // their rounds north of the bank; 3 a passer-by strolls until eleven at
  // night; 4 a car drives east along the road and south at the junction.
  enum { Script_Bank, Script_GuardWest, Script_GuardEast, Script_Stroll, Script_Drive };
  AddBuilding(level, 0, kBank, 0, Script_Bank);
  AddBuilding(level, 1, kHouse, -1, std::nullopt);
  // A parked car on the sand east of the bank, a crowbar in it; a car on the
  // road that drives off.
  level.mObject(1, 1).mPoolIndex(0).mPosition(48 << 16, 44 << 16, 0).mFacing(2);
  level.mObject(5, 2).mPoolIndex(0).mContainer((1 << 10) | 0);
  level.mObject(1, 1).mPoolIndex(1).mPosition(22 << 16, 50 << 16, 0).mFacing(2).script = Script_Drive;
  level.mObject(4, 1).mPoolIndex(0).mPosition(46 << 16, 46 << 16, 0).mFacing(6).script = Script_Stroll;
  level.mObject(4, 2).mPoolIndex(1).mPosition(24 << 16, 46 << 16, 0).mFacing(2).script = Script_Stroll;
  // Two street lamps on the pavement north of the road, lit at night: light
  // pools of the large kind 1.
  for (int32_t lamp = 0; lamp < 2; ++lamp) {
    level.mObject(12, 3)
        .mPoolIndex(lamp)
        .mPosition((33 + 8 * lamp) << 16, 48 << 16, 0)
        .mKind([](ChunkBuilder& b) {
          b.mBegin(2430).mS32(1).mEnd();
          b.mEmpty(2999);
        });
  }
  level.mObject(9, 0).mPoolIndex(0).mPosition(37 << 16, 35 << 16, 0).mFacing(2).script = Script_GuardWest;
  level.mObject(9, 1).mPoolIndex(1).mPosition(45 << 16, 36 << 16, 0).mFacing(4).script = Script_GuardEast;

  LevelMapSpec& map = level.map.emplace();
  auto add = [&](uint8_t type, uint8_t subtype, const Rect& r, uint8_t exits = 0, uint8_t lane = 0,
                 uint8_t zone = 0) {
    map.mAddPiece(type, subtype, uint8_t(r.x), uint8_t(r.y), uint8_t(r.width), uint8_t(r.height), exits, lane,
                  zone);
  };
  add(1, 2, kSand, 0x55, 0, 1);
  add(1, 0, kPavementNorth);
  add(3, 0, kRoad, 0, 64, 2);
  add(1, 0, kPavementSouth);
  add(7, 0, kWall);
  add(3, 1, kJunction);
  add(3, 0, kLaneSouth, 0, 16);
  add(3, 0, kLaneNorth, 0, 1);
  map.mLinkUsed();

  // Events: 0 the countdown runs out (the fail list); 1 and 2 the bank is
  // robbed in time or late (the optional list, one of them wins the level);
  // 3 the bank's script posts the job into the message log.
  map.events.push_back(Event("Time is up", 14, 0x3003));
  map.events.push_back(Event("Bank robbed", 15, 0x3002, kBankHandle));
  map.events.push_back(Event("Bank robbed late", 3, 0x3002, kBankHandle));
  LevelMapEventSpec opens = Event("Bank opens", 13, 0x3004, 0xffff);
  opens.trace = true;
  map.events.push_back(opens);
  map.scripts.push_back(Script("Bank", {2, 16}, {1, 3}));
  map.scripts.push_back(Script("Guard west", {1, 2, 1, 2, 4}, {34, 35, 2, 40, 35, 2, 0}));
  map.scripts.push_back(Script("Guard east", {1, 2, 1, 2, 4}, {45, 36, 2, 45, 32, 2, 0}));
  map.scripts.push_back(Script("Stroll", {9}, {23, 0}));
  map.scripts.push_back(Script("Drive", {30}, {60, 70}));
  map.fail = {0};
  map.optional = {1, 2};
  map.goalCount = 1;
  map.countdown = countdown;
  map.startHour = start.hour;
  map.startMinute = start.minute;
  map.startPositions = {{{36 << 16, 45 << 16, 0}}, {{37 << 16, 45 << 16, 0}}};
  map.crewSlots[1] = 1;
  level.mAddVersion(1029, 106).mAddObjects().mAddMap().mAddChunk(1027, WriteFirstLevelGraphicsList);
  return level;
}

// ---- strings ------------------------------------------------------------------------------

// Messages shared by every level: global strings 0x2000 + n.
constexpr const char* kGlobalStringsEnglish =
    "[StringLang] English\n"
    "[StringGroup] 0\n[StringFilename] Crew01\n[StringText] Ready.\n"
    "[StringText] The police are coming!\n"
    "[StringText] The alarm is ringing!\n";
constexpr const char* kGlobalStringsGerman =
    "[StringLang] German\n"
    "[StringGroup] 0\n[StringFilename] Crew01\n[StringText] Bereit.\n"
    "[StringText] Die Polizei kommt!\n"
    "[StringText] Der Alarm schrillt!\n";

// The rest of the table (0x2003 on) are the people's voice lines: a short
// answer each, spoken from a voice file of its own ("<voice>1" to "<voice>5",
// one per answer and language), so that a person is heard and what it says
// shows above its head as text, never as "Unused".
std::string GlobalFiller(const char* const (&answers)[5], const char* voice) {
  std::string filler;
  for (int n = 3; n < GlobalStringTable_Amount; ++n)
    filler += std::string("[StringFilename] ") + voice + std::to_string(n % 5 + 1) + "\n[StringText] " +
              answers[n % 5] + "\n";
  return filler;
}

std::string GlobalStringsText() {
  static const char* const kEnglish[5] = {"Okay.", "On my way.", "Got it.", "Right away.", "Leave it to me."};
  static const char* const kGerman[5] = {"Okay.", "Bin unterwegs.", "Verstanden.", "Sofort.",
                                         "Das mache ich."};
  return kGlobalStringsEnglish + GlobalFiller(kEnglish, "Answer") + kGlobalStringsGerman +
         GlobalFiller(kGerman, "Antwort");
}

// The level's own texts (0x3000 + n): 1 adds the objective, 2 marks it done
// (the briefing has made the objective already, so neither shows in the
// message log), 3 ends the level, 4 the message the bank's opening posts.
constexpr const char* kLevelStrings =
    "[StringLang] English\n"
    "[StringGroup] 1\n[StringText] Welcome to the desert. \n"
    "[StringText] #001#01#0#Rob the bank.\n"
    "[StringText] #001#01#1#Rob the bank.\n"
    "[StringText] Time is up!\n"
    "[StringText] The bank is open: case it, then rob it.\n"
    "[StringLang] German\n"
    "[StringGroup] 1\n[StringText] Willkommen in der Wueste. \n"
    "[StringText] #001#01#0#Die Bank ausrauben.\n"
    "[StringText] #001#01#1#Die Bank ausrauben.\n"
    "[StringText] Die Zeit ist um!\n"
    "[StringText] Die Bank ist offen: erkundet sie, dann raubt sie aus.\n";

constexpr const char* kBriefingStrings =
    "[StringLang] English\n"
    "[StringGroup] 1\n[StringFilename] Brief01\n"
    "[StringText] The bank on the edge of town opens at half past eight. \n"
    "[StringGroup] 1\n[StringText] Case it, break its lock and take the money before the time runs out.\n"
    "[StringLang] German\n"
    "[StringGroup] 1\n[StringFilename] Brief01\n"
    "[StringText] Die Bank am Stadtrand oeffnet um halb neun. \n"
    "[StringGroup] 1\n[StringText] Erkundet sie, knackt das Schloss und holt das Geld, bevor die Zeit um "
    "ist.\n";

constexpr const char* kDebriefingStrings =
    "[StringLang] English\n"
    "[StringGroup] 1\n[StringText] A clean job: the money is ours.\n"
    "[StringGroup] 2\n[StringText] Too slow: the job is off.\n"
    "[StringLang] German\n"
    "[StringGroup] 1\n[StringText] Saubere Arbeit: das Geld gehoert uns.\n"
    "[StringGroup] 2\n[StringText] Zu langsam: der Einsatz ist gescheitert.\n";

// The crew biographies: group n + 1 for crew type n.
constexpr const char* kCrewBiographies =
    "[StringLang] English\n"
    "[StringGroup] 1\n[StringText] Eddie opens any lock in town.\n"
    "[StringGroup] 2\n[StringText] Rita wires alarms for a living.\n"
    "[StringGroup] 3\n[StringText] Sam is never seen twice.\n"
    "[StringLang] German\n"
    "[StringGroup] 1\n[StringText] Eddie oeffnet jedes Schloss der Stadt.\n"
    "[StringGroup] 2\n[StringText] Rita verdrahtet Alarmanlagen.\n"
    "[StringGroup] 3\n[StringText] Sam sieht man nie zweimal.\n";

constexpr const char* kLevelDefault =
    "[StringLang] English\n[StringText] No level texts.\n"
    "[StringLang] German\n[StringText] Keine Texte zum Einsatz.\n";

}  // namespace

std::array<std::array<uint8_t, 3>, 256> FirstLevelTilePalette() {
  std::array<std::array<uint8_t, 3>, 256> palette{};
  for (uint8_t tile = 1; tile < Tile_Count; ++tile) {
    const auto& c = kTileColours[tile];
    palette[2 * tile] = c;
    palette[2 * tile + 1] = {uint8_t(c[0] * 3 / 5), uint8_t(c[1] * 3 / 5), uint8_t(c[2] * 3 / 5)};
  }
  palette[254] = {240, 240, 232};
  return palette;
}

bool WriteLevelDataContent(const std::string& folder, LevelStartTime start, int32_t countdown) {
  fs::path root = folder;
  std::error_code error;
  const fs::path desert = root / "Levels" / "Desert";
  fs::create_directories(desert, error);

  auto data = std::make_unique<GlobalData>();
  FillGlobals(*data);
  data->muFlags |= 1;
  bool ok = data->mWrite((root / "Globals").string().c_str()) == 1;
  ok &= WriteText(root / "MiscStrings.txt", MiscStringsText().c_str());
  ok &= WriteText(root / "GlobalStrings.txt", GlobalStringsText().c_str());
  ok &= WriteText(root / "LevelDefault.txt", kLevelDefault);
  ok &= WriteText(root / "charbiogs.txt", kCrewBiographies);
  ok &= WriteText(desert / "1_Desert.txt", kLevelStrings);
  ok &= WriteText(desert / "1_Desert_Briefing.txt", kBriefingStrings);
  ok &= WriteText(desert / "1_Desert_Debriefing.txt", kDebriefingStrings);
  ok &= WriteGraphicsContent(folder);
  FirstLevel(start, countdown).mWriteFile((desert / "1_Desert.lvl").string());
  ok &= fs::exists(desert / "1_Desert.lvl");
  ok &= WriteLevelTiles(desert / "1_Desert");
  ok &= XTestWriteMesh(folder, "bmw", CarMesh(), "black", CarTexture({24, 24, 32}));
  return ok;
}

}  // namespace zarbo
