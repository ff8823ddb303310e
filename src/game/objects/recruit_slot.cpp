/*
 * Keeps the two crew sprite pages in file-level pointers that are checked against the graphics
 * store before each use, and picks a recruit slot's portrait and figure animations from them by
 * the crew type's look. The frame getters load missing pages and pick the slot's animations again
 * on every call, then follow the frame links to the n-th frame. Loadout calls turn row and column
 * into the cell index row × 4 + column and reject anything outside 0..3. mSpawnCrew turns a used
 * slot into a crew member at a start position and links slot and crew member to each other.
 */
#include "game/objects/recruit_slot.h"

#include <array>

#include "game/world/world.h"
#include "game/map/map.h"
#include "game/objects/crew.h"
#include "game/objects/equip_def.h"
#include "game/graphics/graphics_manager.h"
#include "platform/dialogs.h"

namespace zarbo {

namespace {

// The pages kept by LoadCrewFigureSprites.
SpritePage* gPortraitPage = nullptr;
SpritePage* gFigurePage = nullptr;

// A kept page counts only while the store still holds it under its id: the
// store frees every page when a level or the front end ends.
SpritePage* KeptPage(SpritePage*& kept, int32_t pageId) {
  // The kept pointer is dropped unless the store returns exactly that pointer for the id, so a
  // page freed with a level is never used afterwards.
  if (kept && XGraphicsManager().mFindSpritePage(pageId) != kept) kept = nullptr;
  return kept;
}

SpritePage* PortraitPage() {
  return KeptPage(gPortraitPage, CrewPortraitSpritePage);
}

SpritePage* FigurePage() {
  return KeptPage(gFigurePage, CrewFigureSpritePage);
}

// Loads the pages unless both are kept; true when they had to be loaded.
bool EnsureCrewPages() {
  // Both pages must be kept; if either is missing, LoadCrewFigureSprites fetches only the missing
  // one.
  if (PortraitPage() && FigurePage()) return false;
  LoadCrewFigureSprites();
  return true;
}

const AnimDirection* ActionEntry(SpritePage* page, int32_t action) {
  // Only the direction 0 entry of an action is taken; a missing page or an out-of-range action
  // gives null, and NthFrame turns that into a null frame.
  if (!page || action < 0 || action >= SpritePage_Animations) return nullptr;
  return &page->maoAnims[action][0];
}

const AnimDirection* LookEntry(SpritePage* page, int32_t crewType) {
  // A type without a look gives look -1, CrewLookAction turns that into action -1, and ActionEntry
  // rejects it, so such types get null.
  return ActionEntry(page, CrewLookAction(CrewTypeLook(crewType)));
}

// The graphics frame n links after the animation's first frame.
GraphicsFrame* NthFrame(const AnimDirection* anim, int32_t n) {
  if (!anim) return nullptr;
  GraphicsManager& graphics = XGraphicsManager();
  AnimFrame* frame = graphics.mAnimFrame(anim->mu16First);
  // Each step follows the next link; if mAnimFrame gives null before n steps, the loop stops and
  // null is returned, e.g. n = 3 on a two-frame animation.
  for (int32_t i = 0; frame && i < n; ++i) frame = graphics.mAnimFrame(frame->mu16Next);
  return frame ? graphics.mFrame(frame->mu16Frame) : nullptr;
}

// Loads the crew pages when missing and chooses the slot's animations from
// the pages the store holds now: those chosen earlier may lie in pages freed
// with a level since.
void RefreshFigureAnims(RecruitSlot& slot) {
  EnsureCrewPages();
  // Chosen again on every call, so a slot whose animations pointed into a freed page picks them up
  // from the reloaded one.
  slot.portraitAnim = LookEntry(PortraitPage(), slot.crewType);
  slot.figureAnim = LookEntry(FigurePage(), slot.crewType);
}

int32_t CellIndex(int32_t row, int32_t column) {
  // Any coordinate outside 0..3 gives -1, which every loadout method treats as a missing cell;
  // e.g. row 2, column 3 is cell 11.
  if (row < 0 || row >= RecruitLoadout_Rows || column < 0 || column >= RecruitLoadout_Columns) return -1;
  return row * RecruitLoadout_Columns + column;
}

}  // namespace

int32_t CrewTypeLook(int32_t crewType) {
  if (crewType < 0 || crewType > CrewType_LastWithLook) return -1;
  // Types 0..5 keep their own number as the look; 6..25 cycle through looks 0..4, e.g. type 13
  // gives (13 - 6) % 5 = 2.
  return crewType <= 5 ? crewType : (crewType - 6) % 5;
}

int32_t CrewLookAction(int32_t look) {
  static constexpr std::array<int32_t, 6> kActions = {3, 0, 1, 4, 2, 5};
  // Looks outside 0..5, including -1 from CrewTypeLook, give -1.
  if (look < 0 || look >= static_cast<int32_t>(kActions.size())) return -1;
  return kActions[static_cast<std::size_t>(look)];
}

const EquipDef* RecruitLoadoutCell::mGetEquipDef() const {
  return GetEquipDef(subtype);
}

// ---- the slot -------------------------------------------------------------------

void RecruitSlot::mClear() {
  crewType = RecruitSlot_EmptyType;
  selected = 0;
  barred = 0;
  // Cell i gets row i / 4 and its cell number shifted into bits 1 and up of flags, e.g. cell 6
  // gets row 1 and flags 12; word and subtype are zeroed so every cell reads as empty.
  for (int32_t i = 0; i < RecruitSlot_LoadoutCells; ++i) {
    RecruitLoadoutCell& cell = cells[static_cast<std::size_t>(i)];
    cell.word = 0;
    cell.subtype = 0;
    cell.row = i / RecruitLoadout_Columns;
    cell.flags = static_cast<uint32_t>(i) << 1;
  }
  // The crew pointer is forgotten too; the crew member itself is not touched here.
  mClearFigure();
}

void RecruitSlot::mClearFigure() {
  crew = nullptr;
  portraitAnim = nullptr;
  figureAnim = nullptr;
}

void RecruitSlot::mSelectFigureAnims() {
  SpritePage* portraits = PortraitPage();
  SpritePage* figures = FigurePage();
  // Unlike the frame getters this never loads pages, so the animations stay as they were until
  // both pages are kept.
  if (!portraits || !figures) return;
  portraitAnim = LookEntry(portraits, crewType);
  figureAnim = LookEntry(figures, crewType);
}

GraphicsFrame* RecruitSlot::mGetPortraitFrame(int32_t n) {
  RefreshFigureAnims(*this);
  // The fallback covers types without a look, whose portraitAnim is null after the refresh.
  const AnimDirection* anim = portraitAnim ? portraitAnim : ActionEntry(PortraitPage(), 0);
  return NthFrame(anim, n);
}

GraphicsFrame* RecruitSlot::mGetFigureFrame(int32_t n) {
  RefreshFigureAnims(*this);
  // An empty slot or a negative n shows frame 0 of the default action, not the n-th frame.
  if (!mIsUsed() || n < 0) return NthFrame(ActionEntry(FigurePage(), CrewFigureDefaultAction), 0);
  const AnimDirection* anim = figureAnim ? figureAnim : ActionEntry(FigurePage(), 0);
  return NthFrame(anim, n);
}

// ---- loadout --------------------------------------------------------------------

bool RecruitSlot::mHasLoadoutItem(int32_t row, int32_t column) const {
  const int32_t index = CellIndex(row, column);
  // A cell holds an item when its subtype is nonzero; coordinates outside the grid count as
  // holding none.
  return index >= 0 && cells[static_cast<std::size_t>(index)].subtype != 0;
}

const EquipDef* RecruitSlot::mGetLoadoutItemDef(int32_t row, int32_t column) const {
  const int32_t index = CellIndex(row, column);
  return index >= 0 ? cells[static_cast<std::size_t>(index)].mGetEquipDef() : nullptr;
}

bool RecruitSlot::mCanPlaceLoadoutItem(int32_t column, const EquipDef* definition, int32_t row) const {
  // An occupied cell refuses a new item, so it must be cleared with mClearLoadoutItem first.
  return definition && CellIndex(row, column) >= 0 && !mHasLoadoutItem(row, column);
}

int32_t RecruitSlot::mSetLoadoutItem(int32_t column, const EquipDef* definition, int32_t row) {
  if (!mCanPlaceLoadoutItem(column, definition, row)) return 0;
  // Only equipment subtypes reach a cell, so a crew member's loadout never
  // names an item that cannot be made.
  if (definition->miSubtype < 0 || definition->miSubtype >= EquipDef_Amount) return 0;
  // CellIndex cannot give -1 here because mCanPlaceLoadoutItem has already checked the
  // coordinates.
  cells[static_cast<std::size_t>(CellIndex(row, column))].subtype = definition->miSubtype;
  return 0;
}

void RecruitSlot::mClearLoadoutItem(int32_t column, int32_t row) {
  const int32_t index = CellIndex(row, column);
  if (index >= 0) cells[static_cast<std::size_t>(index)].subtype = 0;
}

// ---- the crew member ------------------------------------------------------------

int32_t RecruitSlot::mSpawnCrew(int32_t n) {
  World& world = XWorld();
  const Map& map = world.moMap;
  // Checked before creating anything, so no crew object is used up when there is nowhere to put
  // it.
  if (map.miStartPositionCount <= 0) {
    XTrace("RecruitSlot: the level has no crew start point; crew type %d stays behind", crewType);
    return 1;
  }
  auto* member = static_cast<Crew*>(
      world.moObjectManager.mCreateObject(ObjectTypeCrew, crewType, map.mGetCrewStartPosition(n)));
  if (!member) {
    XTrace("RecruitSlot: no free crew object for crew type %d", crewType);
    return 1;
  }
  // The first four recruits stand on the four quarters of the cell.
  const auto quarter = [](XFixed value, bool half) {
    // Keeps the upper 16 bits of the raw value and sets 0x8000 for the half, e.g. raw 0x00053A00
    // becomes 0x00050000, or 0x00058000 with half.
    return XFixed(
        static_cast<int32_t>((static_cast<uint32_t>(value.raw) & 0xFFFF0000u) | (half ? 0x8000u : 0u)));
  };
  // Bit 0 of n picks the x half and bit 1 the y half, so n = 0..3 land on four different quarters
  // and n = 4 shares the quarter of n = 0.
  member->position.x = quarter(member->position.x, n & 1);
  member->position.y = quarter(member->position.y, n & 2);
  member->mPlace(0, 1);
  member->mActivate();
  member->moProfile = profile;
  // The slot and its crew member point at each other; mClearFigure drops only the slot's side.
  member->mpoRecruitSlot = this;
  crew = member;
  world.moPlayer.mJoinCrew(member);
  // Called last, after the profile and the slot link are set.
  member->mLoadInventory();
  return 0;
}

// ---- the crew pages ---------------------------------------------------------------

void LoadCrewFigureSprites() {
  GraphicsManager& graphics = XGraphicsManager();
  // Each page is fetched only when its kept pointer is missing or stale; PortraitPage and
  // FigurePage also clear a stale pointer before the test.
  if (!PortraitPage()) gPortraitPage = graphics.mGetSpritePage(CrewPortraitSpritePage, 1);
  if (!FigurePage()) gFigurePage = graphics.mGetSpritePage(CrewFigureSpritePage, 1);
}

void ReleaseCrewFigureSprites() {
  // Only the pointers are dropped; nothing is freed here.
  gPortraitPage = nullptr;
  gFigurePage = nullptr;
}

const AnimDirection* GetCrewTypePortraitEntry(int32_t crewType) {
  // Does not load the pages, so this gives null while the portrait page is not kept.
  return LookEntry(PortraitPage(), crewType);
}

GraphicsFrame* GetCrewTypePortraitFrame(int32_t crewType, int32_t n) {
  // Loads first so that GetCrewTypePortraitEntry below can find the page.
  EnsureCrewPages();
  const AnimDirection* anim = GetCrewTypePortraitEntry(crewType);
  return NthFrame(anim ? anim : ActionEntry(PortraitPage(), 0), n);
}

}  // namespace zarbo
