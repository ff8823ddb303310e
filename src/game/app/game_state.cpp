/*
 * Runs each game state's steps on the shared game services. Start goes to the intro movie or the
 * front end; the front end leads to the outro movie or a new level. A new level passes through the
 * loading screen and level start into the in-game state. When the in-game level ends, its end code
 * is requested as the next state, so mission-end and restart states empty the world and return to
 * the front end or start a new level. InGameFrame owns the main view and in-game interface while a
 * level runs, guarded by bit 0 of its flags.
 */
#include "game/app/game_state.h"

#include <cstdio>
#include <cstring>

#include "game/app/game_app.h"
#include "game/app/game_display.h"
#include "game/world/world.h"
#include "game/data/global_data.h"
#include "game/data/string_table.h"
#include "game/graphics/draw_list.h"
#include "game/graphics/graphics_manager.h"
#include "game/view/main_view.h"
#include "game/objects/recruit_slot.h"
#include "game/ui/front_end.h"
#include "game/ui/in_game_interface.h"
#include "game/ui/movie_player.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/window.h"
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
#include "zadu/sprite_builder.h"
#include "zadu/sprite_set.h"
#include "zadu/timing.h"

namespace zarbo {

namespace {

constexpr int32_t kScanEscape = 0x01;
constexpr int32_t kEscapePumpLimit = 500000;
constexpr int32_t kControlPanelHeight = 104;

XDSPSurface* Screen() {
  return XGameApp().mDisplay().mScreen();
}

// Each pass fills the screen surface with black and presents it, so two passes blank both buffers.
// Without the second pass the other buffer would still hold the last image.
void ClearBothBuffers() {
  for (int i = 0; i < 2; ++i) {
    if (XDSPSurface* screen = Screen()) XDSPFillRect(screen, nullptr, 0, 0);
    XDSPPresent(0);
  }
}

// The mission-end and restart steps: lay the interface out again and empty
// the world for the next level.
void ResetLevel() {
  // Used by both the mission-end and restart states, so the interface is laid out again and the
  // world emptied whichever way the level ended.
  const World& world = XWorld();
  XTrace("Level end: %s, end code %d (%s)", world.mLevelPath().c_str(), world.miEndCode,
         world.miEndCode == WorldEnd_Complete ? "complete" : world.miEndCode == WorldEnd_Failed ? "failed" : "left");
  InGameInterface& interface = XInGameInterface();
  if (interface.mIsActive()) interface.mLayOut();
  XWorld().mReset();
}

}  // namespace

const char* GameStateName(int32_t index) {
  // The table holds 18 names, one per state number from 0 to 17, so GameStateIndex values index it
  // directly.
  static const char* const names[] = {"Start",         "Quit",           "FrontEnd",      "LevelStart",
                                      "Unused4",       "Unused5",        "Unused6",       "LoadingScreen",
                                      "LogoMovie",     "IntroMovie",     "OutroMovie",    "MissionEnd11",
                                      "MissionComplete", "MissionFailed", "MissionEnd14", "Restart",
                                      "NewLevel",      "InGame"};
  return index >= 0 && index < int32_t(sizeof names / sizeof names[0]) ? names[index] : "?";
}

void GameWaitFrameTick(uint32_t rate) {
  while (!XClockIntervalElapsed(rate)) XClock().mSleep(1);
}

void StartState::mUpdate() {
  GameApp& app = XGameApp();
  // The player is reset on every pass through Start, before the first movie or the front end is
  // shown.
  XWorld().moPlayer.mReset();
  app.mRequestState(app.miIntro ? GameState_IntroMovie : GameState_FrontEnd);
}

void QuitState::mEnter(int32_t) {
  // Sets only bit 0 of the exit flags; other bits are left as they are.
  XGameApp().muExitFlags |= 1u;
}

void FrontEndState::mEnter(int32_t previous) {
  FrontEndInterface& frontEnd = XFrontEndInterface();
  frontEnd.mActivate(Screen());
  // Only previous states 12 to 14 open the debriefing; 11 (MissionEnd11), Restart (15) and all
  // others open the title screen.
  const bool debriefing = previous >= GameState_MissionComplete && previous <= GameState_MissionEnd14;
  frontEnd.mSetScreen(debriefing ? FrontEndScreen_Debriefing : FrontEndScreen_Title);
}

void FrontEndState::mUpdate() {
  GameApp& app = XGameApp();
  // A zero result from the front end's mDraw means it is being left. The outro flag, set by
  // MissionEndState, chooses the outro movie over a new level.
  if (!XFrontEndInterface().mDraw()) {
    app.mRequestState(app.miShowOutro ? GameState_OutroMovie : GameState_NewLevel);
  }
  GameWaitFrameTick(20);
  XDSPPresent(0);
}

// Once the front end asks to be left, everything it loaded goes before the
// level loads its own; the busy pointer shows until the level is up.
void FrontEndState::mDraw() {
  FrontEndInterface& frontEnd = XFrontEndInterface();
  if (frontEnd.mUpdate()) return;
  XGraphicsManager().mFreeAll();
  ReleaseCrewFigureSprites();
  frontEnd.mDeactivate();
  XGameApp().mDisplay().mSetMousePointer(MousePointer_Busy);
}

void FrontEndState::mLeave(int32_t) {
  XFrontEndInterface().mDeactivate();
}

void LevelStartState::mEnter(int32_t) {
  GameApp& app = XGameApp();
  World& world = XWorld();
  // The cash is recorded before the load so that this level's cash at start is kept.
  world.moPlayer.miCashAtLevelStart = world.moPlayer.miCash;
  const std::string path = world.mLevelPath();
  // Both counters are zeroed before the load, so the trace below reports only this level's keys
  // and locks.
  world.moObjectManager.keysLoaded = world.moObjectManager.locksLoaded = 0;
  if (!world.mLoadLevel(path.c_str(), nullptr)) {
    // The level still starts, empty: its first tick ends it as failed.
    XTrace("LevelStart: the level file \"%s\" cannot be opened; the level starts empty", path.c_str());
  }
  int32_t objects = 0;
  // Counts the active objects only for the trace; nothing else uses the number.
  for (Object* object = world.moObjectManager.mGetFirstActive(); object; object = object->mGetNextActive()) ++objects;
  XTrace("Level start: %s, %d objects, %d keys and %d locks loaded", path.c_str(), objects,
         world.moObjectManager.keysLoaded, world.moObjectManager.locksLoaded);
  // The view and interface start before the recruits spawn and the world starts, which then run
  // with them in place.
  app.mInGameFrame().mInit();
  XInGameInterface().mStartLevel();  // the interface stays up from level to level
  world.moPlayer.mSpawnSelectedRecruits();
  world.mStartLevel(app.miDayLength);
  XGraphicsManager().mPrepareLevelGraphics();
  XGraphicsManager().mPackAllFrames();
  // The in-game state is requested before the camera is placed; the switch happens only after this
  // step returns.
  app.mRequestState(GameState_InGame);
  XMainView().mSetCameraTarget(world.moMap.mGetStartPosition(0));
  XMainView().mInitMarkerAnims();
}

void LevelStartState::mDraw() {
  XAppPumpMessages();
}

void LoadingScreenState::mUpdate() {
  GameApp& app = XGameApp();
  char path[128];
  // The image is numbered from 1: level index 0 loads "1.bmp", index 4 loads "5.bmp".
  std::snprintf(path, sizeof path, "Graphics\\Front End Interface\\Loading Screens\\%d.bmp",
                XWorld().moPlayer.miLevelIndex + 1);
  XDSPFont* font = XDSPLoadFontEx("Graphics\\Front End Interface\\Font A.bmp", 35, 0, 0, 1);
  XWindows().mShowCursor(false);
  const char* text = app.mGlobalData().mGetMiscText(MiscStringIndex("LOADING"));
  if (!text) text = "";
  XDSPSurface* screen = Screen();
  XDSPSetTextColour(XDSPMakeColour(screen, 255, 255, 0));
  // Two passes draw the image and text into both buffers, so the loading screen stays up whichever
  // buffer is shown during the load.
  for (int i = 0; i < 2; ++i) {
    if (screen) {
      XDSPLoadImage(screen, path, 0);
      // Right-aligns the text at x = 780: text 120 pixels wide starts at x = 660.
      XDSPPrintTextEx(screen, font, 780 - XDSPGetTextWidth(font, text), 520, 17, "%s", text);
    }
    XAppPumpMessages();
    XDSPPresent(0);
  }
  // The font is loaded only for this screen and destroyed here, even when its load failed and
  // nothing was drawn with it.
  if (font) XDSPDestroyFont(font);
  app.mRequestState(GameState_LevelStart);
}

MovieState::MovieState(const char* name, int32_t next) : miNextState(next) {
  mSetMovieName(name);
}

void MovieState::mSetMovieName(const char* name) {
  if (!name || std::strlen(name) > 254) {
    msMovieName = "ERROR";
    return;
  }
  msMovieName = name;
}

void MovieState::mEnter(int32_t) {
  MoviePlayer& player = XMoviePlayer();
  player.mPrepareTarget();
  player.mPlay(msMovieName.c_str());
  ClearBothBuffers();
}

void MovieState::mUpdate() {
  GameApp& app = XGameApp();
  MoviePlayer& player = XMoviePlayer();
  // Bit 0x80 of the key state marks the Escape key as held.
  if (XInputKeyState[kScanEscape] & 0x80) {
    XTrace("Movie %s skipped", msMovieName.c_str());
    // Pumps messages until Escape is released, or for at most 500000 pumps. The key state is then
    // zeroed, so the press does not carry into the next state.
    for (int32_t i = 0; i < kEscapePumpLimit && (XInputKeyState[kScanEscape] & 0x80); ++i) XAppPumpMessages();
    ClearBothBuffers();
    XInputKeyState[kScanEscape] = 0;
    player.mStop();
  }
  if (player.miPlaying) {
    player.mUpdate(1);
    GameWaitFrameTick(25);
    return;
  }
  // Reached once playback has stopped. The outro flag is cleared here so the player reset runs
  // once, after the outro.
  app.mRequestState(miNextState);
  if (app.miShowOutro) {
    XWorld().moPlayer.mReset();
    app.miShowOutro = 0;
  }
}

void MissionEndState::mEnter(int32_t) {
  const World& world = XWorld();
  // Only a completed level while the level index is 0 sets the outro flag; other outcomes leave it
  // unchanged.
  if (world.moPlayer.miLevelIndex == 0 && world.miEndCode == WorldEnd_Complete) XGameApp().miShowOutro = 1;
}

void MissionEndState::mUpdate() {
  ResetLevel();
  XGameApp().mRequestState(GameState_FrontEnd);
}

void RestartState::mUpdate() {
  ResetLevel();
  XGameApp().mRequestState(GameState_NewLevel);
}

void NewLevelState::mUpdate() {
  XGameApp().mRequestState(GameState_LoadingScreen);
}

void InGameState::mUpdate() {
  GameApp& app = XGameApp();
  World& world = XWorld();
  Clock& clock = XClock();
  // The clock's rate is in counts per second; below 1000 it becomes 1 to avoid dividing by zero.
  // At rate 10000000, perMs is 10000, and a counter of 50000000 gives 5000 ms.
  const uint64_t perMs = clock.mRate() / 1000 ? clock.mRate() / 1000 : 1;
  const auto nowMs = static_cast<unsigned long long>(clock.mCounter() / perMs);
  const int32_t ending = (world.muFlags & WorldFlag_Ending) ? 1 : 0;
  if (ending && !miEndingTraced) {
    // The frame drawn now is the first of the end wait, which shows the result.
    XTrace("InGame: the level is ending with code %d; its end wait's first frame at %llu ms", world.miEndCode,
           nowMs);
  }
  // Tracks the previous frame's ending flag, so the trace above fires once per ending, on its
  // first frame.
  miEndingTraced = ending;
  if (world.mHasEnded()) {
    const int32_t code = world.miEndCode;
    // The end code is itself the state requested: 1 quits, and 11 to 15 are the mission-end and
    // restart states. Any other code leaves the state unchanged.
    if (code == 1 || (code >= 11 && code <= 15)) {
      // The frame drawn now is the level's last, the one that shows its result.
      XTrace("InGame: the level has ended with code %d; its last frame at %llu ms", code, nowMs);
      app.mRequestState(code);
    }
  }
  // The world frame is not rendered while the display library is inactive, but a frame the view
  // already holds can still be presented below.
  if (!XDSPLibrary().inactive) app.mRenderWorldFrame();
  MainView& view = XMainView();
  if (view.mFrameReady()) {
    GameWaitFrameTick(20);
    XDSPPresent(0);
    // Clears the ready bit after presenting, so each frame is shown once.
    view.muFrameFlags &= ~1u;
  }
}

void InGameState::mDraw() {
  // The world update and the in-game frame update are bracketed by the post draw list's frame, so
  // what they post belongs to this frame.
  XPostDrawList().mBeginFrame();
  XWorld().mUpdate();
  XGameApp().mInGameFrame().mUpdate();
  XPostDrawList().mEndFrame();
}

int32_t InGameFrame::mInit() {
  // Bit 0 makes a second mInit a no-op that still returns 1.
  if (muFlags & 1u) return 1;
  muFlags |= 1u;
  XDSPSurface* screen = XGameApp().mDisplay().mScreen();
  MainViewSetup setup;
  setup.screen = screen;
  setup.map = &XWorld().moMap;
  setup.graphics = &XGraphicsManager();
  // The view gets the screen minus the 104-pixel control panel: a 600-pixel screen gives a
  // 496-pixel view.
  XMainView().mInit(screen ? screen->width : 0, (screen ? screen->height : 0) - kControlPanelHeight, setup);
  XInGameInterface().mActivate(screen);
  return 1;
}

int32_t InGameFrame::mShutdown() {
  if (!(muFlags & 1u)) return 0;
  // Reverses mInit's order: the interface is deactivated before the view shuts down.
  XInGameInterface().mDeactivate();
  XMainView().mShutdown(0);
  muFlags &= ~1u;
  return 1;
}

int32_t InGameFrame::mRender() {
  if (!(muFlags & 1u)) return 0;
  World& world = XWorld();
  MainView& view = XMainView();
  // The palette and view day phase change only when the world flags a phase change. Clearing the
  // flag keeps this to once per change.
  if (world.muFlags & WorldFlag_PhaseChanged) {
    XGraphicsManager().mSelectAlphaPalette(world.miDayPhase);
    view.mSetDayPhase(world.miDayPhase);
    world.muFlags &= ~WorldFlag_PhaseChanged;
  }
  return view.mExecuteDrawList();
}

void InGameFrame::mUpdate() {
  GameDisplay& display = XGameApp().mDisplay();
  XDSPSurface* screen = display.mScreen();
  XDSPPoint mouse;
  // The pointer is chosen from the mouse position against the screen edges, and the same position
  // then drives the edge scroll.
  XDSPGetMousePos(screen, &mouse);
  display.mSetMousePointer(
      XWorld().mGetEdgePointer(screen ? screen->width : 0, screen ? screen->height : 0, mouse.x, mouse.y));
  XMainView().mEdgeScroll(mouse.x, mouse.y);
  XInGameInterface().mUpdate();
  InGameInterfaceDrawList& list = XInGameInterfaceDrawList();
  // The interface's drawing is bracketed by its draw list's frame, after its update.
  list.mBeginFrame();
  XInGameInterface().mDraw();
  list.mEndFrame();
  XMainView().mTickAnims();
}

}  // namespace zarbo
