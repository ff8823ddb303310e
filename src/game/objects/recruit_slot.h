// A recruit slot of the player: the crew type, its copied profile and the
// job flags. Stand-in for the loadout, portrait and figure until the crew is
// built; spawning creates the crew member in play and joins it to the crew.
#pragma once

#include <array>
#include <cstdint>

#include "game/data/global_data.h"

namespace zarbo {

class Crew;
class Object;

constexpr int32_t RecruitSlot_EmptyType = 30;
constexpr int32_t RecruitSlot_LoadoutCells = 16;

// One cell of a recruit's 4 × 4 loadout grid; cells are stored row by row and
// a crew member's inventory slots take them one to one.
struct RecruitLoadoutCell {
  int32_t word = 0;
  int32_t subtype = 0;  // equipment subtype, 0 = empty
  int32_t row = 0;      // 0..3
  uint32_t flags = 0;   // bits 1-5: the cell number row × 4 + column
};

struct RecruitSlot {
  int32_t crewType = RecruitSlot_EmptyType;
  CrewDef profile;
  int32_t selected = 0;
  int32_t barred = 0;
  std::array<RecruitLoadoutCell, RecruitSlot_LoadoutCells> cells{};
  int32_t figureAnims = 0;                                  // 1 once the figure animations are chosen
  Crew* crew = nullptr;

  bool mIsUsed() const { return crewType != RecruitSlot_EmptyType; }
  void mClear();
  void mClearFigure() {
    crew = nullptr;
    figureAnims = 0;
  }
  void mSelectFigureAnims() { figureAnims = 1; }
  // Puts an equipment subtype into a loadout cell (cells outside 0..15 are
  // not written).
  void mSetLoadoutItem(int32_t cell, int32_t subtype, int32_t placement);
  // Creates the crew member in play at start position n and joins it to the
  // player's crew; null when the pool is full.
  Crew* mSpawnCrew(int32_t n);
};

// The crew portrait and figure sprite pages (stand-in: load and release are
// counted).
struct CrewFigureSpriteState {
  int32_t loaded = 0;
  int32_t releases = 0;
};
CrewFigureSpriteState& XCrewFigureSpriteState();
void LoadCrewFigureSprites();
void ReleaseCrewFigureSprites();

}  // namespace zarbo
