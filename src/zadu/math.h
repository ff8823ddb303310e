// Table-driven maths: fast inverse square root, the additive random generator
// and its range functions, integer square root, sine and cosine of a 16-bit
// angle and the direction of a vector as a 16-bit angle.
//
// The tables are compile-time constants; the generator's state is the only
// mutable state here and XMathRandReset() puts it back to its start values.
// Main thread only: nothing here is locked.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "zadu/fixed.h"

namespace zarbo {

// XMathInvSqrtTable() in the form the estimate below adds: entry i is the
// table's entry i shifted into the top mantissa bits, less one exponent step
// when the low exponent bit (bit 6 of i) is set.
extern const std::array<uint32_t, 128> kXMathInvSqrtSteps;

// 1/sqrt(x) for x > 0: a table estimate and two Newton steps (about full
// single precision). The estimate's exponent is 0x17C - e halved (rounded
// down) for x's exponent e; its top mantissa bits come from the table by the
// low exponent bit and the top 6 mantissa bits of x. Inline, so that loops
// over many values keep it in line.
inline float XMathInvSqrt(float x) {
  const uint32_t p = std::bit_cast<uint32_t>(x);
  const uint32_t estimate = (0x5F000000u - ((p >> 1) & 0x3F800000u)) + kXMathInvSqrtSteps[(p >> 17) & 0x7Fu];
  float y = std::bit_cast<float>(estimate);
  // Each step is y (3 - y y x) / 2, written as y (y y x - 3) times -1/2:
  // the same bits (negating a difference or a product is exact), one
  // register copy fewer.
  y = y * (y * y * x - 3.0f) * -0.5f;
  y = y * (y * y * x - 3.0f) * -0.5f;
  return y;
}

// The additive lagged-Fibonacci generator (lags 24 and 55). Every run draws
// the same sequence from the fixed start state.
uint32_t XMathRand();
// Restores the start state (word values and indices j = 24, k = 55).
void XMathRandReset();

// A random integer 0..n inclusive.
uint32_t XMathRandUpTo(uint32_t n);
// A random float in [0, 1).
float XMathRandFloat();
// Maps one raw draw to [0, 1): r × 2^-32, kept below 1.
float XMathRandFloatOf(uint32_t r);
// A random integer from min(a, b) up to but not including max(a, b); a when
// a = b (and then nothing is drawn).
int32_t XMathRandRange(int32_t a, int32_t b);
// A random float from min(a, b) up to max(a, b); always draws.
float XMathRandRangeFloat(float a, float b);

// floor(sqrt(n)) for n >= 0 (a negative n gives 0 and a trace line).
int32_t XMathISqrt(int32_t n);

// Sine and cosine of a 16-bit angle (0x10000 per turn, higher bits ignored)
// as 16.16 values; the peaks are 65534.
XFixed XMathSin(int32_t angle);
XFixed XMathCos(int32_t angle);

// Direction of the vector (x, y) as an angle: 0 along +x, 0x4000 along +y,
// 0x8000 along -x, 0xC000 along -y. Results for x > 0, y < 0 are given as
// -0x4000..0; only the low 16 bits are meaningful.
int32_t XMathAtan2(int32_t x, int32_t y);

// The tables behind the routines above.
const std::array<uint8_t, 128>& XMathInvSqrtTable();
const std::array<int16_t, 321>& XMathSinTable();
const std::array<int32_t, 257>& XMathAtanTable();

}  // namespace zarbo
