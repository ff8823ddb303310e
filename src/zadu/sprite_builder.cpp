/*
 * Builds a sprite set from a list of image sheets. XDSPBuildSpriteSet sets up one Build. For each
 * source, AddSource loads and locks the sheet, picks the key and delimiter values, classifies
 * every pixel once with mClassify, then runs one of six cut routines. Each cut hands rectangles to
 * mAddFrame, which picks a row encoding and appends the encoded rows to one growing byte block.
 * When every source is done, the frames and block are copied into the set's own memory, offsets
 * become pointers and the set is validated; caps on frames, bytes and per-sheet frame pixels end a
 * build early with a warning.
 */
#include "zadu/sprite_builder.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/dialogs.h"
#include "sprite/frame.h"
#include "zadu/display_state.h"
#include "zadu/image_surface.h"
#include "zadu/memory.h"
#include "zadu/palette.h"
#include "zadu/primitives.h"
#include "zadu/surface.h"

namespace zarbo {

namespace {

// Limits of one build; the game's sheets stay far below them. Besides the
// frames and their bytes, the pixels of non-empty frames read from one sheet
// are bounded too, in proportion to the sheet: boxes and cells may overlap,
// so the frames of a sheet can cover far more pixels than the sheet has.
constexpr size_t kMaxFrames = 65536;
constexpr size_t kMaxPixelBytes = 64u << 20;
// A sheet may read max(kMinFramePixels, 4 x its pixels) frame pixels: a 1024 x 1024 sheet gets
// 4,194,304, while any sheet of 512 x 512 or less gets the 1,048,576 floor.
constexpr uint64_t kFramePixelsPerSheetPixel = 4;
constexpr uint64_t kMinFramePixels = 1u << 20;
// Scanning a frame stops at 511 distinct values, which stays below half of DistinctValues' 1024
// slots, so its probing always finds a free slot.
constexpr int kMaxDistinct = 511;
// The longest run one count byte holds; transparent runs are stored as -n, so 127 keeps both signs
// within a signed byte.
constexpr int kMaxRun = 127;

// Pixel classes of the current image, one byte per pixel.
constexpr uint8_t kClassKey = 1;
// A pixel carries both bits when the key and delimiter values are equal; any non-zero class counts
// as transparent when a frame is encoded.
constexpr uint8_t kClassDelimiter = 2;

// The distinct opaque values of one frame, at most kMaxDistinct of them.
class DistinctValues {
 public:
  // False when the value was already there.
  bool mAdd(uint32_t value) {
    // Multiplicative hashing: the product's top kBits bits choose the first slot, then linear
    // probing wraps within the power-of-two table.
    uint32_t slot = (value * 2654435761u) >> (32 - kBits);
    while (mUsed[slot]) {
      if (mKeys[slot] == value) return false;
      slot = (slot + 1) & (kSlots - 1);
    }
    mUsed[slot] = 1;
    mKeys[slot] = value;
    // mAddFrame stops adding once kMaxDistinct values are held, so mFilled never overflows.
    mFilled[mCount++] = slot;
    return true;
  }
  int mSize() const { return mCount; }
  ~DistinctValues() {
    for (int i = 0; i < mCount; ++i) mUsed[mFilled[i]] = 0;
  }

 private:
  static constexpr int kBits = 10;
  static constexpr uint32_t kSlots = 1u << kBits;  // twice the most values kept
  uint32_t mKeys[kSlots];
  uint8_t mUsed[kSlots] = {};
  uint32_t mFilled[kMaxDistinct];
  int mCount = 0;
};

struct BuilderColour {
  uint8_t red, green, blue;
  bool set = false;
};

struct BuilderColours {
  // Defaults are magenta for the key and cyan for the delimiter; XDSPResetBuilderColours restores
  // them.
  BuilderColour key{255, 0, 255};
  BuilderColour delimiter{0, 255, 255};
};

// One static pair shared by every build; the setters change it and AddSource reads it again for
// each sheet.
BuilderColours& Colours() {
  static BuilderColours colours;
  return colours;
}

struct Rect {
  int32_t x, y, w, h;
};

// The state of one build.
struct Build {
  XDSPSpriteSet* set = nullptr;
  XDSPPixelFormat target = 0;  // full word, for packing
  uint32_t targetBytes = 0;
  std::vector<XDSPSpriteFrame> frames;
  std::vector<size_t> offsets;  // each frame's first row in `block`
  std::vector<uint8_t> block;
  // Set once the frame or byte cap is hit; unlike sheetStopped it stays set for the rest of the
  // build.
  bool full = false;
  // The current sheet's pixels of non-empty frames, read and allowed.
  uint64_t framePixels = 0;
  // Reset by AddSource for every sheet, together with framePixels and sheetStopped.
  uint64_t framePixelBudget = 0;
  bool sheetStopped = false;

  // The current image.
  const char* fileName = nullptr;
  // Set by AddSource after the sheet is locked, and only meaningful while that sheet is being cut.
  XDSPSurface* image = nullptr;
  const uint8_t* pixels = nullptr;
  int32_t pitch = 0;
  uint32_t imageBytes = 0;
  XDSPPixelFormat imageWord = 0;
  int32_t width = 0;
  int32_t height = 0;
  bool eightBitImage = false;
  uint32_t keyValue = 0;
  uint32_t delimiterValue = 0;
  // Each pixel's class, and the opaque pixels above and left of each corner
  // ((width + 1) x (height + 1)), so that a rectangle's emptiness costs O(1).
  std::vector<uint8_t> classes;
  std::vector<uint32_t> opaqueSums;
  uint32_t paletteValues[256] = {};  // 8-bit images: each index's value in the target format

  void mClassify();
  // Summed-area lookup: with S(x, y) the opaque count above and left of corner (x, y), the
  // rectangle {1, 1, 2, 2} holds S(3,3) + S(1,1) - S(3,1) - S(1,3). The rectangle must already be
  // cut to the image, because corners up to (width, height) are read.
  uint64_t mOpaqueIn(const Rect& r) const {
    const size_t stride = size_t(width) + 1;
    const auto at = [&](int32_t x, int32_t y) { return uint64_t(opaqueSums[size_t(y) * stride + size_t(x)]); };
    return at(r.x + r.w, r.y + r.h) + at(r.x, r.y) - at(r.x + r.w, r.y) - at(r.x, r.y + r.h);
  }
  uint8_t mClass(int32_t x, int32_t y) const { return classes[size_t(y) * size_t(width) + size_t(x)]; }

  // 24-bit pixels are three bytes, most significant first; the others are
  // little-endian.
  uint32_t mRaw(int32_t x, int32_t y) const {
    const uint8_t* p = pixels + size_t(y) * size_t(pitch) + size_t(x) * imageBytes;
    if (imageBytes == 3) return XDSPReadPixelValue(p, XDSPFormat_24);
    uint32_t v = 0;
    for (uint32_t i = 0; i < imageBytes; ++i) v |= uint32_t(p[i]) << (8 * i);
    return v;
  }
  void mRgb(uint32_t raw, uint8_t& r, uint8_t& g, uint8_t& b) const {
    r = g = b = 0;
    if (eightBitImage)
      XDSPGetColourRGB(image, raw, &r, &g, &b);
    else
      XDSPUnpackColour(raw, imageWord, &r, &g, &b);
  }
  // The pixel's value in the target format, as the cuts compare it.
  uint32_t mValue(int32_t x, int32_t y) const {
    const uint32_t raw = mRaw(x, y);
    // With the same format no conversion is needed, so the key is compared against the sheet's raw
    // words.
    if (imageWord == target) return raw;
    // 8-bit sheets use the table mClassify filled, one pack per palette index instead of one per
    // pixel.
    if (eightBitImage) return paletteValues[raw & 0xff];
    uint8_t r, g, b;
    mRgb(raw, r, g, b);
    return XDSPPackColour(target, r, g, b);
  }
  bool mIsKey(int32_t x, int32_t y) const { return mClass(x, y) & kClassKey; }
  bool mIsDelimiter(int32_t x, int32_t y) const { return mClass(x, y) & kClassDelimiter; }
  bool mTransparent(int32_t x, int32_t y) const { return mClass(x, y) != 0; }
  // The value written for an opaque pixel.
  uint32_t mWritten(int32_t x, int32_t y) const {
    const uint32_t raw = mRaw(x, y);
    // Palettised targets and unchanged formats keep the raw value. Other conversions are dithered,
    // unlike the undithered mValue used for classifying and counting, so a written value can
    // differ from the one compared.
    if (targetBytes == 1 || imageWord == target) return raw;
    uint8_t r, g, b;
    mRgb(raw, r, g, b);
    return XDSPPackColourDithered(target, r, g, b);
  }

  // Stored as mRaw reads: 24-bit values most significant byte first.
  void mPut(uint32_t value, uint32_t bytes) {
    if (bytes == 3) {
      for (int shift = 16; shift >= 0; shift -= 8) block.push_back(uint8_t(value >> shift));
      return;
    }
    for (uint32_t i = 0; i < bytes; ++i) block.push_back(uint8_t(value >> (8 * i)));
  }

  // A zero-sized placeholder frame with no data (offset SIZE_MAX), added only while the set has
  // room; the cell-table cut uses it so each record still yields one frame.
  void mAddEmpty() {
    if (mRoomFor(0)) {
      frames.push_back(XDSPSpriteFrame{});
      offsets.push_back(SIZE_MAX);
    }
  }

  // Checks the build caps first, then the current sheet's pixel budget, and charges `pixels` only
  // on success. Example: with a budget of 1,048,576 and 1,000,000 already read, a 300 x 200 frame
  // (60,000) is refused and stops this sheet, while later sheets are still read.
  bool mRoomFor(size_t bytes, uint64_t pixels = 0) {
    if (frames.size() >= kMaxFrames || block.size() + bytes > kMaxPixelBytes) {
      // Warns once per build; later refusals are silent.
      if (!full) XWarn(fileName ? fileName : "sprite sheet", "the sprite set is full; further frames are left out");
      full = true;
      return false;
    }
    if (framePixels + pixels > framePixelBudget) {
      XWarn(fileName ? fileName : "sprite sheet",
            "its frames overlap too much (more than %llu pixels); the rest of the sheet is left out",
            (unsigned long long)framePixelBudget);
      sheetStopped = true;
      return false;
    }
    framePixels += pixels;
    return true;
  }
  bool mStopped() const { return full || sheetStopped; }

  void mAddFrame(Rect r, bool forceRaw);
};

// Cuts the rectangle to the image as a view would; false when no view could be made.
bool CutToImage(const Build& b, Rect& r) {
  // A rectangle may start exactly on the right or bottom edge and then ends up 0 wide or high;
  // anything past the edge is cut off, so {90, 0, 20, 8} on a 100-wide image becomes {90, 0, 10,
  // 8}.
  if (r.x < 0 || r.y < 0 || r.x > b.width || r.y > b.height || r.w < 0 || r.h < 0) return false;
  if (r.x + r.w > b.width) r.w = b.width - r.x;
  if (r.y + r.h > b.height) r.h = b.height - r.y;
  return true;
}

// Fills the palette table first, because mValue reads it for 8-bit images; then classes each pixel
// and builds the (width + 1) x (height + 1) sums, whose row 0 and column 0 stay 0.
void Build::mClassify() {
  if (eightBitImage)
    for (uint32_t i = 0; i < 256; ++i) {
      uint8_t r, g, b;
      mRgb(i, r, g, b);
      paletteValues[i] = XDSPPackColour(target, r, g, b);
    }
  const size_t stride = size_t(width) + 1;
  classes.assign(size_t(width) * size_t(height), 0);
  opaqueSums.assign(stride * (size_t(height) + 1), 0);
  for (int32_t y = 0; y < height; ++y) {
    uint32_t row = 0;
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t v = mValue(x, y);
      const uint8_t c = uint8_t((v == keyValue ? kClassKey : 0) | (v == delimiterValue ? kClassDelimiter : 0));
      classes[size_t(y) * size_t(width) + size_t(x)] = c;
      // row counts this line's opaque pixels so far; adding the corner above gives the whole area
      // up and left. Example: opaque pixels at (0,0) and (1,1) give S(2,1) = 1 and S(2,2) = 2.
      row += c == 0;
      opaqueSums[(size_t(y) + 1) * stride + size_t(x) + 1] = opaqueSums[size_t(y) * stride + size_t(x) + 1] + row;
    }
  }
}

// Adds nothing once the build is full or the sheet stopped, or when the rectangle lies off the
// image.
void Build::mAddFrame(Rect r, bool forceRaw) {
  if (mStopped() || !CutToImage(*this, r)) return;
  // Empty means no pixel that is neither key nor delimiter.
  const bool empty = mOpaqueIn(r) == 0;
  // An empty frame keeps its size, has no data and is not charged to the pixel budget.
  if (empty && !forceRaw) {
    if (!mRoomFor(0)) return;
    XDSPSpriteFrame frame;
    frame.width = int16_t(r.w);
    frame.height = int16_t(r.h);
    frame.type = XDSPFrame_Empty;
    frames.push_back(frame);
    offsets.push_back(SIZE_MAX);
    return;
  }
  // The worst case of any encoding: a count byte per pixel, the pixel, row
  // length, end mark and pad.
  const size_t worst = size_t(r.h) * (size_t(r.w) * (targetBytes + 1) + 4);
  // The reservation is only checked; the block grows by the bytes actually encoded.
  if (!mRoomFor(worst, uint64_t(r.w) * uint64_t(r.h))) return;

  int16_t type = XDSPFrame_Raw;
  // forceRaw keeps the raw encoding even for rectangles with no opaque pixel.
  if (!forceRaw) {
    DistinctValues distinct;
    int64_t opaque = 0;
    // The scan ends at kMaxDistinct values, leaving opaque as a partial count.
    for (int32_t y = 0; y < r.h && distinct.mSize() < kMaxDistinct; ++y) {
      for (int32_t x = 0; x < r.w && distinct.mSize() < kMaxDistinct; ++x) {
        if (mTransparent(r.x + x, r.y + y)) continue;
        ++opaque;
        distinct.mAdd(mValue(r.x + x, r.y + y));
      }
    }
    const int distinctCount = distinct.mSize();
    const uint16_t code = XDSPFormatCode(target);
    // With one distinct value each opaque run stores a single pixel (ColourRuns); otherwise every
    // pixel is stored (Runs). A palettised target with more than 255 values, or an unlisted
    // format, gets the Empty type and no data.
    if (opaque == 0)
      type = XDSPFrame_Empty;
    else if (code == XDSPFormat_Palettised)
      type = distinctCount == 1 ? XDSPFrame_ColourRuns : distinctCount <= 255 ? XDSPFrame_Runs : XDSPFrame_Empty;
    else if (code == XDSPFormat_565 || code == XDSPFormat_555 || code == XDSPFormat_24 || code == XDSPFormat_32)
      type = distinctCount == 1 ? XDSPFrame_ColourRuns : XDSPFrame_Runs;
    else
      type = XDSPFrame_Empty;
    // A Runs frame without transparent pixels is stored Raw; a scan cut short at 511 values leaves
    // opaque below w x h, so such frames stay Runs.
    if (type == XDSPFrame_Runs && opaque == int64_t(r.w) * r.h) type = XDSPFrame_Raw;
  }

  XDSPSpriteFrame frame;
  frame.width = int16_t(r.w);
  frame.height = int16_t(r.h);
  frame.type = type;
  frames.push_back(frame);
  if (type == XDSPFrame_Empty) {
    offsets.push_back(SIZE_MAX);
    return;
  }
  // Offsets are kept rather than pointers because the block reallocates as it grows;
  // XDSPBuildSpriteSet turns them into pointers at the end.
  offsets.push_back(block.size());
  size_t lastRow = block.size();
  for (int32_t y = 0; y < r.h; ++y) {
    const size_t rowStart = block.size();
    lastRow = rowStart;
    // Placeholder for the row's 16-bit little-endian length, written once the row is complete.
    block.push_back(0);
    block.push_back(0);
    if (type == XDSPFrame_Raw) {
      for (int32_t x = 0; x < r.w; ++x) mPut(mWritten(r.x + x, r.y + y), targetBytes);
    } else {
      int32_t x = 0;
      bool endedTransparent = false;
      // Each run is a count byte: -n for n transparent pixels, or n for n opaque ones followed by
      // n pixels (Runs) or one (ColourRuns). Example: key, key, A, B in a Runs frame gives -2, 2,
      // A, B, 0.
      while (x < r.w) {
        const bool clear = mTransparent(r.x + x, r.y + y);
        int32_t n = 1;
        while (x + n < r.w && n < kMaxRun && mTransparent(r.x + x + n, r.y + y) == clear) ++n;
        if (clear) {
          block.push_back(uint8_t(int8_t(-n)));
        } else {
          block.push_back(uint8_t(n));
          const int32_t stored = type == XDSPFrame_Runs ? n : 1;
          for (int32_t k = 0; k < stored; ++k) mPut(mWritten(r.x + x + k, r.y + y), targetBytes);
        }
        endedTransparent = clear;
        x += n;
      }
      // A row ending in transparent pixels drops that run's count byte, which carries no pixel
      // data, and the 0 end mark takes its place.
      if (endedTransparent)
        block.back() = 0;  // the trailing transparent run becomes the end mark
      else
        block.push_back(0);
      // Pads so the next row starts at an even offset in the block; the pad counts in the row's
      // length. Raw rows get no pad.
      if (block.size() & 1) block.push_back(0);
    }
    const size_t length = block.size() - rowStart;
    // The length covers the two length bytes, runs, end mark and pad: -2, 2, A, B with 2-byte
    // pixels is 2 + 1 + 1 + 4 + 1 = 9, padded to 10 when the row began at an even offset.
    block[rowStart] = uint8_t(length);
    block[rowStart + 1] = uint8_t(length >> 8);
  }
  // The last row's length becomes 0, which ends the frame; every earlier row keeps its length to
  // reach the next.
  block[lastRow] = 0;
  block[lastRow + 1] = 0;
}

// Columns and rows that hold anything other than the transparent value.
bool ColumnHasContent(const Build& b, int32_t x, int32_t top, int32_t bottom) {
  // Only the key class is tested, so delimiter pixels count as content here.
  for (int32_t y = top; y < bottom; ++y)
    if (!b.mIsKey(x, y)) return true;
  return false;
}

bool RowHasContent(const Build& b, int32_t y, int32_t left, int32_t right) {
  for (int32_t x = left; x < right; ++x)
    if (!b.mIsKey(x, y)) return true;
  return false;
}

// Only whole cells are cut: a 100-wide sheet with 32-wide cells gives columns at 0, 32 and 64,
// leaving the last 4 columns out.
void CutGrid(Build& b, int32_t cw, int32_t ch, bool raw) {
  for (int32_t y = 0; y <= b.height - ch; y += ch)
    for (int32_t x = 0; x <= b.width - cw; x += cw) b.mAddFrame({x, y, cw, ch}, raw);
}

// A row whose first pixel is a delimiter closes a strip made of the rows since the previous such
// row; the delimiter run from column 0 in that row sets how far right the strip is searched.
void CutStrips(Build& b, bool raw) {
  int32_t top = 0;
  for (int32_t y = 0; y < b.height; ++y) {
    if (!b.mIsDelimiter(0, y)) continue;
    int32_t right = 0;
    while (right < b.width && b.mIsDelimiter(right, y)) ++right;
    const int32_t bottom = y;
    int32_t x = 0;
    while (x < right) {
      while (x < right && !ColumnHasContent(b, x, top, bottom)) ++x;
      if (x >= right) break;
      const int32_t left = x;
      while (x < right && ColumnHasContent(b, x, top, bottom)) ++x;
      if (x >= right) break;  // reaches the strip's right edge: not a frame
      // Only the first band of content rows in each column group becomes a frame, and only when a
      // row without content follows it before the strip ends.
      int32_t row = top;
      while (row < bottom && !RowHasContent(b, row, left, x)) ++row;
      const int32_t first = row;
      while (row < bottom && RowHasContent(b, row, left, x)) ++row;
      if (row < bottom) b.mAddFrame({left, first, x - left, row - first}, raw);
    }
    top = y + 1;
  }
}

// Bands lie strictly between rows whose first pixel is a delimiter, and since previous starts at
// 0, row 0 is never in a band. Column groups span the whole width, and each frame is trimmed to
// its first and last content rows.
void CutMarkedRows(Build& b, bool raw) {
  int32_t previous = 0;
  for (int32_t y = 0; y < b.height; ++y) {
    if (!b.mIsDelimiter(0, y)) continue;
    const int32_t top = previous + 1, bottom = y;  // rows strictly between the markers
    previous = y;
    if (top >= bottom) continue;
    int32_t x = 0;
    while (x < b.width) {
      while (x < b.width && !ColumnHasContent(b, x, top, bottom)) ++x;
      if (x >= b.width) break;
      const int32_t left = x;
      while (x < b.width && ColumnHasContent(b, x, top, bottom)) ++x;
      int32_t first = top;
      while (!RowHasContent(b, first, left, x)) ++first;
      int32_t last = bottom - 1;
      while (!RowHasContent(b, last, left, x)) --last;
      b.mAddFrame({left, first, x - left, last - first + 1}, raw);
    }
  }
}

// Every corner of a run of delimiter pixels shares the run's ends, so each
// run is measured once: the cut reads each pixel a bounded number of times.
void CutOutlinedBoxes(Build& b, bool raw) {
  // A corner is a delimiter pixel with delimiters right of and below it. Example: a top edge over
  // columns 2 to 7 and a left edge over rows 3 to 9, with the corner at (2, 3), give right 7,
  // bottom 10 and the frame {3, 4, 5, 6}.
  std::vector<int32_t> bottoms(size_t(b.width), -1);  // per column: end of the run down from the last corner
  for (int32_t y = 0; y + 1 < b.height && !b.mStopped(); ++y) {
    int32_t right = -1;  // last column of the delimiter run holding the last corner of this row
    for (int32_t x = 0; x + 1 < b.width && !b.mStopped(); ++x) {
      if (!b.mIsDelimiter(x, y) || !b.mIsDelimiter(x + 1, y) || !b.mIsDelimiter(x, y + 1)) continue;
      // A later corner on the same run in this row reuses the run's end.
      if (right < x) {
        right = x;
        while (right + 1 < b.width && b.mIsDelimiter(right + 1, y)) ++right;
      }
      int32_t& bottom = bottoms[size_t(x)];
      // A column's run is measured again only on a row at or below its previous end.
      if (bottom <= y) {
        bottom = y;
        while (bottom < b.height && b.mIsDelimiter(x, bottom)) ++bottom;
      }
      b.mAddFrame({x + 1, y + 1, right - x, bottom - y - 1}, raw);
    }
  }
}

// Each source of this kind replaces the set's cell values. Records at (0, 0) give an empty
// placeholder, others a cw x ch frame at the record's position, and the record's third byte is
// kept as a signed value.
void CutCellTable(Build& b, const XDSPSpriteSource& source, int32_t cw, int32_t ch, bool raw) {
  XMemFree(b.set->cellValues);
  b.set->cellValues = static_cast<int32_t*>(XMemAlloc(XDSPCellTableRecords * sizeof(int32_t)));
  for (int32_t i = 0; i < XDSPCellTableRecords; ++i) {
    const uint8_t* record = source.cellTable + i * 4;
    if (record[0] == 0 && record[1] == 0) {
      b.mAddEmpty();
      continue;
    }
    b.mAddFrame({record[0], record[1], cw, ch}, raw);
    b.set->cellValues[i] = int8_t(record[2]);
  }
}

// Case-sensitive substring test anywhere in the name, so "TGA" does not match.
bool IsTga(const char* name) { return std::string_view(name).find("tga") != std::string_view::npos; }

void AddSource(Build& b, const XDSPSpriteSource& source, XDSPPixelFormat screenWord) {
  // The two flag bits are stripped before the 8-bit range test, so 0x8021 is a raw grid cut on an
  // 8-bit sheet.
  const int32_t base = source.kind & ~(SpriteCut_DivideIndices | SpriteCut_ForceRaw);
  const bool eightBit = base >= SpriteCut_EightBit + 1 && base <= SpriteCut_EightBit + 6;
  const int32_t cut = eightBit ? base - SpriteCut_EightBit : base;
  const bool raw = source.kind & SpriteCut_ForceRaw;
  // Cell sizes are taken as signed 16-bit, so 0x10010 becomes 16.
  const int32_t cw = int16_t(source.cellWidth), ch = int16_t(source.cellHeight);
  if ((cut == SpriteCut_Grid || cut == SpriteCut_CellTable) && (cw <= 0 || ch <= 0)) {
    XTrace("XDSPBuildSpriteSet: \"%s\" has cells of %d x %d; left out\n", source.fileName, cw, ch);
    return;
  }
  uint32_t flags = 0;
  if (eightBit)
    flags = (source.kind & SpriteCut_DivideIndices) ? (XDSPImage_Palettised | XDSPImage_DivideIndices)
                                                    : XDSPImage_Palettised;
  else if (b.target != screenWord)
    flags = XDSPImage_PlainMemory;
  XDSPSurface* image = IsTga(source.fileName) ? XDSPLoadTgaImage(nullptr, source.fileName, flags)
                                              : XDSPLoadImage(nullptr, source.fileName, flags);
  if (!image) {
    XWarn(source.fileName, "the sheet does not load; its sprites are left out");
    return;
  }
  BuilderColours& colours = Colours();
  if (eightBit) {
    // The first 8-bit sheet with a palette gives the set its palette; later sheets' palettes are
    // ignored.
    if (!b.set->palette && image->palette) {
      b.set->palette = XDSPCreatePalette(256, 1);
      if (b.set->palette) {
        XDSPReadSurfacePalette(b.set->palette, image);
        if (b.set->palette->screenBytes == 2) b.set->paletteTable = static_cast<uint16_t*>(b.set->palette->screen);
      }
    }
    // An image without a palette keys on index 0.
    const XDSPPalette* palette = image->palette;
    auto find = [&](const BuilderColour& c) -> int32_t {
      const uint16_t i = XDSPFindPaletteColour(palette, c.red, c.green, c.blue);
      return i == 0xffff ? -1 : i;
    };
    // The key falls back to index 0; the delimiter falls back to pure green, then to the key
    // itself, which makes every key pixel a delimiter too.
    int32_t key = find(colours.key);
    if (key < 0) key = 0;
    int32_t delimiter = find(colours.delimiter);
    if (delimiter < 0) delimiter = find(BuilderColour{0, 255, 0});
    if (delimiter < 0) delimiter = key;
    // Each index is packed into all three channels of the target format, and the result is
    // compared with mValue.
    b.keyValue = XDSPPackColour(b.target, uint8_t(key), uint8_t(key), uint8_t(key));
    b.delimiterValue = XDSPPackColour(b.target, uint8_t(delimiter), uint8_t(delimiter), uint8_t(delimiter));
  } else {
    colours.key.set = colours.delimiter.set = true;
    b.keyValue = XDSPPackColour(b.target, colours.key.red, colours.key.green, colours.key.blue);
    b.delimiterValue =
        XDSPPackColour(b.target, colours.delimiter.red, colours.delimiter.green, colours.delimiter.blue);
  }
  // A lock failure or a null pixel pointer gives up the sheet, and the image is destroyed either
  // way.
  if (XDSPLockSurface(image) != 0 || !image->pixels) {
    XWarn(source.fileName, "the sheet cannot be locked; its sprites are left out");
    XDSPDestroySurface(image);
    return;
  }
  b.image = image;
  b.fileName = source.fileName;
  b.pixels = image->pixels;
  b.pitch = image->pitch;
  b.imageBytes = uint32_t(XDSPGetBytesPerPixel(image));
  b.imageWord = image->pixelFormat;
  b.width = image->width;
  b.height = image->height;
  b.eightBitImage = image->bitsPerPixel == 8;
  // The budget and sheetStopped are per sheet, so one sheet's overlap does not stop the next.
  b.framePixels = 0;
  b.framePixelBudget =
      std::max(kMinFramePixels, kFramePixelsPerSheetPixel * uint64_t(b.width) * uint64_t(b.height));
  b.sheetStopped = false;
  // The classes must exist before any cut reads them.
  b.mClassify();
  switch (cut) {
    case SpriteCut_Grid:
      CutGrid(b, cw, ch, raw);
      break;
    case SpriteCut_Strips:
      CutStrips(b, raw);
      break;
    case SpriteCut_MarkedRows:
      CutMarkedRows(b, raw);
      break;
    case SpriteCut_OutlinedBoxes:
      CutOutlinedBoxes(b, raw);
      break;
    case SpriteCut_CellTable:
      if (source.cellTable) CutCellTable(b, source, cw, ch, raw);
      break;
    case SpriteCut_WholeImage:
      b.mAddFrame({0, 0, b.width, b.height}, raw);
      break;
    default:
      break;
  }
  if (!(image->flags & XDSPSurface_PlainMemory)) XDSPUnlockSurface(image);
  XDSPDestroySurface(image);
  b.image = nullptr;
}

}  // namespace

// Takes effect from the next sheet loaded, since AddSource reads the colours for each sheet.
void XDSPSetBuilderKeyColour(uint8_t red, uint8_t green, uint8_t blue) { Colours().key = {red, green, blue, true}; }

void XDSPSetBuilderDelimiterColour(uint8_t red, uint8_t green, uint8_t blue) {
  Colours().delimiter = {red, green, blue, true};
}

void XDSPResetBuilderColours() { Colours() = BuilderColours{}; }

XDSPSpriteSet* XDSPBuildSpriteSet(const XDSPSpriteSource* sources, int32_t format) {
  XDSPSurface* screen = XDSPLibrary().screen;
  // Without a screen, the 565 word with six-bit green serves as the screen format, both for the
  // default target and for the plain-memory test.
  const XDSPPixelFormat screenWord = screen ? screen->pixelFormat : XDSPPixelFormat(XDSPFormat_565 | XDSPFormat_SixBitGreen);
  Build b;
  b.target = format == 0 ? screenWord : XDSPPixelFormat(format);
  b.targetBytes = uint32_t(XDSPBytesPerPixelOfFormat(b.target));
  // Created with no frames or pixels; both arrays are filled from the vectors at the end.
  b.set = XDSPCreateSpriteSet(0, 0, 1024);
  if (!b.set) return nullptr;
  // The stored format drops the 0x7e0 bits, which XDSPBytesPerPixelOfFormat ignores too; packing
  // still uses the full word.
  b.set->pixelFormat = b.target & ~0x7e0;
  // A format that cannot be built skips every source but still yields an empty set, validated like
  // any other.
  if (b.targetBytes == 0) {
    XTrace("XDSPBuildSpriteSet: pixel format %d is not built\n", format);
  } else {
    // The list ends at the first entry with a null file name; a null list builds nothing.
    for (const XDSPSpriteSource* s = sources; s && s->fileName; ++s) AddSource(b, *s, screenWord);
  }

  XDSPSpriteSet* set = b.set;
  set->frameCount = int32_t(b.frames.size());
  set->frameTableBytes = set->frameCount * int32_t(sizeof(XDSPSpriteFrame));
  set->pixelDataBytes = int32_t(b.block.size());
  if (!b.block.empty()) {
    set->pixelData = static_cast<uint8_t*>(XMemAlloc(uint32_t(b.block.size())));
    std::memcpy(set->pixelData, b.block.data(), b.block.size());
  }
  if (!b.frames.empty()) {
    set->frames = static_cast<XDSPSpriteFrame*>(XMemAlloc(uint32_t(b.frames.size() * sizeof(XDSPSpriteFrame))));
    for (size_t i = 0; i < b.frames.size(); ++i) {
      // Frames are copied into place, then each offset becomes a pointer into the set's own pixel
      // data; SIZE_MAX marks a frame without data.
      XDSPSpriteFrame* f = new (&set->frames[i]) XDSPSpriteFrame(b.frames[i]);
      f->data = b.offsets[i] == SIZE_MAX ? nullptr : set->pixelData + b.offsets[i];
      f->set = set;
    }
  }
  set->bytesPerPixel = XDSPBytesPerPixelOfFormat(set->pixelFormat);
  // A set that fails validation is destroyed and null is returned, so every frame built is lost.
  if (XDSPValidateSpriteSet(set) != 0) {
    XTrace("XDSPBuildSpriteSet: the built set does not check out\n");
    XDSPDestroySpriteSet(set);
    return nullptr;
  }
  return set;
}

}  // namespace zarbo
