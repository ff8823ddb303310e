// The game's states: one object per state number, run by the application's
// frame driver (Update, then a pending switch with Leave and Enter, then
// Draw). A state asks for its successor by storing a number in the
// application's requested index.
#pragma once

#include <cstdint>
#include <string>

#include "game/ui/front_end.h"  // the screens the game opens the front end on

namespace zarbo {

enum GameStateIndex : int32_t {
  GameState_Start = 0,
  GameState_Quit = 1,
  GameState_FrontEnd = 2,
  GameState_LevelStart = 3,
  GameState_LoadingScreen = 7,
  GameState_LogoMovie = 8,
  GameState_IntroMovie = 9,
  GameState_OutroMovie = 10,
  GameState_MissionEnd11 = 11,
  GameState_MissionComplete = 12,
  GameState_MissionFailed = 13,
  GameState_MissionEnd14 = 14,
  GameState_Restart = 15,
  GameState_NewLevel = 16,
  GameState_InGame = 17,
};

// The state's name for traces ("FrontEnd", "InGame", ...; "Unused4" for the
// empty slots, "?" outside the table).
const char* GameStateName(int32_t index);

// The busy mouse pointer, shown while something loads.
constexpr int32_t MousePointer_Busy = 19;

class GameState {
 public:
  virtual ~GameState() = default;
  virtual void mUpdate() {}
  virtual void mDraw() {}
  virtual void mUnused() {}
  virtual void mEnter(int32_t previous) { (void)previous; }
  virtual void mLeave(int32_t next) { (void)next; }
};

class StartState : public GameState {
 public:
  void mUpdate() override;
};

class QuitState : public GameState {
 public:
  void mEnter(int32_t previous) override;
};

class FrontEndState : public GameState {
 public:
  void mUpdate() override;
  void mDraw() override;
  void mEnter(int32_t previous) override;
  void mLeave(int32_t next) override;
};

class LevelStartState : public GameState {
 public:
  void mDraw() override;
  void mEnter(int32_t previous) override;
};

class LoadingScreenState : public GameState {
 public:
  void mUpdate() override;
};

class MovieState : public GameState {
 public:
  MovieState(const char* name, int32_t next);
  void mUpdate() override;
  void mEnter(int32_t previous) override;
  // A null name or one of more than 254 characters stores "ERROR".
  virtual void mSetMovieName(const char* name);
  const std::string& mMovieName() const { return msMovieName; }
  int32_t mNextState() const { return miNextState; }

 private:
  std::string msMovieName;
  int32_t miNextState;
};

class MissionEndState : public MovieState {
 public:
  MissionEndState() : MovieState("ERROR", GameState_FrontEnd) {}
  void mUpdate() override;
  void mEnter(int32_t previous) override;
};

class RestartState : public GameState {
 public:
  void mUpdate() override;
};

class NewLevelState : public GameState {
 public:
  void mUpdate() override;
};

class InGameState : public GameState {
 public:
  void mUpdate() override;
  void mDraw() override;

 private:
  // The level's ending was traced (cleared while the level runs).
  int32_t miEndingTraced = 0;
};

// The in-game frame: starts, feeds and stops the main view and the in-game
// interface for the in-game state.
class InGameFrame {
 public:
  int32_t mInit();
  int32_t mShutdown();
  int32_t mRender();
  void mUpdate();
  int32_t mIsInitialised() const { return static_cast<int32_t>(muFlags & 1u); }

 private:
  uint32_t muFlags = 0;
};

// Waits for the next tick of a rate (1/20 s for the game, 1/25 s for movies)
// on the clock service, sleeping 1 ms between polls.
void GameWaitFrameTick(uint32_t rate);

}  // namespace zarbo
