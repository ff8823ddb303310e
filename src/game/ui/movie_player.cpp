/*
 * Plays one movie at a time onto the display's primary surface. mPlay builds the path through the
 * game app, stops any earlier movie, opens a stream, hides the pointer and, in mCreateSample,
 * makes a system-memory sample surface of the movie's size in 16-bit 565 or 555 pixels before
 * starting the stream. Each mUpdate then decodes one frame into the sample and blits it, scaled
 * and clipped, onto the primary, stopping when mRenderFrame reports an end. The stream, sample
 * surface, mbSample, macPath and the two frame counters are shared by these steps, and mRelease
 * frees the stream and surface again.
 */
#include "game/ui/movie_player.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "game/app/game_app.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "zadu/display.h"
#include "zadu/display_device.h"
#include "zadu/display_window.h"
#include "zadu/pointer.h"

namespace zarbo {

// One player is made on first use and lives until the program ends, when its destructor releases
// whatever is still open.
template <>
MoviePlayer& XService<MoviePlayer>::mDefault() {
  static MoviePlayer player;
  return player;
}

namespace {

// The longest path the player keeps (its buffer holds 260 characters).
constexpr size_t kPathLimit = sizeof(MoviePlayer::macPath) - 1;

// The result's bits as unsigned, for the traces' %8.8X.
uint32_t AsCode(int32_t result) {
  return static_cast<uint32_t>(result);
}

// Cuts `destination` to the target and the source in the same proportion;
// false when nothing of it is left.
bool ClipToTarget(XDisplayRect& destination, XDisplayRect& source, int32_t width, int32_t height) {
  // Sizes are taken in 64 bits so the differences and the scaling products below cannot overflow.
  const int64_t dw = int64_t{destination.right} - destination.left;
  const int64_t dh = int64_t{destination.bottom} - destination.top;
  const int64_t sw = int64_t{source.right} - source.left;
  const int64_t sh = int64_t{source.bottom} - source.top;
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0 || width <= 0 || height <= 0) return false;
  const int64_t left = std::max<int64_t>(destination.left, 0);
  const int64_t top = std::max<int64_t>(destination.top, 0);
  const int64_t right = std::min<int64_t>(destination.right, width);
  const int64_t bottom = std::min<int64_t>(destination.bottom, height);
  if (left >= right || top >= bottom) return false;
  XDisplayRect s = source;
  // Example: destination {-100, 0, 700, 600} on a target 640 wide with a source 320 wide gives dw
  // 800 and sw 320, so left becomes 0 and s.left becomes 100 * 320 / 800 = 40, right becomes 640
  // and s.right becomes 320 - 60 * 320 / 800 = 296.
  s.left = static_cast<int32_t>(source.left + (left - destination.left) * sw / dw);
  s.top = static_cast<int32_t>(source.top + (top - destination.top) * sh / dh);
  s.right = static_cast<int32_t>(source.right - (int64_t{destination.right} - right) * sw / dw);
  s.bottom = static_cast<int32_t>(source.bottom - (int64_t{destination.bottom} - bottom) * sh / dh);
  // At least one source pixel, inside the source.
  if (s.right <= s.left) {
    // Rounding left no width, so a single column is kept, held below the source's right edge.
    s.left = std::min(s.left, source.right - 1);
    s.right = s.left + 1;
  }
  if (s.bottom <= s.top) {
    s.top = std::min(s.top, source.bottom - 1);
    s.bottom = s.top + 1;
  }
  destination = {static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right),
                 static_cast<int32_t>(bottom)};
  source = s;
  return true;
}

// The folder ends in a separator and the name is joined with one more; the
// messages show the path as it is found.
std::string ShownPath(std::string path) {
  // The search restarts at the front each time, so any run of backslashes shrinks to one.
  for (size_t at; (at = path.find("\\\\")) != std::string::npos;) path.erase(at, 1);
  return path;
}

}  // namespace

MoviePlayer::~MoviePlayer() {
  mRelease();
}

// Only clears the playing flag; nothing else is prepared here.
int32_t MoviePlayer::mPrepareTarget() {
  miPlaying = 0;
  return 0;
}

int32_t MoviePlayer::mPlay(const char* name) {
  XDSPPresent(1);
  XDSPPresent(1);
  const std::string path = XGameApp().mGetMoviePath(name ? name : "");
  // Runs before macPath is overwritten, since its trace names the previous movie; it also shows
  // the pointer again.
  mStop();
  // A path longer than the buffer is refused at the open, never cut.
  if (path.size() <= kPathLimit)
    std::memcpy(macPath, path.c_str(), path.size() + 1);
  else
    macPath[0] = '\0';
  if (mOpen(path) != 0) {
    XTrace("MoviePlayer: cannot open %s", ShownPath(path).c_str());
    // A missing movie is skipped quietly; one that is there but does not
    // play is reported.
    std::error_code error;
    // The error_code overload reports failure in `error` instead of throwing.
    if (!path.empty() && std::filesystem::is_directory(XResolvePath(path), error))
      XWarn(path, "a folder is there, not a file; the movie is skipped");
    else if (!path.empty() && XFileExists(path))
      XWarn(path, "is not a movie the game can play; it is skipped");
    return 0;
  }
  XDSPHidePointer();
  // The pointer hidden just above must be shown again on this failure path.
  if (mStart() != 0) {
    // The stream cannot show its frames: a failed open.
    mRelease();
    XDSPShowPointer();
    XWarn(path, "its frames cannot be shown; the movie is skipped");
    return 0;
  }
  miPlaying = 1;
  // Frame counts in the traces and warnings are taken relative to this mark, so they cover only
  // this movie.
  muPlayStartFrames = muFramesShown;
  const XMovieInfo info = mpStream->mInfo();
  XTrace("MoviePlayer: playing %s (%u x %u, %s)", ShownPath(macPath).c_str(), info.width, info.height,
         info.hasSound ? "with sound" : "silent");
  return 1;
}

int32_t MoviePlayer::mOpen(const std::string& path) {
  // The target is whichever primary the device holds at open time.
  mpTarget = XDSPDevice().primary;
  return mOpenStream(path);
}

int32_t MoviePlayer::mOpenStream(const std::string& path) {
  int32_t result = XMovie_NotFound;
  std::unique_ptr<MovieStream> stream;
  // A path over the limit is never opened, leaving result at XMovie_NotFound.
  if (path.size() <= kPathLimit) stream = XMovieSource().mOpen(XResolvePath(path), &result);
  if (!stream) {
    // No stream with an OK result is still a failure, so the caller gets a nonzero code.
    if (result == XMovie_Ok) result = XMovie_Failed;
    XTrace("pAMStream->OpenFile(wPath, 0)  failed with HRESULT(0x%8.8X)\n", AsCode(result));
    return result;
  }
  mpStream = std::move(stream);
  return 0;
}

int32_t MoviePlayer::mStart() {
  return mCreateSample();
}

int32_t MoviePlayer::mCreateSample() {
  if (!mpStream) {
    XTrace(
        "pMMStream->GetMediaStream(MSPID_PrimaryVideo, &pPrimaryVidStream)  failed with HRESULT(0x%8.8X)\n",
        AsCode(XMovie_NoVideo));
    return XMovie_NoVideo;
  }
  const XMovieInfo info = mpStream->mInfo();
  mSampleRect = {0, 0, static_cast<int32_t>(info.width), static_cast<int32_t>(info.height)};
  mpSampleSurface = XDSPCreateDDSurface(info.width, info.height, XDSPDD_SystemMemory);
  int32_t result = XMovie_Ok;
  XDisplaySurfaceDesc desc;
  if (!mpSampleSurface || XDisplay().mDescribe(mpSampleSurface, &desc) != XDisplay_Ok) {
    result = XMovie_OutOfMemory;
  } else if (desc.format.bits == 16 && desc.format.greenMask == 0x7E0) {
    mSamplePixels = XMoviePixels::Rgb565;
  } else if (desc.format.bits == 16 && desc.format.greenMask == 0x3E0) {
    mSamplePixels = XMoviePixels::Rgb555;
  } else {
    result = XMovie_BadFormat;
  }
  if (result != XMovie_Ok) {
    XTrace("pDDStream->CreateSample(pSurface, &mRect, 0, &pSample)  failed with HRESULT(0x%8.8X)\n",
           AsCode(result));
    return result;
  }
  // Set before the stream starts; when the start fails, mPlay's mRelease clears it again.
  mbSample = true;
  result = mpStream->mStart();
  if (result != XMovie_Ok) {
    XTrace("pMMStream->SetState(STREAMSTATE_RUN)  failed with HRESULT(0x%8.8X)\n", AsCode(result));
    return result;
  }
  return 0;
}

int32_t MoviePlayer::mUpdate(int32_t) {
  // The argument is ignored; any nonzero render result counts as the end.
  if (mRenderFrame() != 0) mStop();
  return 0;
}

XDisplayRect MoviePlayer::mFullScreenRect(int32_t targetWidth, int32_t movieWidth, int32_t movieHeight) {
  const float w = static_cast<float>(targetWidth);
  // This reduces to targetWidth * movieHeight / movieWidth, centred in a 4:3 band of height
  // targetWidth * 0.75. Example: target 640 and movie 320 x 160 give d 320, top 240 - 160 = 80 and
  // bottom 400.
  const float d = w * 0.75f / (static_cast<float>(movieWidth) * 0.75f) * static_cast<float>(movieHeight);
  const float top = w * 0.75f * 0.5f - d * 0.5f;
  const float bottom = top + d;
  // Truncated as a 32-bit integer; a movie far taller than wide stays in range.
  const auto truncate = [](float v) { return static_cast<int32_t>(std::clamp(v, -1.0e9f, 1.0e9f)); };
  return {0, truncate(top), targetWidth, truncate(bottom)};
}

int32_t MoviePlayer::mRenderFrame() {
  // Nothing set up counts as the end, so mUpdate stops the player.
  if (!mpStream || !mbSample || !mpSampleSurface) return 1;
  Display& display = XDisplay();
  XDisplaySurfaceDesc sample;
  if (display.mLock(mpSampleSurface, &sample) != XDisplay_Ok) return 1;
  const int32_t next = mpStream->mNextFrame(sample.pixels, sample.pitch, mSamplePixels);
  display.mUnlock(mpSampleSurface);
  if (next != XMovie_Ok) {
    // A movie that ends before its end is named (once per file and run).
    if (const std::string damage = mpStream->mDamage(); !damage.empty()) {
      // Frames shown by this movie alone.
      const uint32_t shown = muFramesShown - muPlayStartFrames;
      XWarn(macPath, "%s; the movie ends after %u frame%s", damage.c_str(), shown, shown == 1 ? "" : "s");
    }
    return 1;
  }
  ++muFramesShown;
  XDisplaySurfaceDesc target;
  // The frame is decoded and counted but not drawn, and playback goes on.
  if (!mpTarget || display.mDescribe(mpTarget, &target) != XDisplay_Ok) return 0;
  const XDSPDeviceState& device = XDSPDevice();
  XDisplayRect window{};
  if (!device.fullScreen) {
    // The primary is the window's own picture: the client area at its origin.
    const XDSPWindowPoint client = XDSPWindowClientSize(device.window);
    // In full-screen mode, or with an empty client area, window stays empty and selects the
    // full-screen rectangle below.
    if (client.x > 0 && client.y > 0) window = {0, 0, client.x, client.y};
  }
  XDisplayRect destination =
      window.left == window.right
          ? mFullScreenRect(static_cast<int32_t>(target.width), mSampleRect.right, mSampleRect.bottom)
          : window;
  XDisplayRect source = mSampleRect;
  // A frame with nothing visible is skipped, which is not an end.
  if (!ClipToTarget(destination, source, static_cast<int32_t>(target.width),
                    static_cast<int32_t>(target.height)))
    return 0;
  mLastDestination = destination;
  mLastSource = source;
  display.mBlit(mpTarget, &destination, mpSampleSurface, &source, 0);
  return 0;
}

void MoviePlayer::mStop() {
  // Only a playing movie is traced and released; the pointer is shown in every case.
  if (miPlaying) {
    miPlaying = 0;
    XTrace("MoviePlayer: %s stopped after %u frames", ShownPath(macPath).c_str(),
           muFramesShown - muPlayStartFrames);
    mRelease();
  }
  XDSPShowPointer();
}

void MoviePlayer::mRelease() {
  if (mpStream) mpStream.reset();
  mbSample = false;
  if (mpSampleSurface) {
    XDisplay().mRelease(mpSampleSurface);
    mpSampleSurface = nullptr;
  }
}

}  // namespace zarbo
