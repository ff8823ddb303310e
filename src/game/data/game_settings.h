// The program's settings and switches as the game below the application reads
// them: the sound switch and folders, the crew's speed, the kill
// acknowledgements, the starting cash, the campaign or editor level, the pause
// and the input lock, the frame counter, the loading progress, and the global
// data. The application object is one (it derives from this class and fills
// it from the settings store); with nothing installed, the installed
// application answers. Sound, graphics, the world and the objects read these
// here and never the application itself.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/service.h"

namespace zarbo {

class GlobalData;

enum GameAppFlag : uint32_t {
  GameAppFlag_Initialised = 1u << 1,
  GameAppFlag_InputLocked = 1u << 2,
};

class GameSettings {
 public:
  GameSettings();
  virtual ~GameSettings();
  GameSettings(const GameSettings&) = delete;
  GameSettings& operator=(const GameSettings&) = delete;

  GlobalData& mGlobalData() { return *mpGlobalData; }
  GlobalData* mFindGlobalData() { return mpGlobalData.get(); }

  // The input lock (scripts and the level's reset); the application also
  // stops and restarts the view's edge scrolling.
  virtual void mLockInput() { muFlags |= GameAppFlag_InputLocked; }
  virtual void mUnlockInput() { muFlags &= ~GameAppFlag_InputLocked; }
  // A page is about to be loaded in the middle of play: the application shows
  // the busy pointer.
  virtual void mShowBusy() {}

  uint32_t muFlags = 0;
  int32_t miKillAcknowledgeSamples = 0;
  // 0 running; 1 paused by the game (a script dialog, an interface panel);
  // 2 paused by the player.
  int32_t miPause = 0;
  int32_t miFrameCounter = 0;
  // Grows while a level loads (the graphics list adds 7 per section of its older layout).
  int32_t miLoadingProgress = 0;
  // 1: the game plays sounds.
  int32_t miSoundFlag = 1;
  int32_t miCampaign = 1;
  std::string msEditorLevelPath;
  // The crew, guard and police classes derive their speeds from it.
  int32_t miCrewSpeed = 36;
  char macVoiceOvers[260] = {};
  char macSoundDir[260] = {};
  int32_t miStartingCash = 200;

 protected:
  std::unique_ptr<GlobalData> mpGlobalData;
};

// The installed settings (the program and the test scopes install the
// application's); with none installed, those of the installed application
// (defined by the application), found one step further.
inline GameSettings& XGameSettings() {
  return XService<GameSettings>::mGet();
}

}  // namespace zarbo
