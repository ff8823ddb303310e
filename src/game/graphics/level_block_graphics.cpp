/*
 * Loads a level's tile pages (Iso0.bin, Iso1.bin and so on from the level's folder, stopping at
 * the first missing file) into one process-wide store. It indexes every frame by the tile id in
 * its extra field, builds eight shaded palettes per page and reads three raw visibility tables. A
 * lookup runs place → vis0 record → vis2 tile id → frame, and vis1 gives the height at the same
 * place. mLoad has to run before mGetTile or mGetHeights return anything but empty tiles and zero
 * heights. mFree drops pages and palettes but leaves the vis tables in place.
 */
#include "game/graphics/level_block_graphics.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game/world/level_record.h"
#include "game/world/world.h"
#include "game/graphics/graphics_manager.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "zadu/palette.h"
#include "zadu/sprite_set.h"

namespace zarbo {

namespace {

// vis0 holds one little-endian 16-bit record index per place: 2 × 262144 = 524288 bytes.
constexpr int32_t Vis0_Bytes = LevelVis_Places * 2;
constexpr int32_t Vis1_Bytes = LevelVis_Places;
// vis2 holds 4 bytes per record, and only the low two (little-endian) are read as the tile id:
// 20480 × 4 = 81920 bytes.
constexpr int32_t Vis2_Bytes = LevelTile_Amount * 4;

// Every vector is sized from the constants at construction, so an index checked against those
// constants never needs a resize.
struct LevelBlockStore {
  // Owned sprite sets; an entry is null past pageCount and also for a page whose file existed but
  // failed to load.
  std::array<XDSPSpriteSet*, LevelTilePage_Amount> pages{};
  std::array<ShadedPalettes, LevelTilePage_Amount> shaded{};
  // Set only when all eight palettes of the page were made; mGetTile hands out shaded palettes
  // only for such pages.
  std::array<bool, LevelTilePage_Amount> hasShaded{};
  // One past the last page whose file existed, counting a page that failed to load.
  int32_t pageCount = 0;
  // Non-owning pointers into the page sets, indexed by tile id; a later page overwrites an earlier
  // page's frame with the same id, and mFree nulls them all.
  std::vector<const XDSPSpriteFrame*> tiles = std::vector<const XDSPSpriteFrame*>(LevelTile_Amount);
  std::vector<uint16_t> vis0 = std::vector<uint16_t>(LevelVis_Places);
  std::vector<uint8_t> vis1 = std::vector<uint8_t>(LevelVis_Places);
  std::vector<uint16_t> vis2 = std::vector<uint16_t>(LevelTile_Amount);  // tile id per record
  // Each out-of-range warning in mGetTile is traced once until the next load resets these.
  bool vis0Traced = false;
  bool vis2Traced = false;
  std::vector<uint8_t> scratch;  // the raw bytes of a table being read, kept for the next load
};

LevelBlockStore& Store() {
  static LevelBlockStore store;
  return store;
}

// Reads up to limit bytes of a raw file; the rest of out stays zero, and got
// says how many came. False when the file does not open (out is then all zero
// too).
bool ReadRawTable(const std::string& path, std::vector<uint8_t>& out, size_t limit, size_t& got) {
  // The whole buffer is zeroed first, so a short file leaves a zero tail rather than the previous
  // table's bytes.
  out.assign(limit, 0);
  got = 0;
  FILE* file = XOpenFile(path, "rb");
  if (!file) {
    XWarn(path, "cannot be opened; the level's tiles are drawn without it");
    return false;
  }
  // fread may return fewer bytes than asked, so it is repeated until the limit or end of file.
  while (got < limit) {
    const size_t n = std::fread(out.data() + got, 1, limit - got, file);
    if (n == 0) break;
    got += n;
  }
  // A table is exactly its size: bytes past it say that it is not the table
  // of this kind of level.
  const bool more = got == limit && std::fgetc(file) != EOF;
  // The file size is looked up only for the oversize warning; -1 selects the warning without a
  // size.
  long size = -1;
  if (more && std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
  std::fclose(file);
  if (got < limit) XWarn(path, "holds %zu of its %zu bytes; the rest is taken as zeros", got, limit);
  if (more) {
    if (size > 0)
      XWarn(path, "holds %ld bytes, more than the %zu of its table; the first %zu are used", size, limit, limit);
    else
      XWarn(path, "holds more than the %zu bytes of its table; the first %zu are used", limit, limit);
  }
  // Short and long files still count as read; the caller decodes only the first got bytes.
  return true;
}

void LoadVisTables(const std::string& folder) {
  LevelBlockStore& store = Store();
  std::vector<uint8_t>& bytes = store.scratch;
  size_t got = 0;
  // Entries past what a file holds are zero; only the ones read are decoded.
  if (!ReadRawTable(folder + "\\vis0.bin", bytes, Vis0_Bytes, got))
    XTrace("Level tiles: %s\\vis0.bin missing", folder.c_str());
  // A trailing odd byte still makes an entry: with 5 bytes read, places is 3 and entry 2 is byte 4
  // with a zero high byte.
  const size_t places = (got + 1) / 2;
  for (size_t i = 0; i < places; ++i) store.vis0[i] = uint16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  // Clearing the entries past those read removes the previous level's values from the reused
  // vector.
  std::memset(store.vis0.data() + places, 0, (store.vis0.size() - places) * sizeof(uint16_t));
  if (!ReadRawTable(folder + "\\vis1.bin", bytes, Vis1_Bytes, got))
    XTrace("Level tiles: %s\\vis1.bin missing", folder.c_str());
  // bytes always holds exactly Vis1_Bytes after the read (zero-filled), so every vis1 entry is
  // overwritten.
  std::copy(bytes.begin(), bytes.end(), store.vis1.begin());
  if (!ReadRawTable(folder + "\\vis2.bin", bytes, Vis2_Bytes, got))
    XTrace("Level tiles: %s\\vis2.bin missing", folder.c_str());
  // With 6 bytes read, records is 2, and record 1 takes its id from bytes 4 and 5; bytes 2-3 of
  // each record are never read.
  const size_t records = (got + 3) / 4;
  for (size_t i = 0; i < records; ++i) store.vis2[i] = uint16_t(bytes[4 * i] | (bytes[4 * i + 1] << 8));
  std::memset(store.vis2.data() + records, 0, (store.vis2.size() - records) * sizeof(uint16_t));
  // A new level's bad entries are reported once again.
  store.vis0Traced = false;
  store.vis2Traced = false;
}

// Adds percent hundredths of the value, e.g. 200 at −25 gives about 150 and 200 at +50 gives about
// 300, clamped to 255.
int32_t ShadeChannel(uint8_t value, int32_t percent) {
  // The float constant is slightly below 0.01, so −100 % leaves a tiny positive value that
  // truncates to 0.
  const double step = double(0.01f);
  const double shaded = double(value) + double(percent) * (double(value) * step);
  if (shaded <= 0.0) return 0;
  if (shaded >= 255.0) return 255;
  return int32_t(shaded);
}

void DestroyShaded(ShadedPalettes& shaded) {
  // Slots are nulled so BuildShaded creates fresh palettes and a repeat call destroys nothing.
  for (XDSPPalette*& palette : shaded) {
    if (palette) XDSPDestroyPalette(palette);
    palette = nullptr;
  }
}

// Fills the eight palettes (made where missing) from entries 0-254 of source
// with the current level's percentages. False, with none left, when one
// cannot be made.
bool BuildShaded(const uint8_t (*source)[4], ShadedPalettes& shaded) {
  // The percentages are those of the player's level at build time; a later level change needs a
  // rebuild.
  const LevelRecord* record = GetLevelRecord(XWorld().moPlayer.miLevelIndex);
  for (int32_t phase = 0; phase < DayPhase_Amount; ++phase) {
    // Existing palettes are reused and only missing ones are created.
    if (!shaded[phase]) shaded[phase] = XDSPCreatePalette(256, 1);
    if (!shaded[phase]) {
      // Earlier phases are destroyed too, so a set holds either all eight palettes or none.
      DestroyShaded(shaded);
      return false;
    }
    // Outside the campaign's levels there are no percentages: shade with 0 %.
    LevelBlockGraphics::mShadePalette(source, shaded[phase], record ? record->redTint[phase] : 0,
                                      record ? record->greenTint[phase] : 0,
                                      record ? record->blueTint[phase] : 0);
  }
  return true;
}

}  // namespace

XDSPPalette* LevelTilePalette(const LevelTile& tile, int32_t phase) {
  // The phase is clamped to 0-7, so phase 9 uses palette 7 and −1 uses palette 0.
  if (tile.palettes) return (*tile.palettes)[size_t(std::clamp(phase, 0, DayPhase_Amount - 1))];
  return tile.frame && tile.frame->set ? tile.frame->set->palette : nullptr;
}

// Freeing first releases the previous level's pages before any slot is overwritten.
int32_t LevelBlockGraphics::mLoad(const char* levelPath) {
  mFree();
  LevelBlockStore& store = Store();
  std::string folder = levelPath ? levelPath : "";
  std::string lower = folder;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  // The search runs on a lower-cased copy and the cut is made in the original, so
  // "Maps\Level1.LVL" gives "Maps\Level1"; a path without ".lvl" is used whole, and a null path
  // gives "".
  const size_t cut = lower.find(".lvl");
  if (cut != std::string::npos) folder.resize(cut);

  for (int32_t n = 0; n < LevelTilePage_Amount; ++n) {
    char name[64];
    std::snprintf(name, sizeof name, "\\Iso%d.bin", n);
    const std::string path = folder + name;
    // Pages must be numbered without gaps: a missing file ends the scan, so any pages after it are
    // never read.
    if (!XFileExists(path)) break;
    XDSPSpriteSet* set = XDSPLoadSpriteSet(path, nullptr);
    store.pages[n] = set;
    // A page that fails to load still counts, and its slot stays null.
    store.pageCount = n + 1;
    if (!set) {
      XWarn(path, "cannot be read; its tiles are not shown");
      continue;
    }
    if (set->frameCount == 0) XWarn(path, "holds no tiles; the level is drawn without its tiles");
    bool traced = false;
    for (int32_t f = 0; f < set->frameCount; ++f) {
      XDSPSpriteFrame& frame = set->frames[f];
      // The id is read as unsigned, so a negative extra such as −1 becomes 65535 and is rejected
      // as outside the table.
      const int32_t id = uint16_t(frame.extra);
      if (id < LevelTile_Amount) {
        store.tiles[id] = &frame;
      } else if (!traced) {
        XTrace("Level tiles: %s has tile id %d outside the table", path.c_str(), id);
        traced = true;
      }
      // After indexing, extra holds the page number, which mGetTile reads to find the page's
      // shaded palettes; the tile id is no longer in the frame.
      frame.extra = int16_t(n);
    }
    // A failure is only traced; hasShaded stays false and the page's tiles draw with the set's own
    // palette through LevelTilePalette.
    if (!mBuildShadedPalettes(n)) XTrace("FATAL:  Unable to allocate palette space for block sprites!");
  }
  LoadVisTables(folder);
  return 1;
}

void LevelBlockGraphics::mFree() {
  LevelBlockStore& store = Store();
  for (int32_t n = 0; n < LevelTilePage_Amount; ++n) {
    DestroyShaded(store.shaded[n]);
    store.hasShaded[n] = false;
    if (store.pages[n]) XDSPDestroySpriteSet(store.pages[n]);
    store.pages[n] = nullptr;
  }
  store.pageCount = 0;
  std::fill(store.tiles.begin(), store.tiles.end(), nullptr);
}

int32_t LevelBlockGraphics::mPageCount() {
  return Store().pageCount;
}

// Record 0 marks an empty place, so vis2[0] is never consulted; e.g. vis0 = 5 and vis2[5] = 300
// yields tiles[300].
LevelTile LevelBlockGraphics::mGetTile(uint32_t place) {
  LevelBlockStore& store = Store();
  LevelTile tile;
  if (place >= uint32_t(LevelVis_Places)) return tile;
  const uint16_t record = store.vis0[place];
  if (record == 0) return tile;
  if (record >= LevelTile_Amount) {
    if (!store.vis0Traced) XTrace("Level tiles: vis0 entry %u outside vis2", record);
    store.vis0Traced = true;
    return tile;
  }
  const uint16_t id = store.vis2[record];
  if (id >= LevelTile_Amount) {
    if (!store.vis2Traced) XTrace("Level tiles: vis2 tile id %u outside the tile table", id);
    store.vis2Traced = true;
    return tile;
  }
  const XDSPSpriteFrame* frame = store.tiles[id];
  if (!frame) return tile;
  tile.frame = frame;
  const int32_t page = frame->extra;
  // Palettes are attached only when the frame's page built all eight.
  if (page >= 0 && page < LevelTilePage_Amount && store.hasShaded[page]) tile.palettes = &store.shaded[page];
  tile.height = store.vis1[place];
  return tile;
}

std::array<uint8_t, LevelVis_Layers> LevelBlockGraphics::mGetHeights(uint32_t visBase) {
  std::array<uint8_t, LevelVis_Layers> heights{};
  const LevelBlockStore& store = Store();
  for (int32_t layer = 0; layer < LevelVis_Layers; ++layer) {
    // The sum is taken in 64 bits so a visBase near the 32-bit limit cannot wrap; visBase 262140
    // fills layers 0-3 and leaves 4-7 zero.
    const uint64_t place = uint64_t(visBase) + uint64_t(layer);
    if (place < uint64_t(LevelVis_Places)) heights[layer] = store.vis1[place];
  }
  return heights;
}

int32_t LevelBlockGraphics::mBuildShadedPalettes(int32_t page) {
  LevelBlockStore& store = Store();
  if (page < 0 || page >= LevelTilePage_Amount || !store.pages[page]) return 0;
  // A page without a palette shades from an all-zero source.
  uint8_t source[256][4] = {};
  if (store.pages[page]->palette) XDSPGetPaletteEntries(store.pages[page]->palette, source, 0, 255);
  store.hasShaded[page] = BuildShaded(source, store.shaded[page]);
  return store.hasShaded[page] ? 1 : 0;
}

int32_t LevelBlockGraphics::mBuildBlockPagePalettes(BlockPage& page, const GraphicsPalette* record) {
  if (!record) {
    // Without a record the page's palettes are released, so it holds none.
    mFreeBlockPagePalettes(page);
    return 0;
  }
  if (BuildShaded(record->maoSub[0].mau8Colours, page.mapShaded)) return 1;
  XTrace("FATAL:  Unable to allocate palette space for block sprites!");
  return 0;
}

void LevelBlockGraphics::mFreeBlockPagePalettes(BlockPage& page) {
  DestroyShaded(page.mapShaded);
}

void LevelBlockGraphics::mShadePalette(const uint8_t (*source)[4], XDSPPalette* palette, int32_t red,
                                       int32_t green, int32_t blue) {
  // Only the three colour channels are written; the fourth byte of each entry stays zero.
  uint8_t out[255][4] = {};
  for (int32_t i = 0; i < 255; ++i) {
    out[i][0] = uint8_t(ShadeChannel(source[i][0], red));
    out[i][1] = uint8_t(ShadeChannel(source[i][1], green));
    out[i][2] = uint8_t(ShadeChannel(source[i][2], blue));
  }
  XDSPSetPaletteEntries(palette, out, 0, 255);
}

}  // namespace zarbo
