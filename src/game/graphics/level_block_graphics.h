// The level's own picture: the tile pages ("Iso%d.bin" in the level folder),
// each with eight shaded palettes (one per day phase), the tile table that
// maps tile ids to frames and the three visibility tables that say which tile
// lies at which place and layer and how high it stands.
#pragma once

#include <array>
#include <cstdint>

namespace zarbo {

struct BlockPage;
struct GraphicsPalette;
struct XDSPPalette;
struct XDSPSpriteFrame;

constexpr int32_t LevelTilePage_Amount = 64;
constexpr int32_t LevelTile_Amount = 20480;
constexpr int32_t LevelVis_Places = 262144;  // 128 × 128 cells × 2 halves × 8 layers
constexpr int32_t LevelVis_Layers = 8;
constexpr int32_t DayPhase_Amount = 8;

using ShadedPalettes = std::array<XDSPPalette*, DayPhase_Amount>;

struct LevelTile {
  const XDSPSpriteFrame* frame = nullptr;  // null: no tile
  // The eight shaded palettes of the tile's page; null when the page has none.
  const ShadedPalettes* palettes = nullptr;
  int32_t height = 0;  // climb steps, 0 for none
};

// The palette a tile draws with in a day phase: its page's shaded palette of
// the phase, or the page's own palette when the page has no shaded ones.
XDSPPalette* LevelTilePalette(const LevelTile& tile, int32_t phase);

// Place index of a map cell, half and layer.
constexpr uint32_t LevelVisPlace(int32_t x, int32_t y, int32_t half, int32_t layer) {
  return ((uint32_t(y) * 128u + uint32_t(x)) * 2u + uint32_t(half)) * 8u + uint32_t(layer);
}

class LevelBlockGraphics {
 public:
  // Loads the tile pages and vis tables of the level whose file is levelPath
  // (the folder is the path with ".lvl" and what follows cut off). Returns 1.
  static int32_t mLoad(const char* levelPath);
  // Releases the tile pages and their palettes and empties the tile table.
  // The vis tables stay until the next load.
  static void mFree();

  static LevelTile mGetTile(uint32_t place);
  // The eight heights of a place (zero outside the table).
  static std::array<uint8_t, LevelVis_Layers> mGetHeights(uint32_t visBase);
  static int32_t mPageCount();

  // The eight shaded palettes of tile page n from the level's colour
  // percentages; 0 when their memory cannot be had.
  static int32_t mBuildShadedPalettes(int32_t page);
  // v' = v + pct × (v × 0.01f) per channel of entries 0-254, truncated and
  // clamped; entry 255 is left black.
  static void mShadePalette(const uint8_t (*source)[4], XDSPPalette* palette, int32_t red, int32_t green,
                            int32_t blue);

  // The eight tinted palettes of a block page, from the first sub-palette of
  // its palette record (made again at each level's preparation). Returns 0,
  // with the page holding none, without a record or when their memory cannot
  // be had.
  static int32_t mBuildBlockPagePalettes(BlockPage& page, const GraphicsPalette* record);
  static void mFreeBlockPagePalettes(BlockPage& page);
};

// The sprite palette bank drawn in day phase p: 3 and 4 → 4, else (p − 1) mod 8.
constexpr int32_t SpriteBankForPhase(int32_t phase) {
  return (phase == 3 || phase == 4) ? 4 : (((phase - 1) % 8) + 8) % 8;
}

}  // namespace zarbo
