/*
 * Runs one level's world. mInit builds the math tables and pools once, mReset empties them between
 * levels, and mStartLevel sets the clock from the loaded map. Each in-game frame calls mUpdate,
 * which ticks the clock, map and objects until an end is recorded. mEndLevel stores the end code
 * and a frame countdown, lengthened by the end sound's length; mUpdate counts that down and sets
 * Ended. The ambience reloads whenever the dark flag changes.
 */
#include "game/world/world.h"

#include <algorithm>

#include "game/data/game_settings.h"
#include "game/world/level_record.h"
#include "game/world/world_math_tables.h"
#include "game/objects/crew.h"
#include "game/graphics/graphics_manager.h"
#include "game/graphics/level_block_graphics.h"
#include "game/sound/engine/wave_file.h"
#include "game/sound/sound_effect.h"
#include "game/world/world_link.h"
#include "platform/dialogs.h"
#include "zadu/keyboard.h"

namespace zarbo {

// The default World for the service slot: one function-local static, built on its first call and
// living until program exit.
template <>
World& XService<World>::mDefault() {
  static World world;
  return world;
}

namespace {

constexpr int32_t kScanEscape = 0x01;
constexpr int32_t kCrewTestWait = 150;
constexpr const char* kArrestMovie = "Graphics\\Fmv\\arrest.mpg";

}  // namespace

// Clamping first keeps bad hours in range: 7 gives 6 (dawn), 19 gives 2 (dusk), and 25 is read as
// 23 and gives 4.
int32_t WorldDayPhaseOfHour(int32_t hours) {
  hours = std::clamp(hours, 0, 23);
  if (hours <= 5) return 4;
  if (hours <= 8) return hours - 1;  // 6, 7, 8 -> 5, 6, 7
  if (hours <= 17) return 0;
  if (hours <= 20) return hours - 17;  // 18, 19, 20 -> 1, 2, 3
  return 4;
}

// A second call returns at once. miPlayerInitialised is set before mReset so that mReset refreshes
// the player's level start copy.
int32_t World::mInit() {
  if (muFlags & WorldFlag_Initialised) return 1;
  XWorldMathTables().mBuild();
  moObjectManager.mInit();
  miPlayerInitialised = 1;
  moPlayer.mResetForLevel();
  moMap.mInit();
  mReset();
  mpAmbience = nullptr;
  muAmbienceVoice = 0;
  muFlags |= WorldFlag_Initialised;
  return 1;
}

int32_t World::mShutdown() {
  if (!(muFlags & WorldFlag_Initialised)) return 0;
  mReleaseAmbience();
  mReleaseEndSound();
  muFlags &= ~WorldFlag_Initialised;
  moObjectManager.mShutdown();
  miPlayerInitialised = 0;
  return 1;
}

// Clears the end and phase bits but keeps Initialised and Dark. The seed returns to 0, so mRandom
// repeats the same sequence in each level.
int32_t World::mReset() {
  muFlags &= ~(WorldFlag_PhaseChanged | 4u | WorldFlag_Ending | WorldFlag_Ended | 32u);
  muRandomSeed = 0;
  miDayPhase = 0;
  miSecondsStep = miMinutesStep = 0;
  miSeconds = miMinutes = miHours = 0;
  miDayCounter = 0;
  miTicksPerDay = miTicksPerMinute = 0;
  miEndWait = 0;

  GameSettings& app = XGameSettings();
  app.mUnlockInput();
  app.miPause = 0;
  XWorldLink().mEnableScrolling();

  msEndMovie.clear();
  // The level's sounds go with it, the ambience too: the level's end stopped
  // every voice, and the next level starts its own.
  mReleaseAmbience();
  msAmbienceRefused.clear();
  mReleaseEndSound();
  SoundEffectFreeAll();
  moObjectManager.mFreeAllObjects();
  moMap.mResetPools();
  LevelBlockGraphics::mFree();
  XWorldLink().mFreeMeshes();
  XGraphicsManager().mFreeAll();
  moPlayer.mResetForLevel();

  XWorldLink().mLevelReset();
  if (miPlayerInitialised) moPlayer.mRefreshLevelStartCopy();
  moKillStatistics.mReset();
  return static_cast<int32_t>(muFlags & WorldFlag_Initialised);
}

void World::mStartLevel(int32_t dayLength) {
  // The start time comes from the level file: keep it on the clock's face.
  miMinutes = std::clamp(moMap.miStartMinute, 0, 59);
  miHours = std::clamp(moMap.miStartHour, 0, 23);
  if (miMinutes != moMap.miStartMinute || miHours != moMap.miStartHour) {
    XTrace("World: level start time %d:%02d is not a time of day; starting at %d:%02d", moMap.miStartHour,
           moMap.miStartMinute, miHours, miMinutes);
  }
  miSeconds = 0;
  muFlags &= ~(WorldFlag_Ending | WorldFlag_Ended | 32u);

  // Each tick advances 86400*30/ticksPerDay/30 game seconds. dayLength 1 gives 1800 ticks and a
  // step of 48 s (0 minutes, 48 seconds), and 1800 × 48 = 86400, one day. A dayLength of 0 or
  // below counts as 1.
  const int32_t ticksPerDay = std::max(dayLength, 1) * 1800;
  const int32_t step = (2592000 / ticksPerDay) / 30;
  miMinutesStep = step / 60;
  miSecondsStep = step % 60;

  miDayPhase = WorldDayPhaseOfHour(miHours);
  miEndWait = 0;
  muFlags |= WorldFlag_PhaseChanged;

  miTicksPerDay = ticksPerDay;
  miTicksPerMinute = ticksPerDay / 1440;
  miEndCode = 0;

  moPlayer.miPoliceScannerTime = 0;
  moPlayer.mRefreshLevelStartCopy();
  msEndMovie.clear();

  moMap.mBuild();
  moObjectManager.mActivateAll();
  moKillStatistics.mReset();
  moAStar.mSetMap(&moMap);
}

void World::mUpdate() {
  // Escape is read even before initialisation. Zeroing its state makes one press end the level
  // once, and later presses are ignored because Failed is then recorded.
  if (XInputKeyState[kScanEscape] & 0x80) {
    XInputKeyState[kScanEscape] = 0;
    mEndLevel(WorldEnd_Failed, 1, "");
  }
  if (!(muFlags & WorldFlag_Initialised)) return;

  if (WorldPhaseIsDark(miDayPhase)) {
    muFlags |= WorldFlag_Dark;
  } else {
    muFlags &= ~WorldFlag_Dark;
  }
  mUpdateAmbience();

  // Trace with wait 1: while the end voice plays, ++ then -- keep miEndWait at 1. Once the voice
  // stops, the sound is freed and the decrement reaches 0, which sets Ended. A wait of 0 ends on
  // the first frame.
  if (muFlags & WorldFlag_Ending) {
    if (mpEndSound || muEndVoice) {
      if (muEndVoice && SoundEngineIsVoicePlaying(muEndVoice)) {
        ++miEndWait;  // the countdown holds while the end sound plays
      } else {
        SoundEngineStopVoice(muEndVoice);
        mReleaseEndSound();
      }
    }
    if (miEndWait <= 0) {
      muFlags |= WorldFlag_Ended;
      return;
    }
    if (--miEndWait == 0) {
      muFlags |= WorldFlag_Ended;
      return;
    }
  }
  mTick();
}

void World::mTick() {
  moPlayer.mApplyOrders();

  if (XGameSettings().miPause == 0) {
    // Example with a 48 s step at 10:59:30: t = 78, so minutes become 59 + 1 = 60 and seconds 18,
    // then hours 11 and minutes 0.
    const int32_t t = miSeconds + miSecondsStep;
    miMinutes = miMinutes + t / 60 + miMinutesStep;
    miSeconds = t % 60;
    miHours = miHours + miMinutes / 60;
    miMinutes = miMinutes % 60;
    // The police scanner runs on game time.
    if (moPlayer.miPoliceScannerTime > 0) --moPlayer.miPoliceScannerTime;
  }
  if (miHours >= 24) {
    ++miDayCounter;
    moObjectManager.mRewindDailyScripts();
    moMap.mSwitchOffRepeatingWindows();
    miHours %= 24;
  }

  const int32_t phase = WorldDayPhaseOfHour(miHours);
  if (phase != miDayPhase) {
    XTrace("World: %d:%02d, day phase %d%s", miHours, miMinutes, phase, WorldPhaseIsDark(phase) ? ", dark" : "");
    miDayPhase = phase;
    muFlags |= WorldFlag_PhaseChanged;
  }

  moMap.mUpdate();
  moObjectManager.mUpdateAll();

  if (!(muFlags & WorldFlag_Ending)) {
    bool anyFree = false;
    // Only members with the lowest crew flag bit set count. With no such member, or no crew
    // objects at all, the level fails with a 150-frame wait and the arrest movie.
    for (Object* o = moObjectManager.mGetFirstOfType(ObjectTypeCrew); o; o = o->mGetNextOfType()) {
      auto* crew = static_cast<Crew*>(o);
      // Arrested or killed, a member cannot carry the job on.
      if ((crew->muCrewFlags & 1u) && !crew->mIsArrested() && !crew->mIsKilled()) {
        anyFree = true;
        break;
      }
    }
    if (!anyFree) mEndLevel(WorldEnd_Failed, kCrewTestWait, kArrestMovie);
  }

  moMap.mCheckLevelEnd();
  moMap.mUpdatePathSearches();
}

namespace {

// How many frames of 50 ms a WAVE file's sound lasts (0 when it cannot be
// read), at most ten seconds' worth.
int32_t SoundFrames(const std::string& path) {
  std::unique_ptr<WaveFile> file;
  XWaveFormat format;
  WaveChunk riff, data;
  if (!WaveFileOpen(path.c_str(), file, format, riff) || !WaveFileFindData(*file, riff, data)) return 0;
  if (format.avgBytesPerSec == 0) return 0;
  // Example: 88200 data bytes at 44100 bytes/s are 2000 ms, and (2000 + 49) / 50 = 40 frames. The
  // 64-bit product keeps large files from overflowing, and anything past 10 s caps at 200.
  const uint64_t ms = uint64_t(data.remaining) * 1000 / format.avgBytesPerSec;
  return int32_t(std::min<uint64_t>((ms + 49) / 50, 200));
}

}  // namespace

void World::mEndLevel(int32_t code, int32_t wait, const char* movieName) {
  // Only a recorded Complete or Failed blocks a new end; any other code can be replaced by a later
  // call.
  if (miEndCode == WorldEnd_Complete || miEndCode == WorldEnd_Failed) return;
  muFlags |= WorldFlag_Ending;
  miEndWait = wait;
  miEndCode = code;
  moPlayer.mRestoreLevelStartCash();

  const char* file = nullptr;
  if (code == WorldEnd_Complete) file = "IG.Level.Complete";
  if (code == WorldEnd_Failed) file = "IG.Level.Failed";

  mReleaseEndSound();
  if (file) {
    const std::string path = SoundEffectFilePath(file);
    mpEndSound = XGameSettings().miSoundFlag && !path.empty() ? SoundEngineLoadSound(path.c_str(), 1, 1) : nullptr;
    if (mpEndSound) {
      SoundEngineStopAll();
      // mpAmbience stays loaded, so mUpdateAmbience returns early and does not restart the
      // ambience while the dark state holds.
      muAmbienceVoice = 0;  // stopped with every other voice
      muEndVoice = SoundEnginePlaySound(mpEndSound, 1, 0, 255, 0, 0);
    }
    // Unheard (sound off, no sound device), the end is held as long as its
    // sound would have played, so that the result stands as long either way.
    if (!muEndVoice && !path.empty()) miEndWait += SoundFrames(path);
  }
  msEndMovie = movieName ? movieName : "";
}

uint32_t World::mRandom(uint32_t n) {
  if (n == 0) return 0;
  // A 32-bit linear congruential step that wraps mod 2^32. From seed 0 the next seed is 9439, so
  // mRandom(10) returns 9.
  muRandomSeed = muRandomSeed * 9377u + 9439u;
  return muRandomSeed % n;
}

int32_t World::mGetEdgePointer(int32_t screenWidth, int32_t screenHeight, int32_t mouseX,
                               int32_t mouseY) const {
  constexpr int32_t margin = 4;
  const bool left = mouseX < margin;
  const bool right = mouseX >= screenWidth - margin;
  const bool top = mouseY < margin;
  const bool bottom = mouseY >= screenHeight - margin;
  // Each edge sets its own bit. For example (1, 1) gives 4 | 1 = 5, the top-left pointer 9.
  // Combinations such as left and right together, on a screen narrower than 8 pixels, fall to the
  // interface's pointer.
  const int32_t code = (left ? 1 : 0) | (right ? 2 : 0) | (top ? 4 : 0) | (bottom ? 8 : 0);
  switch (code) {
    case 4:
      return 2;  // top
    case 4 | 2:
      return 3;  // top-right
    case 2:
      return 4;  // right
    case 8 | 2:
      return 5;  // bottom-right
    case 8:
      return 6;  // bottom
    case 8 | 1:
      return 7;  // bottom-left
    case 1:
      return 8;  // left
    case 4 | 1:
      return 9;  // top-left
    default:
      return XWorldLink().mGetCursorId();
  }
}

void World::mUpdateAmbience() {
  const int32_t dark = (muFlags & WorldFlag_Dark) ? 1 : 0;
  // A load is tried only when nothing is loaded or the dark state flipped. After a failed load
  // mpAmbience stays null, so every tick tries again.
  if (mpAmbience && dark == miAmbienceDark) return;
  mReleaseAmbience();
  const LevelRecord* record = GetCurrentLevelRecord();
  const char* name = record ? (dark ? record->nightAmbience : record->dayAmbience) : nullptr;
  miAmbienceDark = dark;
  if (!name || !XGameSettings().miSoundFlag) return;
  const std::string path = SoundEffectFilePath(name);
  // Without a running engine (no sound device, said where it failed) the
  // game is silent: no file is at fault.
  if (path.empty() || !SoundEngineIsRunning()) return;
  mpAmbience = SoundEngineLoadSound(path.c_str(), 1, 1);
  if (mpAmbience) {
    muAmbienceVoice = SoundEnginePlaySound(mpAmbience, 1, 1, 255, 0, 0);
    msAmbienceRefused.clear();
    XTrace("World: the %s ambience %s plays", dark ? "night" : "day", path.c_str());
  } else if (path != msAmbienceRefused) {
    // Tried again each tick; said once for the level and the time of day.
    msAmbienceRefused = path;
    XTrace("World: the %s ambience %s cannot be loaded", dark ? "night" : "day", path.c_str());
  }
}

void World::mReleaseAmbience() {
  // Stopping the voice before freeing its sound, and zeroing both handles, lets either release run
  // again with no effect.
  if (muAmbienceVoice) SoundEngineStopVoice(muAmbienceVoice);
  muAmbienceVoice = 0;
  if (mpAmbience) SoundEngineFreeSound(mpAmbience);
  mpAmbience = nullptr;
}

void World::mReleaseEndSound() {
  if (muEndVoice) SoundEngineStopVoice(muEndVoice);
  muEndVoice = 0;
  if (mpEndSound) SoundEngineFreeSound(mpEndSound);
  mpEndSound = nullptr;
}

}  // namespace zarbo
