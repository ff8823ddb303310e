// The vehicle types: the model and colour a car is drawn with, its size on
// the map grid and how fast it drives and accelerates, by car subtype 0..63.
#pragma once

#include <cstdint>

namespace zarbo {

constexpr int32_t VehicleType_Amount = 64;

struct VehicleType {
  VehicleType() = default;
  VehicleType(const char* model, const char* colour, float width, float length, int32_t speed,
              int32_t reserved, int32_t acceleration)
      : mpcModel(model),
        mpcColour(colour),
        mfWidth(width),
        mfLength(length),
        miSpeed(speed),
        miReserved(reserved),
        miAcceleration(acceleration) {}

  const char* mpcModel = "";
  const char* mpcColour = "";
  float mfWidth = 0;   // cells, across the direction of travel
  float mfLength = 0;  // cells
  int32_t miSpeed = 0;
  int32_t miReserved = 0;
  int32_t miAcceleration = 0;

  // Top speed in raw 16.16 units per tick: the whole part of speed × 202.2716064453125.
  int32_t mTopSpeed() const;
  // The speed gained per tick: top speed / (acceleration × 30); 0 when the
  // acceleration is 0 (the empty row) or below.
  int32_t mSpeedStep() const;
  // A retired type: a car of it takes a current type when it is activated.
  bool mIsObsolete() const;
};

// The row of a car subtype 0..63; null outside.
const VehicleType* GetVehicleType(int32_t subtype);
// A current type for a car of a retired one, drawn with World::mRandom.
int32_t PickReplacementVehicleType();

}  // namespace zarbo
