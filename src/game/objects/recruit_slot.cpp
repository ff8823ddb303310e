// Stand-in for the recruit slots until their issue builds them.
#include "game/objects/recruit_slot.h"

#include "game/core/world.h"
#include "game/map/map.h"
#include "game/objects/crew.h"

namespace zarbo {

void RecruitSlot::mClear() {
  *this = RecruitSlot();
}

void RecruitSlot::mSetLoadoutItem(int32_t cell, int32_t subtype, int32_t /*placement*/) {
  if (cell < 0 || cell >= RecruitSlot_LoadoutCells) return;
  cells[static_cast<std::size_t>(cell)].subtype = subtype;
}

Crew* RecruitSlot::mSpawnCrew(int32_t n) {
  World& world = XWorld();
  const FixedVector3& start = world.moMap.mGetStartPosition(n);
  auto* member = static_cast<Crew*>(world.moObjectManager.mCreateObject(ObjectTypeCrew, crewType, start));
  if (!member) return nullptr;
  member->hitPoints = member->maxHitPoints = 100;
  crew = member;
  member->mpoRecruitSlot = this;
  world.moPlayer.mJoinCrew(member);
  member->mLoadInventory();
  return member;
}

CrewFigureSpriteState& XCrewFigureSpriteState() {
  static CrewFigureSpriteState state;
  return state;
}

void LoadCrewFigureSprites() {
  XCrewFigureSpriteState().loaded = 1;
}

void ReleaseCrewFigureSprites() {
  CrewFigureSpriteState& state = XCrewFigureSpriteState();
  state.loaded = 0;
  ++state.releases;
}

}  // namespace zarbo
