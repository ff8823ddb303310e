// The map walk shared by every family that reads maps laid over the frame
// (alpha maps, light maps, light map with bank offset, on every table).
//
// A map is a frame read as raw rows: a 16-bit row length, then one unsigned
// byte per map column, whatever the frame's encoding says. The map byte under
// source pixel (column sx, row sy) is byte x + sx of map row row + sy (a
// negative row counting as 0), whatever the mirroring, the clipping and the
// ring splits do with the pixel.
//
// Two cursor policies walk the maps in step with the walker's row hooks:
// OneMap (the record's mapFrame, mapX, mapRow; its mapCursor is left at the
// start of the map row after the last one reached) and SeveralMaps (the
// mapCount records at maps, each left with cursor and next at that row). Both
// give at(column), the byte under a source column of the current row (the sum
// of the records' bytes, held at 31, for SeveralMaps).
//
// Maps come from sprite files, so a map routine checks once per call, before
// anything moves, that every map row the walk reaches lies inside its set's
// pixel block (or, for frames that keep their own rows, inside the frame) and
// is long enough (XDSPCheckOneMap, XDSPCheckSeveralMaps); otherwise it draws
// nothing, leaves the cursors and returns 7.
#pragma once

#include <cstdint>

#include "sprite/blit.h"
#include "sprite/walker.h"

namespace zarbo {

// The rows and columns of the frame a walk reaches: rowsPassed rows passed
// over, then rowsWalked rows, each from source column firstColumn on for
// columns columns.
struct XDSPMapReach {
  int32_t rowsPassed = 0;
  int32_t rowsWalked = 0;
  int32_t firstColumn = 0;
  int32_t columns = 0;
};

// What a member routine walks of frame for the clip flags and the record's
// clip fields.
XDSPMapReach XDSPMapReachOf(const XDSPSpriteFrame* frame, const XDSPBlitParams& params, uint32_t clip);

// Whether map (read from its first row) covers the reach when laid with map
// column x under source column 0 and map row row (0 or less: the first) under
// source row 0: the map and its set exist, x is not negative, every row
// header the walk reads and every map byte it reads lie inside the set's
// pixel block, and every row reaches the next one. A set without a pixel
// block keeps each frame's rows in the frame's own buffer: there the map
// must be a raw frame of a validated set and the walk must stay inside its
// width and height.
bool XDSPMapCovers(const XDSPSpriteFrame* map, int32_t x, int32_t row, const XDSPMapReach& reach);

// The check of the one-map operations (the record's mapFrame, mapX and
// mapRow) and of the several-map ones (mapCount records at maps; none read
// when mapCount is 0 or negative). 0 when the walk stays inside the maps, 7
// with a trace otherwise.
int32_t XDSPCheckOneMap(const XDSPSpriteFrame* frame, const XDSPBlitParams& params, uint32_t clip);
int32_t XDSPCheckSeveralMaps(const XDSPSpriteFrame* frame, const XDSPBlitParams& params, uint32_t clip);

// The start of map row rows (rows 0 or less: the first row), by the headers.
inline const uint8_t* XDSPMapRowStart(const uint8_t* data, int32_t rows) {
  for (int32_t j = 0; j < rows; ++j) data += XDSPRowLength(data);
  return data;
}

namespace blit {

// The one map of the record.
class OneMap {
 public:
  static constexpr uint32_t kValues = 256;  // at() gives 0 .. kValues - 1

  static int32_t mCheck(const XDSPSpriteFrame* frame, const XDSPBlitParams& p, uint32_t clip) {
    return XDSPCheckOneMap(frame, p, clip);
  }

  explicit OneMap(XDSPBlitParams& p)
      : mParams(p), mX(p.mapX), mCursor(XDSPMapRowStart(p.mapFrame->data, p.mapRow)) {
    p.mapCursor = mCursor;
  }

  void rowPassed() {
    mCursor += XDSPRowLength(mCursor);
    mParams.mapCursor = mCursor;
  }
  void rowStart(int32_t firstColumn) {
    mNext = mCursor + XDSPRowLength(mCursor);
    mBase = mCursor + 2 + mX;
    mParams.mapCursor = mBase + firstColumn;
  }
  void rowEnd() {
    mCursor = mNext;
    mParams.mapCursor = mCursor;
  }

  // The map byte under source column column of the current row.
  uint32_t at(int32_t column) const { return mBase[column]; }

 private:
  XDSPBlitParams& mParams;
  int32_t mX;
  const uint8_t* mCursor;
  const uint8_t* mNext = nullptr;
  const uint8_t* mBase = nullptr;
};

// The records at maps, their bytes summed and held at 31. A negative count
// reads no record: every sum is 0.
class SeveralMaps {
 public:
  static constexpr uint32_t kValues = 32;

  static int32_t mCheck(const XDSPSpriteFrame* frame, const XDSPBlitParams& p, uint32_t clip) {
    return XDSPCheckSeveralMaps(frame, p, clip);
  }

  explicit SeveralMaps(XDSPBlitParams& p)
      : mMaps(p.maps), mCount(p.mapCount > 0 ? p.mapCount : 0), mLocal(mCount < kLocal ? mCount : kLocal) {
    for (int32_t r = 0; r < mCount; ++r) {
      XDSPBlitMap& m = mMaps[r];
      m.cursor = XDSPMapRowStart(m.frame->data, m.row);
    }
  }

  void rowPassed() {
    for (int32_t r = 0; r < mCount; ++r) mMaps[r].cursor += XDSPRowLength(mMaps[r].cursor);
  }
  // During a row each record's cursor stands on the byte under the row's
  // first walked column.
  void rowStart(int32_t firstColumn) {
    mFirst = firstColumn;
    for (int32_t r = 0; r < mCount; ++r) {
      XDSPBlitMap& m = mMaps[r];
      m.next = m.cursor + XDSPRowLength(m.cursor);
      m.cursor += 2 + m.x + firstColumn;
      if (r < kLocal) mBase[r] = m.cursor;
    }
  }
  void rowEnd() {
    for (int32_t r = 0; r < mCount; ++r) mMaps[r].cursor = mMaps[r].next;
  }

  uint32_t at(int32_t column) const {
    const int32_t offset = column - mFirst;
    // The first records' rows are held here; four bytes cannot pass 1020.
    uint32_t sum = 0;
    if (mLocal == 2) {
      sum = uint32_t(mBase[0][offset]) + mBase[1][offset];
    } else {
      for (int32_t r = 0; r < mLocal; ++r) sum += mBase[r][offset];
    }
    for (int32_t r = kLocal; r < mCount; ++r) {
      sum = sum < 31 ? sum : 31;  // held at 31 as it grows, so no count of records can wrap it
      sum += mMaps[r].cursor[offset];
    }
    return sum < 31 ? sum : 31;
  }

 private:
  static constexpr int32_t kLocal = 4;
  XDSPBlitMap* mMaps;
  int32_t mCount;
  int32_t mLocal;
  int32_t mFirst = 0;
  const uint8_t* mBase[kLocal] = {};
};

// The member routine of a map operation: the maps are checked against the
// walk, then the frame is walked with the operation's row hooks moving its
// cursor policy (Op::Maps).
template <typename Op, int S, int Enc, bool FlipX, bool FlipY>
int32_t XDSPBlitMapWalk(const XDSPBlitTarget& target, const XDSPSpriteFrame* frame, int32_t x, int32_t y,
                        uint32_t flags, XDSPBlitParams* params, uint32_t clip) {
  if (Op::Maps::mCheck(frame, *params, clip) != 0) return 7;
  return XDSPBlitWalk<Op, S, Enc, FlipX, FlipY>(target, frame, x, y, flags, params, clip);
}

// Puts a map operation's routines at every mirror setting and encoding 1 to
// 3 of one block.
template <template <typename, int> class Op, typename D, int S>
void RegisterMapBlock(XDSPBlitRegistry& registry, int table, int block, XDSPBlitBehaviour behaviour) {
  auto place = [&](auto mirrorTag) {
    constexpr int m = decltype(mirrorTag)::value;
    constexpr bool fx = (m & 1) != 0, fy = (m & 2) != 0;
    registry.mSet(table, block, m, 1, &XDSPBlitMapWalk<Op<D, S>, S, 1, fx, fy>, behaviour);
    registry.mSet(table, block, m, 2, &XDSPBlitMapWalk<Op<D, S>, S, 2, fx, fy>, behaviour);
    registry.mSet(table, block, m, 3, &XDSPBlitMapWalk<Op<D, S>, S, 3, fx, fy>, behaviour);
  };
  place(std::integral_constant<int, 0>{});
  place(std::integral_constant<int, 1>{});
  place(std::integral_constant<int, 2>{});
  place(std::integral_constant<int, 3>{});
}

}  // namespace blit
}  // namespace zarbo
