// 16.16 fixed-point numbers: positions, speeds and sizes. The integer part of
// a position is its map cell; the fraction 0x8000 is the middle of a cell.
#pragma once

#include <compare>
#include <cstdint>

namespace zarbo {

// Adds two raw 16.16 values with two's-complement wrap-around (the sum is
// formed in unsigned 32-bit, so an overflow wraps instead of being undefined).
constexpr int32_t XFixedAddRaw(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// Subtracts with the same wrap-around.
constexpr int32_t XFixedSubRaw(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

struct XFixed {
  int32_t raw = 0;  // value = raw / 65536

  constexpr XFixed() = default;
  // Constructs from the raw 16.16 value (0x10000 is 1.0).
  constexpr XFixed(int32_t rawValue) : raw(rawValue) {}

  // Adds a raw value (wrapping) and returns a copy of the sum.
  constexpr XFixed mAddAssign(int32_t rawValue) {
    raw = XFixedAddRaw(raw, rawValue);
    return *this;
  }

  // The integer part (rounded towards minus infinity, i.e. the cell) with the
  // fraction 0x8000: the middle of the cell this value lies in.
  constexpr XFixed mCellCentre() const {
    return XFixed(static_cast<int32_t>((static_cast<uint32_t>(raw) & 0xFFFF0000u) | 0x8000u));
  }

  // The integer part, rounded towards minus infinity.
  constexpr int32_t mInteger() const { return raw >> 16; }

  // The map cell index 0..127 of the value (the integer part's low 7 bits).
  constexpr int32_t mCell() const { return (raw >> 16) & 0x7f; }

  // The value with its fraction cut off (rounded towards minus infinity): the
  // corner of the cell it lies in.
  constexpr XFixed mFloor() const {
    return XFixed(static_cast<int32_t>(static_cast<uint32_t>(raw) & 0xFFFF0000u));
  }

  friend constexpr auto operator<=>(const XFixed&, const XFixed&) = default;
};

struct FixedVector3 {
  XFixed x;
  XFixed y;
  XFixed z;

  constexpr FixedVector3() = default;
  constexpr FixedVector3(XFixed xValue, XFixed yValue, XFixed zValue) : x(xValue), y(yValue), z(zValue) {}

  // Sets x and y; z becomes 0.
  constexpr void mInitXY(XFixed xValue, XFixed yValue) {
    x = xValue;
    y = yValue;
    z = XFixed(0);
  }

  constexpr void mInitXYZ(XFixed xValue, XFixed yValue, XFixed zValue) {
    x = xValue;
    y = yValue;
    z = zValue;
  }

  friend constexpr bool operator==(const FixedVector3&, const FixedVector3&) = default;
};

// a × b: the 64-bit product shifted right by 16; the low 32 bits are kept.
XFixed XFixedMul(XFixed a, XFixed b);

// a / b, truncated toward zero. A zero denominator gives 0 and a quotient that
// does not fit in 32 bits saturates to the nearest limit; both leave a trace line.
XFixed XFixedDiv(XFixed numerator, XFixed denominator);

}  // namespace zarbo
