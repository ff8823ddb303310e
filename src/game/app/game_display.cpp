/*
 * Owns the game's screen. mInit starts the display library, the screen mode, the keyboard, the
 * mouse pointer, text and the font in that order, and mUnwind or mShutdown take them down in
 * reverse, with flags and pointers recording which steps ran. The pointer is drawn from a sprite
 * sheet into a colour-keyed surface using a table of pointer definitions, and it animates when
 * mSetMousePointer is called again with the same id. The class also saves numbered screenshots and
 * turns the sound engine on or off, releasing every holder of engine sounds first.
 */
#include "game/app/game_display.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "game/app/game_app.h"
#include "game/app/game_state.h"
#include "game/data/global_data.h"
#include "game/graphics/graphics_manager.h"
#include "game/graphics/level_block_graphics.h"
#include "game/sound/interface_sound.h"
#include "game/sound/sound_effect.h"
#include "game/world/world.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/outputs.h"
#include "sprite/draw_sprite.h"
#include "zadu/app_shell.h"
#include "zadu/display.h"
#include "zadu/display_cache.h"
#include "zadu/display_device.h"
#include "zadu/font.h"
#include "zadu/image_surface.h"
#include "zadu/keyboard.h"
#include "zadu/mouse.h"
#include "zadu/pointer.h"
#include "zadu/primitives.h"
#include "zadu/sprite_builder.h"
#include "zadu/sprite_set.h"
#include "zadu/timer.h"

namespace zarbo {

namespace {

constexpr int32_t kSpriteCutMode = 35;
constexpr int32_t kScreenshotLimit = 10000;  // "dump%04d.bmp" has room for 0000..9999

// Counts the screenshots saved successfully during the whole run, read through XScreenshotsSaved.
int32_t gScreenshotsSaved = 0;

}  // namespace

int32_t XScreenshotsSaved() {
  return gScreenshotsSaved;
}

// Indexed by pointer id; entry 0 is never used because mSetMousePointer rejects ids below 1.
std::array<MousePointerDef, MousePointer_Amount> MousePointerTableDefaults() {
  return {{
      {0, 0, 0, 0, 0},  // 0: never shown
      {0, 1, 0, 0, 0},    {4, 1, 0, 22, 0},   {5, 1, 0, 23, 0},   {6, 1, 0, 4, 22},   {7, 1, 0, 24, 24},
      {8, 1, 0, 22, 4},   {9, 1, 0, 0, 24},   {10, 1, 0, 0, 22},  {11, 1, 0, 0, 0},   {13, 1, 0, 15, 15},
      {28, 4, 0, 15, 15}, {14, 3, 0, 15, 15}, {17, 3, 0, 15, 15}, {20, 1, 0, 15, 15}, {3, 1, 0, 7, 11},
      {14, 3, 0, 15, 15}, {37, 1, 0, 15, 15}, {1, 1, 0, 5, 1},    {2, 1, 0, 9, 12},   {27, 1, 0, 15, 15},
      {27, 1, 0, 15, 15}, {21, 3, 0, 3, 3},   {32, 3, 0, 3, 3},   {24, 3, 0, 3, 3},   {35, 3, 0, 3, 3},
      {38, 3, 0, 3, 3},
  }};
}

GameDisplay::GameDisplay() : maPointers(MousePointerTableDefaults()) {}

GameDisplay::~GameDisplay() = default;

// The timer callback redraws through the app object rather than through a stored display.
int32_t GameDisplayTimerRedraw(XTimerCallback*) {
  XGameApp().mDisplay().mRedraw();
  return 0;
}

int32_t GameDisplay::mInit(int32_t fullScreen, int32_t timerFlag, int32_t memoryBackBuffer, int32_t width,
                           int32_t height) {
  XDSPVideoTestSwitch = 0;
  // A repeat call only applies the sound setting again and returns 0, the same value as a failure.
  if (muFlags & GameDisplayFlag_Started) {
    mSetSound(XGameApp().miSoundFlag);
    return 0;
  }
  if (XDSPInit() != 0) {
    XTrace("GameDisplay: the display library does not start");
    return 0;
  }
  mbDisplayStarted = true;
  // Only 16-bit modes are searched for.
  const int32_t mode =
      XDSPFindDeviceMode(0, static_cast<uint32_t>(width), static_cast<uint32_t>(height), 16, 1);
  if (mode == -1) {
    XTrace("GameDisplay: no %d x %d 16-bit mode", width, height);
    mUnwind();
    return 0;
  }
  uint32_t flags = XDSPMode_Windowed;
  // Windowed unless full screen; full screen chooses a back buffer in system memory or in video
  // memory.
  if (fullScreen) flags = memoryBackBuffer ? XDSPMode_SystemMemoryBack : XDSPMode_VideoMemory;
  mpScreen = XDSPSetDisplayMode(0, mode, flags);
  if (!mpScreen) {
    mUnwind();
    return 0;
  }
  XDSPFillRect(mpScreen, nullptr, 0, 0);
  if (XInputStartKeyboard() != 0) {
    XTrace("GameDisplay: no keyboard");
    mUnwind();
    return 0;
  }
  mbKeyboardStarted = true;
  // Every failure after the library starts calls mUnwind, which undoes only the steps whose flags
  // or pointers are set.
  if (!mInitPointer()) {
    mUnwind();
    return 0;
  }
  XDSPInitText(10);
  mbTextStarted = true;
  XDSPLoadSystemFont(GameDisplayFontPath, mpScreen);
  mpFont = XDSPLoadFont(GameDisplayFontPath, 3, 0, 0);
  mSetMousePointer(MousePointer_Busy);
  XDSPSetMousePos(mpScreen, mpScreen->width / 2, mpScreen->height / 2);
  // When timerFlag is set, a timer also drives redraws; mUnwind and mShutdown remove its entry.
  if (timerFlag) mpTimerEntry = XTimerAddCallback(GameDisplayTimerRedraw, 2, 0);
  mpScreenView = XDSPCreateView(mpScreen, 0, 0, mpScreen->width, mpScreen->height, 0);
  if (!mpScreenView) {
    mUnwind();
    return 0;
  }
  mSetSound(XGameApp().miSoundFlag);
  // The started flag is set only after every step has succeeded, so mShutdown ignores a start that
  // failed.
  muFlags |= GameDisplayFlag_Started;
  // Presents twice with the busy pointer; the second mSetMousePointer call with the same id may
  // step its animation.
  for (int i = 0; i < 2; ++i) {
    mSetMousePointer(MousePointer_Busy);
    XDSPPresent(1);
  }
  return 1;
}

// Undoes what a failed start had started, in reverse order.
void GameDisplay::mUnwind() {
  if (mpTimerEntry) XTimerRemoveCallback(mpTimerEntry);
  mpTimerEntry = nullptr;
  if (mpFont) XDSPDestroyFont(mpFont);
  mpFont = nullptr;
  if (mbTextStarted) XDSPShutdownText();
  mbTextStarted = false;
  mShutdownPointer();
  if (mbKeyboardStarted) XInputStopKeyboard();
  mbKeyboardStarted = false;
  if (mpScreenView) XDSPDestroySurface(mpScreenView);
  mpScreenView = nullptr;
  mpScreen = nullptr;
  if (mbDisplayStarted) XDSPShutdown();
  mbDisplayStarted = false;
  // Also turns sound off; this does nothing if sound never started.
  mSetSound(0);
}

int32_t GameDisplay::mInitPointer() {
  const XDSPSpriteSource sources[] = {{GameDisplayPointerPath, kSpriteCutMode}, {}};
  // A missing sheet is only traced: the pointer surface is still made, and every frame then draws
  // blank.
  mpPointerSet = XDSPBuildSpriteSet(sources, 1);
  if (!mpPointerSet) XTrace("GameDisplay: no mouse pointers in %s", GameDisplayPointerPath);
  mpPointerSurface = XDSPCreateSurface(MousePointer_SurfaceWidth, MousePointer_SurfaceHeight, 16, 0);
  if (!mpPointerSurface) return 0;
  // Magenta is the transparent colour, matching the fill in mDrawPointerFrame.
  XDSPSetColourKey(mpPointerSurface, 255, 0, 255);
  if (XDSPInitPointer(MousePointer_SurfaceWidth, MousePointer_SurfaceHeight, 1) != 0) return 0;
  XInputSetMouseDoubleClickTime(100);
  XInputSetMouseHoldTime(200);
  return 1;
}

void GameDisplay::mShutdownPointer() {
  XDSPShutdownPointer();
  if (mpPointerSurface) XDSPDestroySurface(mpPointerSurface);
  mpPointerSurface = nullptr;
  if (mpPointerSet) XDSPDestroySpriteSet(mpPointerSet);
  mpPointerSet = nullptr;
  miCurrentPointer = 0;
}

void GameDisplay::mDrawPointerFrame(const MousePointerDef& pointer) {
  if (!mpPointerSurface) return;
  // Clearing to the key colour first leaves undrawn pixels transparent.
  XDSPFillRect(mpPointerSurface, nullptr, XDSPMakeColour(mpPointerSurface, 255, 0, 255), 0);
  const int32_t frame = pointer.firstFrame + pointer.currentFrame;
  // A pointer sheet with fewer frames than the table names leaves the pointer blank.
  const int32_t frames = mpPointerSet ? mpPointerSet->frameCount : 0;
  // For example, a first frame of 27 with current frame 0 needs at least 28 frames in the sheet.
  if (frame >= frames) {
    XTrace("GameDisplay: pointer frame %d is not in the pointer sheet (%d frames)", frame, frames);
    return;
  }
  XDSPDrawSprite(mpPointerSurface, &mpPointerSet->frames[frame], 0, 0, 0, nullptr);
}

int32_t GameDisplay::mSetMousePointer(int32_t id) {
  if (id < 1 || id >= MousePointer_Amount) return 0;
  MousePointerDef& pointer = maPointers[static_cast<size_t>(id)];
  // A new pointer restarts at frame 0 and gets its image and hot spot set; only this case returns
  // 1.
  if (id != miCurrentPointer) {
    pointer.currentFrame = 0;
    miCurrentPointer = id;
    mDrawPointerFrame(pointer);
    XDSPSetPointerImage(mpPointerSurface, 0);
    XDSPSetPointerHotSpot(pointer.hotX, pointer.hotY);
    return 1;
  }
  if (pointer.frameCount <= 1) return 0;
  // The counter is shared by all pointers, so an animated pointer steps one frame every fourth
  // call and wraps at frameCount.
  miAnimationCounter = (miAnimationCounter + 1) & 3;
  if (miAnimationCounter == 0) {
    pointer.currentFrame = (pointer.currentFrame + 1) % pointer.frameCount;
    mDrawPointerFrame(pointer);
  }
  return 0;
}

int32_t GameDisplay::mSaveScreenshot() {
  // Older screenshots are kept: the next number whose name is free when the
  // file is put in place (a name taken meanwhile, by another run of the game
  // say, is never replaced: the next one is tried). The names taken already
  // are skipped from one listing of the folder, so a press costs the same
  // however many screenshots lie there.
  const auto nameOf = [](int number) {
    char name[32];
    std::snprintf(name, sizeof name, "dump%04d.bmp", number);
    return std::string(name);
  };
  while (miScreenshotCounter < kScreenshotLimit) {
    miScreenshotCounter = XFirstFreeName(nameOf, miScreenshotCounter, kScreenshotLimit);
    if (miScreenshotCounter >= kScreenshotLimit) break;
    const std::string name = nameOf(miScreenshotCounter);
    // The counter moves past this number before the save, so a failed save is not retried under
    // the same name.
    ++miScreenshotCounter;
    // errno is cleared so that a code left by earlier calls is not taken for this save's error.
    errno = 0;
    const int32_t result = XDSPSaveImage(mpScreen, name, nullptr, XDSPSave_NewName);
    const int error = errno;
    if (result == 0) {
      XTrace("GameDisplay: screenshot %s", name.c_str());
      ++gScreenshotsSaved;
      return 0;
    }
    // EEXIST means the name was taken after the folder was listed, so the loop tries the next
    // number.
    if (error == EEXIST) continue;
    XWarnOutputFailed({"screenshot", "the screenshot is not saved", "the screen cannot be read"},
                      XResolvePath(name), error);
    return result;
  }
  // Reached when all 10000 names are in use.
  XWarnWrite("screenshot", XResolvePath("dump9999.bmp"),
             "every screenshot name up to this one is taken; the screenshot is not saved");
  return 7;
}

void GameDisplay::mSetSound(int32_t on) {
  const int32_t running = (muFlags & GameDisplayFlag_Sound) ? 1 : 0;
  // Nothing happens when sound is already in the requested state.
  if (running == (on ? 1 : 0)) return;
  if (running) {
    // Everything that holds a sound of the engine lets it go before the
    // engine frees them all: the effects, the world's ambience (restarted by
    // the next tick once sound is back) and end sound, the voice-overs and
    // the interfaces' samples (loaded again when their screen next opens).
    SoundEffectFreeAll();
    XWorld().mReleaseAmbience();
    XWorld().mReleaseEndSound();
    if (GlobalData* data = XGameApp().mFindGlobalData()) data->mReleaseVoices();
    InterfaceSound::mReleaseAll();  // the front end's and the in-game interface's samples
    SoundEngineShutdown();
    muFlags &= ~GameDisplayFlag_Sound;
  } else if (SoundEngineInit(XApp().mainWindow, 1)) {
    muFlags |= GameDisplayFlag_Sound;
  }
}

void GameDisplay::mRedraw() {
  XGameApp().mDraw();
}

int32_t GameDisplay::mShutdown() {
  if (!(muFlags & GameDisplayFlag_Started)) return 0;
  // A second shutdown finds nothing left to stop.
  if (!mbDisplayStarted) return 0;
  if (mpTimerEntry) XTimerRemoveCallback(mpTimerEntry);
  mpTimerEntry = nullptr;
  if (mpFont) XDSPDestroyFont(mpFont);
  mpFont = nullptr;
  XDSPShutdownText();
  mbTextStarted = false;
  mShutdownPointer();
  // The graphics manager's sets are freed while the display library is still running.
  XGraphicsManager().mFreeAll();
  // The level's tile pages are sprite sets of the display library too.
  LevelBlockGraphics::mFree();
  XInputStopKeyboard();
  mbKeyboardStarted = false;
  if (mpScreenView) XDSPDestroySurface(mpScreenView);
  mpScreenView = nullptr;
  mpScreen = nullptr;
  XDSPShutdown();
  mbDisplayStarted = false;
  // Sound is stopped last, after the display library has shut down.
  mSetSound(0);
  return 1;
}

}  // namespace zarbo
