// Stand-ins for the crew, civilians and recruit slots until their issues
// build them: only what the player and the heat sources ask of them.
#include <algorithm>

#include "game/core/world.h"
#include "game/map/map.h"
#include "game/objects/object_kinds.h"
#include "game/objects/recruit_slot.h"

namespace zarbo {

namespace {

// Accepts 0 through 15. Each inventory index used below passes this check first.
bool ValidSlot(int32_t slot) {
  return slot >= 0 && slot < 16;
}

}  // namespace

// Returns 1 when any slot has a count of 0, whatever the item, and 0 for a null item.
int32_t Crew::mCanCarry(const Object* item) const {
  if (!item) return 0;
  return std::any_of(inventory.begin(), inventory.end(),
                     [](const CrewInventorySlot& s) { return s.count == 0; })
             ? 1
             : 0;
}

// Moves the giver's whole slot; counts are never merged. A toSlot of 255 lets mAddToInventory
// choose the place, and the giver's slot is cleared only if that add succeeds. Otherwise the
// target must be a valid, empty slot.
void Crew::mTakeInventoryItem(int32_t toSlot, Crew* giver, int32_t fromSlot) {
  if (!giver || !ValidSlot(fromSlot)) return;
  CrewInventorySlot& from = giver->inventory[static_cast<std::size_t>(fromSlot)];
  if (!from.count) return;
  if (toSlot == 255) {
    if (!mAddToInventory(from.item)) return;
    from = CrewInventorySlot();
    return;
  }
  if (!ValidSlot(toSlot)) return;
  CrewInventorySlot& to = inventory[static_cast<std::size_t>(toSlot)];
  if (to.count) return;
  to = from;
  from = CrewInventorySlot();
}

// Moving a slot onto itself stops at the occupied check, because that slot is the target too.
void Crew::mMoveInventoryItem(int32_t fromSlot, int32_t toSlot) {
  if (!ValidSlot(fromSlot) || !ValidSlot(toSlot)) return;
  CrewInventorySlot& to = inventory[static_cast<std::size_t>(toSlot)];
  CrewInventorySlot& from = inventory[static_cast<std::size_t>(fromSlot)];
  if (to.count || !from.count) return;
  to = from;
  from = CrewInventorySlot();
}

// Swaps whatever the counts are, so empty slots move as well. other may be this crew member.
void Crew::mSwapInventoryItems(int32_t slot, Crew* other, int32_t otherSlot) {
  if (!other || !ValidSlot(slot) || !ValidSlot(otherSlot)) return;
  std::swap(inventory[static_cast<std::size_t>(slot)], other->inventory[static_cast<std::size_t>(otherSlot)]);
}

// Bit 4 marks selection. The acknowledgement count rises only on a change from unselected to
// selected, so repeated selects count once.
void Crew::mSetSelected(int32_t on) {
  const uint32_t was = muCrewFlags & 4u;
  if (on) {
    muCrewFlags |= 4u;
    if (!was) ++miAcknowledgements;
  } else {
    muCrewFlags &= ~4u;
  }
}

// Every call is counted and overwrites the last order, repeats included.
void Crew::mIssueOrder(int32_t code, Object* target, const FixedVector3& point, const FixedVector3& offset,
                       int32_t legal) {
  miCurrentOrder = code;
  moLastOrder = {code, target, point, offset, legal};
  ++miOrdersIssued;
}

void Civilian::mFleeHeat(HeatSource* heat, uint16_t level) {
  heatSource = heat;
  mu16Panic = level;
}

// Unlinks only when the link sits in this heat's fleeing list. The pointer is cleared either way.
void Civilian::mLeaveHeatSource() {
  if (heatSource && heatLink.list == &heatSource->fleeing) heatSource->fleeing.mRemoveFromList(&heatLink);
  heatSource = nullptr;
}

// mFleeHeat sets the pointer without linking, so it alone never makes this return non-null.
HeatSource* Civilian::mGetFleeingHeat() const {
  return heatSource && heatLink.list == &heatSource->fleeing ? heatSource : nullptr;
}

void RecruitSlot::mClear() {
  *this = RecruitSlot();
}

// The placement is ignored, and cells outside the loadout are dropped silently.
void RecruitSlot::mSetLoadoutItem(int32_t cell, int32_t subtype, int32_t /*placement*/) {
  if (cell < 0 || cell >= RecruitSlot_LoadoutCells) return;
  loadout[static_cast<std::size_t>(cell)] = subtype;
}

// n picks the map start position. On creation failure the slot is left unchanged; on success the
// member gets 100 hit points, becomes this slot's crew and joins the player.
Crew* RecruitSlot::mSpawnCrew(int32_t n) {
  World& world = XWorld();
  const FixedVector3& start = world.moMap.mGetStartPosition(n);
  auto* member = static_cast<Crew*>(world.moObjectManager.mCreateObject(ObjectTypeCrew, crewType, start));
  if (!member) return nullptr;
  member->hitPoints = member->maxHitPoints = 100;
  crew = member;
  world.moPlayer.mJoinCrew(member);
  return member;
}

// A single state, built on first use and shared by the loader and releaser below.
CrewFigureSpriteState& XCrewFigureSpriteState() {
  static CrewFigureSpriteState state;
  return state;
}

void LoadCrewFigureSprites() {
  XCrewFigureSpriteState().loaded = 1;
}

// Counts every release, including ones with nothing loaded.
void ReleaseCrewFigureSprites() {
  CrewFigureSpriteState& state = XCrewFigureSpriteState();
  state.loaded = 0;
  ++state.releases;
}

}  // namespace zarbo
