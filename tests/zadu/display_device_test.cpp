/*
 * Tests the device layer that starts on a set of display drivers, sorts and matches their modes,
 * and opens either a full-screen flip chain or a windowed back buffer that XDSPShowBackBuffer
 * presents. Each test calls mStart to install one driver with the given modes and start the layer.
 * The fixture's DeviceScope owns the display the layer talks to, and it records mode changes,
 * flips, restores and presented frames for the checks. Calls go in order: start, then a
 * full-screen or windowed init, then shows or mode changes, then shutdown.
 */
#include "zadu/display_device.h"

#include <gtest/gtest.h>

#include "support/display_scope.h"

namespace zarbo {
namespace {

class DeviceTest : public ::testing::Test {
 protected:
  // Installs driver 1 with the given modes and one device, then starts the layer. ASSERT_EQ inside
  // a void helper only returns from the helper, so a failed start does not end the calling test.
  void mStart(std::vector<XDisplayMode> modes) {
    mScope.mDisplay.mSetDrivers({TestDriver(1, std::move(modes))}, {{TestDevice(true)}});
    ASSERT_EQ(XDSPStartDeviceLayer(nullptr), 0);
  }
  DeviceScope mScope;
};

TEST_F(DeviceTest, ModesAreSortedDeepestAndLargestFirst) {
  // The sorted result puts 800×600×32 first as the only 32-bit mode. The 16-bit modes follow by
  // width and then height: 1024×768, 1024×600, 640×480.
  mStart({{640, 480, 16}, {1024, 768, 16}, {800, 600, 32}, {1024, 600, 16}});
  const auto& modes = XDSPDevice().drivers[0].modes;
  ASSERT_EQ(modes.size(), 4u);
  EXPECT_EQ(modes[0].width, 800u);
  EXPECT_EQ(modes[0].bits, 32u);
  EXPECT_EQ(modes[1].height, 768u);
  EXPECT_EQ(modes[2].height, 600u);
  EXPECT_EQ(modes[3].width, 640u);
  EXPECT_EQ(XDSPStartDeviceLayer(nullptr), 6);  // already started
  EXPECT_FALSE(XDSPDevice().drivers[0].hasGuid);
}

TEST_F(DeviceTest, NearestMode) {
  struct Mode {
    uint32_t width, height, bits;
  };
  const std::vector<Mode> list = {
      {1024, 768, 16}, {800, 600, 32}, {640, 480, 16}, {800, 600, 16}, {640, 400, 16}};
  struct Case {
    uint32_t w, h, bits, flags;
    int32_t found;
  };
  // The last field is the expected index into list, or -1; flags 1 asks for an exact match.
  // 700×500: 640 is 60 off and 800 is 100 off, and 480 beats 400 on height, giving index 2.
  // 640×420: 400 is 20 off against 60, giving index 4. 720×0: 800 at index 1 comes before 640 at
  // index 2, and the 16-bit 800×600 at index 3 is nearer in depth. 5000×5000: the widest, 1024, at
  // index 0.
  const Case cases[] = {
      {800, 600, 16, 0, 3},  // width first, then height, then the nearest depth
      {800, 600, 16, 1, 3},  // exact
      {800, 600, 24, 1, -1},  {700, 500, 16, 0, 2},
      {640, 420, 16, 0, 4},   {720, 0, 16, 0, 3},  // 80 either side: the first width wins
      {5000, 5000, 16, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << "x" << c.bits);
    EXPECT_EQ(XDSPNearestMode(list, c.w, c.h, c.bits, c.flags), c.found);
  }
  // The only 800-wide mode here is 32-bit, so the nearest width wins over the exact depth.
  const std::vector<Mode> offered = {{1024, 768, 16}, {800, 600, 32}, {640, 480, 16}};
  EXPECT_EQ(XDSPNearestMode(offered, 800, 600, 16, 0), 1);  // width first, then height, then depth
  EXPECT_EQ(XDSPNearestMode(std::vector<Mode>{}, 640, 480, 16, 0), -1);
  // A single mode 0x20000 wide still yields -1, so a non-empty list does not guarantee a match.
  EXPECT_EQ(XDSPNearestMode(std::vector<Mode>{{0x20000, 480, 16}}, 640, 480, 16, 0), -1);
  mStart({{640, 480, 16}});
  // The first argument selects the started driver, and there is no driver 1.
  EXPECT_EQ(XDSPFindMode(0, 640, 480, 16, 1), 0);
  EXPECT_EQ(XDSPFindMode(1, 640, 480, 16, 0), -1);
}

TEST_F(DeviceTest, FullScreenStartGoesThroughTheTwoSmallestModes) {
  // Sorted largest first, index 1 is 800×600. The history shows 640×480 and 800×600 are set before
  // the requested mode is set.
  mStart({{640, 480, 16}, {800, 600, 16}, {1024, 768, 16}});
  EXPECT_EQ(XDSPInitFullScreenMode(1, 0, 1, 0, 0, 0), 0);  // 800 × 600
  const auto& history = mScope.mDisplay.mModeHistory();
  ASSERT_EQ(history.size(), 3u);
  EXPECT_EQ(history[0], (XDisplayMode{640, 480, 16}));
  EXPECT_EQ(history[1], (XDisplayMode{800, 600, 16}));
  EXPECT_EQ(history[2], (XDisplayMode{800, 600, 16}));
  EXPECT_EQ(XDSPDevice().screenWidth, 800u);
  EXPECT_EQ(XDSPDevice().fullScreenMode, 1);
}

TEST_F(DeviceTest, FullScreenWithTwoModesSetsOnlyTheRequestedOne) {
  mStart({{640, 480, 16}, {800, 600, 16}});
  // With two modes, index 0 is 800×600 after sorting, and only that mode is set.
  EXPECT_EQ(XDSPInitFullScreenMode(1, 0, 0, 0, 0, 0), 0);
  ASSERT_EQ(mScope.mDisplay.mModeHistory().size(), 1u);
  EXPECT_EQ(mScope.mDisplay.mModeHistory()[0], (XDisplayMode{800, 600, 16}));
  EXPECT_EQ(XDSPInitFullScreenMode(1, 0, 2, 0, 0, 0), 1);  // no such mode
  EXPECT_EQ(XDSPInitFullScreenMode(0, 0, 0, 0, 0, 0), 1);  // no window
}

TEST_F(DeviceTest, FullScreenFlipsTheChain) {
  mStart({{640, 480, 16}});
  ASSERT_EQ(XDSPInitFullScreenMode(1, 0, 0, 0, 0, 0), 0);
  XDSPDeviceState& dev = XDSPDevice();
  // A back buffer owned by the primary is attached to it, so showing flips rather than copies.
  ASSERT_NE(dev.backBuffer, dev.primary);
  EXPECT_EQ(dev.backBuffer->owner, dev.primary);
  // Right and bottom are exclusive: the rect covers only pixel (10,10), so (11,10) stays 0 in the
  // shown frame.
  XDisplayRect spot{10, 10, 11, 11};
  XDisplay().mBlit(dev.backBuffer, &spot, nullptr, nullptr, XDisplayBlit_ColourFill, 0xF800);
  EXPECT_EQ(XDSPShowBackBuffer(XDSPShow_Clear), 0);
  EXPECT_EQ(mScope.mDisplay.mFlipCalls(), 1);
  ASSERT_EQ(mScope.mDisplay.mFrameCount(), 1u);
  EXPECT_EQ(mScope.mDisplay.mLastFrame().mPixel(10, 10), 0xF800u);
  EXPECT_EQ(mScope.mDisplay.mLastFrame().mPixel(11, 10), 0u);
  XDisplaySurfaceDesc desc;
  // Locking after the show reads back the clear that XDSPShow_Clear asked for.
  XDisplay().mLock(dev.backBuffer, &desc);
  EXPECT_EQ(reinterpret_cast<uint16_t*>(desc.pixels + 10 * desc.pitch)[10], 0);  // cleared after showing
  XDisplay().mUnlock(dev.backBuffer);
}

TEST_F(DeviceTest, FullScreenWithAnotherBackBufferSizeBlits) {
  mStart({{640, 480, 16}});
  // A 320×240 back buffer on a 640×480 mode has no owner. Showing therefore stretches it onto the
  // primary with no flip.
  ASSERT_EQ(XDSPInitFullScreenMode(1, 0, 0, 320, 240, 0), 0);
  XDSPDeviceState& dev = XDSPDevice();
  EXPECT_EQ(dev.sameSize, 0);
  EXPECT_NE(dev.backBuffer, dev.primary);
  EXPECT_EQ(dev.backBuffer->owner, nullptr);
  EXPECT_EQ(dev.backBuffer->width, 320u);
  XDisplay().mBlit(dev.backBuffer, nullptr, nullptr, nullptr, XDisplayBlit_ColourFill, 0x07E0);
  EXPECT_EQ(XDSPShowBackBuffer(0), 0);
  EXPECT_EQ(mScope.mDisplay.mFlipCalls(), 0);
  const XPresentedFrame frame = mScope.mDisplay.mLastFrame();
  EXPECT_EQ(frame.width, 640u);
  EXPECT_EQ(frame.mPixel(639, 479), 0x07E0u);  // stretched over the screen
}

TEST_F(DeviceTest, PrimaryOnlyAndModeChange) {
  mStart({{640, 480, 16}, {800, 600, 16}});
  // Mode 1 is 640×480 after sorting. With XDSPDevice_PrimaryOnly the back buffer is the primary
  // itself, and a show still produces a frame.
  ASSERT_EQ(XDSPInitFullScreenMode(1, 0, 1, 100, 100, XDSPDevice_PrimaryOnly), 0);
  XDSPDeviceState& dev = XDSPDevice();
  EXPECT_EQ(dev.primaryOnly, 1);
  EXPECT_EQ(dev.backBuffer, dev.primary);
  EXPECT_EQ(XDSPShowBackBuffer(0), 0);
  EXPECT_EQ(mScope.mDisplay.mFrameCount(), 1u);
  // Mode 0 is 800×600, and flags 0 drop PrimaryOnly. Mode 5 does not exist and fails.
  EXPECT_EQ(XDSPChangeFullScreenMode(1, 0, 0, 0, 0), 0);
  EXPECT_EQ(dev.screenWidth, 800u);
  EXPECT_EQ(dev.primaryOnly, 0);
  EXPECT_EQ(XDSPChangeFullScreenMode(1, 5, 0, 0, 0), 1);
}

TEST_F(DeviceTest, WindowedStartPresentsByBlitting) {
  mStart({{640, 480, 16}});
  EXPECT_EQ(XDSPChangeFullScreenMode(1, 0, 0, 0, 0), 1);  // not full screen
  ASSERT_EQ(XDSPInitWindowed(1, 400, 300, 0), 0);
  XDSPDeviceState& dev = XDSPDevice();
  // A windowed start leaves no full-screen driver (-1), so mode changes keep failing. The 400×300
  // back buffer sits in system memory.
  EXPECT_EQ(dev.fullScreenDriver, -1);
  EXPECT_EQ(dev.backWidth, 400u);
  EXPECT_TRUE(dev.backBuffer->caps & XDisplaySurface_SystemMemory);
  EXPECT_EQ(XDSPChangeFullScreenMode(1, 0, 0, 0, 0), 1);
  XDisplay().mBlit(dev.backBuffer, nullptr, nullptr, nullptr, XDisplayBlit_ColourFill, 0x001F);
  EXPECT_EQ(XDSPShowBackBuffer(0), 0);
  EXPECT_EQ(mScope.mDisplay.mLastFrame().mPixel(399, 299), 0x001Fu);

  // A minimised window (no client area) shows nothing.
  dev.destination = {0, 0, 0, 0};
  EXPECT_EQ(XDSPShowBackBuffer(0), 0);
  EXPECT_EQ(mScope.mDisplay.mFrameCount(), 1u);
}

TEST_F(DeviceTest, WindowedStartRefusals) {
  mStart({{640, 480, 16}});
  EXPECT_EQ(XDSPInitWindowed(0, 400, 300, 0), 1);
  // Asking for video memory when none is available fails and undoes the partial start, leaving
  // primary null. Without the flag, the same call succeeds.
  mScope.mDisplay.mSetVideoMemory(false);
  EXPECT_EQ(XDSPInitWindowed(1, 400, 300, XDSPDevice_VideoMemory), 1);
  EXPECT_EQ(XDSPDevice().primary, nullptr);  // nothing left behind
  EXPECT_EQ(XDSPInitWindowed(1, 400, 300, 0), 0);
}

TEST_F(DeviceTest, LostPrimaryIsRestoredWhenShowing) {
  mStart({{640, 480, 16}});
  ASSERT_EQ(XDSPInitFullScreenMode(1, 0, 0, 0, 0, 0), 0);
  // With every surface lost, the next show restores them instead of flipping. Only the second show
  // flips, so one flip is counted.
  mScope.mDisplay.mLoseAllSurfaces();
  EXPECT_EQ(XDSPShowBackBuffer(0), 0);
  EXPECT_EQ(mScope.mDisplay.mRestoreCalls(), 1);
  EXPECT_FALSE(XDSPDevice().primary->lost);
  EXPECT_EQ(XDSPShowBackBuffer(0), 0);
  EXPECT_EQ(mScope.mDisplay.mFlipCalls(), 1);
}

TEST_F(DeviceTest, ShutdownReleasesEverything) {
  mStart({{640, 480, 16}});
  ASSERT_EQ(XDSPInitFullScreenMode(1, 0, 0, 0, 0, 0), 0);
  // Full screen holds two surfaces: the primary and its back buffer.
  EXPECT_EQ(mScope.mDisplay.mSurfaceCount(), 2u);
  EXPECT_EQ(XDSPShutdownDeviceLayer(), 0);
  EXPECT_EQ(mScope.mDisplay.mSurfaceCount(), 0u);
  EXPECT_EQ(mScope.mDisplay.mCooperativeLevel(), static_cast<uint32_t>(XDisplayLevel_Normal));
  EXPECT_EQ(XDSPShowBackBuffer(0), 0);          // nothing to show
  EXPECT_EQ(XDSPStartDeviceLayer(nullptr), 0);  // starts again
  // 15 bits is stored in 2 bytes, while 12 bits gets 0. Of 16 and 15, only 16 has a depth flag.
  EXPECT_EQ(XDSPBytesPerPixelOfBits(15), 2);
  EXPECT_EQ(XDSPBytesPerPixelOfBits(12), 0);
  EXPECT_EQ(XDSPBitDepthFlag(16), static_cast<uint32_t>(XDisplayDepth_16));
  EXPECT_EQ(XDSPBitDepthFlag(15), 0u);
}

}  // namespace
}  // namespace zarbo
