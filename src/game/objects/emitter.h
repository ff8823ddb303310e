// Emitters: invisible sources that, while on, release smoke effects each tick
// with a random direction and speed. An emitter's hit points are its life.
#pragma once

#include "game/object/object.h"

namespace zarbo {

constexpr uint16_t EmitterChunk_Values = 2400;
constexpr uint16_t EmitterChunk_PitchBase = 2401;
constexpr uint16_t EmitterChunk_Last = 2412;

enum EmitterAngle : int32_t {
  EmitterAngle_PitchBase = 0,
  EmitterAngle_PitchSpread = 1,
  EmitterAngle_YawBase = 2,
  EmitterAngle_YawSpread = 3,
};

class Emitter : public Object {
 public:
  void mActivate() override;
  void mInit() override;
  void mUpdate() override;
  void mPlace(int32_t newFacing, int32_t link) override;
  void mSubmitDraw() override;
  void mWriteKindChunk(XChunk* file) override;
  void mReadKindChunk(XChunk* file) override;
  // "Emitter Pitch And Yaw" and "Emitter Speed - Emission and Life"; other
  // codes go to the root.
  void mScriptStart(int32_t code) override;

  int32_t maiLevelValues[3] = {0, 0, 0};  // from the level file, kept as read
  float mfAngles[4] = {0, 0, 0, 0};       // radians, see EmitterAngle
  int32_t miSpeedBase = 0;                // XFixed units per tick
  int32_t miSpeedSpread = 0;
  int32_t miEmissionBase = 0;  // effects per tick
  int32_t miEmissionSpread = 0;
  int32_t maiFurtherValues[4] = {0, 0, 0, 0};  // from the level file, kept as read
};

}  // namespace zarbo
