#include "sprite/frame.h"

#include "platform/dialogs.h"
#include "sprite/converted_frames.h"

namespace zarbo {

namespace {

// Reads a source pixel of 1 to 4 bytes, little-endian; 3-byte pixels read as 0.
uint32_t ReadPixel(const uint8_t* p, int size) {
  switch (size) {
    case 1:
      return p[0];
    case 2:
      return uint32_t(p[0]) | (uint32_t(p[1]) << 8);
    case 4:
      return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
    default:
      return 0;
  }
}

bool Refuse(const char* why, int row) {
  XTrace("Sprite frame refused: %s (row %d)\n", why, row);
  return false;
}

// The source pixel size a reader uses: the set's bytes per pixel, when the set
// was validated for it.
int ReaderPixelSize(const XDSPSpriteFrame* frame) {
  const XDSPSpriteSet* set = frame->set;
  if (set == nullptr || set->bytesPerPixel <= 0 || set->bytesPerPixel > 4) return 0;
  if ((set->validSourceSizes & (1u << set->bytesPerPixel)) == 0) return 0;
  return set->bytesPerPixel;
}

bool InsideFrame(const XDSPSpriteFrame* frame, int32_t x, int32_t y) {
  return frame != nullptr && x >= 0 && y >= 0 && x < frame->width && y < frame->height;
}

const uint8_t* StepRows(const XDSPSpriteFrame* frame, int32_t y) {
  const uint8_t* row = frame->data;
  for (int32_t r = 0; r < y; ++r) row += XDSPRowLength(row);
  return row;
}

int32_t ReadRun(const XDSPSpriteFrame* frame, int32_t x, int32_t y, uint32_t* value, bool colourRuns) {
  int size = ReaderPixelSize(frame);
  if (size == 0 || !InsideFrame(frame, x, y)) return 0;
  const uint8_t* p = StepRows(frame, y) + 2;
  int32_t offset = x;
  for (;;) {
    int count = int8_t(*p++);
    if (count == 0) return 0;
    int n = count > 0 ? count : -count;
    if (offset < n) {
      if (count < 0) return 0;
      if (value != nullptr) *value = ReadPixel(colourRuns ? p : p + offset * size, size);
      return 1;
    }
    offset -= n;
    if (count > 0) p += colourRuns ? size : count * size;
  }
}

}  // namespace

bool XDSPValidateFrame(const XDSPSpriteFrame& frame, const uint8_t* block, size_t blockBytes, int pixelSize) {
  const int w = frame.width;
  const int h = frame.height;
  if (w < 0 || h < 0) return Refuse("negative size", -1);
  if (frame.type < XDSPFrame_Empty || frame.type > XDSPFrame_ColourRuns)
    return Refuse("unknown encoding", -1);
  if (frame.type == XDSPFrame_Empty || h == 0) return true;
  if (pixelSize < 1 || pixelSize > 4) return Refuse("unknown pixel size", -1);
  if (block == nullptr || frame.data == nullptr) return Refuse("no data", -1);
  // Work in offsets from the block's start so nothing is formed past its end.
  const uintptr_t data = reinterpret_cast<uintptr_t>(frame.data);
  const uintptr_t first = reinterpret_cast<uintptr_t>(block);
  if (data < first || data - first >= blockBytes) return Refuse("data outside the block", -1);
  size_t start = size_t(data - first);
  for (int r = 0; r < h; ++r) {
    if (start + 2 > blockBytes) return Refuse("row outside the block", r);
    const uint8_t* row = block + start;
    size_t end = blockBytes;  // the last row's length is never used
    if (r + 1 < h) {
      size_t length = XDSPRowLength(row);
      if (length < 2) return Refuse("row length below 2", r);
      if (start + length > blockBytes) return Refuse("row runs past the block", r);
      end = start + length;
    }
    size_t p = start + 2;
    if (frame.type == XDSPFrame_Raw) {
      if (p + size_t(w) * size_t(pixelSize) > end) return Refuse("raw row too short", r);
    } else {
      // Walk exactly as the unclipped drawing walk does: runs are cut at the
      // frame's width, and a row ends at its end mark or once the width is covered.
      int remaining = w;
      while (remaining > 0) {
        if (p + 1 > end) return Refuse("runs past the row", r);
        int count = int8_t(block[p++]);
        if (count == 0) break;
        if (count < 0) {
          remaining -= -count < remaining ? -count : remaining;
          continue;
        }
        int drawn = count < remaining ? count : remaining;
        size_t bytes = frame.type == XDSPFrame_Runs ? size_t(drawn) * size_t(pixelSize) : size_t(pixelSize);
        if (p + bytes > end) return Refuse("run pixels past the row", r);
        // Whole runs are stepped over by the walk only while the width is not covered.
        if (frame.type == XDSPFrame_Runs && count <= remaining) bytes = size_t(count) * size_t(pixelSize);
        p += bytes;
        remaining -= drawn;
      }
    }
    if (r + 1 < h) start = end;
  }
  return true;
}

int32_t XDSPValidateSpriteSet(XDSPSpriteSet* set) {
  if (set == nullptr) return 7;
  XDSPDropConvertedFrames(set);
  set->prepared.reset();
  set->validSourceSizes = 0;
  uint32_t sizes = 0;
  if (set->bytesPerPixel == 0) {
    sizes = (1u << 1) | (1u << 2);
  } else if (set->bytesPerPixel >= 1 && set->bytesPerPixel <= 4) {
    sizes = 1u << set->bytesPerPixel;
  } else {
    XContentProblem("Sprite set refused: %d bytes per pixel\n", set->bytesPerPixel);
    return 7;
  }
  if (set->frameCount < 0 || (set->frameCount > 0 && set->frames == nullptr) || set->pixelDataBytes < 0) {
    XContentProblem("Sprite set refused: bad frame table\n");
    return 7;
  }
  // A set whose pixel size is settled at its first draw keeps each size its
  // frames pass for; a draw at a size they do not pass is refused then.
  for (int size = 1; size <= 4; ++size) {
    if ((sizes & (1u << size)) == 0) continue;
    for (int32_t i = 0; i < set->frameCount; ++i) {
      if (!XDSPValidateFrame(set->frames[i], set->pixelData, size_t(set->pixelDataBytes), size)) {
        XTrace("Sprite set: frame %d does not hold %d-byte pixels\n", i, size);
        sizes &= ~(1u << size);
        break;
      }
    }
  }
  if (sizes == 0) {
    XContentProblem("Sprite set refused: its frames hold no pixel size\n");
    return 7;
  }
  set->validSourceSizes = sizes;
  return 0;
}

int32_t XDSPGetRawFramePixel(const XDSPSpriteFrame* frame, int32_t x, int32_t y, uint32_t* value,
                             uint32_t key, uint32_t flags) {
  int size = ReaderPixelSize(frame);
  if (size == 0 || !InsideFrame(frame, x, y)) return 0;
  uint32_t pixel = ReadPixel(StepRows(frame, y) + 2 + x * size, size);
  if ((flags & 0x10000) != 0 && pixel == key) return 0;
  if (value != nullptr) *value = pixel;
  return 1;
}

int32_t XDSPGetRunFramePixel(const XDSPSpriteFrame* frame, int32_t x, int32_t y, uint32_t* value, uint32_t,
                             uint32_t) {
  return ReadRun(frame, x, y, value, false);
}

int32_t XDSPGetColourRunFramePixel(const XDSPSpriteFrame* frame, int32_t x, int32_t y, uint32_t* value,
                                   uint32_t, uint32_t) {
  return ReadRun(frame, x, y, value, true);
}

int32_t XDSPGetFramePixel(const XDSPSpriteFrame* frame, int32_t x, int32_t y, uint32_t* value, uint32_t key,
                          uint32_t flags) {
  if (frame == nullptr) return 0;
  switch (frame->type) {
    case XDSPFrame_Raw:
      return XDSPGetRawFramePixel(frame, x, y, value, key, flags);
    case XDSPFrame_Runs:
      return XDSPGetRunFramePixel(frame, x, y, value, key, flags);
    case XDSPFrame_ColourRuns:
      return XDSPGetColourRunFramePixel(frame, x, y, value, key, flags);
    default:
      return 0;
  }
}

}  // namespace zarbo
