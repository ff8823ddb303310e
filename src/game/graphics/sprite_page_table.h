// The sprite page table: game code asks for a sprite page by a small page id,
// the row of this table, which names the file loaded from "Graphics\Sprites\".
#pragma once

#include <array>
#include <cstdint>

namespace zarbo {

struct SpritePageRow {
  const char* file;  // "" for row 0, which is never loaded
  const char* label;
};

constexpr int32_t SpritePageTable_Rows = 114;  // ids 0..113

extern const std::array<SpritePageRow, SpritePageTable_Rows> SpritePageTable;

// The row of a page id; null for ids outside 1..113 (row 0 names no file).
const SpritePageRow* SpritePageTableRow(int32_t pageId);

}  // namespace zarbo
