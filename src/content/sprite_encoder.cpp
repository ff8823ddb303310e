/*
 * Encodes SpriteImage rows into sprite frame bytes and gathers the frames into an XDSPSpriteSet.
 * Each row starts with a two-byte little-endian length that counts those two bytes too. Encoding 1
 * stores every pixel, 2 stores literal runs of opaque pixels, and 3 stores runs of one colour; in
 * 2 and 3 a transparent gap is a negative count byte and 0 marks the end. TestSpriteSet queues
 * frames and copies them into one block in mFinish, so frames added later need another mFinish.
 */
#include "content/sprite_encoder.h"

namespace zarbo {

namespace {

// The low byte comes first, so a two-byte value is little-endian.
void PutValue(std::vector<uint8_t>& out, int32_t value, int pixelSize) {
  out.push_back(uint8_t(value));
  if (pixelSize == 2) out.push_back(uint8_t(value >> 8));
}

void EncodeRuns(const SpriteImage& image, int y, bool colourRuns, int pixelSize, const SpriteEncodeOptions& o,
                std::vector<uint8_t>& out) {
  int x = 0;
  while (x < image.width) {
    if (!image.opaque(x, y)) {
      int n = 0;
      while (x + n < image.width && !image.opaque(x + n, y) && n < o.maxGap) ++n;
      bool trailing = true;
      // The gap is trailing if nothing opaque follows it in the row.
      for (int i = x + n; i < image.width; ++i) trailing = trailing && !image.opaque(i, y);
      x += n;
      // Breaking leaves x short of the width, so the end mark below is written. For example, width
      // 5 with pixels A A then three transparent ones (encoding 2, pixel size 1) gives 02 A A 00.
      if (trailing && o.trailingGapAsEndMark) break;
      out.push_back(uint8_t(int8_t(-n)));
      continue;
    }
    int n = 0;
    if (colourRuns) {
      int32_t v = image.at(x, y);
      while (x + n < image.width && image.at(x + n, y) == v && n < o.maxRun) ++n;
      out.push_back(uint8_t(n));
      PutValue(out, v, pixelSize);
    } else {
      while (x + n < image.width && image.opaque(x + n, y) && n < o.maxRun) ++n;
      out.push_back(uint8_t(n));
      for (int i = 0; i < n; ++i) PutValue(out, image.at(x + i, y), pixelSize);
    }
    x += n;
  }
  // The end mark is written after a trailing gap, or also after a full row when endMarkWhenFull is
  // set.
  if (x < image.width || o.endMarkWhenFull) out.push_back(0);
}

}  // namespace

// The length includes its own two bytes, so a body of 3 bytes gives a length of 5.
std::vector<uint8_t> SpriteRow(const std::vector<uint8_t>& body) {
  std::vector<uint8_t> row(body.size() + 2);
  for (size_t i = 0; i < body.size(); ++i) row[i + 2] = body[i];
  row[0] = uint8_t(row.size());
  row[1] = uint8_t(row.size() >> 8);
  return row;
}

std::vector<uint8_t> EncodeSpriteFrame(const SpriteImage& image, int encoding, int pixelSize,
                                       const SpriteEncodeOptions& options) {
  std::vector<uint8_t> out;
  for (int y = 0; y < image.height; ++y) {
    size_t start = out.size();
    out.push_back(0);
    out.push_back(0);
    if (encoding == 1) {
      for (int x = 0; x < image.width; ++x) PutValue(out, image.opaque(x, y) ? image.at(x, y) : 0, pixelSize);
    } else {
      EncodeRuns(image, y, encoding == 3, pixelSize, options, out);
      // The pad byte follows the end mark and is counted in the row length, so each row starting
      // at an even offset ends at an even offset.
      if (options.padToEven && (out.size() % 2) != 0) out.push_back(0xee);
    }
    size_t length = out.size() - start;
    out[start] = uint8_t(length);
    out[start + 1] = uint8_t(length >> 8);
  }
  return out;
}

TestSpriteSet::TestSpriteSet(int32_t pixelFormat, XDSPPalette* palette)
    : mPixelSize_((pixelFormat & 1) != 0 ? 1 : 2) {
  mSetRecord.pixelFormat = pixelFormat;
  mSetRecord.bytesPerPixel = mPixelSize_;
  mSetRecord.palette = palette;
}

int TestSpriteSet::mAdd(const SpriteImage& image, int encoding, const SpriteEncodeOptions& options) {
  return mAddEncoded(
      image.width, image.height, encoding,
      encoding == 0 ? std::vector<uint8_t>{} : EncodeSpriteFrame(image, encoding, mPixelSize_, options));
}

int TestSpriteSet::mAddEncoded(int width, int height, int encoding, const std::vector<uint8_t>& data) {
  mPending.push_back({width, height, encoding, data});
  return int(mPending.size()) - 1;
}

XDSPSpriteSet* TestSpriteSet::mFinish() {
  // The block is rebuilt on each call, so data pointers from an earlier mFinish no longer hold
  // once more frames have been added.
  mBlock.clear();
  std::vector<size_t> offsets;
  for (const Pending& p : mPending) {
    offsets.push_back(mBlock.size());
    for (uint8_t b : p.data) mBlock.push_back(b);
  }
  // One byte is kept so that pixelData is never a null pointer, even for a set whose frames carry
  // no data.
  if (mBlock.empty()) mBlock.push_back(0);
  mFrames.assign(mPending.size(), XDSPSpriteFrame{});
  for (size_t i = 0; i < mPending.size(); ++i) {
    XDSPSpriteFrame& f = mFrames[i];
    f.width = int16_t(mPending[i].width);
    f.height = int16_t(mPending[i].height);
    f.type = int16_t(mPending[i].encoding);
    f.data = mPending[i].data.empty() ? nullptr : mBlock.data() + offsets[i];
    f.set = &mSetRecord;
  }
  mSetRecord.frameCount = int32_t(mFrames.size());
  mSetRecord.frames = mFrames.data();
  mSetRecord.pixelData = mBlock.data();
  mSetRecord.pixelDataBytes = int32_t(mBlock.size());
  mSetRecord.frameTableBytes = int32_t(mFrames.size() * sizeof(XDSPSpriteFrame));
  return &mSetRecord;
}

}  // namespace zarbo
