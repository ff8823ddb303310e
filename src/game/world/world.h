// The world of one level and of the game that runs from level to level: the
// level map, the object manager with its pools, the player, the kill
// statistics, and around them the game clock with its day phases, the world's
// own random generator and the end of a level with its wait.
#pragma once

#include <cstdint>
#include <string>

#include "game/world/kill_statistics.h"
#include "game/map/astar.h"
#include "game/map/map.h"
#include "game/object/object_manager.h"
#include "game/player/player.h"
#include "platform/service.h"

namespace zarbo {

struct SoundEngineSound;

enum WorldFlag : uint32_t {
  WorldFlag_Initialised = 1u << 0,
  WorldFlag_PhaseChanged = 1u << 1,  // cleared by the in-game frame once the view is re-lit
  WorldFlag_Ending = 1u << 3,        // an end code is set; the world ticks until the wait runs out
  WorldFlag_Ended = 1u << 4,         // no more ticks; the in-game state switches state
  WorldFlag_Dark = 1u << 6,          // day phase 3, 4 or 5
};

// End codes the in-game state turns into states.
constexpr int32_t WorldEnd_Complete = 12;
constexpr int32_t WorldEnd_Failed = 13;

// The day phase of an hour: 4 night (0..5, 21..23), 5..7 dawn (6..8), 0 day
// (9..17), 1..3 dusk (18..20). Hours outside 0..23 are first clamped.
int32_t WorldDayPhaseOfHour(int32_t hours);
// Phases 3, 4 and 5 (20:00 to 06:59) are dark.
inline bool WorldPhaseIsDark(int32_t phase) {
  return phase >= 3 && phase <= 5;
}

class World {
 public:
  World() = default;
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  int32_t mInit();      // the initialised bit
  int32_t mShutdown();  // 1, or 0 when not initialised
  int32_t mReset();     // empties the world for the next level; the initialised bit
  void mStartLevel(int32_t dayLength);
  void mUpdate();  // one frame of the in-game state
  void mTick();    // one world tick
  void mEndLevel(int32_t code, int32_t wait, const char* movieName);

  // 0..n-1 from the world's seeded generator; 0 for n = 0 (the seed is kept).
  uint32_t mRandom(uint32_t n);

  // The level file (1 when it was opened and read) and the path of the level
  // to play.
  int32_t mLoadLevel(const char* path, void* context);
  std::string mLevelPath() const;

  // The mouse pointer at a screen position: the scroll arrows 2..9 within 4
  // pixels of the screen's edges, else the in-game interface's pointer.
  int32_t mGetEdgePointer(int32_t screenWidth, int32_t screenHeight, int32_t mouseX, int32_t mouseY) const;

  // Whether the level has ended and must leave the in-game state.
  bool mHasEnded() const { return (muFlags & WorldFlag_Ended) != 0; }

  uint32_t muFlags = 0;
  uint32_t muRandomSeed = 0;
  int32_t miDayPhase = 0;
  int32_t miSecondsStep = 0;
  int32_t miMinutesStep = 0;
  int32_t miSeconds = 0;
  int32_t miMinutes = 0;
  int32_t miHours = 0;
  int32_t miDayCounter = 0;
  int32_t miTicksPerDay = 0;
  int32_t miTicksPerMinute = 0;
  int32_t miEndWait = 0;
  int32_t miEndCode = 0;
  std::string msEndMovie;

  Map moMap;
  AStar moAStar;  // the grid path finder; given the map at every level start
  ObjectManager moObjectManager;
  int32_t miPlayerInitialised = 0;
  Player moPlayer;
  KillStatistics moKillStatistics;

  SoundEngineSound* mpAmbience = nullptr;
  uint32_t muAmbienceVoice = 0;
  int32_t miAmbienceDark = 0;
  std::string msAmbienceRefused;  // the ambience said not to load in this level (once)
  SoundEngineSound* mpEndSound = nullptr;
  uint32_t muEndVoice = 0;

  // Stop and free the ambience and the end sound (the sound engine is
  // stopping); the next tick starts the ambience again.
  void mReleaseAmbience();
  void mReleaseEndSound();

 private:
  void mUpdateAmbience();
};

// The installed world (tests install their own for a scope).
inline World& XWorld() {
  return XService<World>::mGet();
}

}  // namespace zarbo
