// The game's application object: the settings read from the settings store,
// the language and the window caption, the level handed over by the editor,
// the table of the 18 game states with the driver that runs the current one
// once per frame, the global hot keys, and the order in which everything is
// started and ended.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/data/game_settings.h"
#include "platform/service.h"

namespace zarbo {

class GameState;
class GlobalData;
class GameDisplay;
class InGameFrame;

enum GameLanguage : int32_t {
  GameLanguage_English = 0,
  GameLanguage_American = 1,
  GameLanguage_German = 2,
  GameLanguage_French = 3,
  GameLanguage_Spanish = 4,
};

constexpr int32_t GameState_Amount = 18;

// The product name: the settings key's last part and the window frame's name.
inline constexpr const char* GameProductName = "Zarbo";

struct GameDisplayMode {
  int32_t width;
  int32_t height;
};
extern const std::array<GameDisplayMode, 4> GameDisplayModes;

class GameApp : public GameSettings {
 public:
  // Builds the 18 states in index order; state 0 is current.
  GameApp();
  ~GameApp();
  GameApp(const GameApp&) = delete;
  GameApp& operator=(const GameApp&) = delete;

  // 1 when the game can run; 0 when already initialised, when the desktop
  // check fails or when the display cannot be started.
  int32_t mInit(int32_t flag, const char* commandLine);
  // One frame -> the quit bit.
  int32_t mFrame();
  // 1, or 0 when not initialised.
  int32_t mShutdown();
  // Frame counter + 1, then the current state's Draw.
  void mDraw();
  // The in-game state's drawing half: 1, or 0 when not initialised.
  int32_t mRenderWorldFrame();
  void mLockInput() override;
  void mUnlockInput() override;
  // The busy pointer.
  void mShowBusy() override;
  // The movie folder (default "Data\Fmv\") and the name, with one separator between them.
  std::string mGetMoviePath(const char* name);

  // Stores a state number for the driver to switch to.
  void mRequestState(int32_t index) {
    if (miRequestedIndex != index) miRequestedIndex = index;
  }
  GameState* mGetState(int32_t index) const;
  GameState* mCurrentState() const { return mpCurrentState; }
  int32_t mCurrentIndex() const { return miCurrentIndex; }

  GameDisplay& mDisplay() { return *mpDisplay; }
  InGameFrame& mInGameFrame() { return *mpInGameFrame; }

  int32_t miExplodeOnSingleClick = 0;
  int32_t miDayLength = 24;
  int32_t miDisplayModeIndex = 0;
  int32_t miDisplayWidth = 800;
  int32_t miDisplayHeight = 600;
  int32_t miShowOutro = 0;
  int32_t miFullScreen = 1;
  int32_t miNoDisplay = 0;
  int32_t miIntro = 1;
  int32_t miMemoryBackBuffer = 0;
  int32_t miLanguage = GameLanguage_English;
  int32_t miRunEditorLevel = 0;
  char macRunEditorLevelName[512] = {};
  char macGameLan[32] = {};
  char macFMVDir[260] = {};
  uint32_t muExitFlags = 0;

 private:
  void mReadSettings();
  void mTakeEditorLevel();
  void mHotKeys();

  std::array<std::unique_ptr<GameState>, GameState_Amount> mStates;
  GameState* mpCurrentState = nullptr;
  int32_t miCurrentIndex = 0;
  int32_t miRequestedIndex = 0;
  std::unique_ptr<GameDisplay> mpDisplay;
  std::unique_ptr<InGameFrame> mpInGameFrame;
};

// The installed application object (tests install their own for a scope).
// The StringIds of the global strings the game itself reads by number: the
// voice lines of the sound-effect sets, the launch and lock-stage voices and
// the service pages' texts, in range of the global table.
std::vector<uint32_t> GameUsedStringIds();

inline GameApp& XGameApp() {
  return XService<GameApp>::mGet();
}

// The window caption for a language.
const char* GameAppTitle(int32_t language);
// The language named in a "GameLan" value (substring test), 0 when none.
int32_t GameAppLanguageOf(const char* gameLan);

}  // namespace zarbo
