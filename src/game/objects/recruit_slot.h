// A recruit slot of the player: the crew type chosen between jobs, its copied
// profile, its portrait and figure from the crew sprite pages, the 4 × 4
// loadout grid filled on the equip screen, and the crew member it becomes
// when the level starts.
#pragma once

#include <array>
#include <cstdint>

#include "game/data/global_data.h"

namespace zarbo {

class Crew;
struct AnimDirection;
struct EquipDef;
struct GraphicsFrame;

constexpr int32_t RecruitSlot_EmptyType = 30;
constexpr int32_t RecruitLoadout_Rows = 4;
constexpr int32_t RecruitLoadout_Columns = 4;
constexpr int32_t RecruitSlot_LoadoutCells = RecruitLoadout_Rows * RecruitLoadout_Columns;

// The crew sprite pages: portraits and the front end's figures.
constexpr int32_t CrewPortraitSpritePage = 21;
constexpr int32_t CrewFigureSpritePage = 87;
// The figure page's action whose first frame stands for an empty slot.
constexpr int32_t CrewFigureDefaultAction = 10;
// Crew types 0..25 have a look; 6..25 borrow the looks of 0..4.
constexpr int32_t CrewType_LastWithLook = 25;

// The look of a crew type: 0..5, or -1 for a type without one.
int32_t CrewTypeLook(int32_t crewType);
// The action of both crew pages that shows a look; -1 for no look.
int32_t CrewLookAction(int32_t look);

// One cell of a recruit's 4 × 4 loadout grid; cells are stored row by row and
// a crew member's inventory slots take them one to one.
struct RecruitLoadoutCell {
  int32_t word = 0;
  int32_t subtype = 0;  // equipment subtype, 0 = empty; only 1..76 are ever written
  int32_t row = 0;      // 0..3
  uint32_t flags = 0;   // bits 1-5: the cell number row × 4 + column

  // The cell's equipment definition; null when empty.
  const EquipDef* mGetEquipDef() const;
};

struct RecruitSlot {
  int32_t crewType = RecruitSlot_EmptyType;
  CrewDef profile;
  int32_t selected = 0;  // chosen for the next job
  int32_t barred = 0;
  const AnimDirection* portraitAnim = nullptr;  // direction 0 of the look's action, portrait page
  const AnimDirection* figureAnim = nullptr;    // the same on the figure page
  Crew* crew = nullptr;                         // the crew member spawned from this slot
  std::array<RecruitLoadoutCell, RecruitSlot_LoadoutCells> cells{};

  // Empty (crew type 30), not selected nor barred, every loadout cell empty
  // with its row and cell number; no portrait, figure or crew member.
  void mClear();
  bool mIsUsed() const { return crewType != RecruitSlot_EmptyType; }
  // Forgets the crew member and both animations.
  void mClearFigure();
  // The portrait and figure animations of the crew type's look from the kept
  // crew pages (both none for a type without a look); nothing unless both
  // pages are kept.
  void mSelectFigureAnims();
  // The n-th frame (0 = first) of the portrait animation; null when the
  // animation ends before. The crew pages are loaded when missing; without an
  // animation the portrait page's action 0 stands in.
  GraphicsFrame* mGetPortraitFrame(int32_t n);
  // The same for the figure; an empty slot or n below 0 shows the figure
  // page's default frame.
  GraphicsFrame* mGetFigureFrame(int32_t n);

  // ---- loadout: rows and columns 0..3 ----
  bool mHasLoadoutItem(int32_t row, int32_t column) const;
  const EquipDef* mGetLoadoutItemDef(int32_t row, int32_t column) const;
  // true when the cell exists and is empty and there is a definition.
  bool mCanPlaceLoadoutItem(int32_t column, const EquipDef* definition, int32_t row) const;
  // Stores the definition's subtype in the cell when it may be placed there
  // and is an equipment subtype. Always returns 0: ask
  // mCanPlaceLoadoutItem to learn whether it will be stored.
  int32_t mSetLoadoutItem(int32_t column, const EquipDef* definition, int32_t row);
  void mClearLoadoutItem(int32_t column, int32_t row);

  // Creates the recruit's crew member at the level's start point for place
  // n among the selected recruits (the first point when the place names none
  // of the level's points), on the quarter of the cell that bits 0 and 1 of n
  // choose, with the slot's profile and loadout, and joins it to the
  // player's crew. 0 when created; 1 when the level has no start point or no
  // crew object is free.
  int32_t mSpawnCrew(int32_t n);
};

// Loads the crew portrait and figure pages when needed and keeps them.
void LoadCrewFigureSprites();
// Forgets both kept pages (the store frees them with the level's graphics).
void ReleaseCrewFigureSprites();
// The portrait page's animation for a crew type's look; null for a type
// without a look or while the portrait page is not kept.
const AnimDirection* GetCrewTypePortraitEntry(int32_t crewType);
// The n-th frame of a crew type's portrait, as RecruitSlot::mGetPortraitFrame.
GraphicsFrame* GetCrewTypePortraitFrame(int32_t crewType, int32_t n);

}  // namespace zarbo
