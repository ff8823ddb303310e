// The display service: display drivers with their modes and 3D devices, the
// desktop mode, the cooperative level and the display mode, and surfaces in
// memory (primary with or without a flip back buffer, off-screen, depth
// buffers) with lock, blit, colour fill, flip, colour keys, palettes, and
// loss and restore.
//
// Every surface lives in memory here; the backends differ only in what a
// presented frame becomes: the headless display keeps it for tests, the sdl
// display shows it in the window. Results are XDisplayResult values.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/service.h"

namespace zarbo {

enum XDisplayResult : int32_t {
  XDisplay_Ok = 0,
  XDisplay_Failed = -1,          // generic failure
  XDisplay_SurfaceLost = -2,     // the surface must be restored first
  XDisplay_OutOfMemory = -3,     // no room for the surface (e.g. no video memory left)
  XDisplay_InvalidParams = -4,   // null surface, rectangle outside a surface, bad size
  XDisplay_Unsupported = -5,     // mode or format not offered, formats that do not match
  XDisplay_NotImplemented = -6,  // the operation is not offered by this driver
  XDisplay_LockRefused = -7,     // the surface could not be locked
  XDisplay_NotLocked = -8,       // unlock of a surface that is not locked
  XDisplay_Busy = -9,            // the surface is locked and cannot be blitted or flipped
  XDisplay_NoExclusive = -10,    // a full-screen mode needs the full-screen cooperative level
};

struct XDisplayGuid {
  std::array<uint8_t, 16> bytes{};
  bool operator==(const XDisplayGuid&) const = default;
};

// Driver capability bits.
enum : uint32_t {
  XDisplayCaps_NoHardware = 1,  // no acceleration: surfaces go to system memory
  XDisplayCaps_3D = 2,          // surfaces usable by a 3D device
  XDisplayCaps_BltStretch = 4,  // stretching blits
};

// Bit-depth flags of 3D devices (render depths, depth-buffer depths).
enum : uint32_t {
  XDisplayDepth_1 = 0x01,
  XDisplayDepth_2 = 0x02,
  XDisplayDepth_4 = 0x04,
  XDisplayDepth_8 = 0x08,
  XDisplayDepth_16 = 0x10,
  XDisplayDepth_24 = 0x20,
  XDisplayDepth_32 = 0x40,
};

struct XDisplayMode {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t bits = 0;
  bool operator==(const XDisplayMode&) const = default;
};

struct XDisplayDriverInfo {
  bool primary = false;  // the primary display driver, known without an id
  XDisplayGuid guid;
  std::string description;
  std::string name;
  uint32_t hardwareCaps = 0;
  uint32_t emulationCaps = 0;
  XDisplayGuid deviceIdentifier;    // the display hardware and driver version
  std::vector<XDisplayMode> modes;  // in the driver's own order
};

struct XDisplayDeviceInfo {
  XDisplayGuid guid;
  std::string name;
  std::string description;
  bool hardware = false;               // a hardware description is offered
  bool perspective = false;            // perspective-correct texturing
  uint32_t renderDepths = 0;           // XDisplayDepth flags
  uint32_t depthBufferDepths = 0;      // XDisplayDepth flags
  std::vector<uint32_t> depthFormats;  // depth-buffer bit depths, in the device's order
};

struct XDisplayPixelFormat {
  uint32_t bits = 0;
  bool palettised = false;  // 8-bit indexed
  bool depth = false;       // a depth-buffer format
  uint32_t redMask = 0;
  uint32_t greenMask = 0;
  uint32_t blueMask = 0;
  uint32_t alphaMask = 0;
  bool operator==(const XDisplayPixelFormat&) const = default;
};

XDisplayPixelFormat XDisplayFormat565();
XDisplayPixelFormat XDisplayFormat555();
XDisplayPixelFormat XDisplayFormat8();
XDisplayPixelFormat XDisplayFormat32();

// Surface capabilities (requested and reported).
enum : uint32_t {
  XDisplaySurface_Primary = 0x1,
  XDisplaySurface_Flip = 0x2,        // a flipping chain (primary with back buffer)
  XDisplaySurface_BackBuffer = 0x4,  // the back buffer of a flipping chain
  XDisplaySurface_OffScreen = 0x8,
  XDisplaySurface_Texture = 0x10,
  XDisplaySurface_VideoMemory = 0x20,  // placement is recorded, not enforced
  XDisplaySurface_SystemMemory = 0x40,
  XDisplaySurface_3DDevice = 0x80,
  XDisplaySurface_DepthBuffer = 0x100,
};

struct XDisplayRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

struct XDisplaySurfaceDesc {
  uint32_t width = 0;
  uint32_t height = 0;
  int32_t pitch = 0;
  uint8_t* pixels = nullptr;  // set by a lock only
  uint32_t caps = 0;
  XDisplayPixelFormat format;
};

struct XDisplaySurfaceRequest {
  uint32_t caps = 0;
  uint32_t width =
      0;  // a primary: the screen's size in full screen; windowed, the size asked for (0: the desktop's)
  uint32_t height = 0;
  uint32_t backBufferCount = 0;  // with XDisplaySurface_Flip: 1
  bool hasFormat = false;        // otherwise the screen's format
  XDisplayPixelFormat format;
};

// Blit flags.
enum : uint32_t {
  XDisplayBlit_KeySource = 0x1,   // source pixels equal to the source's colour key are left out
  XDisplayBlit_ColourFill = 0x2,  // fill the destination rectangle with a colour
  XDisplayBlit_DepthFill = 0x4,   // fill a depth buffer with a value
};

// Cooperative levels.
enum : uint32_t {
  XDisplayLevel_Normal = 0,
  XDisplayLevel_FullScreen = 1,  // exclusive, may change the display mode
};

struct XDisplayPalette;

// One surface of the display; owned by the display service.
struct XDisplaySurface {
  uint32_t caps = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  int32_t pitch = 0;
  XDisplayPixelFormat format;
  std::vector<uint8_t> pixels;
  bool locked = false;
  bool lost = false;
  bool hasKey = false;
  uint32_t key = 0;
  XDisplaySurface* attached = nullptr;  // back buffer of a flipping primary
  XDisplaySurface* owner = nullptr;     // the flipping primary of a back buffer
  XDisplayPalette* palette = nullptr;
};

struct XDisplayPalette {
  std::array<std::array<uint8_t, 4>, 256> entries{};  // red, green, blue, flags
};

class Display {
 public:
  Display();
  virtual ~Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  // Drivers and devices.
  virtual std::vector<XDisplayDriverInfo> mDrivers();
  virtual std::vector<XDisplayDeviceInfo> mDevices(uint32_t driver);
  virtual XDisplayMode mDesktopMode();
  virtual XDisplayPixelFormat mDesktopFormat();

  // Cooperative level and display mode (the window is the shell's one window).
  virtual int32_t mSetCooperativeLevel(uint32_t level);
  virtual int32_t mSetDisplayMode(uint32_t driver, uint32_t width, uint32_t height, uint32_t bits);
  virtual int32_t mRestoreDisplayMode();
  uint32_t mCooperativeLevel() const { return mLevel; }
  XDisplayMode mCurrentMode() const { return mMode; }
  bool mModeSet() const { return mModeIsSet; }

  // Surfaces.
  XDisplaySurface* mCreateSurface(const XDisplaySurfaceRequest& request, int32_t* result = nullptr);
  // The back buffer of a flipping primary.
  XDisplaySurface* mAttachedBackBuffer(XDisplaySurface* primary);
  // Releases a surface (a flipping primary takes its back buffer along; a
  // back buffer of a chain is released with its primary only).
  void mRelease(XDisplaySurface* surface);
  int32_t mLock(XDisplaySurface* surface, XDisplaySurfaceDesc* desc);
  int32_t mUnlock(XDisplaySurface* surface);
  int32_t mDescribe(XDisplaySurface* surface, XDisplaySurfaceDesc* desc);
  int32_t mSetColourKey(XDisplaySurface* surface, uint32_t key);
  bool mIsLost(XDisplaySurface* surface);
  int32_t mRestore(XDisplaySurface* surface);
  // Blit, colour fill (value in `fill`) or depth fill. Null rectangles mean
  // the whole surface; different sizes stretch.
  int32_t mBlit(XDisplaySurface* destination, const XDisplayRect* destinationRect, XDisplaySurface* source,
                const XDisplayRect* sourceRect, uint32_t flags, uint32_t fill = 0);
  // Swaps a flipping primary with its back buffer and shows the new front.
  int32_t mFlip(XDisplaySurface* primary);
  int32_t mFlipToDesktop();
  int32_t mAttachClipper(XDisplaySurface* primary);

  // Palettes for 8-bit surfaces.
  XDisplayPalette* mCreatePalette(const uint8_t (*entries)[4], uint32_t count);
  int32_t mSetPaletteEntries(XDisplayPalette* palette, uint32_t first, uint32_t count,
                             const uint8_t (*entries)[4]);
  int32_t mAttachPalette(XDisplaySurface* surface, XDisplayPalette* palette);
  void mReleasePalette(XDisplayPalette* palette);

  // The primary's pixels are a finished frame (after a blit onto it or a
  // flip): the headless display keeps it, the sdl display shows it.
  void mPresentPrimary(XDisplaySurface* primary);
  // Shows the primary again (sdl: when the main thread pumps or sleeps).
  virtual void mRefresh() {}
  // Held by whoever draws onto the primary outside a present (the software
  // pointer on the timer thread) and by the upload of a refresh, so that a
  // half-drawn pointer is never shown.
  std::mutex& mPrimaryGuard() { return mPrimaryLock; }
  // Moves whenever the primary's pixels may have changed (created, blitted or
  // filled onto, unlocked, flipped), so that a refresh can tell whether there
  // is anything new to show. Any thread.
  uint64_t mPrimaryChanges() const { return mPrimaryChangeCount.load(std::memory_order_acquire); }

  // The primary surface, when one exists.
  XDisplaySurface* mPrimary();
  // Every live surface is marked lost (the application lost the display).
  void mLoseAllSurfaces();
  size_t mSurfaceCount();

  // Injected failures (tests).
  void mRefuseLocks(int count) { mLockRefusals = count; }
  void mFailRestores(int count) { mRestoreFailures = count; }
  void mSetVideoMemory(bool available) { mVideoMemory = available; }
  void mSetBrokenModes(std::vector<XDisplayMode> modes) { mBrokenModes = std::move(modes); }
  // Counters for tests.
  int mRestoreCalls() const { return mRestores; }
  int mFlipCalls() const { return mFlips; }
  // Locks asked for, granted or not.
  int mLockCalls() const { return mLocks.load(std::memory_order_relaxed); }
  const std::vector<XDisplayMode>& mModeHistory() const { return mModes; }

 protected:
  virtual void mShowFrame(const XDisplaySurface& primary) = 0;
  virtual void mLevelChanged() {}
  XDisplayPixelFormat mScreenFormat() const;

  std::vector<XDisplayDriverInfo> mDriverList;
  std::vector<std::vector<XDisplayDeviceInfo>> mDeviceLists;
  XDisplayMode mDesktop{1024, 768, 16};
  XDisplayPixelFormat mDesktopPixels;
  XDisplayPixelFormat mSixteenBit;

 private:
  bool mOwns(XDisplaySurface* surface);
  static bool mRectInside(const XDisplayRect& rect, const XDisplaySurface& surface);
  void mNoteChange(const XDisplaySurface* surface);

  std::mutex mListLock;
  std::mutex mPrimaryLock;
  std::atomic<uint64_t> mPrimaryChangeCount{0};
  std::vector<std::unique_ptr<XDisplaySurface>> mSurfaces;
  std::vector<std::unique_ptr<XDisplayPalette>> mPalettes;
  uint32_t mLevel = XDisplayLevel_Normal;
  XDisplayMode mMode;
  bool mModeIsSet = false;
  int mLockRefusals = 0;
  int mRestoreFailures = 0;
  int mRestores = 0;
  int mFlips = 0;
  std::atomic<int> mLocks{0};
  bool mVideoMemory = true;
  std::vector<XDisplayMode> mBrokenModes;
  std::vector<XDisplayMode> mModes;
};

// The display service of the running backend (headless when none).
inline Display& XDisplay() {
  return XService<Display>::mGet();
}

// The modes both backends offer: 640 × 480 to 1600 × 1200 at 16 bits.
std::vector<XDisplayMode> XDisplayStandardModes();

}  // namespace zarbo
