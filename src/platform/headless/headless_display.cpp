/*
 * Keeps the headless display's presented frames in memory and writes one out as a 24-bit BMP.
 * mShowFrame counts every flip under the frame lock and copies the primary surface, without its
 * row padding, into a bounded ring of frames. The readers take the same lock and return copies. A
 * pixel is read as little-endian bytes, and mSave scales each colour channel to 8 bits by its
 * mask.
 */
#include "platform/headless/headless_display.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/files.h"
#include "platform/outputs.h"

namespace zarbo {

HeadlessDisplay::HeadlessDisplay() = default;

uint32_t XPresentedFrame::mPixel(uint32_t x, uint32_t y) const {
  // Bytes per pixel, rounded up: 15 bits gives 2 and 24 bits gives 3.
  const uint32_t bytes = (format.bits + 7) / 8;
  if (x >= width || y >= height) return 0;
  const uint8_t* p = pixels.data() + (static_cast<size_t>(y) * width + x) * bytes;
  uint32_t v = 0;
  for (uint32_t i = 0; i < bytes; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
  return v;
}

namespace {

uint8_t Channel(uint32_t value, uint32_t mask) {
  if (!mask) return 0;
  uint32_t shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  uint32_t top = mask >> shift;
  uint32_t c = (value & mask) >> shift;
  // Scales the field to 0..255. For a red mask of 0xF800, shift is 11 and top is 31, so a field of
  // 16 gives 16*255/31 = 131.
  return static_cast<uint8_t>(c * 255 / top);
}

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

}  // namespace

bool XPresentedFrame::mSave(const std::string& path) const {
  // A palettised frame is refused, since its channels are read through the masks.
  if (width == 0 || height == 0 || format.palettised) return false;
  // BMP rows are padded to a multiple of 4 bytes: a width of 5 gives 15 bytes, rounded up to 16.
  const uint32_t rowBytes = (width * 3 + 3) & ~3u;
  std::vector<uint8_t> out;
  out.reserve(54 + static_cast<size_t>(rowBytes) * height);
  out.push_back('B');
  out.push_back('M');
  // The file size is the 54 bytes of the two headers plus the padded rows.
  Put32(out, 54 + rowBytes * height);
  Put32(out, 0);
  Put32(out, 54);
  Put32(out, 40);
  Put32(out, width);
  Put32(out, height);
  Put16(out, 1);
  Put16(out, 24);
  for (int i = 0; i < 6; ++i) Put32(out, 0);
  // BMP stores the bottom row first, so row runs from height-1 down to 0.
  for (uint32_t row = height; row-- > 0;) {
    size_t start = out.size();
    for (uint32_t x = 0; x < width; ++x) {
      uint32_t v = mPixel(x, row);
      out.push_back(Channel(v, format.blueMask));
      out.push_back(Channel(v, format.greenMask));
      out.push_back(Channel(v, format.redMask));
    }
    while (out.size() - start < rowBytes) out.push_back(0);
  }
  return XWriteWholeFile(path, XOutput_Picture, out.data(), out.size());  // no half picture is left
}

// The kept frames' buffers are reused: a frame shown when the ring is full
// takes the oldest frame's storage, so a flip is one copy of the picture and
// no allocation; with no frames kept nothing is copied.
void HeadlessDisplay::mShowFrame(const XDisplaySurface& primary) {
  std::lock_guard<std::mutex> guard(mFrameLock);
  ++mCount;
  if (mKeep == 0) return;
  XPresentedFrame frame;
  // With the ring full, the oldest frame's pixel storage is taken over instead of allocating new
  // storage.
  if (mKept.size() >= mKeep) {
    frame = std::move(mKept.front());
    mKept.pop_front();
  }
  frame.width = primary.width;
  frame.height = primary.height;
  frame.format = primary.format;
  const size_t rowBytes = static_cast<size_t>(primary.width) * ((primary.format.bits + 7) / 8);
  frame.pixels.resize(rowBytes * primary.height);
  // When the pitch has no padding, one copy does the whole picture. The size check keeps a
  // zero-sized copy from touching empty buffers.
  if (static_cast<size_t>(primary.pitch) == rowBytes) {
    if (rowBytes != 0 && primary.height != 0) std::memcpy(frame.pixels.data(), primary.pixels.data(), rowBytes * primary.height);
  } else {
    for (uint32_t y = 0; y < primary.height; ++y)
      std::memcpy(frame.pixels.data() + y * rowBytes, primary.pixels.data() + static_cast<size_t>(y) * primary.pitch,
                  rowBytes);
  }
  mKept.push_back(std::move(frame));
}

uint64_t HeadlessDisplay::mFrameCount() const {
  std::lock_guard<std::mutex> guard(mFrameLock);
  return mCount;
}

std::vector<XPresentedFrame> HeadlessDisplay::mFrames() const {
  std::lock_guard<std::mutex> guard(mFrameLock);
  return {mKept.begin(), mKept.end()};
}

XPresentedFrame HeadlessDisplay::mLastFrame() const {
  std::lock_guard<std::mutex> guard(mFrameLock);
  return mKept.empty() ? XPresentedFrame{} : mKept.back();
}

size_t HeadlessDisplay::mFramesKept() const {
  std::lock_guard<std::mutex> guard(mFrameLock);
  return mKeep;
}

// Lowering the limit drops the oldest kept frames at once.
void HeadlessDisplay::mSetFramesKept(size_t count) {
  std::lock_guard<std::mutex> guard(mFrameLock);
  mKeep = count;
  while (mKept.size() > mKeep) mKept.pop_front();
}

void HeadlessDisplay::mSetDrivers(std::vector<XDisplayDriverInfo> drivers,
                                  std::vector<std::vector<XDisplayDeviceInfo>> devices) {
  mDriverList = std::move(drivers);
  mDeviceLists = std::move(devices);
}

void HeadlessDisplay::mSetDesktop(XDisplayMode mode, XDisplayPixelFormat format) {
  mDesktop = mode;
  mDesktopPixels = format;
}

void HeadlessDisplay::mSetSixteenBitFormat(XDisplayPixelFormat format) {
  mSixteenBit = format;
  // The desktop follows the new format only when it is itself 16 bits.
  if (mDesktopPixels.bits == 16) mDesktopPixels = format;
}

}  // namespace zarbo
