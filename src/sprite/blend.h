// The level blend of two 16-bit colours, shared by every translucent drawing
// family.
//
// A colour V is split by five halving steps under the surface's half mask M
// (0x7bef on 5-6-5 surfaces, 0xbdef on 5-5-5 ones, which clears after a
// one-bit shift the bits that would cross into the next channel):
//   V0 = V;  Hk = (V(k-1) >> 1) & M;  Vk = V(k-1) - Hk   for k = 1 .. 5.
// The blend of S over D at level L (0 to 31; only the five low bits count)
// sums Hk(S) where bit 5 - k of L is set and Hk(D) where it is clear: per
// channel close to (L * S + (31 - L) * D) / 32, never carrying into the next
// channel. At level 31 it is S less what the five steps leave of S, so the
// operations that treat level 31 as opaque store S instead.
#pragma once

#include <cstdint>

namespace zarbo {

// The part of a pixel that the level bits select, added to sum: the halving
// steps Hk(pixel) whose bit (bit 4 for H1 down to bit 0 for H5) is set in
// bits. Only the low 16 bits of halfMask take part.
inline uint32_t XDSPWeightedHalves16(uint32_t pixel, uint32_t bits, uint32_t halfMask, uint32_t sum = 0) {
  // Written out at every optimisation level (-O2 does not unroll it).
#pragma GCC unroll 5
  for (int k = 4; k >= 0; --k) {
    const uint32_t h = (pixel >> 1) & halfMask;
    pixel -= h;
    sum += h & (0u - ((bits >> k) & 1u));
  }
  return sum;
}

// The blend of source colour s over destination colour d at level (its five
// low bits), under the low 16 bits of mask.
inline uint16_t XDSPBlendLevel(uint16_t s, uint16_t d, uint32_t level, uint32_t mask) {
  const uint32_t m = mask & 0xffff;
  const uint32_t l = level & 31;
  return uint16_t(XDSPWeightedHalves16(d, l ^ 31, m, XDSPWeightedHalves16(s, l, m)));
}

// Four pixels at once, as the 16-bit lanes of a 64-bit word: the halving
// steps of each lane under the lane mask (the pixel mask with bit 15 clear,
// in all four lanes), which keeps every lane's halving, subtraction and sum
// inside its lane. Each lane gives exactly what XDSPWeightedHalves16 gives
// for its pixel (bit 15 of a halved pixel is 0 under either mask).
inline uint64_t XDSPWeightedHalvesQuad(uint64_t pixels, uint32_t bits, uint64_t laneMask, uint64_t sum = 0) {
  // Written out at every optimisation level (-O2 does not unroll it).
#pragma GCC unroll 5
  for (int k = 4; k >= 0; --k) {
    const uint64_t h = (pixels >> 1) & laneMask;
    pixels -= h;
    sum += h & (0ull - ((bits >> k) & 1u));
  }
  return sum;
}

// The lane mask of XDSPWeightedHalvesQuad for a half mask.
inline uint64_t XDSPQuadMask(uint32_t halfMask) {
  return uint64_t(halfMask & 0x7fff) * 0x0001000100010001ull;
}

// The name the families of frames stored in the screen's format use: the
// same blend, one implementation for every table.
inline constexpr auto& XDSPBlend16 = XDSPBlendLevel;

}  // namespace zarbo
