/*
 * Runs the game as one application object. mInit reads the settings store, picks the language and
 * caption, takes over a level from the editor, loads the global data and the world, and starts the
 * display. mFrame then drives the current one of the 18 states each frame and switches to another
 * when a different index has been requested. mShutdown stops everything in a fixed order. XService
 * hands out the object, by default a static GameApp, which also serves as the GameSettings
 * service.
 */
#include "game/app/game_app.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/app/game_display.h"
#include "game/app/game_state.h"
#include "game/world/world.h"
#include "game/data/global_data.h"
#include "game/objects/polygonal_object.h"
#include "game/view/main_view.h"
#include "game/sound/sound_effect.h"
#include "game/ui/dialog_panel.h"
#include "game/ui/front_end.h"
#include "game/ui/in_game_interface.h"
#include "game/ui/navigation_bar.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "sprite/draw_sprite.h"
#include "zadu/app_shell.h"
#include "zadu/display.h"
#include "zadu/display_cache.h"
#include "zadu/display_device.h"
#include "zadu/font.h"
#include "zadu/image_surface.h"
#include "zadu/keyboard.h"
#include "zadu/pointer.h"
#include "zadu/primitives.h"
#include "zadu/registry.h"
#include "zadu/sprite_builder.h"
#include "zadu/sprite_set.h"

namespace zarbo {

// Keeps only ids from 0x2000 up to 0x2000 plus the global table's size; the list comes back sorted
// with duplicates removed, so a voice line used twice appears once.
std::vector<uint32_t> GameUsedStringIds() {
  std::vector<uint32_t> ids;
  auto add = [&ids](uint32_t id) {
    if (id >= 0x2000u && id < 0x2000u + GlobalStringTable_Amount) ids.push_back(id);
  };
  for (const auto& set : XSoundEffectSetTable().sets)
    for (const SoundEffect& effect : set->entries)
      if (effect.stringId != SoundEffect_NoString) add(effect.stringId);
  // Launch voices and service texts are stored as table positions, so 0x2000 is added to make ids;
  // stage voices are used as they are.
  for (int32_t n : NavBarLaunchVoices) add(0x2000u + uint32_t(n));
  for (uint32_t id : Polygonal_StageVoices) add(id);
  for (int32_t n : DialogPanel_ServiceTexts) add(0x2000u + uint32_t(n));
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

template <>
GameApp& XService<GameApp>::mDefault() {
  // Built on first use as a function-local static and kept until the program exits.
  static GameApp app;
  return app;
}

template <>
GameSettings& XService<GameSettings>::mDefault() {
  // The settings service resolves to the same object as the app service, so both see one set of
  // fields.
  return XGameApp();
}

const std::array<GameDisplayMode, 4> GameDisplayModes = {
    {{800, 600}, {1024, 768}, {1280, 1024}, {1600, 1200}}};

namespace {

constexpr int32_t kKeyP = 0x19;
constexpr int32_t kKeyS = 0x1F;
constexpr int32_t kKeyH = 0x23;
constexpr int32_t kScanLeftCtrl = 0x1D;
constexpr int32_t kScanRightCtrl = 0x9D;
constexpr int32_t kScanLeftShift = 0x2A;
constexpr int32_t kScanRightShift = 0x36;

// The high bit of a key's state byte means the key is held.
bool KeyDown(int32_t scan) {
  return (XInputKeyState[scan] & 0x80) != 0;
}

XRegSetting Setting(const char* name, int32_t kind, int32_t size, void* destination) {
  XRegSetting setting{};
  // snprintf cuts a name longer than the field and always terminates it.
  std::snprintf(setting.name, sizeof setting.name, "%s", name);
  setting.root = XRegRoot_User;
  setting.kind = kind;
  setting.size = size;
  setting.destination = destination;
  return setting;
}

}  // namespace

const char* GameAppTitle(int32_t language) {
  switch (language) {
    case GameLanguage_American:
      return "Zarbo (US)";
    case GameLanguage_German:
      return "Zarbo (Deutsch)";
    default:
      return "Zarbo";
  }
}

int32_t GameAppLanguageOf(const char* gameLan) {
  // A null value, or one that names none of the four languages, gives English. The tests run in
  // order, so a value containing both "English" and "German" gives English; American is never
  // returned here.
  if (!gameLan) return GameLanguage_English;
  if (std::strstr(gameLan, "English")) return GameLanguage_English;
  if (std::strstr(gameLan, "French")) return GameLanguage_French;
  if (std::strstr(gameLan, "German")) return GameLanguage_German;
  if (std::strstr(gameLan, "Spanish")) return GameLanguage_Spanish;
  return GameLanguage_English;
}

GameApp::GameApp()
    : mpDisplay(std::make_unique<GameDisplay>()),
      mpInGameFrame(std::make_unique<InGameFrame>()) {
  // The slot order must match the state numbers the rest of the game requests; slots 4 to 6 and 11
  // to 14 share one class each.
  mStates[0] = std::make_unique<StartState>();
  mStates[1] = std::make_unique<QuitState>();
  mStates[2] = std::make_unique<FrontEndState>();
  mStates[3] = std::make_unique<LevelStartState>();
  for (int i = 4; i <= 6; ++i) mStates[static_cast<size_t>(i)] = std::make_unique<GameState>();
  mStates[7] = std::make_unique<LoadingScreenState>();
  // Each movie state plays its file and then goes to the state named second, so the logo movie
  // leads into the intro movie.
  mStates[8] = std::make_unique<MovieState>("lgo.mpg", GameState_IntroMovie);
  mStates[9] = std::make_unique<MovieState>("intro.mpg", GameState_FrontEnd);
  mStates[10] = std::make_unique<MovieState>("outro.mpg", GameState_FrontEnd);
  for (int i = 11; i <= 14; ++i) mStates[static_cast<size_t>(i)] = std::make_unique<MissionEndState>();
  mStates[15] = std::make_unique<RestartState>();
  mStates[16] = std::make_unique<NewLevelState>();
  mStates[17] = std::make_unique<InGameState>();
  mpCurrentState = mStates[0].get();
}

GameApp::~GameApp() = default;

GameState* GameApp::mGetState(int32_t index) const {
  // An index out of range gives null instead of reading past the array.
  if (index < 0 || index >= GameState_Amount) return nullptr;
  return mStates[static_cast<size_t>(index)].get();
}

void GameApp::mReadSettings() {
  XRegSetting table[] = {
      Setting("GameLan", XRegKind_String, sizeof macGameLan, macGameLan),
      Setting("SoundDir", XRegKind_String, sizeof macSoundDir, macSoundDir),
      Setting("VoiceOvers", XRegKind_String, sizeof macVoiceOvers, macVoiceOvers),
      Setting("FMVDir", XRegKind_String, sizeof macFMVDir, macFMVDir),
      Setting("KillAcknowledgeSamples", XRegKind_Raw, 4, &miKillAcknowledgeSamples),
      Setting("ExplodeOnSingleClick", XRegKind_Raw, 4, &miExplodeOnSingleClick),
  };
  // Reads all six values from the user root into the fields the table points at, with each string
  // limited by its buffer's size.
  XRegReadValues(table, static_cast<int32_t>(std::size(table)), true);
}

void GameApp::mTakeEditorLevel() {
  XRegSetting run = Setting("RunEditorLevel", XRegKind_Dword, 4, &miRunEditorLevel);
  XRegSetting name =
      Setting("RunEditorLevelName", XRegKind_String, sizeof macRunEditorLevelName, macRunEditorLevelName);
  // The name is used only when the flag read here is set.
  XRegReadValue(&run, false);
  XRegReadValue(&name, true);
  if (!miRunEditorLevel) return;
  // The hand-over happens once.
  int32_t zero = 0;
  // The flag is cleared in the store before the path is checked, so a refused name is not offered
  // again on the next start.
  XRegSetting clear = Setting("RunEditorLevel", XRegKind_Dword, 4, &zero);
  XRegWriteValue(&clear);
  // For example, the name "test" gives "Levels\test.lvl", 15 characters.
  const std::string path = std::string("Levels\\") + macRunEditorLevelName + ".lvl";
  // The editor level path has room for 127 characters; a longer name is refused.
  if (path.size() >= 128) {
    XTrace("GameApp: the editor level name \"%s\" is too long for a level path; playing the campaign",
           macRunEditorLevelName);
    return;
  }
  msEditorLevelPath = path;
  // An editor level replaces the campaign and forces the display on.
  miCampaign = 0;
  miNoDisplay = 0;
}

int32_t GameApp::mInit(int32_t, const char*) {
  if (muFlags & GameAppFlag_Initialised) return 0;
  // Sets the initialised flag and clears bit 0 in one step; a second call stops at the check above
  // and returns 0.
  muFlags = (muFlags | GameAppFlag_Initialised) & ~1u;
  miPause = 0;
  miLanguage = GameLanguage_English;

  XRegOpen(GameProductName);
  mReadSettings();
  miLanguage = GameAppLanguageOf(macGameLan);
  XAppSetWindowTitle(XApp().mainWindow, GameAppTitle(miLanguage));
  // The casts rely on these slots holding MovieState objects, as the constructor builds them.
  if (miLanguage == GameLanguage_German) {
    static_cast<MovieState*>(mGetState(GameState_IntroMovie))->mSetMovieName("intro.ger.mpg");
    static_cast<MovieState*>(mGetState(GameState_OutroMovie))->mSetMovieName("outro.ger.mpg");
  }

  // Fixed values set on every start; none of them comes from the settings read above.
  miShowOutro = 0;
  miFullScreen = 1;
  miNoDisplay = 0;
  miSoundFlag = 1;
  miIntro = 1;
  miStartingCash = 200;
  miCampaign = 1;
  miDayLength = 24;
  miDisplayModeIndex = 0;
  miMemoryBackBuffer = 0;
  miCrewSpeed = 36;

  // With the index set to 0 just above, the clamp only guards the table lookup; mode 0 is 800 x
  // 600.
  if (miDisplayModeIndex < 0 || miDisplayModeIndex > 3) miDisplayModeIndex = 0;
  miDisplayWidth = GameDisplayModes[static_cast<size_t>(miDisplayModeIndex)].width;
  miDisplayHeight = GameDisplayModes[static_cast<size_t>(miDisplayModeIndex)].height;

  // Runs after the fixed values so that its campaign and display choices win.
  mTakeEditorLevel();

  // Full screen is a fixed setting, so the desktop's depth is not asked here.
  // Opened in a window, the game would pass on the sdl display, which shows
  // 16-bit pictures on any desktop and so reports 16 bits.
  if (miFullScreen == 0) {
    XDSPGetDesktopMode();
    const uint32_t bits = XDSPDevice().desktopBits;
    if (bits != 16 && bits != 15) {
      XMessageBox("Please set your Desktop to 16 bit before running the game/editor", "Error");
      return 0;
    }
  }

  // Language, sound switch, voice folder and the needed strings must be set before mLoad reads the
  // data.
  mpGlobalData->mSetLanguage(miLanguage);
  mpGlobalData->mSetSoundSwitch(miSoundFlag != 0);
  mpGlobalData->mSetVoiceOverDir(macVoiceOvers);
  mpGlobalData->mSetUsedStrings(GameUsedStringIds());
  mpGlobalData->mLoad();

  XWorld().mInit();

  // With miNoDisplay set, the start succeeds without any display.
  if (!miNoDisplay) {
    // Without a screen no state can run: the start fails and the program ends.
    if (!mpDisplay->mInit(miFullScreen, 0, miMemoryBackBuffer, miDisplayWidth, miDisplayHeight)) {
      XTrace("GameApp: the display cannot be started; ending");
      return 0;
    }
  }
  return 1;
}

void GameApp::mHotKeys() {
  switch (XInputCurrentKey) {
    case kKeyP:
      XInputCurrentKey = 0;
      // P toggles only between 0 and 2; any other pause value is left as it is, though the key is
      // still consumed.
      if (miPause == 0) {
        miPause = 2;
      } else if (miPause == 2) {
        miPause = 0;
      }
      break;
    case kKeyS:
      XInputCurrentKey = 0;
      mpDisplay->mSaveScreenshot();
      break;
    case kKeyH:
      // H acts only with a Ctrl key and a Shift key held together, either side of each, and the
      // key is not cleared.
      if ((KeyDown(kScanLeftCtrl) || KeyDown(kScanRightCtrl)) &&
          (KeyDown(kScanLeftShift) || KeyDown(kScanRightShift))) {
        XWorld().moPlayer.mRestoreCrewHealth();
      }
      break;
    default:
      break;
  }
}

int32_t GameApp::mFrame() {
  // While the display library is inactive no state runs; the loop sleeps 100 ms but still updates
  // the sound engine.
  if (XDSPLibrary().inactive) {
    XClock().mSleep(100);
  } else {
    mpCurrentState->mUpdate();
    if (miRequestedIndex != miCurrentIndex) {
      // The index switched to is taken before Enter, which may request the next one.
      const int32_t previous = miCurrentIndex;
      const int32_t next = miRequestedIndex;
      XTrace("GameApp: state %s -> %s", GameStateName(previous), GameStateName(next));
      // Leave gets the new index and Enter gets the old one. miCurrentIndex is set after Enter, so
      // a request made inside Enter differs from it and is taken on the next frame.
      mpCurrentState->mLeave(next);
      mpCurrentState = mStates[static_cast<size_t>(next)].get();
      mpCurrentState->mEnter(previous);
      miCurrentIndex = next;
    }
    mpDisplay->mRedraw();
    mHotKeys();
  }
  SoundEngineUpdate();
  // Bit 0 of muExitFlags is the quit bit returned to the caller.
  return static_cast<int32_t>(muExitFlags & 1u);
}

void GameApp::mDraw() {
  // The counter is reported only in the shutdown trace.
  ++miFrameCounter;
  mpCurrentState->mDraw();
}

int32_t GameApp::mShutdown() {
  if (!(muFlags & GameAppFlag_Initialised)) return 0;
  XTrace("GameApp: %d frames drawn, ending in state %d", miFrameCounter, miCurrentIndex);
  // The game may end on the front end (its exit button): it lets its sounds go
  // before the sound engine stops.
  XFrontEndInterface().mDeactivate();
  XWorld().mShutdown();
  mpGlobalData->mUnload(0);
  miNoDisplay = 0;
  XRegClose();
  mpInGameFrame->mShutdown();
  mpDisplay->mShutdown();
  // Clearing the flag lets mInit run again and makes a second shutdown return 0.
  muFlags &= ~GameAppFlag_Initialised;
  return 1;
}

int32_t GameApp::mRenderWorldFrame() {
  if (!(muFlags & GameAppFlag_Initialised)) return 0;
  mpInGameFrame->mRender();
  // The draw list filled while rendering is flushed right after it.
  XInGameInterface().mFlushDrawList();
  return 1;
}

void GameApp::mLockInput() {
  muFlags |= GameAppFlag_InputLocked;
  // Locking input also stops the main view from scrolling, and unlocking turns scrolling back on.
  XMainView().miScrollingEnabled = 0;
}

void GameApp::mUnlockInput() {
  muFlags &= ~GameAppFlag_InputLocked;
  XMainView().miScrollingEnabled = 1;
}

void GameApp::mShowBusy() {
  mDisplay().mSetMousePointer(MousePointer_Busy);
}

std::string GameApp::mGetMoviePath(const char* name) {
  // An empty folder setting is replaced by the default in the buffer itself, so later calls see
  // the default too.
  if (macFMVDir[0] == '\0') std::snprintf(macFMVDir, sizeof macFMVDir, "%s", "Data\\Fmv\\");
  std::string path = macFMVDir;
  // One separator between folder and name, whether or not the folder ends in one.
  if (path.empty() || (path.back() != '\\' && path.back() != '/')) path += '\\';
  // A null name gives just the folder.
  path += name ? name : "";
  return path;
}

}  // namespace zarbo
