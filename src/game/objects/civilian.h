// Civilians: the city's passers-by, shopkeepers, contacts and the characters
// of the levels' stories. They walk the legal paths or follow their scripts,
// are called into buildings and sent out again, carry a little cash and flee
// from heat they can see: they run to a random free cell on the far side of
// it, screaming, and calm down again one fear level every 5 ticks.
#pragma once

#include "game/objects/person.h"

namespace zarbo {

constexpr int32_t Civilian_Subtypes = 44;  // 0..43
constexpr int32_t Civilian_DefaultPage = 11;
constexpr int32_t Civilian_FearTicks = 5;
constexpr int32_t Civilian_ScreamEntry = 55;
constexpr int32_t Civilian_FleeOrder = 63;
constexpr int32_t Civilian_FleeAction = 58;
constexpr int32_t Civilian_FleeActionOther = 59;
// The refuge search draws at most this many candidates before giving up.
constexpr int32_t Refuge_MaxDraws = 64;
constexpr int32_t Refuge_Reach = 15;

// One row of the civilians' parameters: speeds and hit points as base plus a
// random spread, and whether the subtype is male.
struct CivilianParams {
  PersonStatRanges stats;
  int32_t spare[2] = {0, 0};
  int32_t male = 0;
};

// The row of a subtype; outside 0..43 row 1 (with a trace).
const CivilianParams& GetCivilianParams(int32_t subtype);
// The body page and palette group of a subtype (the group may draw from the
// world's generator); outside 0..43 page 11 and group 0.
void GetCivilianLooks(int32_t subtype, int32_t* page, int32_t* paletteGroup);

// A refuge from a heat at cell (hx, hy) for a person facing away from it:
// a random free cell of the area on that side (the whole map when the area is
// narrower than 2 both ways), else the first free cell up to 4 cells beside
// the candidate. 1 with the cell, 0 when 64 draws found none. Shared by
// civilians and criminals.
int32_t FindRefugeCell(Object* mover, int32_t hx, int32_t hy, int32_t facing, int32_t* column, int32_t* row);

// Heat over, shared by civilians and criminals: a dead person still holding
// its own heat drops it and runs its killed operation again; a living one's
// running script keeps running.
void PersonHeatOver(Person& person);

class Civilian : public Person {
 public:
  int32_t mIsMale() override { return GetCivilianParams(subtype).male; }
  void mActivate() override;
  void mInit() override;
  // The fear countdown, then the person's tick.
  void mUpdate() override;
  void mPlace(int32_t newFacing, int32_t link) override;
  void mHeatEnded() override { PersonHeatOver(*this); }
  // The cash dropped on death.
  int32_t mGetDropCash() override { return 10; }
  void mCmd_Fearful() override;

  // Leaves its container unless its script runs.
  void mLeaveIfIdle();
  // Walk speed, run speed and hit points from the subtype's row.
  void mRandomiseStats();

  // Called by a heat passing the civilian: it flees the heat at that level
  // (unless already as afraid or fleeing it) and screams.
  void mFleeHeat(HeatSource* heat, uint16_t level);
  // The heat ends or the fear runs out.
  void mLeaveHeatSource();
  // The heat it flees (while on that heat's list).
  HeatSource* mGetHeatSource() const;
  void mScream();

  int16_t mi16ScreamIndex = 0;
  int16_t mi16ScreamCounter = 0;
  HeatSource* mpoFleeHeat = nullptr;  // the heat it flees (null = none)
  int16_t mi16FearLevel = 0;          // the level of the heat when the flight began
  int16_t mi16FearTicks = 0;          // 0..4
};

}  // namespace zarbo
