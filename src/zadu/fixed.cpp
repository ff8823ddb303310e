/*
 * Multiplies and divides 16.16 fixed-point values through 64-bit intermediates, so the products
 * and scaled numerators cannot overflow before the result is narrowed.
 */
#include "zadu/fixed.h"

#include <limits>

#include "platform/dialogs.h"

namespace zarbo {

XFixed XFixedMul(XFixed a, XFixed b) {
  if (a.raw == 0 && b.raw == 0) return XFixed(0);
  // Example: 1.5 × 2.0 is 0x18000 × 0x20000 = 0x300000000, shifted right by 16 to 0x30000, which
  // is 3.0.
  int64_t product = static_cast<int64_t>(a.raw) * static_cast<int64_t>(b.raw);
  // Arithmetic shift, then keep the low 32 bits (modular conversion).
  return XFixed(static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(product >> 16))));
}

XFixed XFixedDiv(XFixed numerator, XFixed denominator) {
  if (denominator.raw == 0) {
    XTrace("XFixedDiv: division of 0x%08x by zero, result 0", static_cast<unsigned>(numerator.raw));
    return XFixed(0);
  }
  if (numerator.raw == 0) return XFixed(0);
  // Scaling the numerator by 65536 first keeps the fraction: 1.0 / 2.0 is (0x10000 × 65536) /
  // 0x20000 = 0x8000, which is 0.5.
  int64_t quotient = (static_cast<int64_t>(numerator.raw) * 65536) / denominator.raw;
  if (quotient > std::numeric_limits<int32_t>::max() || quotient < std::numeric_limits<int32_t>::min()) {
    int32_t limit = quotient > 0 ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
    XTrace("XFixedDiv: 0x%08x / 0x%08x overflows, result 0x%08x", static_cast<unsigned>(numerator.raw),
           static_cast<unsigned>(denominator.raw), static_cast<unsigned>(limit));
    return XFixed(limit);
  }
  return XFixed(static_cast<int32_t>(quotient));
}

}  // namespace zarbo
