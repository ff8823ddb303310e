/*
 * Runs emitter objects. Placement loads one of four default settings by subtype. Each tick, an
 * emitter whose command is on creates smoke-subtype effect objects at its own position, giving
 * each a random direction from the pitch and yaw angles and a random speed. Hit points act as the
 * emitter's life: subtypes 2 to 4 lose one per tick while on, and any emitter is marked for
 * freeing once below 1. Settings come from the defaults, from the level-file chunks written and
 * read here, or from two script codes.
 */
#include "game/objects/emitter.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>

#include "game/world/world.h"
#include "game/map/map.h"
#include "game/object/object_manager.h"
#include "game/objects/effect.h"
#include "game/objects/kind_chunk.h"
#include "game/script/script_commands.h"
#include "zadu/chunk.h"
#include "zadu/math.h"

namespace zarbo {

namespace {

// Script command codes handled by mScriptStart; any other code only reaches the root handling.
constexpr int32_t kScriptEmitterAngles = 98;
constexpr int32_t kScriptEmitterSpeeds = 99;
// Turns the whole-degree script operands into the radians that mfAngles holds, so an operand of 90
// becomes about 1.5708.
constexpr double kRadiansPerDegree = 0.017453292522222223;
// The effect subtype created for each emitted particle.
constexpr int32_t kSmokeSubtype = 6;

// One row of settings per placed subtype, with fields in the same order and units as the Emitter
// members they are copied into.
struct EmitterDefaults {
  float angles[4];
  int32_t speedBase, speedSpread, emissionBase, emissionSpread, life;
};

// Rows for subtypes 1 to 4, indexed by subtype - 1. Angles follow EmitterAngle order, and the last
// field sets both hitPoints and maxHitPoints. With the subtype 2 row, Spread(50, 10) gives 40 to
// 59 effects per tick.
constexpr EmitterDefaults kDefaults[4] = {
    {{1.5707964f, 0.08726646f, 0.0f, 6.2831855f}, 13107, 655, 1, 0, 1},
    {{1.2217305f, 0.17453292f, 0.0f, 6.2831855f}, 52428, 65, 50, 10, 1},
    {{1.5707964f, 0.08726646f, 0.0f, 6.2831855f}, 655, 327, 1, 0, 1},
    {{1.5707964f, 0.08726646f, 0.0f, 6.2831855f}, 655, 327, 1, 0, 255},
};

// Narrows a 64-bit sum back into int32 range, saturating instead of wrapping.
int32_t Clamp32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// base + a random value in [-spread, spread), without overflow anywhere.
int32_t Spread(int32_t base, int32_t spread) {
  // Negating INT32_MIN would overflow in 32 bits, so it is done in 64 and clamped to INT32_MAX.
  // For the subtype 1 row, Spread(13107, 655) lies in 12452 to 13761.
  const int32_t low = Clamp32(-static_cast<int64_t>(spread));
  return Clamp32(static_cast<int64_t>(base) + XMathRandRange(low, spread));
}

}  // namespace

void Emitter::mInit() {
  for (int32_t& v : maiLevelValues) v = 0;
  for (float& a : mfAngles) a = 0.0f;
  miSpeedBase = miSpeedSpread = miEmissionBase = miEmissionSpread = 0;
  for (int32_t& v : maiFurtherValues) v = 0;
  // The root init runs last, after the emitter's own fields are zeroed.
  Object::mInit();
}

void Emitter::mPlace(int32_t newFacing, int32_t link) {
  // An emitter off the map is placed with link 0, so it is not linked to a cell.
  Object::mPlace(newFacing, Map::mIsOffMap(position) ? 0 : link);
  size.x.raw = 0x8000;
  size.y.raw = 0x8000;
  size.z.raw = 0;
  command = EmitterCommand_On;
  // Subtypes outside 1 to 4 keep whatever settings they already have, from init, the level file or
  // a script.
  if (subtype >= 1 && subtype <= 4) {
    const EmitterDefaults& d = kDefaults[subtype - 1];
    for (int32_t i = 0; i < 4; ++i) mfAngles[i] = d.angles[i];
    miSpeedBase = d.speedBase;
    miSpeedSpread = d.speedSpread;
    miEmissionBase = d.emissionBase;
    miEmissionSpread = d.emissionSpread;
    hitPoints = maxHitPoints = static_cast<int16_t>(d.life);
  }
  // Index 0 of maiFurtherValues survives placement, while 1 to 3 are reset.
  maiFurtherValues[1] = maiFurtherValues[2] = maiFurtherValues[3] = 0;
}

void Emitter::mActivate() {
  Object::mActivate();
  // Whatever hit points the emitter has at activation become its maximum. Subtype 4 is not
  // switched on again here.
  maxHitPoints = hitPoints;
  if (subtype >= 1 && subtype <= 3) command = EmitterCommand_On;
}

void Emitter::mUpdate() {
  if (command == EmitterCommand_On) {
    // A negative result leaves the loop below with nothing to do.
    const int32_t n = Spread(miEmissionBase, miEmissionSpread);
    // Never more than the effect pool holds; a full pool ends the emission.
    const int32_t most = std::min(n, XWorld().moObjectManager.mGetPoolCapacity(ObjectTypeEffect));
    // Only subtype 1 emits. A failed creation stops this tick's emission early.
    for (int32_t i = 0; subtype == 1 && i < most; ++i) {
      Object* created = CreatePlacedObject(ObjectTypeEffect, kSmokeSubtype, position, 0, 1);
      if (!created) break;
      created->mActivate();
      const float yaw = XMathRandRangeFloat(-1.0f, 1.0f) * mfAngles[EmitterAngle_YawSpread] +
                        mfAngles[EmitterAngle_YawBase];
      const float pitch = XMathRandRangeFloat(-1.0f, 1.0f) * mfAngles[EmitterAngle_PitchSpread] +
                          mfAngles[EmitterAngle_PitchBase];
      // Unit vector: cos(pitch) is the horizontal part and sin(pitch) the vertical. Yaw 0 points
      // along +y, and positive yaw turns towards -x.
      const float direction[3] = {-std::cos(pitch) * std::sin(yaw), std::cos(pitch) * std::cos(yaw),
                                  std::sin(pitch)};
      static_cast<Effect*>(created)->mSetMotion(direction, Spread(miSpeedBase, miSpeedSpread));
    }
    // Counts down life only while on. With the default life of 255, subtype 4 lasts 255 on-ticks,
    // while subtypes 2 and 3 (life 1) are marked for freeing in the same tick they first run.
    // Subtype 1 does not count down here.
    if (subtype >= 2 && subtype <= 4) --hitPoints;
  }
  if (hitPoints < 1) mMarkForFree();
}

void Emitter::mWriteKindChunk(XChunk* file) {
  WriteKindBlock(file, [this](FILE* stream) {
    XChunk chunk;
    chunk.mBeginWrite(EmitterChunk_Values, stream);
    for (int32_t v : maiLevelValues) chunk.mWriteS32(v);
    chunk.mEndWrite();
    // Floats are saved as their raw bit patterns so they read back exactly. The order here fixes
    // the chunk ids 2401 to 2412 that mReadKindChunk maps back.
    const uint32_t words[12] = {
        std::bit_cast<uint32_t>(mfAngles[0]),       std::bit_cast<uint32_t>(mfAngles[1]),
        std::bit_cast<uint32_t>(mfAngles[2]),       std::bit_cast<uint32_t>(mfAngles[3]),
        static_cast<uint32_t>(miSpeedBase),         static_cast<uint32_t>(miSpeedSpread),
        static_cast<uint32_t>(miEmissionBase),      static_cast<uint32_t>(miEmissionSpread),
        static_cast<uint32_t>(maiFurtherValues[0]), static_cast<uint32_t>(maiFurtherValues[1]),
        static_cast<uint32_t>(maiFurtherValues[2]), static_cast<uint32_t>(maiFurtherValues[3])};
    for (int32_t i = 0; i < 12; ++i) {
      chunk.mBeginWrite(static_cast<uint16_t>(EmitterChunk_PitchBase + i), stream);
      chunk.mWriteU32(words[i]);
      chunk.mEndWrite();
    }
  });
}

void Emitter::mReadKindChunk(XChunk* file) {
  ReadKindChunks(file, [this](uint16_t id, XChunk& chunk) {
    if (id == EmitterChunk_Values) {
      for (int32_t& v : maiLevelValues) chunk.mReadS32(&v);
      return true;
    }
    // Returns false for ids this kind does not own, leaving them to ReadKindChunks.
    if (id < EmitterChunk_PitchBase || id > EmitterChunk_Last) return false;
    uint32_t word = 0;
    if (!chunk.mReadU32(&word)) return true;  // a short chunk leaves the field as it was
    const int32_t value = static_cast<int32_t>(word);
    // n runs 0 to 11, so maiFurtherValues is indexed 0 to 3.
    const int32_t n = id - EmitterChunk_PitchBase;
    if (n < 4)
      mfAngles[n] = std::bit_cast<float>(word);  // only ever fed to the stored motion
    else if (n == 4)
      miSpeedBase = value;
    else if (n == 5)
      miSpeedSpread = value;
    else if (n == 6)
      miEmissionBase = value;
    else if (n == 7)
      miEmissionSpread = value;
    else
      maiFurtherValues[n - 8] = value;
    return true;
  });
}

void Emitter::mScriptStart(int32_t code) {
  if (code == kScriptEmitterAngles) {
    for (int32_t i = 0; i < 4; ++i)
      mfAngles[i] = static_cast<float>(ScriptOperandLow16(*this, 2 * i) * kRadiansPerDegree);
  } else if (code == kScriptEmitterSpeeds) {
    miSpeedBase = ScriptOperandLow16(*this, 0);
    miSpeedSpread = ScriptOperandLow16(*this, 2);
    miEmissionBase = ScriptOperandLow16(*this, 4);
    miEmissionSpread = ScriptOperandLow16(*this, 6);
    // Life takes the full operand truncated to int16, and maxHitPoints is left unchanged.
    hitPoints = static_cast<int16_t>(ScriptOperand(*this, 8));
  }
  // The root's handling completes the command.
  Object::mScriptStart(code);
}

}  // namespace zarbo
