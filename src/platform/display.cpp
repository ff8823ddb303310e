/*
 * Keeps every surface of the display in memory, owned by mSurfaces as unique pointers under
 * mListLock, while callers hold raw pointers until mRelease erases them. Driver, device,
 * cooperative-level and mode state decide what mCreateSurface hands out: a flipping primary needs
 * the full-screen level and one back buffer, and a primary takes the screen's size and format.
 * mBlit fills, copies, keys or stretches pixels through fast paths, several of which keep a
 * surface's spare pitch bytes aside with SpareBytes and put them back. mNoteChange bumps the
 * change counter for primaries only, and mFlip swaps pixel vectors before handing the new front to
 * the backend's mShowFrame through mPresentPrimary.
 */
#include "platform/display.h"

#include <algorithm>
#include <cstring>

#include "platform/headless/headless_display.h"
#include "platform/pixel_rows.h"

namespace zarbo {

template <>
Display& XService<Display>::mDefault() {
  // A function-local static, built on the first call and kept to program end.
  static HeadlessDisplay display;
  return display;
}

// Fields follow XDisplayPixelFormat: bits, palettised, depth, then red, green, blue and alpha
// masks; 565 gives green six bits (0x07E0), 555 five each.
XDisplayPixelFormat XDisplayFormat565() {
  return {16, false, false, 0xF800, 0x07E0, 0x001F, 0};
}
XDisplayPixelFormat XDisplayFormat555() {
  return {16, false, false, 0x7C00, 0x03E0, 0x001F, 0};
}
// Palettised 8-bit has no colour masks; the pixel is an index into a palette.
XDisplayPixelFormat XDisplayFormat8() {
  return {8, true, false, 0, 0, 0, 0};
}
XDisplayPixelFormat XDisplayFormat32() {
  return {32, false, false, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u};
}

// mSetDisplayMode accepts only these exact width, height and bits triples, so every offered mode
// is 16-bit.
std::vector<XDisplayMode> XDisplayStandardModes() {
  return {{640, 480, 16},  {800, 600, 16},   {1024, 768, 16}, {1152, 864, 16},
          {1280, 960, 16}, {1280, 1024, 16}, {1600, 1200, 16}};
}

namespace {

// Deterministic bytes from a seed; seeds 1, 2 and 3 used below start with 20, 37 and 54, so the
// three guids differ.
XDisplayGuid MakeGuid(uint8_t seed) {
  XDisplayGuid guid;
  for (size_t i = 0; i < guid.bytes.size(); ++i) guid.bytes[i] = static_cast<uint8_t>(seed * 17 + i * 29 + 3);
  return guid;
}

uint32_t BytesOf(const XDisplayPixelFormat& format) {
  // Rounds up to whole bytes: 15 bits gives 2, 24 gives 3, 32 gives 4; mCreateSurface rejects 0
  // and above 32, so surfaces get 1 to 4.
  return (format.bits + 7) / 8;
}

// Fills n pixels of `bytes` bytes each with v: 16-bit pixels with the row
// fill; other sizes by memset when the bytes of v are all one value,
// otherwise one pixel written and then doubled in place.
void FillRow(uint8_t* row, uint32_t bytes, size_t n, uint32_t v) {
  if (n == 0) return;
  if (bytes == 2) {
    XFillRow16(row, n, static_cast<uint16_t>(v));
    return;
  }
  const uint8_t low = static_cast<uint8_t>(v);
  bool repeats = true;
  // Compares every byte of v with its low byte: a 32-bit 0xFFFFFFFF takes the memset, 0x00FF0000
  // does not.
  for (uint32_t i = 1; i < bytes; ++i) repeats = repeats && static_cast<uint8_t>(v >> (8 * i)) == low;
  if (repeats) {
    std::memset(row, low, n * bytes);
    return;
  }
  // The first pixel is written little-endian, low byte first, matching how KeyedRow24 and
  // StretchRow read pixels back.
  for (uint32_t i = 0; i < bytes; ++i) row[i] = static_cast<uint8_t>(v >> (8 * i));
  const size_t total = n * bytes;
  size_t done = bytes;
  // Doubles the written prefix each pass, e.g. 4-byte pixels, n = 5: 4 to 8, 8 to 16, then 4 more
  // to 20; step never exceeds done, so source and target never overlap.
  while (done < total) {
    const size_t step = std::min(done, total - done);
    std::memcpy(row + done, row, step);
    done += step;
  }
}

// The bytes between the rows of a rectangle of whole rows (a pitch beyond
// the pixels), kept aside while one run fills or moves the rows and the gaps
// alike, then put back: a surface's spare bytes are never drawn on.
constexpr size_t kSpareKept = 16384;

bool SpareFits(size_t spare, int32_t rows) {
  // rows >= 1 keeps rows - 1 from wrapping; a rectangle has rows - 1 gaps, so spare 16 over 64
  // rows needs 1008 of the 16384 bytes.
  return spare <= 64 && rows >= 1 && spare * static_cast<size_t>(rows - 1) <= kSpareKept;
}

// Saves the gaps on construction; mPutBack must be called after the run, as destruction restores
// nothing.
class SpareBytes {
 public:
  SpareBytes(uint8_t* first, size_t pitch, size_t rowBytes, int32_t rows)
      : mFirst(first + rowBytes), mPitch(pitch), mSpare(pitch - rowBytes), mGaps(static_cast<size_t>(rows - 1)) {
    mMove(true);
  }
  void mPutBack() { mMove(false); }

 private:
  // aside true copies gaps into mKept, false copies them back; a 16-byte spare takes a fixed-size
  // memcpy per gap, other sizes go byte by byte.
  void mMove(bool aside) {
    uint8_t* kept = mKept;
    uint8_t* gap = mFirst;
    if (mSpare == 16) {
      for (size_t i = 0; i < mGaps; ++i, kept += 16, gap += mPitch) {
        if (aside)
          std::memcpy(kept, gap, 16);
        else
          std::memcpy(gap, kept, 16);
      }
      return;
    }
    for (size_t i = 0; i < mGaps; ++i, kept += mSpare, gap += mPitch)
      for (size_t b = 0; b < mSpare; ++b) (aside ? kept[b] = gap[b] : gap[b] = kept[b]);
  }

  uint8_t* mFirst;  // the first gap
  size_t mPitch, mSpare, mGaps;
  // Held inside the object, so each SpareBytes local in mBlit takes 16384 bytes of stack.
  uint8_t mKept[kSpareKept];
};

// One row of a keyed copy at one size: every pixel of the source that is not
// the key replaces the destination's (a destination pixel under a key is
// written back unchanged, which lets the loop run without branches).
template <typename T>
void KeyedRow(uint8_t* __restrict to, const uint8_t* __restrict from, size_t n, uint32_t key) {
  const T k = static_cast<T>(key);
  for (size_t i = 0; i < n; ++i) {
    T s, d;
    // Pixels are read and written through memcpy because a row start plus left * bytes may sit at
    // any byte offset.
    std::memcpy(&s, from + i * sizeof(T), sizeof(T));
    std::memcpy(&d, to + i * sizeof(T), sizeof(T));
    const T v = s == k ? d : s;
    std::memcpy(to + i * sizeof(T), &v, sizeof(T));
  }
}

void KeyedRow24(uint8_t* to, const uint8_t* from, size_t n, uint32_t key) {
  for (size_t i = 0; i < n; ++i, to += 3, from += 3) {
    // Assembles the 24-bit pixel little-endian; mBlit masks the key to 24 bits, so the comparison
    // is exact.
    const uint32_t v = from[0] | (uint32_t{from[1]} << 8) | (uint32_t{from[2]} << 16);
    if (v != key) std::memcpy(to, from, 3);
  }
}

void KeyedCopyRow(uint8_t* to, const uint8_t* from, uint32_t bytes, size_t n, uint32_t key) {
  // bytes is 1 to 4 for surfaces made here, so the default case serves 32-bit pixels.
  switch (bytes) {
    case 1:
      KeyedRow<uint8_t>(to, from, n, key);
      break;
    case 2:
      XKeyedRow16(to, from, n, static_cast<uint16_t>(key));
      break;
    case 3:
      KeyedRow24(to, from, n, key);
      break;
    default:
      KeyedRow<uint32_t>(to, from, n, key);
      break;
  }
}

// One row of a stretch: destination pixel x takes the source pixel at byte
// offset offsets[x] of the row, left out when keyed and equal to the key.
template <uint32_t Bytes>
void StretchRow(uint8_t* to, const uint8_t* from, const std::vector<uint32_t>& offsets, bool keyed,
                uint32_t key) {
  // offsets already hold byte offsets (column times Bytes), so each destination pixel reads from +
  // offsets[x] directly.
  const size_t n = offsets.size();
  for (size_t x = 0; x < n; ++x, to += Bytes) {
    const uint8_t* p = from + offsets[x];
    if (keyed) {
      uint32_t v = 0;
      // Rebuilds the pixel little-endian to compare with the key, which mBlit has masked to the
      // pixel's width.
      for (uint32_t i = 0; i < Bytes; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
      if (v == key) continue;
    }
    std::memcpy(to, p, Bytes);
  }
}

void StretchCopyRow(uint8_t* to, const uint8_t* from, uint32_t bytes, const std::vector<uint32_t>& offsets,
                    bool keyed, uint32_t key) {
  switch (bytes) {
    case 1:
      StretchRow<1>(to, from, offsets, keyed, key);
      break;
    case 2:
      StretchRow<2>(to, from, offsets, keyed, key);
      break;
    case 3:
      StretchRow<3>(to, from, offsets, keyed, key);
      break;
    default:
      StretchRow<4>(to, from, offsets, keyed, key);
      break;
  }
}

}  // namespace

// One driver, index 0, with one device list, so mDevices(0) returns both renderers and any other
// index an empty list.
Display::Display() {
  XDisplayDriverInfo driver;
  driver.primary = true;
  driver.description = "Memory display";
  driver.name = "display";
  driver.hardwareCaps = XDisplayCaps_3D | XDisplayCaps_BltStretch;
  driver.emulationCaps = XDisplayCaps_3D | XDisplayCaps_BltStretch;
  driver.deviceIdentifier = MakeGuid(1);
  driver.modes = XDisplayStandardModes();
  mDriverList.push_back(driver);

  XDisplayDeviceInfo hardware;
  hardware.guid = MakeGuid(2);
  hardware.name = "Hardware renderer";
  hardware.description = "Renderer on the display";
  hardware.hardware = true;
  hardware.perspective = true;
  hardware.renderDepths = XDisplayDepth_16 | XDisplayDepth_32;
  hardware.depthBufferDepths = XDisplayDepth_16 | XDisplayDepth_24;
  hardware.depthFormats = {24, 16};
  // The software device starts as a copy of the hardware one and keeps its render and depth-buffer
  // depths, overriding only identity, hardware and depth formats.
  XDisplayDeviceInfo software = hardware;
  software.guid = MakeGuid(3);
  software.name = "Software renderer";
  software.description = "Renderer in memory";
  software.hardware = false;
  software.depthFormats = {16};
  mDeviceLists.push_back({hardware, software});

  // 565 serves both the 16-bit screen format and the desktop format.
  mSixteenBit = XDisplayFormat565();
  mDesktopPixels = mSixteenBit;
}

Display::~Display() = default;

std::vector<XDisplayDriverInfo> Display::mDrivers() {
  return mDriverList;
}

std::vector<XDisplayDeviceInfo> Display::mDevices(uint32_t driver) {
  return driver < mDeviceLists.size() ? mDeviceLists[driver] : std::vector<XDisplayDeviceInfo>{};
}

XDisplayMode Display::mDesktopMode() {
  return mDesktop;
}
XDisplayPixelFormat Display::mDesktopFormat() {
  return mDesktopPixels;
}

int32_t Display::mSetCooperativeLevel(uint32_t level) {
  // Only the two known levels are accepted; returning to Normal clears the set mode, so
  // mScreenFormat falls back to the desktop format.
  if (level != XDisplayLevel_Normal && level != XDisplayLevel_FullScreen) return XDisplay_InvalidParams;
  mLevel = level;
  if (level == XDisplayLevel_Normal) mModeIsSet = false;
  // Hook for the backend, also called on every mode change and restore.
  mLevelChanged();
  return XDisplay_Ok;
}

int32_t Display::mSetDisplayMode(uint32_t driver, uint32_t width, uint32_t height, uint32_t bits) {
  // The full-screen level must be set first; then the mode must be offered by the driver and not
  // listed by mSetBrokenModes.
  if (mLevel != XDisplayLevel_FullScreen) return XDisplay_NoExclusive;
  if (driver >= mDriverList.size()) return XDisplay_InvalidParams;
  XDisplayMode wanted{width, height, bits};
  const auto& modes = mDriverList[driver].modes;
  if (std::find(modes.begin(), modes.end(), wanted) == modes.end()) return XDisplay_Unsupported;
  if (std::find(mBrokenModes.begin(), mBrokenModes.end(), wanted) != mBrokenModes.end())
    return XDisplay_Unsupported;
  mMode = wanted;
  mModeIsSet = true;
  // Every accepted mode is appended, repeats included, for mModeHistory.
  mModes.push_back(wanted);
  mLevelChanged();
  return XDisplay_Ok;
}

int32_t Display::mRestoreDisplayMode() {
  // Needs no particular level and always succeeds; mMode keeps the last mode, only the flag is
  // cleared.
  mModeIsSet = false;
  mLevelChanged();
  return XDisplay_Ok;
}

XDisplayPixelFormat Display::mScreenFormat() const {
  if (!mModeIsSet) return mDesktopPixels;
  // 15 and 16 bits both give mSixteenBit; any other depth but 8, such as 24, gives the 32-bit
  // format.
  switch (mMode.bits) {
    case 8:
      return XDisplayFormat8();
    case 15:
    case 16:
      return mSixteenBit;
    default:
      return XDisplayFormat32();
  }
}

bool Display::mOwns(XDisplaySurface* surface) {
  if (!surface) return false;
  // A linear search under mListLock; a pointer from another display or already released is not
  // owned.
  std::lock_guard<std::mutex> guard(mListLock);
  for (auto& s : mSurfaces)
    if (s.get() == surface) return true;
  return false;
}

XDisplaySurface* Display::mCreateSurface(const XDisplaySurfaceRequest& request, int32_t* result) {
  int32_t dummy;
  // result is optional: without it the code writes into a local.
  int32_t& r = result ? *result : dummy;
  const bool primary = request.caps & XDisplaySurface_Primary;
  const bool flip = primary && (request.caps & XDisplaySurface_Flip);
  // A flipping chain needs the full-screen level and exactly one back buffer.
  if (flip && (mLevel != XDisplayLevel_FullScreen || request.backBufferCount != 1)) {
    r = XDisplay_InvalidParams;
    return nullptr;
  }
  // mPrimary takes mListLock itself, so this check runs before this function locks it; std::mutex
  // is not recursive.
  if (primary && mPrimary()) {
    r = XDisplay_Failed;  // one primary at a time
    return nullptr;
  }
  uint32_t width = request.width, height = request.height;
  // A windowed primary is the window's picture: it takes the size asked for.
  if (primary && (flip || mModeIsSet || width == 0 || height == 0)) {
    XDisplayMode screen = mModeIsSet ? mMode : mDesktop;
    width = screen.width;
    height = screen.height;
  }
  // Bounds the size so pitch * height stays within range and mBlit's int32 rectangles can hold it.
  if (width == 0 || height == 0 || width > 16384 || height > 16384) {
    r = XDisplay_InvalidParams;
    return nullptr;
  }
  // Asking explicitly for video memory fails only when mSetVideoMemory(false) was called.
  if ((request.caps & XDisplaySurface_VideoMemory) && !mVideoMemory) {
    r = XDisplay_OutOfMemory;
    return nullptr;
  }
  XDisplayPixelFormat format = request.hasFormat ? request.format : mScreenFormat();
  // A primary ignores any requested format and always takes the screen's.
  if (primary) format = mScreenFormat();
  // Restricts pixels to 1 to 4 bytes, which every blit helper assumes.
  if (format.bits == 0 || format.bits > 32) {
    r = XDisplay_Unsupported;
    return nullptr;
  }
  uint32_t placement = request.caps & (XDisplaySurface_VideoMemory | XDisplaySurface_SystemMemory);
  // With neither placement bit asked for, placement follows mVideoMemory.
  if (!placement) placement = mVideoMemory ? XDisplaySurface_VideoMemory : XDisplaySurface_SystemMemory;

  auto make = [&](uint32_t caps) {
    auto surface = std::make_unique<XDisplaySurface>();
    surface->caps = caps;
    surface->width = width;
    surface->height = height;
    surface->format = format;
    // Rows carry some slack so that callers must use the pitch.
    surface->pitch = static_cast<int32_t>(((width * BytesOf(format) + 3) & ~3u) + 16);
    surface->pixels.assign(static_cast<size_t>(surface->pitch) * height, 0);
    return surface;
  };
  // Caller's placement bits are replaced by the single chosen placement.
  uint32_t caps = (request.caps & ~(XDisplaySurface_VideoMemory | XDisplaySurface_SystemMemory)) | placement;
  auto surface = make(caps);
  XDisplaySurface* made = surface.get();
  // Locked after the allocations and held to return, so the surface and its back buffer enter the
  // list together.
  std::lock_guard<std::mutex> guard(mListLock);
  mSurfaces.push_back(std::move(surface));
  if (flip) {
    // The back buffer drops Primary, so mPrimary never finds it and mNoteChange never counts it,
    // and it carries BackBuffer and Flip.
    auto back = make((caps & ~(XDisplaySurface_Primary | XDisplaySurface_Flip)) | XDisplaySurface_BackBuffer |
                     XDisplaySurface_Flip);
    back->owner = made;
    made->attached = back.get();
    mSurfaces.push_back(std::move(back));
  }
  mNoteChange(made);
  r = XDisplay_Ok;
  return made;
}

XDisplaySurface* Display::mAttachedBackBuffer(XDisplaySurface* primary) {
  // Null for an unowned pointer, and for a primary without a chain.
  return mOwns(primary) ? primary->attached : nullptr;
}

void Display::mRelease(XDisplaySurface* surface) {
  if (!surface) return;
  std::lock_guard<std::mutex> guard(mListLock);
  auto it = std::find_if(mSurfaces.begin(), mSurfaces.end(), [&](auto& s) { return s.get() == surface; });
  // A back buffer (owner set) cannot be released on its own; it goes with its primary.
  if (it == mSurfaces.end() || surface->owner) return;  // unknown, or part of a chain
  // Read before erasing, since the erase frees surface; back is only compared afterwards.
  XDisplaySurface* back = surface->attached;
  mSurfaces.erase(it);
  if (back)
    mSurfaces.erase(
        std::remove_if(mSurfaces.begin(), mSurfaces.end(), [&](auto& s) { return s.get() == back; }),
        mSurfaces.end());
}

int32_t Display::mDescribe(XDisplaySurface* surface, XDisplaySurfaceDesc* desc) {
  if (!surface || !desc) return XDisplay_InvalidParams;
  desc->width = surface->width;
  desc->height = surface->height;
  desc->pitch = surface->pitch;
  // Pixels are handed out only by mLock.
  desc->pixels = nullptr;
  desc->caps = surface->caps;
  desc->format = surface->format;
  return XDisplay_Ok;
}

int32_t Display::mLock(XDisplaySurface* surface, XDisplaySurfaceDesc* desc) {
  // Counted before any check, so failed and refused locks count too.
  mLocks.fetch_add(1, std::memory_order_relaxed);
  if (!surface || !desc) return XDisplay_InvalidParams;
  if (surface->lost) return XDisplay_SurfaceLost;
  if (surface->locked) return XDisplay_Busy;
  // A refusal is used up only by a lock that would otherwise succeed: lost and busy surfaces are
  // checked first.
  if (mLockRefusals > 0) {
    --mLockRefusals;
    return XDisplay_LockRefused;
  }
  mDescribe(surface, desc);
  desc->pixels = surface->pixels.data();
  surface->locked = true;
  return XDisplay_Ok;
}

int32_t Display::mUnlock(XDisplaySurface* surface) {
  if (!surface) return XDisplay_InvalidParams;
  if (!surface->locked) return XDisplay_NotLocked;
  // Unlocking a primary bumps the change counter, as locked writes may have changed its pixels.
  surface->locked = false;
  mNoteChange(surface);
  return XDisplay_Ok;
}

int32_t Display::mSetColourKey(XDisplaySurface* surface, uint32_t key) {
  if (!surface) return XDisplay_InvalidParams;
  // Stored as given; mBlit masks it to the source's pixel width.
  surface->hasKey = true;
  surface->key = key;
  return XDisplay_Ok;
}

bool Display::mIsLost(XDisplaySurface* surface) {
  return surface && surface->lost;
}

int32_t Display::mRestore(XDisplaySurface* surface) {
  if (!surface) return XDisplay_InvalidParams;
  // Counted even when an injected failure follows.
  ++mRestores;
  if (mRestoreFailures > 0) {
    --mRestoreFailures;
    return XDisplay_Failed;
  }
  surface->lost = false;
  // Restoring a flipping primary also restores its back buffer; pixels are left as they are.
  if (surface->attached) surface->attached->lost = false;
  return XDisplay_Ok;
}

void Display::mNoteChange(const XDisplaySurface* surface) {
  // Only primaries count; drawing on a back buffer shows up through mFlip.
  if (surface->caps & XDisplaySurface_Primary) mPrimaryChangeCount.fetch_add(1, std::memory_order_acq_rel);
}

bool Display::mRectInside(const XDisplayRect& rect, const XDisplaySurface& surface) {
  // Right and bottom are exclusive and empty rectangles fail: {0, 0, 640, 480} fits a 640 by 480
  // surface, {0, 0, 641, 480} does not.
  return rect.left >= 0 && rect.top >= 0 && rect.left < rect.right && rect.top < rect.bottom &&
         rect.right <= static_cast<int32_t>(surface.width) &&
         rect.bottom <= static_cast<int32_t>(surface.height);
}

int32_t Display::mBlit(XDisplaySurface* destination, const XDisplayRect* destinationRect,
                       XDisplaySurface* source, const XDisplayRect* sourceRect, uint32_t flags,
                       uint32_t fill) {
  if (!destination) return XDisplay_InvalidParams;
  if (destination->lost) return XDisplay_SurfaceLost;
  if (destination->locked) return XDisplay_Busy;
  // A null rectangle means the whole surface.
  XDisplayRect d = destinationRect ? *destinationRect
                                   : XDisplayRect{0, 0, static_cast<int32_t>(destination->width),
                                                  static_cast<int32_t>(destination->height)};
  if (!mRectInside(d, *destination)) return XDisplay_InvalidParams;
  const uint32_t db = BytesOf(destination->format);
  uint8_t* const to = destination->pixels.data();
  const size_t toPitch = static_cast<size_t>(destination->pitch);
  const int32_t dw = d.right - d.left, dh = d.bottom - d.top;
  // Either fill flag ignores source and sourceRect and writes fill's low bytes into each pixel.
  if (flags & (XDisplayBlit_ColourFill | XDisplayBlit_DepthFill)) {
    // One run over whole rows where it can; else row by row.
    uint8_t* first = to + static_cast<size_t>(d.top) * toPitch + static_cast<size_t>(d.left) * db;
    const size_t rowBytes = static_cast<size_t>(dw) * db;
    if (rowBytes == toPitch) {
      // Whole rows lie end to end: one run.
      FillRow(first, db, static_cast<size_t>(dw) * static_cast<size_t>(dh), fill);
    } else if (db <= 2) {
      // 8- and 16-bit rows each filled in place: stores alone, no spare
      // bytes to keep aside nor a first row to copy from (a read beside
      // every write); the 16-bit rows in one call, which sets up its lanes
      // once.
      if (db == 2) {
        XFillRows16(first, static_cast<ptrdiff_t>(toPitch), static_cast<size_t>(dw), static_cast<size_t>(dh),
                    static_cast<uint16_t>(fill));
      } else {
        for (int32_t y = 0; y < dh; ++y)
          FillRow(first + static_cast<size_t>(y) * toPitch, db, static_cast<size_t>(dw), fill);
      }
    } else if (dw == static_cast<int32_t>(destination->width) && toPitch % db == 0 &&
               SpareFits(toPitch - rowBytes, dh)) {
      // Whole rows with the pitch's spare bytes between them: one run over
      // them all, the spare bytes kept aside and put back.
      SpareBytes spare(first, toPitch, rowBytes, dh);
      // Pixels from the first row's start to the last row's end: 32-bit, width 640 (pitch 2576), 3
      // rows gives (2 * 2576 + 2560) / 4 = 1928.
      FillRow(first, db, ((static_cast<size_t>(dh) - 1) * toPitch + rowBytes) / db, fill);
      spare.mPutBack();
    } else {
      // Fills the first row, then copies it down, so each later row costs one memcpy.
      FillRow(first, db, static_cast<size_t>(dw), fill);
      for (int32_t y = 1; y < dh; ++y) std::memcpy(first + static_cast<size_t>(y) * toPitch, first, rowBytes);
    }
    mNoteChange(destination);
    return XDisplay_Ok;
  }
  if (!source) return XDisplay_InvalidParams;
  if (source->lost) return XDisplay_SurfaceLost;
  if (source->locked) return XDisplay_Busy;
  XDisplayRect s = sourceRect ? *sourceRect
                              : XDisplayRect{0, 0, static_cast<int32_t>(source->width),
                                             static_cast<int32_t>(source->height)};
  if (!mRectInside(s, *source)) return XDisplay_InvalidParams;
  // Only byte size and palettisation must match; masks are not compared, so 565 onto 555 copies
  // raw bits.
  if (BytesOf(source->format) != db || source->format.palettised != destination->format.palettised)
    return XDisplay_Unsupported;
  const bool keyed = (flags & XDisplayBlit_KeySource) && source->hasKey;
  // For 4 bytes the mask is written out, since 1u << 32 is undefined; 2 bytes give 0xFFFF.
  const uint32_t mask = db >= 4 ? 0xFFFFFFFFu : ((1u << (8 * db)) - 1);
  const uint32_t key = source->key & mask;
  const int32_t sw = s.right - s.left, sh = s.bottom - s.top;
  const bool stretch = sw != dw || sh != dh;
  const size_t rowBytes = static_cast<size_t>(dw) * db;

  if (!stretch && !keyed) {
    // Row by row with memmove; within one surface the rows go in the order
    // that reads every source row before it is overwritten.
    const uint8_t* from = source->pixels.data();
    const size_t fromPitch = static_cast<size_t>(source->pitch);
    // Moving down within one surface copies bottom rows first, so no source row is overwritten
    // before it is read.
    const bool upwards = source == destination && d.top > s.top;
    if (rowBytes == toPitch && rowBytes == fromPitch) {
      // Whole rows end to end in both: one move.
      std::memmove(to + static_cast<size_t>(d.top) * toPitch, from + static_cast<size_t>(s.top) * fromPitch,
                   rowBytes * static_cast<size_t>(dh));
      mNoteChange(destination);
      return XDisplay_Ok;
    }
    constexpr int32_t kRowsAtOnce = 64;
    // The band test uses at most 64 rows, since each band keeps its own gaps.
    if (toPitch == fromPitch && dw == static_cast<int32_t>(destination->width) &&
        sw == static_cast<int32_t>(source->width) &&
        SpareFits(toPitch - rowBytes, std::min(dh, kRowsAtOnce))) {
      // Whole rows at the same pitch in both: one move over the rows and the
      // spare bytes between them, the destination's spare bytes kept aside
      // and put back. It goes by bands of rows, so that the spare bytes are
      // read just before the move writes their lines and put back while those
      // lines are still at hand; the bands go upwards when a move within one
      // surface goes down.
      const int32_t bands = (dh + kRowsAtOnce - 1) / kRowsAtOnce;
      for (int32_t i = 0; i < bands; ++i) {
        // For dh = 150 there are 3 bands at y = 0, 64 and 128 with 64, 64 and 22 rows; upwards
        // runs them in reverse.
        const int32_t y = (upwards ? bands - 1 - i : i) * kRowsAtOnce;
        const int32_t rows = std::min(kRowsAtOnce, dh - y);
        uint8_t* const top = to + static_cast<size_t>(d.top + y) * toPitch;
        SpareBytes spare(top, toPitch, rowBytes, rows);
        std::memmove(top, from + static_cast<size_t>(s.top + y) * fromPitch,
                     (static_cast<size_t>(rows) - 1) * toPitch + rowBytes);
        spare.mPutBack();
      }
      mNoteChange(destination);
      return XDisplay_Ok;
    }
    // General case: per-row memmove, which also covers overlap within one row.
    for (int32_t i = 0; i < dh; ++i) {
      const int32_t y = upwards ? dh - 1 - i : i;
      std::memmove(to + static_cast<size_t>(d.top + y) * toPitch + static_cast<size_t>(d.left) * db,
                   from + static_cast<size_t>(s.top + y) * fromPitch + static_cast<size_t>(s.left) * db,
                   rowBytes);
    }
    mNoteChange(destination);
    return XDisplay_Ok;
  }

  // A keyed or stretched blit within one surface reads from a copy of the
  // source rectangle only.
  std::vector<uint8_t> copy;
  const uint8_t* from =
      source->pixels.data() + static_cast<size_t>(s.top) * source->pitch + static_cast<size_t>(s.left) * db;
  size_t fromPitch = static_cast<size_t>(source->pitch);
  if (source == destination) {
    // The copy is packed, its pitch just the rectangle's width in bytes.
    const size_t copyPitch = static_cast<size_t>(sw) * db;
    copy.resize(copyPitch * static_cast<size_t>(sh));
    for (int32_t y = 0; y < sh; ++y)
      std::memcpy(&copy[static_cast<size_t>(y) * copyPitch], from + y * fromPitch, copyPitch);
    from = copy.data();
    fromPitch = copyPitch;
  }
  uint8_t* const first = to + static_cast<size_t>(d.top) * toPitch + static_cast<size_t>(d.left) * db;
  // Same size and keyed: each row goes through the per-size keyed copy.
  if (!stretch) {
    for (int32_t y = 0; y < dh; ++y)
      KeyedCopyRow(first + static_cast<size_t>(y) * toPitch, from + static_cast<size_t>(y) * fromPitch, db,
                   static_cast<size_t>(dw), key);
    mNoteChange(destination);
    return XDisplay_Ok;
  }
  // Stretching: destination pixel (x, y) takes source pixel
  // (x * sw / dw, y * sh / dh); the column offsets are worked out once.
  std::vector<uint32_t> offsets(static_cast<size_t>(dw));
  for (int32_t x = 0; x < dw; ++x)
    offsets[static_cast<size_t>(x)] = static_cast<uint32_t>(static_cast<int64_t>(x) * sw / dw) * db;
  // -1 matches no source row, so the first destination row is always drawn.
  int32_t lastRow = -1;
  for (int32_t y = 0; y < dh; ++y) {
    const int32_t sy = static_cast<int32_t>(static_cast<int64_t>(y) * sh / dh);
    uint8_t* drow = first + static_cast<size_t>(y) * toPitch;
    // A keyed row depends on the pixels it lands on, so only unkeyed rows are reused.
    if (!keyed && sy == lastRow) {
      // The same source row again: the row just drawn is that row stretched.
      std::memcpy(drow, drow - toPitch, rowBytes);
      continue;
    }
    StretchCopyRow(drow, from + static_cast<size_t>(sy) * fromPitch, db, offsets, keyed, key);
    lastRow = sy;
  }
  mNoteChange(destination);
  return XDisplay_Ok;
}

int32_t Display::mFlip(XDisplaySurface* primary) {
  // Both surfaces come from the same make call with equal size, pitch and format, so swapping
  // pixel vectors keeps each valid.
  if (!mOwns(primary) || !primary->attached) return XDisplay_InvalidParams;
  XDisplaySurface* back = primary->attached;
  if (primary->lost || back->lost) return XDisplay_SurfaceLost;
  if (primary->locked || back->locked) return XDisplay_Busy;
  // The back buffer now holds the previous front frame.
  std::swap(primary->pixels, back->pixels);
  ++mFlips;
  mNoteChange(primary);
  // Only flips present here; blits and fills on the primary only bump the change counter.
  mPresentPrimary(primary);
  return XDisplay_Ok;
}

int32_t Display::mFlipToDesktop() {
  // Succeeds only at the full-screen level and changes nothing.
  return mLevel == XDisplayLevel_FullScreen ? XDisplay_Ok : XDisplay_Failed;
}

// A window shows the whole primary scaled; there is nothing to clip against.
int32_t Display::mAttachClipper(XDisplaySurface* primary) {
  return primary ? XDisplay_Ok : XDisplay_InvalidParams;
}

XDisplayPalette* Display::mCreatePalette(const uint8_t (*entries)[4], uint32_t count) {
  auto palette = std::make_unique<XDisplayPalette>();
  // At most 256 entries are copied; with null entries the palette stays all zero, and entries past
  // count stay zero.
  for (uint32_t i = 0; entries && i < count && i < 256; ++i)
    for (int c = 0; c < 4; ++c) palette->entries[i][c] = entries[i][c];
  XDisplayPalette* made = palette.get();
  std::lock_guard<std::mutex> guard(mListLock);
  mPalettes.push_back(std::move(palette));
  return made;
}

int32_t Display::mSetPaletteEntries(XDisplayPalette* palette, uint32_t first, uint32_t count,
                                    const uint8_t (*entries)[4]) {
  // Writing count > 256 - first cannot overflow as first + count could; first = 256 with count 0
  // passes and writes nothing.
  if (!palette || !entries || first > 256 || count > 256 - first) return XDisplay_InvalidParams;
  for (uint32_t i = 0; i < count; ++i)
    for (int c = 0; c < 4; ++c) palette->entries[first + i][c] = entries[i][c];
  return XDisplay_Ok;
}

int32_t Display::mAttachPalette(XDisplaySurface* surface, XDisplayPalette* palette) {
  if (!surface) return XDisplay_InvalidParams;
  if (!surface->format.palettised) return XDisplay_Unsupported;
  // A null palette detaches the current one; the palette's ownership stays with the display.
  surface->palette = palette;
  return XDisplay_Ok;
}

void Display::mReleasePalette(XDisplayPalette* palette) {
  if (!palette) return;
  std::lock_guard<std::mutex> guard(mListLock);
  // Surfaces drop their pointer before the palette is freed, so none keeps a dangling pointer.
  for (auto& s : mSurfaces)
    if (s->palette == palette) s->palette = nullptr;
  mPalettes.erase(
      std::remove_if(mPalettes.begin(), mPalettes.end(), [&](auto& p) { return p.get() == palette; }),
      mPalettes.end());
}

void Display::mPresentPrimary(XDisplaySurface* primary) {
  // A back buffer or off-screen surface is never handed to mShowFrame.
  if (primary && (primary->caps & XDisplaySurface_Primary)) mShowFrame(*primary);
}

XDisplaySurface* Display::mPrimary() {
  std::lock_guard<std::mutex> guard(mListLock);
  // mCreateSurface refuses a second primary, so the first match is the only one.
  for (auto& s : mSurfaces)
    if (s->caps & XDisplaySurface_Primary) return s.get();
  return nullptr;
}

void Display::mLoseAllSurfaces() {
  std::lock_guard<std::mutex> guard(mListLock);
  // Lost surfaces fail lock, blit and flip with XDisplay_SurfaceLost until mRestore.
  for (auto& s : mSurfaces) s->lost = true;
}

size_t Display::mSurfaceCount() {
  std::lock_guard<std::mutex> guard(mListLock);
  return mSurfaces.size();
}

}  // namespace zarbo
