// The data the game reads at start-up and level start, written into a content
// folder with the project's own writers: "Globals", the string tables (misc,
// global, the level's, its briefing's and debriefing's, the crew biographies
// and the default level texts, each in English and German), the first
// campaign level with its objects, keys, lock, map, scripts and events, its
// tiles and vis tables, and the car model the level's cars are drawn with.
#include "content/level_data_content.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include "game/data/global_data.h"
#include "game/data/string_table.h"
#include "content/crew_looks.h"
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

// A string table, its UTF-8 text written in the tables' code page.
bool WriteText(const fs::path& path, const std::string& text) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  std::fputs(ContentCodePage(text).c_str(), file);
  return std::fclose(file) == 0;
}

// ---- the town's plan --------------------------------------------------------------------
//
// A desert town on the 128 x 128 map: sand from column 20 to 59 and row 20
// to 47 where people walk (a spawn area), a pavement along each side of the
// east-bound road on rows 50 and 51, the road running into a junction with
// lights at (60, 50), a lane on to the south and one coming back north, and a
// low adobe wall east of the sand. On the sand stand the bank with a house
// west of it and a restaurant east of it; north of them a police station, a
// hardware shop and a hospital.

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

// The colours a block is drawn with (eight palette entries each, below).
enum Material : uint8_t {
  Material_Bank,
  Material_House,
  Material_Police,
  Material_Shop,
  Material_Hospital,
  Material_Restaurant,
  Material_Wall,
  Material_Count,
};

struct BuildingSpot {
  uint8_t subtype;
  int32_t x, y;            // position (cell corner)
  int32_t across, along;   // footprint in cells along x and along y, centred on the position
  int32_t entryX, entryY;  // where persons go in and out
  int32_t money;
  int32_t storeys;  // wall height in cells (32 pixels on screen each)
  Material material;
};

// The bank (building 0, subtype 1: open from half past eight to four), a
// house (building 1), a police station (2), a hardware shop that sells (3), a
// hospital that heals (4) and a restaurant (5).
constexpr BuildingSpot kBank{1, 40, 40, 3, 4, 40, 43, 50000, 3, Material_Bank};
constexpr BuildingSpot kHouse{10, 28, 40, 3, 3, 28, 43, 0, 2, Material_House};
constexpr BuildingSpot kPoliceStation{2, 28, 27, 4, 3, 28, 29, 0, 2, Material_Police};
constexpr BuildingSpot kShop{5, 40, 27, 3, 3, 39, 29, 2000, 2, Material_Shop};
constexpr BuildingSpot kHospital{22, 52, 27, 4, 3, 52, 29, 0, 4, Material_Hospital};
constexpr BuildingSpot kRestaurant{7, 54, 40, 3, 3, 53, 43, 800, 2, Material_Restaurant};
constexpr BuildingSpot kBuildings[] = {kBank, kHouse, kPoliceStation, kShop, kHospital, kRestaurant};
constexpr int32_t kBankHandle = (6 << 10) | 0;  // object type 6, pool entry 0
// Where the recruit waits; the getaway car, parked on the sand east of the
// bank, and the getaway spot by it that the crew must reach with the money:
// a cell from the car, so that the crew inside it (who are where the car is)
// count as there.
constexpr int32_t kRecruitAt[2] = {31, 46};
constexpr int32_t kGetawayCarType = 40;
constexpr int32_t kGetawayCarAt[2] = {48, 44};
constexpr int32_t kGetaway[2] = {48, 45};
// Where the pistol lies.
constexpr int32_t kPistolAt[2] = {39, 47};
// A lock's definition word: its Globals lock in bits 0-10, then whether it is
// active by day (bit 11) and by night (bit 12).
constexpr uint16_t kLockByDay = 1u << 11, kLockByNight = 1u << 12;

// ---- the town's tiles ---------------------------------------------------------------------
//
// The view draws the level from tiles of one screen cell (32 x 16 pixels),
// up to eight stacked on each place. Place (x, y, half) is the screen cell
// whose top-left corner lies on the iso plane at X = 4096 + 32 (x - y - 1 +
// half), Y = 16 (x + y); a world point (x, y, z) in cells shows at X = 4096 +
// 32 (x - y), Y = 16 (x + y) - 32 z. Each pixel is drawn by following its line
// of sight: from the ground point under it, (x + t, y + t, t) rises toward the
// viewer, and the block the line leaves last is the one the pixel shows (its
// roof, its lit east wall or its shaded south wall). Every place has the
// ground on layer 0 (height 2, where lamps light it at night); where a block
// covers it, the block follows on layer 1 at the height in climb steps (four
// to a cell, counted from three steps below the place) where the line of
// sight meets it, so that a person behind a building is drawn before the
// building's tiles, and the view picks the building there.

// Palette entries of the tiles.
enum : uint8_t {
  Ink_Sand = 8,  // four shades, 8 to 11
  Ink_Slab = 16,
  Ink_Joint,
  Ink_Kerb,
  Ink_Asphalt = 20,
  Ink_AsphaltPatch,
  Ink_Line,
  Ink_StopLine,
  Ink_Glass = 24,
  Ink_GlassShaded,
  Ink_Frame,
  Ink_Door,
  Ink_Awning,
  Ink_Material = 64,  // eight entries per material, in the order below
};
enum MaterialInk : uint8_t { Mat_Roof, Mat_Rim, Mat_Lit, Mat_Shaded, Mat_LitEdge, Mat_ShadedEdge, Mat_Sign, Mat_Band };

struct MaterialColours {
  std::array<uint8_t, 3> roof, wall, sign;
};
constexpr MaterialColours kMaterials[Material_Count] = {
    {{{150, 70, 56}}, {{214, 186, 136}}, {{232, 200, 64}}},   // bank: sandstone, a gold sign
    {{{186, 96, 64}}, {{226, 214, 190}}, {{120, 80, 48}}},    // house: whitewash under terracotta
    {{{92, 96, 110}}, {{128, 150, 186}}, {{240, 240, 250}}},  // police station: blue
    {{{126, 104, 80}}, {{224, 188, 96}}, {{200, 56, 48}}},    // shop: yellow, a red awning
    {{{176, 184, 184}}, {{236, 236, 232}}, {{210, 32, 32}}},  // hospital: white, a red cross
    {{{112, 76, 60}}, {{212, 140, 108}}, {{60, 150, 70}}},    // restaurant: terracotta, green
    {{{176, 140, 96}}, {{160, 118, 78}}, {{120, 84, 48}}},    // the low wall: adobe
};

struct Block {
  float x0, y0, x1, y1, z;
  Material material;
  const BuildingSpot* building;  // null for the wall
};

std::vector<Block> TownBlocks() {
  std::vector<Block> blocks;
  for (const BuildingSpot& b : kBuildings) {
    // The footprint runs from position - size / 2 to position + size / 2,
    // the ends cut to whole cells.
    const int32_t x0 = b.x - (b.across + 1) / 2, y0 = b.y - (b.along + 1) / 2;
    blocks.push_back({float(x0), float(y0), float(x0 + b.across), float(y0 + b.along), float(b.storeys),
                      b.material, &b});
  }
  blocks.push_back({float(kWall.x), float(kWall.y), float(kWall.x + kWall.width), float(kWall.y + kWall.height),
                    0.75f, Material_Wall, nullptr});
  return blocks;
}

uint32_t Hash(int32_t a, int32_t b) {
  uint32_t h = uint32_t(a) * 73856093u ^ uint32_t(b) * 19349663u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  return h ^ (h >> 15);
}

uint8_t GroundInk(float gx, float gy) {
  const int32_t cx = int32_t(std::floor(gx)), cy = int32_t(std::floor(gy));
  const float fx = gx - float(cx), fy = gy - float(cy);
  // Grain repeats every four cells, so that the tiles of the ground repeat too.
  const uint32_t grain = Hash(int32_t(std::floor(gx * 8)) & 31, int32_t(std::floor(gy * 8)) & 31) % 16;
  const bool east = kRoad.mHas(cx, cy), lanes = kLaneSouth.mHas(cx, cy) || kLaneNorth.mHas(cx, cy);
  if (east || lanes || kJunction.mHas(cx, cy)) {
    // A dashed centre line on the road and on the lanes, stop lines where
    // they enter the junction.
    if (east && std::fabs(gy - 51.0f) < 0.05f && gx - std::floor(gx) < 0.5f) return Ink_Line;
    if (lanes && std::fabs(gx - 61.0f) < 0.05f && fy < 0.5f) return Ink_Line;
    if (east && cx == 59 && fx > 0.9f) return Ink_StopLine;
    if (kLaneNorth.mHas(cx, cy) && cy == 52 && fy < 0.1f) return Ink_StopLine;
    return grain < 2 ? Ink_AsphaltPatch : Ink_Asphalt;
  }
  if (kPavementNorth.mHas(cx, cy) || kPavementSouth.mHas(cx, cy)) {
    if ((cy == kRoad.y - 1 && fy > 0.86f) || (cy == kRoad.y + kRoad.height && fy < 0.14f)) return Ink_Kerb;
    return fx < 0.05f || fy < 0.05f ? Ink_Joint : Ink_Slab;
  }
  return uint8_t(Ink_Sand + (grain < 10 ? 0 : grain < 13 ? 1 : grain < 15 ? 2 : 3));
}

// What a line of sight from the ground point (gx, gy) shows of the blocks.
struct BlockHit {
  const Block* block = nullptr;
  float t = 0;   // where it leaves the block: its height there, in cells
  int face = 0;  // 0 the roof, 1 the east wall (x = x1), 2 the south wall (y = y1)
};

BlockHit TraceBlocks(float gx, float gy, const std::vector<Block>& blocks) {
  BlockHit best;
  for (const Block& b : blocks) {
    const float enter = std::max({b.x0 - gx, b.y0 - gy, 0.0f});
    const float tx = b.x1 - gx, ty = b.y1 - gy;
    const float leave = std::min({tx, ty, b.z});
    if (enter >= leave || (best.block && leave <= best.t)) continue;
    best.block = &b;
    best.t = leave;
    best.face = leave == b.z ? 0 : tx <= ty ? 1 : 2;
  }
  return best;
}

uint8_t BlockInk(const BlockHit& hit, float gx, float gy) {
  const Block& b = *hit.block;
  const uint8_t m = uint8_t(Ink_Material + 8 * b.material);
  const float px = gx + hit.t - b.x0, py = gy + hit.t - b.y0;  // on the block, from its north corner
  const float width = b.x1 - b.x0, depth = b.y1 - b.y0;
  if (hit.face == 0) {
    constexpr float kRim = 0.12f;
    if (px < kRim || py < kRim || px > width - kRim || py > depth - kRim) return m + Mat_Rim;
    if (b.material == Material_Hospital) {
      const float dx = std::fabs(px - width / 2), dy = std::fabs(py - depth / 2);
      if ((dx < 0.25f && dy < 0.8f) || (dx < 0.8f && dy < 0.25f)) return m + Mat_Sign;
    }
    if (b.material == Material_Police && std::fabs(px - width / 2) < 0.6f && std::fabs(py - depth / 2) < 0.6f &&
        (std::fabs(px - width / 2) > 0.45f || std::fabs(py - depth / 2) > 0.45f))
      return m + Mat_Sign;  // the helicopter pad's ring
    return m + Mat_Roof;
  }
  const bool lit = hit.face == 1;
  const float u = lit ? py : px, length = lit ? depth : width, v = hit.t;
  const uint8_t wall = m + (lit ? Mat_Lit : Mat_Shaded), edge = m + (lit ? Mat_LitEdge : Mat_ShadedEdge);
  if (u < 0.05f || u > length - 0.05f || v > b.z - 0.06f) return edge;
  if (!b.building) return v > b.z - 0.2f ? m + Mat_Rim : wall;
  if (v - std::floor(v) < 0.05f && v > 0.5f) return m + Mat_Band;
  const int32_t storey = int32_t(v), column = int32_t(u);
  const float fu = u - float(column), fv = v - float(storey);
  // The door, on the south wall at the entry.
  if (!lit && storey == 0 && column == b.building->entryX - int32_t(b.x0)) {
    if (fu > 0.3f && fu < 0.7f && fv < 0.7f) return Ink_Door;
    if (fu > 0.25f && fu < 0.75f && fv < 0.75f) return Ink_Frame;
    if (b.material == Material_Bank && fv > 0.8f && fv < 0.95f && fu > 0.1f && fu < 0.9f) return m + Mat_Sign;
    return wall;
  }
  // A shop shows its goods through wide windows under an awning.
  if (b.material == Material_Shop && storey == 0) {
    if (fv > 0.78f && fv < 0.92f) return (int32_t(u * 6) & 1) ? m + Mat_Sign : Ink_Awning;
    if (fu > 0.12f && fu < 0.88f && fv > 0.15f && fv < 0.72f) return lit ? Ink_Glass : Ink_GlassShaded;
    return wall;
  }
  if (fu > 0.3f && fu < 0.7f && fv > 0.32f && fv < 0.76f) return lit ? Ink_Glass : Ink_GlassShaded;
  if (fu > 0.26f && fu < 0.74f && fv > 0.28f && fv < 0.8f) return Ink_Frame;
  return wall;
}

// Climbing one step up the line of sight from each of the eight step
// states: the next state and the cell offsets.
constexpr int8_t kClimb[8][4] = {{7, -1, 0, 1}, {6, 0, -1, 1}, {1, 0, 1, 0}, {0, 1, 0, 0},
                                 {3, 0, 1, 0},  {2, 1, 0, 0},  {5, 0, 1, 0}, {4, 1, 0, 0}};

// True when climbing height - 3 steps from place (x, y, half), for a view
// standing on whole or on half cells, ends in the building's footprint:
// where the view picks the building at that height.
bool PicksBuilding(const Block& b, int32_t x, int32_t y, int32_t half, int32_t height) {
  for (float fraction : {0.0f, 0.5f}) {
    float px = float(x) + fraction, py = float(y) + fraction;
    int32_t state = half;
    for (int32_t step = 3; step < height; ++step) {
      px += kClimb[state][1];
      py += kClimb[state][2];
      state = kClimb[state][0];
    }
    const float cx = std::floor(px), cy = std::floor(py);
    if (cx < b.x0 || cx >= b.x1 || cy < b.y0 || cy >= b.y1) return false;
  }
  return true;
}

class TilePage {
 public:
  // The tile id of the picture (palette entries, 0 transparent), the same id
  // for the same picture.
  uint16_t mAdd(const std::vector<uint8_t>& pixels) {
    auto [at, added] = mIds.try_emplace(pixels, uint16_t(mIds.size() + 1));
    if (added) {
      SpriteImage image(32, 16);
      for (size_t i = 0; i < pixels.size(); ++i)
        if (pixels[i]) image.pixels[i] = pixels[i];
      const auto rows = EncodeSpriteFrame(image, 2, 1);
      page.frames.push_back({32, 16, 2, uint32_t(page.data.size())});
      page.data.insert(page.data.end(), rows.begin(), rows.end());
      page.extras.push_back(int16_t(at->second));
    }
    return at->second;
  }
  size_t mCount() const { return mIds.size(); }
  SpriteSetFileContent page;

 private:
  std::map<std::vector<uint8_t>, uint16_t> mIds;
};

bool WriteLevelTiles(const fs::path& folder) {
  std::error_code error;
  fs::create_directories(folder, error);
  TilePage tiles;
  tiles.page.pixelFormat = 1;
  const std::vector<Block> blocks = TownBlocks();

  // vis0: the record of each place (cell, half, layer), 16 bits; vis1: its
  // height in climb steps; vis2: the tile id of each record, 32 bits (record
  // n names tile n).
  std::vector<uint8_t> vis0(262144 * 2), vis1(262144), vis2(20480 * 4);
  std::vector<uint8_t> ground(512), building(512);
  for (int32_t y = 0; y < 128; ++y)
    for (int32_t x = 0; x < 128; ++x)
      for (int32_t half = 0; half < 2; ++half) {
        const float left = float(32 * (x - y - 1 + half)), top = float(16 * (x + y));
        // Only the blocks whose picture reaches this screen cell are traced.
        std::vector<Block> near;
        for (const Block& b : blocks) {
          const float bl = 32 * (b.x0 - b.y1), br = 32 * (b.x1 - b.y0);
          const float bt = 16 * (b.x0 + b.y0) - 32 * b.z, bb = 16 * (b.x1 + b.y1);
          if (left + 32 > bl && left < br && top + 16 > bt && top < bb) near.push_back(b);
        }
        float lowest = 1e9f;
        const Block* front = nullptr;
        bool covered = false;
        for (int32_t py = 0; py < 16; ++py)
          for (int32_t px = 0; px < 32; ++px) {
            const float sx = left + float(px) + 0.5f, sy = top + float(py) + 0.5f;
            const float gx = (sy + sx / 2) / 32, gy = (sy - sx / 2) / 32;
            const size_t at = size_t(py) * 32 + size_t(px);
            ground[at] = GroundInk(gx, gy);
            const BlockHit hit = TraceBlocks(gx, gy, near);
            building[at] = hit.block ? BlockInk(hit, gx, gy) : 0;
            if (hit.block) {
              covered = true;
              if (hit.t < lowest) lowest = hit.t, front = hit.block;
            }
          }
        const uint32_t place = ((uint32_t(y) * 128 + uint32_t(x)) * 2 + uint32_t(half)) * 8;
        const uint16_t groundTile = tiles.mAdd(ground);
        vis0[2 * place] = uint8_t(groundTile);
        vis0[2 * place + 1] = uint8_t(groundTile >> 8);
        vis1[place] = 2;
        if (!covered) continue;
        // The ground position of a place lies three climb steps below it. The
        // climbs zigzag about the line of sight: of the heights up to a cell
        // from there, the nearest whose climb ends in the building is taken.
        const int32_t seen = 3 + int32_t(4 * lowest);
        int32_t height = seen;
        for (int32_t d = 1; front->building && d <= 4 && !PicksBuilding(*front, x, y, half, height); ++d) {
          if (PicksBuilding(*front, x, y, half, seen + d))
            height = seen + d;
          else if (seen - d >= 3)
            height = seen - d;
        }
        if (front->building && !PicksBuilding(*front, x, y, half, height)) height = seen;
        const uint16_t tile = tiles.mAdd(building);
        vis0[2 * (place + 1)] = uint8_t(tile);
        vis0[2 * (place + 1) + 1] = uint8_t(tile >> 8);
        vis1[place + 1] = uint8_t(height);
      }
  if (tiles.mCount() >= 20480) return false;
  for (uint32_t id = 1; id <= tiles.mCount(); ++id) {
    vis2[4 * id] = uint8_t(id);
    vis2[4 * id + 1] = uint8_t(id >> 8);
  }
  const std::array<std::array<uint8_t, 3>, 256> palette = FirstLevelTilePalette();
  tiles.page.palette.assign(palette.begin(), palette.end());
  bool ok = XTestWriteFile((folder / "Iso0.bin").string(), XTestSpriteSetFile(tiles.page));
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
  mesh.specials = {{"HeadlightLeft", {-1.5f, 4.0f, 1.5f}},
                   {"HeadlightRight", {1.5f, 4.0f, 1.5f}}};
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
    // The sprite page each is drawn with, his type's look's: the gang's, the
    // hacker's, the vet's.
    crew.mau8Data[14] = CrewLookSpritePage(i);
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
  // A building's size gives its extent along y first, then along x.
  building.size = {{spot.along << 16, spot.across << 16, spot.storeys << 16}};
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
  // night; 4 a car drives east along the road and south at the junction; 5 a
  // police officer walks the beat between the police station and the shop.
  enum { Script_Bank, Script_GuardWest, Script_GuardEast, Script_Stroll, Script_Drive, Script_Beat, Script_Recruit };
  AddBuilding(level, 0, kBank, 0, Script_Bank);
  AddBuilding(level, 1, kHouse, -1, std::nullopt);
  AddBuilding(level, 2, kPoliceStation, -1, std::nullopt);
  AddBuilding(level, 3, kShop, -1, std::nullopt);
  AddBuilding(level, 4, kHospital, -1, std::nullopt);
  AddBuilding(level, 5, kRestaurant, -1, std::nullopt);
  // The getaway car parked on the sand east of the bank, a crowbar in it: a
  // silver saloon (vehicle type 40), one of the first level's mission
  // vehicles, which a click with crew selected has them get into; a car on
  // the road that drives off.
  level.mObject(1, kGetawayCarType)
      .mPoolIndex(0)
      .mPosition(kGetawayCarAt[0] << 16, kGetawayCarAt[1] << 16, 0)
      .mFacing(2);
  level.mObject(5, 2).mPoolIndex(0).mContainer((1 << 10) | 0);
  level.mObject(1, 1).mPoolIndex(1).mPosition(22 << 16, 50 << 16, 0).mFacing(2).script = Script_Drive;
  level.mObject(4, 1).mPoolIndex(0).mPosition(46 << 16, 46 << 16, 0).mFacing(6).script = Script_Stroll;
  level.mObject(4, 2).mPoolIndex(1).mPosition(24 << 16, 46 << 16, 0).mFacing(2).script = Script_Stroll;
  // A television crew filming the town's main street.
  level.mObject(4, 24).mPoolIndex(2).mPosition(30 << 16, 47 << 16, 0).mFacing(2).script = Script_Stroll;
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
  level.mObject(9, 1).mPoolIndex(0).mPosition(37 << 16, 35 << 16, 0).mFacing(2).script = Script_GuardWest;
  level.mObject(9, 1).mPoolIndex(1).mPosition(45 << 16, 36 << 16, 0).mFacing(4).script = Script_GuardEast;
  // The west guard's dog waits at its post, a cell south of it: the level
  // file cannot make a guard a dog handler (only a script's spawn may, by
  // chance), so the dog has no one to follow.
  level.mObject(13, 1).mPoolIndex(0).mPosition(37 << 16, 36 << 16, 0).mFacing(2);
  // The police: an officer on the beat, who answers the bank's alarm, and
  // one inside the station, who comes out to a disturbance nearby; the
  // patrol car parked beside the station.
  level.mObject(7, 1).mPoolIndex(0).mPosition(30 << 16, 31 << 16, 0).mFacing(2).script = Script_Beat;
  level.mObject(7, 2).mPoolIndex(1).mContainer((6 << 10) | 2);
  level.mObject(1, 21).mPoolIndex(2).mPosition(32 << 16, 26 << 16, 0).mFacing(4);
  // A biker who is up to no good strolls about the west of the town.
  level.mObject(16, 2).mPoolIndex(0).mPosition(24 << 16, 30 << 16, 0).mFacing(2).script = Script_Stroll;
  // A recruit waiting on the sand west of the crew's start (crew type 1,
  // Rita "Sparks" Vance): when a crew member comes near she offers to join
  // for $150 (script 6).
  // A crew member placed in the level carries its paces in the file (walk,
  // run, current and two more): those a crew member of the default person
  // speed (36) gets when it is placed, 1820 and 7281 raw units a tick.
  LevelObjectSpec& recruit =
      level.mObject(2, 1).mPoolIndex(0).mPosition(kRecruitAt[0] << 16, kRecruitAt[1] << 16, 0).mFacing(6);
  recruit.script = Script_Recruit;
  recruit.common = [](ChunkBuilder& b) { b.mBegin(2054).mU16(1820).mU16(7281).mU16(0).mU16(0).mU16(0).mEnd(); };
  // A police scanner lying on the sand by the crew's start: whoever picks it
  // up can listen in, and the mini map then shows the police and guards.
  level.mObject(5, 6).mPoolIndex(1).mPosition(34 << 16, 46 << 16, 0);
  // A pistol (the Beretta) lying on the sand south of the bank, a few steps
  // from the crew's start: whoever picks it up and readies it can shoot. No
  // officer's round comes within reach of the law scan of a crew member
  // standing there (three cells while the drawn pistol's heat is low), so it
  // is taken and readied unseen. It needs nothing more to fire: readying
  // fills its magazine.
  level.mObject(5, 1).mPoolIndex(5).mPosition(kPistolAt[0] << 16, kPistolAt[1] << 16, 0);
  // The hardware shop's goods, for sale inside it: a crowbar, wirecutters
  // and a power drill.
  constexpr int32_t kShopGoods[] = {68, 16, 54};
  for (size_t i = 0; i < std::size(kShopGoods); ++i)
    level.mObject(5, kShopGoods[i]).mPoolIndex(int32_t(2 + i)).mContainer((6 << 10) | 3).mKind([](ChunkBuilder& b) {
      b.mBegin(2450).mS32(1).mEnd();
      b.mEmpty(2999);
    });
  // Palm trees on the sand.
  constexpr std::array<std::array<int32_t, 2>, 5> kPalms = {{{23, 44}, {34, 22}, {46, 23}, {57, 46}, {23, 28}}};
  for (size_t i = 0; i < kPalms.size(); ++i)
    level.mObject(12, 100).mPoolIndex(int32_t(2 + i)).mPosition(kPalms[i][0] << 16, kPalms[i][1] << 16, 0);
  // A wooden gate in the low wall, which the crowbar works.
  level.mObject(10, 21).mPoolIndex(0).mPosition(60 << 16, 34 << 16, 0).mKind([](ChunkBuilder& b) {
    b.mBegin(2201).mU8(0).mEnd();
    b.mEmpty(2999);
  });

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
  map.events.push_back(Event("Robbed late", 3, 0x3002, kBankHandle));  // names hold 15 characters
  LevelMapEventSpec opens = Event("Bank opens", 13, 0x3004, 0xffff);
  opens.trace = true;
  map.events.push_back(opens);
  // 5: time is short, at the minute the warning is due; the bank's script
  // then says so in the dialog panel, spoken, once it has opened.
  const LevelDeadlineWarning warning = FirstLevelDeadlineWarning(start, countdown);
  // The bank's script first puts the job into the message log, which makes
  // it the player's objective (the debriefing lists it, done or not).
  if (warning.due) {
    map.scripts.push_back(Script("Bank", {19, 2, 16, 12, 19}, {0x01, 0x30, 0, 1, 3, 5, 0x08, 0x30, 1}));
  } else {
    map.scripts.push_back(Script("Bank", {19, 2, 16}, {0x01, 0x30, 0, 1, 3}));
  }
  map.scripts.push_back(Script("Guard west", {1, 2, 1, 2, 4}, {34, 35, 2, 40, 35, 2, 0}));
  map.scripts.push_back(Script("Guard east", {1, 2, 1, 2, 4}, {45, 36, 2, 45, 32, 2, 0}));
  map.scripts.push_back(Script("Stroll", {9}, {23, 0}));
  map.scripts.push_back(Script("Drive", {30}, {60, 70}));
  map.scripts.push_back(Script("Beat", {1, 2, 1, 2, 4}, {30, 31, 2, 36, 31, 2, 0}));
  // The recruit waits until a crew member is within three cells, offers to
  // join for $150 (30 x 5; the offer and the answers are level texts 5 to
  // 7) and joins the crew when paid; turned down, she waits a while
  // (10 x 30 ticks) and asks again.
  map.scripts.push_back(Script("Recruit", {13, 43, 18, 2, 4}, {3, 0, 30, 5, 0x30, 6, 0x30, 7, 0x30, 3, 0, 10, 0}));
  // 4: the getaway: every crew member in play within two cells of the spot
  // by the getaway car, on foot or in it. It switches itself off a few ticks
  // after the crew leaves the spot, so that only being there once the bank
  // is robbed ends the level.
  LevelMapEventSpec getaway = Event("Getaway", 9, -1, uint32_t(kGetaway[0] | kGetaway[1] << 8 | 2 << 16));
  getaway.autoOff = true;
  map.events.push_back(getaway);
  if (warning.due) {
    LevelMapEventSpec shortOfTime =
        Event("Time is short", 8, -1, uint32_t(warning.day | warning.hour << 8 | warning.minute << 16));
    shortOfTime.trace = true;
    map.events.push_back(shortOfTime);
  }
  map.fail = {0};
  map.required = {4};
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

// ---- voice lines ---------------------------------------------------------------------------
//
// The string ids of the people's sound sets: the four law sets (entries 1 to
// 14), the five crew voices (entries 1 to 54; 64 to 70 repeat some of them)
// and the common set's shouts (entries 7 to 18).

constexpr uint16_t kNoLine = 0xffff;

constexpr uint16_t kLawLines[14][4] = {
    {0x205c, 0x205d, 0x206a, 0x204b},    {0x2068, 0x2069, kNoLine, kNoLine},
    {0x204f, 0x2050, 0x2051, 0x2052},    {0x203c, 0x203d, 0x203e, 0x203f},
    {0x2040, 0x2041, 0x2042, 0x2043},    {0x2044, 0x2045, 0x2046, 0x2047},
    {0x2048, kNoLine, kNoLine, kNoLine}, {0x2058, 0x2059, 0x205a, 0x205b},
    {0x2065, 0x2049, 0x204a, kNoLine},   {kNoLine, 0x2066, 0x204e, kNoLine},
    {kNoLine, kNoLine, 0x2067, kNoLine}, {0x2062, 0x2063, 0x2064, kNoLine},
    {0x204c, 0x204d, 0x2053, kNoLine},   {kNoLine, kNoLine, 0x2054, kNoLine},
};

constexpr uint16_t kCrewLines[54][5] = {
    {0x2003, 0x2001, 0x2004, 0x2002, 0x2005}, {0x2008, 0x2006, 0x2009, 0x2007, 0x2005},
    {0x200d, 0x200b, 0x200e, 0x200c, 0x200a}, {0x2012, 0x2010, 0x2018, 0x2011, 0x200f},
    {0x2017, 0x2015, 0x2131, 0x2016, 0x2014}, {0x2106, 0x2103, 0x2104, 0x2107, 0x2105},
    {0x210b, 0x2108, 0x2109, 0x210c, 0x210a}, {0x213d, 0x213a, 0x213b, 0x213e, 0x213c},
    {0x2142, 0x213f, 0x2140, 0x2143, 0x2141}, {0x202b, 0x2029, 0x202c, 0x202a, 0x2028},
    {0x216f, 0x216c, 0x216d, 0x2170, 0x216e}, {0x20d4, 0x20d1, 0x20d2, 0x20d5, 0x20d3},
    {0x20d9, 0x20d6, 0x20d7, 0x20da, 0x20d8}, {0x2021, 0x201f, 0x2022, 0x2020, 0x201e},
    {0x20f2, 0x20ef, 0x20f0, 0x20f3, 0x20f1}, {0x20f7, 0x20f4, 0x20f5, 0x20f8, 0x20f6},
    {0x20de, 0x20db, 0x20dc, 0x20df, 0x20dd}, {0x20e3, 0x20e0, 0x20e1, 0x20e4, 0x20e2},
    {0x2133, 0x2130, 0x2131, 0x2134, 0x2132}, {0x2138, 0x2135, 0x2136, 0x2139, 0x2137},
    {0x2308, 0x2305, 0x2306, 0x2309, 0x2307}, {0x2243, 0x2240, 0x2241, 0x2244, 0x2242},
    {0x212e, 0x212b, 0x212c, 0x212f, 0x212d}, {0x2026, 0x2024, 0x2027, 0x2025, 0x2023},
    {0x2151, 0x214e, 0x214f, 0x2152, 0x2150}, {0x215b, 0x2158, 0x2159, 0x215c, 0x215a},
    {0x2156, 0x2153, 0x2154, 0x2157, 0x2155}, {0x2165, 0x2162, 0x2163, 0x2166, 0x2164},
    {0x216a, 0x2167, 0x2168, 0x216b, 0x2169}, {0x214c, 0x2149, 0x214a, 0x214d, 0x214b},
    {0x2147, 0x2144, 0x2145, 0x2148, 0x2146}, {0x2183, 0x2180, 0x2181, 0x2184, 0x2182},
    {0x2179, 0x2176, 0x2177, 0x217a, 0x2178}, {0x217e, 0x217b, 0x217c, 0x217f, 0x217d},
    {0x2188, 0x2185, 0x2186, 0x2189, 0x2187}, {0x2192, 0x218f, 0x2190, 0x2193, 0x2191},
    {0x2160, 0x215d, 0x215e, 0x2161, 0x215f}, {0x2174, 0x2171, 0x2172, 0x2175, kNoLine},
    {0x2030, 0x202e, 0x2031, 0x202f, 0x202d}, {0x2035, 0x2033, 0x2036, 0x2034, 0x2032},
    {0x203a, 0x2038, 0x203b, 0x2039, 0x2037}, {0x20fc, 0x20f9, 0x20fa, 0x20fd, 0x20fb},
    {0x2101, 0x20fe, 0x20ff, 0x2102, 0x2100}, {0x201c, 0x201a, 0x201d, 0x201b, 0x2019},
    {0x2110, 0x210d, 0x210e, 0x2111, 0x210f}, {0x2115, 0x2112, 0x2113, 0x2116, 0x2114},
    {0x211a, 0x2117, 0x2118, 0x211b, 0x2119}, {0x211f, 0x211c, 0x211d, 0x2120, 0x211e},
    {0x20e8, 0x20e5, 0x20e6, 0x20e9, 0x20e7}, {0x20ed, 0x20ea, 0x20eb, 0x20ee, 0x20ec},
    {0x2124, 0x2121, 0x2122, 0x2125, 0x2123}, {0x2129, 0x2126, 0x2127, 0x212a, 0x2128},
    {0x218d, 0x218a, 0x218b, 0x218e, 0x218c}, {0x20b7, 0x20b5, 0x20b6, kNoLine, kNoLine},
};

// Common set entries 7 to 15: a man's shouts; 16 to 18: a woman's.
constexpr uint16_t kShoutLines[12] = {0x2090, 0x20c8, 0x20cb, 0x2096, 0x2075, 0x2078,
                                      0x207a, 0x20ca, 0x20cc, 0x2076, 0x2079, 0x20cd};

struct Said {
  const char* english;
  const char* german;
};

// An officer's lines by law set (police, guard, trooper, agent) and entry 1
// to 14: 1 and 2 shot, 3 falling, 4 to 7 giving chase, 8 in sight again, 9
// to 11 on the round, 12 lost, 13 and 14 at a building the crew works in.
constexpr Said kOfficerSaid[4][14] = {
    {{"Argh! I'm hit!", "Argh! Ich bin getroffen!"},
     {"Officer hit!", "Beamter getroffen!"},
     {"Officer... down...", "Beamter... am Boden..."},
     {"Freeze!", "Keine Bewegung!"},
     {"Stop right there!", "Stehen bleiben!"},
     {"Hands where I can see them!", "Hände hoch!"},
     {"Don't move!", "Rühr dich nicht!"},
     {"There you are!", "Da bist du ja!"},
     {"All quiet.", "Alles ruhig."},
     {"Checking the area.", "Ich sehe mich um."},
     {"Nothing here.", "Hier ist nichts."},
     {"Where did they go?", "Wo sind sie hin?"},
     {"Come out with your hands up!", "Kommt mit erhobenen Händen raus!"},
     {"You're surrounded!", "Ihr seid umstellt!"}},
    {{"Ugh! I'm hit!", "Ugh! Mich hat's erwischt!"},
     {"Shots! I'm hit!", "Schüsse! Ich bin getroffen!"},
     {"Call... for help...", "Holt... Hilfe..."},
     {"Security! Stop!", "Sicherheitsdienst! Halt!"},
     {"Hey, you! Stop!", "He, du! Halt!"},
     {"Hands up, now!", "Hände hoch, sofort!"},
     {"Stay where you are!", "Bleib, wo du bist!"},
     {"Got you now!", "Jetzt hab ich dich!"},
     {"Area secure.", "Gelände gesichert."},
     {"Just doing my round.", "Ich mache meine Runde."},
     {"Anyone there?", "Ist da jemand?"},
     {"Lost them!", "Ich hab sie verloren!"},
     {"Security! Come out!", "Sicherheitsdienst! Rauskommen!"},
     {"The police are on their way!", "Die Polizei ist unterwegs!"}},
    {{"Trooper hit!", "Polizist getroffen!"},
     {"I'm hit!", "Ich bin getroffen!"},
     {"Tell my family...", "Sagt meiner Familie..."},
     {"State police! Freeze!", "Landespolizei! Keine Bewegung!"},
     {"Down on the ground!", "Auf den Boden!"},
     {"Drop it!", "Fallen lassen!"},
     {"Stop or I shoot!", "Stehen bleiben oder ich schieße!"},
     {"Suspect in sight!", "Verdächtiger in Sicht!"},
     {"Road is clear.", "Die Straße ist frei."},
     {"Moving up.", "Ich rücke vor."},
     {"Holding here.", "Ich halte die Stellung."},
     {"Suspect lost!", "Verdächtiger verloren!"},
     {"Come out slowly!", "Langsam rauskommen!"},
     {"The building is sealed off!", "Das Gebäude ist abgeriegelt!"}},
    {{"Agent hit!", "Agent getroffen!"},
     {"I'm hit!", "Ich bin getroffen!"},
     {"Agent... down...", "Agent... am Boden..."},
     {"Federal agents! Freeze!", "Bundesagenten! Keine Bewegung!"},
     {"On your knees!", "Auf die Knie!"},
     {"Show me your hands!", "Zeig deine Hände!"},
     {"You're under arrest!", "Du bist verhaftet!"},
     {"Target in sight!", "Ziel in Sicht!"},
     {"Perimeter holding.", "Absperrung steht."},
     {"In position.", "In Position."},
     {"Standing by.", "Warte auf Befehl."},
     {"Target lost!", "Ziel verloren!"},
     {"Give yourselves up!", "Ergebt euch!"},
     {"There is no way out!", "Es gibt keinen Ausweg!"}},
};
constexpr GameContentReason kOfficerReason[14] = {
    Reason_Hit,    Reason_Hit,   Reason_Dying,    Reason_Chase,   Reason_Chase,
    Reason_Chase,  Reason_Chase, Reason_Found,    Reason_Patrol,  Reason_Patrol,
    Reason_Patrol, Reason_Lost,  Reason_Surround, Reason_Surround};

// A crew voice's five answers (entries 1 to 5), its hurt cry and its cry
// with little life left.
struct CrewVoiceSaid {
  Said answers[5];
  Said hurt;
  Said badlyHurt;
};
constexpr CrewVoiceSaid kCrewSaid[5] = {
    {{{"Yeah?", "Ja?"},
      {"On it.", "Bin dran."},
      {"Sure thing.", "Klar doch."},
      {"What now?", "Was jetzt?"},
      {"Let's move.", "Los geht's."}},
     {"Ow!", "Au!"},
     {"I'm bleeding bad!", "Ich blute stark!"}},
    {{{"Ready.", "Bereit."},
      {"Got it.", "Verstanden."},
      {"On my way.", "Bin unterwegs."},
      {"Right away.", "Sofort."},
      {"Leave it to me.", "Das mache ich."}},
     {"Ouch!", "Autsch!"},
     {"I need a doctor!", "Ich brauche einen Arzt!"}},
    {{{"Yes, boss.", "Ja, Chef."},
      {"Consider it done.", "Wird erledigt."},
      {"Moving.", "Bin schon weg."},
      {"Understood.", "Alles klar."},
      {"I'm here.", "Bin da."}},
     {"Argh, I'm hit!", "Argh, getroffen!"},
     {"I can't take much more!", "Viel halte ich nicht mehr aus!"}},
    {{{"Okay.", "Okay."},
      {"Say the word.", "Sag nur Bescheid."},
      {"Going.", "Ich gehe."},
      {"No problem.", "Kein Problem."},
      {"Right behind you.", "Direkt hinter dir."}},
     {"Ow, that hurt!", "Au, das tat weh!"},
     {"They got me bad!", "Mich hat's schlimm erwischt!"}},
    {{{"Mm-hm.", "Mhm."},
      {"Quietly does it.", "Ganz leise."},
      {"I'm listening.", "Ich höre."},
      {"Fine by me.", "Meinetwegen."},
      {"As you say.", "Wie du meinst."}},
     {"Ah!", "Ah!"},
     {"Help me... I'm hit bad!", "Hilfe... schwer getroffen!"}},
};
// The crew lines every voice speaks alike, by their entries: no way through
// (39 to 41), the alarm going off (6, 7, 20) and the officers outside (45, 46,
// 48).
struct CrewSharedSaid {
  int entry;
  GameContentReason reason;
  Said said;
};
constexpr CrewSharedSaid kCrewSharedSaid[] = {
    {39, Reason_Refuse, {"Can't get there.", "Da komme ich nicht hin."}},
    {40, Reason_Refuse, {"No way through.", "Kein Durchkommen."}},
    {41, Reason_Refuse, {"I can't do that.", "Das geht nicht."}},
    {6, Reason_Alarm, {"The alarm!", "Der Alarm!"}},
    {7, Reason_Alarm, {"We tripped the alarm!", "Wir haben den Alarm ausgelöst!"}},
    {20, Reason_Alarm, {"Alarm! Hurry!", "Alarm! Beeilung!"}},
    {45, Reason_Surrounded, {"They've got us surrounded!", "Wir sind umstellt!"}},
    {46, Reason_Surrounded, {"Cops outside!", "Bullen vor der Tür!"}},
    {48, Reason_Surrounded, {"Keep working, fast!", "Weiter, schnell!"}},
};
constexpr Said kCrewRemark = {"Hm.", "Hm."};

constexpr Said kShoutSaid[12] = {
    {"Help!", "Hilfe!"},
    {"Don't shoot!", "Nicht schießen!"},
    {"Run for it!", "Lauft!"},
    {"Call the police!", "Ruft die Polizei!"},
    {"They've got guns!", "Die sind bewaffnet!"},
    {"Get down!", "Runter!"},
    {"Somebody help!", "Hilft denn keiner?"},
    {"I'm out of here!", "Nichts wie weg!"},
    {"Watch out!", "Vorsicht!"},
    {"Help me!", "Hilf mir!"},
    {"Please don't hurt me!", "Bitte tut mir nichts!"},
    {"Somebody call the police!", "Ruft doch die Polizei!"},
};

const char* ReasonName(GameContentReason reason) {
  switch (reason) {
    case Reason_Hit:
      return "Hit";
    case Reason_Dying:
      return "Dying";
    case Reason_Chase:
      return "Chase";
    case Reason_Found:
      return "Found";
    case Reason_Patrol:
      return "Patrol";
    case Reason_Lost:
      return "Lost";
    case Reason_Surround:
      return "Surround";
    case Reason_Answer:
      return "Answer";
    case Reason_Hurt:
      return "Hurt";
    case Reason_BadlyHurt:
      return "BadlyHurt";
    case Reason_Refuse:
      return "Refuse";
    case Reason_Alarm:
      return "Alarm";
    case Reason_Surrounded:
      return "Surrounded";
    case Reason_Remark:
      return "Remark";
    case Reason_Panic:
      return "Panic";
  }
  return "Line";
}

std::vector<GameContentVoiceLine> BuildVoiceLines() {
  std::vector<GameContentVoiceLine> lines;
  std::map<std::string, int> numbered;  // lines of one speaker and reason so far
  auto add = [&](uint16_t id, GameContentSpeaker speaker, GameContentReason reason, const Said& said) {
    if (id == kNoLine || id < 0x2001 || id >= 0x2000 + GlobalStringTable_Amount) return;
    for (const GameContentVoiceLine& line : lines)
      if (line.id == id) return;
    // A speaker's lines of one reason are numbered; its remarks share a file.
    std::string file = std::string(GameContentSpeakerName(speaker)) + "." + ReasonName(reason);
    if (reason != Reason_Remark) file += std::to_string(++numbered[file]);
    lines.push_back({id, speaker, reason, file, said.english, said.german});
  };
  // The crew first: the answers on selection are the lines a player hears
  // most, and a voice's line another entry shares keeps its answer.
  for (int voice = 0; voice < 5; ++voice) {
    const auto speaker = static_cast<GameContentSpeaker>(Speaker_Crew1 + voice);
    const CrewVoiceSaid& said = kCrewSaid[voice];
    for (int entry = 1; entry <= 5; ++entry)
      add(kCrewLines[entry - 1][voice], speaker, Reason_Answer, said.answers[entry - 1]);
    add(kCrewLines[14 - 1][voice], speaker, Reason_Hurt, said.hurt);
    add(kCrewLines[24 - 1][voice], speaker, Reason_BadlyHurt, said.badlyHurt);
    for (const CrewSharedSaid& shared : kCrewSharedSaid)
      add(kCrewLines[shared.entry - 1][voice], speaker, shared.reason, shared.said);
    for (int entry = 1; entry <= 54; ++entry)
      add(kCrewLines[entry - 1][voice], speaker, Reason_Remark, kCrewRemark);
  }
  for (int set = 0; set < 4; ++set)
    for (int entry = 1; entry <= 14; ++entry)
      add(kLawLines[entry - 1][set], static_cast<GameContentSpeaker>(Speaker_Police + set),
          kOfficerReason[entry - 1], kOfficerSaid[set][entry - 1]);
  for (int n = 0; n < 12; ++n)
    add(kShoutLines[n], n < 9 ? Speaker_Passerby : Speaker_Woman, Reason_Panic, kShoutSaid[n]);
  return lines;
}

// The global strings (0x2000 + n): "Ready." first, the shared messages where
// they stand, the voice lines with their speakers' texts and files, and an
// answer without a voice for every other number, so that no entry reads as
// "Unused".
std::string GlobalStringsIn(const char* language, const char* ready, bool german,
                            const char* GameContentMessage::*message) {
  std::string text = std::string("[StringLang] ") + language + "\n[StringGroup] 0\n[StringFilename] Crew01\n" +
                     "[StringText] " + ready + "\n";
  std::map<uint16_t, const GameContentVoiceLine*> voices;
  for (const GameContentVoiceLine& line : GameContentVoiceLines()) voices[line.id] = &line;
  for (int n = 1; n < GlobalStringTable_Amount; ++n) {
    const uint16_t id = static_cast<uint16_t>(0x2000 + n);
    const GameContentMessage* shared = nullptr;
    for (const GameContentMessage& m : GameContentMessages)
      if (m.id == id) shared = &m;
    if (shared) {
      text += std::string("[StringText] ") + shared->*message + "\n";
      continue;
    }
    if (const auto voice = voices.find(id); voice != voices.end()) {
      const GameContentVoiceLine& line = *voice->second;
      text +=
          "[StringFilename] " + line.file + "\n[StringText] " + (german ? line.german : line.english) + "\n";
      continue;
    }
    text += std::string("[StringText] ") + ready + "\n";
  }
  return text;
}

std::string GlobalStringsText() {
  return GlobalStringsIn("English", "Ready.", false, &GameContentMessage::english) +
         GlobalStringsIn("German", "Bereit.", true, &GameContentMessage::german);
}

// ---- the level's time limit ----------------------------------------------------------------
//
// The countdown runs at 20 ticks a second whatever the game clock does, and
// the game clock moves a game minute every 30 ticks. The warning comes when a
// fifth of the countdown is left (a minute of the level's own five), at the
// first whole game minute from there: a time window of that one minute on
// its day, which the bank's script waits for.

constexpr int32_t kTicksPerSecond = 20;
constexpr int32_t kTicksPerGameMinute = 30;

// "5 minutes", "45 seconds", "1 minute 30 seconds", or in German.
std::string Duration(int32_t ticks, bool german) {
  const int32_t seconds = std::max(ticks, 0) / kTicksPerSecond;
  const int32_t minutes = seconds / 60, rest = seconds % 60;
  std::string text;
  if (minutes > 0)
    text = std::to_string(minutes) +
           (german ? (minutes == 1 ? " Minute" : " Minuten") : (minutes == 1 ? " minute" : " minutes"));
  if (rest > 0 || minutes == 0) {
    if (!text.empty()) text += german ? " und " : " ";
    text += std::to_string(rest) +
            (german ? (rest == 1 ? " Sekunde" : " Sekunden") : (rest == 1 ? " second" : " seconds"));
  }
  return text;
}

}  // namespace

LevelDeadlineWarning FirstLevelDeadlineWarning(LevelStartTime start, int32_t countdown) {
  LevelDeadlineWarning warning;
  const int32_t minutesIn = (countdown - countdown / 5) / kTicksPerGameMinute;
  if (countdown <= 0 || minutesIn <= 0) return warning;
  const int32_t at = start.hour * 60 + start.minute + minutesIn;
  warning.due = true;
  warning.day = at / 1440;
  warning.hour = at / 60 % 24;
  warning.minute = at % 60;
  // The countdown runs out on the tick after it reaches 0.
  warning.ticksLeft = countdown + 1 - minutesIn * kTicksPerGameMinute;
  return warning;
}

namespace {

// The level's own texts (0x3000 + n): 1 the objective, which the bank's
// script posts at the start; 2 marks it done (the log's line of the
// objective then ends in its "Done."), 3 ends the level, 4 the message the
// bank's opening posts, 5 to 7 the recruit's offer and her answers to yes and
// no, 8 the warning that time is short, spoken.
std::string LevelStringsText(int32_t ticksLeft) {
  return "[StringLang] English\n"
         "[StringGroup] 1\n[StringText] Welcome to the desert. \n"
         "[StringText] #001#01#0#Rob the bank.\n"
         "[StringText] #001#01#1#Done.\n"
         "[StringText] Time is up!\n"
         "[StringText] The bank is open: case it, rob it.\n"
         "[StringText] Sparks: I can handle alarms. $150 and I'm in.\n"
         "[StringText] Sparks: Let's go.\n"
         "[StringText] Sparks: Your loss.\n"
         "[StringFilename] TimeShort\n"
         "[StringText] Time is short: " +
         Duration(ticksLeft, false) +
         " left! Get everyone to the car.\n"
         "[StringLang] German\n"
         "[StringGroup] 1\n[StringText] Willkommen in der Wüste. \n"
         "[StringText] #001#01#0#Die Bank ausrauben.\n"
         "[StringText] #001#01#1#Erledigt.\n"
         "[StringText] Die Zeit ist um!\n"
         "[StringText] Die Bank hat offen: erkunden, rauben.\n"
         "[StringText] Sparks: Alarme sind mein Fach. 150 $ und ich bin dabei.\n"
         "[StringText] Sparks: Los geht's.\n"
         "[StringText] Sparks: Euer Pech.\n"
         "[StringFilename] TimeShort.de\n"
         "[StringText] Die Zeit wird knapp: noch " +
         Duration(ticksLeft, true) + "! Alle zurück zum Wagen.\n";
}

// The briefing gives the time limit the level's countdown sets.
std::string BriefingStringsText(int32_t countdown) {
  return "[StringLang] English\n"
         "[StringGroup] 1\n[StringFilename] Brief01\n"
         "[StringText] The bank on the edge of town opens at half past eight. \n"
         "[StringGroup] 1\n[StringText] Case it, break its lock, take the money and get back to the car "
         "before the "
         "time runs out: you have " +
         Duration(countdown, false) +
         ".\n"
         "[StringLang] German\n"
         "[StringGroup] 1\n[StringFilename] Brief01\n"
         "[StringText] Die Bank am Stadtrand öffnet um halb neun. \n"
         "[StringGroup] 1\n[StringText] Erkundet sie, knackt das Schloss, holt das Geld und kehrt zum Wagen "
         "zurück, bevor die Zeit um ist: ihr habt " +
         Duration(countdown, true) + ".\n";
}

// The debriefing shows group 1 for a level won and group 2 for one lost,
// whatever won or lost it: the level is won by robbing the bank (in time or
// late, with or without the alarm) and reaching the car, and lost when the
// time runs out, when no crew member is left free, or when the player gives
// up, and the cash goes back to what it was either way; so each text says
// only what holds for all of its ways.
constexpr const char* kDebriefingStrings =
    "[StringLang] English\n"
    "[StringGroup] 1\n[StringText] The bank is robbed: the job is done.\n"
    "[StringGroup] 2\n[StringText] The job has failed: we go home empty-handed.\n"
    "[StringLang] German\n"
    "[StringGroup] 1\n[StringText] Die Bank ist ausgeraubt: der Auftrag ist erledigt.\n"
    "[StringGroup] 2\n[StringText] Der Einsatz ist gescheitert: wir gehen leer aus.\n";

// The crew biographies: group n + 1 for crew type n. The team screen joins a
// group's texts as they stand, so all but a group's last end in a blank.
constexpr const char* kCrewBiographies =
    "[StringLang] English\n"
    "[StringGroup] 1\n[StringText] Eddie learnt his trade on the docks. \n"
    "[StringGroup] 1\n[StringText] He never carries a gun he cannot hide.\n"
    "[StringGroup] 2\n[StringText] Rita can open any alarm box.\n"
    "[StringGroup] 3\n[StringText] Sam was never seen twice.\n"
    "[StringLang] German\n"
    "[StringGroup] 1\n[StringText] Eddie hat sein Handwerk im Hafen gelernt. \n"
    "[StringGroup] 1\n[StringText] Er trägt nie eine Waffe, die er nicht verstecken kann.\n"
    "[StringGroup] 2\n[StringText] Rita öffnet jeden Alarmkasten.\n"
    "[StringGroup] 3\n[StringText] Sam hat nie jemand zweimal gesehen.\n";

constexpr const char* kLevelDefault =
    "[StringLang] English\n[StringText] No level texts.\n"
    "[StringLang] German\n[StringText] Keine Texte zum Einsatz.\n";

}  // namespace

std::array<std::array<uint8_t, 3>, 256> FirstLevelTilePalette() {
  std::array<std::array<uint8_t, 3>, 256> palette{};
  auto scaled = [](const std::array<uint8_t, 3>& c, int percent) {
    return std::array<uint8_t, 3>{uint8_t(c[0] * percent / 100), uint8_t(c[1] * percent / 100),
                                  uint8_t(c[2] * percent / 100)};
  };
  const std::array<uint8_t, 3> sand{214, 184, 120};
  for (int i = 0; i < 4; ++i) palette[size_t(Ink_Sand + i)] = scaled(sand, 100 - 5 * i + (i == 3 ? 12 : 0));
  palette[Ink_Slab] = {176, 172, 164};
  palette[Ink_Joint] = {132, 128, 122};
  palette[Ink_Kerb] = {206, 204, 198};
  palette[Ink_Asphalt] = {70, 70, 78};
  palette[Ink_AsphaltPatch] = {58, 58, 64};
  palette[Ink_Line] = {240, 240, 232};
  palette[Ink_StopLine] = {236, 236, 236};
  palette[Ink_Glass] = {124, 176, 214};
  palette[Ink_GlassShaded] = {64, 96, 128};
  palette[Ink_Frame] = {60, 52, 44};
  palette[Ink_Door] = {96, 60, 32};
  palette[Ink_Awning] = {244, 236, 220};
  for (int m = 0; m < Material_Count; ++m) {
    const MaterialColours& c = kMaterials[m];
    const size_t at = size_t(Ink_Material + 8 * m);
    palette[at + Mat_Roof] = c.roof;
    palette[at + Mat_Rim] = scaled(c.roof, 72);
    palette[at + Mat_Lit] = c.wall;
    palette[at + Mat_Shaded] = scaled(c.wall, 64);
    palette[at + Mat_LitEdge] = scaled(c.wall, 60);
    palette[at + Mat_ShadedEdge] = scaled(c.wall, 40);
    palette[at + Mat_Sign] = c.sign;
    palette[at + Mat_Band] = scaled(c.wall, 84);
  }
  return palette;
}

const std::vector<GameContentVoiceLine>& GameContentVoiceLines() {
  static const std::vector<GameContentVoiceLine> lines = BuildVoiceLines();
  return lines;
}

const char* GameContentSpeakerName(GameContentSpeaker speaker) {
  static const char* const kNames[] = {"Police", "Guard", "Trooper", "Agent",    "Crew1", "Crew2",
                                       "Crew3",  "Crew4", "Crew5",   "Passerby", "Woman"};
  return speaker <= Speaker_Woman ? kNames[speaker] : "Voice";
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
  ok &= WriteText(root / "MiscStrings.txt", MiscStringsText());
  ok &= WriteText(root / "GlobalStrings.txt", GlobalStringsText());
  ok &= WriteText(root / "LevelDefault.txt", kLevelDefault);
  ok &= WriteText(root / "charbiogs.txt", kCrewBiographies);
  ok &= WriteText(desert / "1_Desert.txt",
                  LevelStringsText(FirstLevelDeadlineWarning(start, countdown).ticksLeft));
  ok &= WriteText(desert / "1_Desert_Briefing.txt", BriefingStringsText(countdown));
  ok &= WriteText(desert / "1_Desert_Debriefing.txt", kDebriefingStrings);
  ok &= WriteGraphicsContent(folder);
  FirstLevel(start, countdown).mWriteFile((desert / "1_Desert.lvl").string());
  ok &= fs::exists(desert / "1_Desert.lvl");
  ok &= WriteLevelTiles(desert / "1_Desert");
  ok &= XTestWriteMesh(folder, "bmw", CarMesh(), "black", CarTexture({24, 24, 32}));
  ok &= XTestWriteMesh(folder, "mercedes", CarMesh(), "silver", CarTexture({168, 172, 180}));
  ok &= XTestWriteMesh(folder, "saloon", CarMesh(), "police", CarTexture({232, 232, 240}));
  return ok;
}

std::vector<TownPlanArea> FirstLevelTownPlan() {
  std::vector<TownPlanArea> plan;
  for (const Rect& r : {kPavementNorth, kPavementSouth})
    plan.push_back({r.x, r.y, r.width, r.height, TownPlanKind::Pavement});
  for (const Rect& r : {kRoad, kJunction, kLaneSouth, kLaneNorth})
    plan.push_back({r.x, r.y, r.width, r.height, TownPlanKind::Road});
  for (const Block& b : TownBlocks()) {
    const TownPlanKind kind = !b.building                   ? TownPlanKind::Wall
                              : b.building == &kBuildings[0] ? TownPlanKind::Bank
                                                             : TownPlanKind::Building;
    plan.push_back({int32_t(b.x0), int32_t(b.y0), int32_t(b.x1 - b.x0), int32_t(b.y1 - b.y0), kind});
  }
  return plan;
}

}  // namespace zarbo
