// The row walker shared by every member routine.
//
// One template walks a frame's rows for a source pixel size, an encoding and
// the mirroring, and hands each drawn piece to an operation functor:
//   span<FlipX>(dst, src, n)  n (>= 1) source pixels from src; the first lands
//                             at dst, the next ones to its right (to its left
//                             when mirrored in X);
//   run(left, src, n)         n (>= 1) pixels of the one value at src, covering
//                             left .. left + n - 1.
// Operations that read maps laid over the frame (the map families) declare
// kColumns and take the source column of each piece's first source pixel as
// a last argument, counting transparent and skipped columns too:
//   span<FlipX>(dst, src, n, column), run<FlipX>(left, src, n, column).
// Operations with row hooks get rowStart(firstColumn) before each walked row,
// rowEnd() after it (also when its end byte lies among the skipped columns)
// and rowPassed() for each row passed over at the top. Operations without
// them pay nothing: the hooks and the columns compile away.
// Clipping, Y-mirroring and the ring splits are decided once per row; the
// pieces that reach the functor lie wholly inside the target, so the
// functors' loops hold no tests. A functor is constructed per call from the
// target, the parameter record and the flag word, and says its destination
// pixel type as Pixel.
//
// Families include this header and register instantiations of XDSPBlitWalk
// (see blit_families.h); nothing here is specific to an operation.
#pragma once

#include <climits>
#include <cstdint>

#include "sprite/blit.h"
#include "sprite/frame.h"

namespace zarbo::blit {

// Position and size of the drawn part of a frame, in the target's coordinates.
struct Geometry {
  int32_t skipX, skipY;
  int32_t visibleWidth, visibleHeight;
  int32_t destX, destY;
  int32_t drawWidth, drawHeight;
  int32_t ringWidth, ringHeight;
  bool ringRight, ringBottom;
};

inline Geometry MakeGeometry(const XDSPSpriteFrame* frame, int32_t x, int32_t y, const XDSPBlitParams& p,
                             uint32_t clip) {
  if (clip == 0)
    return {0, 0, frame->width, frame->height, x, y, frame->width, frame->height, 0, 0, false, false};
  return {p.skipX,
          p.skipY,
          p.visibleWidth,
          p.visibleHeight,
          p.destX,
          p.destY,
          p.drawWidth,
          p.drawHeight,
          p.ringWidth,
          p.ringHeight,
          (clip & BlitClip_RingRight) != 0,
          (clip & BlitClip_RingBottom) != 0};
}

// Where the drawn pixels of one row go. Pixel k (in source order, from the
// first drawn one) lands at first +/- k before the split, and at
// second +/- (k - split) from it on.
template <typename D, bool FlipX>
struct RowPlace {
  D* first;
  D* second;
  int32_t split;

  D* mAt(int32_t k) const {
    if (k < split) return FlipX ? first - k : first + k;
    return FlipX ? second - (k - split) : second + (k - split);
  }
};

template <typename Op>
constexpr bool kTakesColumns = requires {
  Op::kColumns;
};

template <typename Op>
constexpr bool kHasRowHooks = requires(Op& op) {
  op.rowStart(int32_t(0));
  op.rowEnd();
  op.rowPassed();
};

// Hands one piece to the functor, with its first source column where the
// functor takes it.
template <int Enc, bool FlipX, typename Op, typename D>
[[gnu::always_inline]] inline void HandPiece(Op& op, D* dst, const uint8_t* src, int32_t n, int32_t column) {
  if constexpr (Enc == XDSPFrame_ColourRuns) {
    if constexpr (kTakesColumns<Op>) {
      op.template run<FlipX>(FlipX ? dst - (n - 1) : dst, src, n, column);
    } else {
      op.run(FlipX ? dst - (n - 1) : dst, src, n);
    }
  } else {
    if constexpr (kTakesColumns<Op>) {
      op.template span<FlipX>(dst, src, n, column);
    } else {
      op.template span<FlipX>(dst, src, n);
    }
  }
}

template <int S, int Enc>
constexpr int32_t OpaqueRunBytes(int32_t count) {
  return Enc == XDSPFrame_Runs ? count * S : S;
}

// Hands n opaque pixels starting at drawn index k to the functor, split at the
// ring edge when they cross it (rows without a split skip that test). Drawn
// index k is source column column0 + k.
template <int S, int Enc, bool FlipX, bool Split, typename Op, typename D>
inline void EmitOpaque(Op& op, const RowPlace<D, FlipX>& place, int32_t k, const uint8_t* src, int32_t n,
                       int32_t column0 = 0) {
  if (Split && k < place.split && k + n > place.split) {
    int32_t a = place.split - k;
    EmitOpaque<S, Enc, FlipX, Split>(op, place, k, src, a, column0);
    EmitOpaque<S, Enc, FlipX, Split>(op, place, place.split, Enc == XDSPFrame_ColourRuns ? src : src + a * S,
                                     n - a, column0);
    return;
  }
  D* dst = Split ? place.mAt(k) : (FlipX ? place.first - k : place.first + k);
  HandPiece<Enc, FlipX>(op, dst, src, n, column0 + k);
}

// Walks one row body (after the length field): skip source pixels, then draw
// width pixels.
template <int S, int Enc, bool FlipX, bool Split, typename Op, typename D>
inline void WalkRow(Op& op, const uint8_t* p, int32_t skip, int32_t width, const RowPlace<D, FlipX>& place) {
  if (width <= 0) return;
  const int32_t column0 = skip;
  if constexpr (Enc == XDSPFrame_Raw) {
    EmitOpaque<S, Enc, FlipX, Split>(op, place, 0, p + skip * S, width, column0);
  } else {
    int32_t k = 0;
    while (skip > 0) {
      int32_t count = int8_t(*p++);
      if (count == 0) return;
      if (count > 0) {
        if (count <= skip) {
          skip -= count;
          p += OpaqueRunBytes<S, Enc>(count);
          continue;
        }
        int32_t rest = count - skip;
        int32_t n = rest < width ? rest : width;
        const uint8_t* src = Enc == XDSPFrame_Runs ? p + skip * S : p;
        EmitOpaque<S, Enc, FlipX, Split>(op, place, 0, src, n, column0);
        p += OpaqueRunBytes<S, Enc>(count);
        k = n;
      } else {
        int32_t gap = -count;
        if (gap <= skip) {
          skip -= gap;
          continue;
        }
        int32_t rest = gap - skip;
        k = rest < width ? rest : width;
      }
      skip = 0;
    }
    while (k < width) {
      int32_t count = int8_t(*p++);
      if (count == 0) return;
      if (count > 0) {
        int32_t n = count < width - k ? count : width - k;
        EmitOpaque<S, Enc, FlipX, Split>(op, place, k, p, n, column0);
        p += OpaqueRunBytes<S, Enc>(count);
        k += n;
      } else {
        k += -count < width - k ? -count : width - k;
      }
    }
  }
}

// Hands n opaque pixels at dst (the first drawn one, source column column)
// to the functor.
template <int Enc, bool FlipX, typename Op, typename D>
[[gnu::always_inline]] inline void EmitWhole(Op& op, D* dst, const uint8_t* src, int32_t n, int32_t column = 0) {
  HandPiece<Enc, FlipX>(op, dst, src, n, column);
}

// Walks one whole row of an unclipped frame (no skip, no split): every token
// is read once, and only the run that reaches the width is cut. dst moves on
// only while pixels of the row remain, so it never leaves the row. Kept in
// line at every optimisation level: it has one caller per routine.
template <int S, int Enc, bool FlipX, typename Op, typename D>
[[gnu::always_inline]] inline void WalkWholeRow(Op& op, const uint8_t* p, int32_t width, D* dst) {
  if constexpr (Enc == XDSPFrame_Raw) {
    HandPiece<Enc, FlipX>(op, dst, p, width, 0);
  } else {
    // Counts are pointer-sized so that they move dst without conversions.
    intptr_t left = width;  // pixels of the row not yet covered
    for (;;) {
      const intptr_t count = int8_t(*p++);
      if (count > 0) {
        if (count >= left) {
          // The run that reaches the width ends the row.
          EmitWhole<Enc, FlipX>(op, dst, p, int32_t(left), int32_t(width - left));
          return;
        }
        EmitWhole<Enc, FlipX>(op, dst, p, int32_t(count), int32_t(width - left));
        p += OpaqueRunBytes<S, Enc>(int32_t(count));
        dst += FlipX ? -count : count;
        left -= count;
      } else if (count < 0) {
        left += count;
        if (left <= 0) return;
        dst -= FlipX ? -count : count;
      } else {
        return;
      }
    }
  }
}

// The clipped rows: cut, mirrored and split at the ring edges per row.
template <typename Op, int S, int Enc, bool FlipX, bool FlipY>
[[gnu::noinline]] void WalkClipped(Op& op, const XDSPBlitTarget& target, const uint8_t* row,
                                   const Geometry& g) {
  using D = typename Op::Pixel;
  for (int32_t j = 0; j < g.skipY; ++j) {
    row += XDSPRowLength(row);
    if constexpr (kHasRowHooks<Op>) op.rowPassed();
  }

  for (int32_t j = 0; j < g.visibleHeight; ++j) {
    if (j > 0) row += XDSPRowLength(row);
    if constexpr (kHasRowHooks<Op>) op.rowStart(g.skipX);
    const int32_t r = FlipY ? g.drawHeight - 1 - j : j;
    const int32_t line = (g.ringBottom && r >= g.ringHeight) ? r - g.ringHeight : g.destY + r;
    D* base = reinterpret_cast<D*>(target.pixels + intptr_t(line) * target.pitch);
    if (!g.ringRight) {
      const RowPlace<D, FlipX> place{FlipX ? base + g.destX + g.drawWidth - 1 : base + g.destX, nullptr,
                                     INT32_MAX};
      WalkRow<S, Enc, FlipX, false>(op, row + 2, g.skipX, g.visibleWidth, place);
    } else if (!FlipX) {
      const RowPlace<D, FlipX> place{base + g.destX, base, g.ringWidth};
      WalkRow<S, Enc, FlipX, true>(op, row + 2, g.skipX, g.visibleWidth, place);
    } else {
      const int32_t wrapped = g.visibleWidth - g.ringWidth;
      const RowPlace<D, FlipX> place{base + wrapped - 1, base + g.destX + g.ringWidth - 1, wrapped};
      WalkRow<S, Enc, FlipX, true>(op, row + 2, g.skipX, g.visibleWidth, place);
    }
    if constexpr (kHasRowHooks<Op>) op.rowEnd();
  }
}

// The member routine: one instantiation per operation, source pixel size,
// encoding and mirror setting.
template <typename Op, int S, int Enc, bool FlipX, bool FlipY>
int32_t XDSPBlitWalk(const XDSPBlitTarget& target, const XDSPSpriteFrame* frame, int32_t x, int32_t y,
                     uint32_t flags, XDSPBlitParams* params, uint32_t clip) {
  using D = typename Op::Pixel;
  Op op(target, *params, flags);
  const uint8_t* row = frame->data;
  if (clip != 0) {
    WalkClipped<Op, S, Enc, FlipX, FlipY>(op, target, row, MakeGeometry(frame, x, y, *params, clip));
    return 0;
  }
  // The whole frame at (x, y): rows one pitch apart, no cuts, no splits.
  const int32_t w = frame->width;
  const int32_t h = frame->height;
  if (w <= 0 || h <= 0) {
    // Rows without pixels still move the row hooks on.
    if constexpr (kHasRowHooks<Op>) {
      for (int32_t j = 0; j < h; ++j) {
        op.rowStart(0);
        op.rowEnd();
      }
    }
    return 0;
  }
  const intptr_t step = FlipY ? -intptr_t(target.pitch) : intptr_t(target.pitch);
  D* first = reinterpret_cast<D*>(target.pixels + intptr_t(FlipY ? y + h - 1 : y) * target.pitch) +
             (FlipX ? x + w - 1 : x);
  for (int32_t j = 1;; ++j) {
    // The next row's start is read before this row is drawn: the row lengths
    // form a chain of loads, which then runs ahead of the drawing.
    const uint8_t* const body = row + 2;
    if (j < h) row += XDSPRowLength(row);
    if constexpr (kHasRowHooks<Op>) op.rowStart(0);
    WalkWholeRow<S, Enc, FlipX>(op, body, w, first);
    if constexpr (kHasRowHooks<Op>) op.rowEnd();
    if (j == h) break;
    first = reinterpret_cast<D*>(reinterpret_cast<uint8_t*>(first) + step);
  }
  return 0;
}

}  // namespace zarbo::blit
