// The headless display: surfaces in memory; every presented frame is kept
// (the most recent ones, up to a limit) with a counter, for tests to read back
// and to save as images. Its drivers, devices and desktop can be set by tests.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/display.h"

namespace zarbo {

struct XPresentedFrame {
  uint32_t width = 0;
  uint32_t height = 0;
  XDisplayPixelFormat format;
  std::vector<uint8_t> pixels;  // rows without padding

  uint32_t mPixel(uint32_t x, uint32_t y) const;
  // Saves the frame as an uncompressed 24-bit BMP; false when it cannot be
  // written (errno then holds the file's fault, and no part of it is left).
  bool mSave(const std::string& path) const;
};

class HeadlessDisplay final : public Display {
 public:
  HeadlessDisplay();

  uint64_t mFrameCount() const;
  std::vector<XPresentedFrame> mFrames() const;
  XPresentedFrame mLastFrame() const;  // empty when nothing was presented
  size_t mFramesKept() const;
  // How many of the latest frames are kept (8 by default); with 0 a flip
  // copies nothing.
  void mSetFramesKept(size_t count);

  void mSetDrivers(std::vector<XDisplayDriverInfo> drivers,
                   std::vector<std::vector<XDisplayDeviceInfo>> devices);
  void mSetDesktop(XDisplayMode mode, XDisplayPixelFormat format);
  void mSetSixteenBitFormat(XDisplayPixelFormat format);

 protected:
  void mShowFrame(const XDisplaySurface& primary) override;

 private:
  mutable std::mutex mFrameLock;
  std::deque<XPresentedFrame> mKept;
  size_t mKeep = 8;
  uint64_t mCount = 0;
};

}  // namespace zarbo
