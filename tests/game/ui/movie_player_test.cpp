/*
 * Drives the movie player through a fixture that installs a synthetic movie source as the
 * MovieSource service and reads the 800 x 600 primary surface back pixel by pixel. Each test
 * starts the display, registers named movies with the source, calls mPlay and then mUpdate once
 * per frame. It then checks the player's playing flag, the rectangles it blitted with, the
 * pointer's visibility and the display's surface count. Two other sources cover a stream that
 * opens but will not start, and real encoded files, one of them cut short, read through the
 * ffmpeg-backed source.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "content/movie_writer.h"
#include "platform/dialogs.h"
#include "platform/movie/ffmpeg_movie.h"
#include "platform/movie/synthetic_movie.h"
#include "support/game_scope.h"
#include "zadu/display_device.h"

namespace zarbo {
namespace {

// Rectangles are equal only when all four edges match; Show prints the actual rectangle when a
// check fails.
bool SameRect(const XDisplayRect& a, const XDisplayRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Show(const XDisplayRect& r) {
  return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
         std::to_string(r.bottom) + ")";
}

// A stream that opens and then refuses to run.
class RefusingStream final : public MovieStream {
 public:
  // The destroyed flag lives in the source, so after mPlay returns the test can see that the
  // player deleted the stream it was handed.
  explicit RefusingStream(bool* destroyed) : mpDestroyed(destroyed) {}
  ~RefusingStream() override { *mpDestroyed = true; }
  XMovieInfo mInfo() const override { return {64, 48, false}; }
  // Starting fails although mOpen reported XMovie_Ok: the open succeeds and the run does not.
  int32_t mStart() override { return XMovie_Failed; }
  int32_t mNextFrame(uint8_t*, int32_t, XMoviePixels) override { return XMovie_End; }
  void mStop() override {}
  uint32_t mFramesDecoded() const override { return 0; }
  uint32_t mFramesSkipped() const override { return 0; }

 private:
  bool* mpDestroyed;
};

class RefusingSource final : public MovieSource {
 public:
  std::unique_ptr<MovieStream> mOpen(const std::string&, int32_t* result) override {
    *result = XMovie_Ok;
    return std::make_unique<RefusingStream>(&destroyed);
  }
  bool destroyed = false;
};

class MoviePlayerTest : public ::testing::Test {
 protected:
  // mInit takes 1 for full screen and 0 for windowed, with an 800 x 600 mode; the assertion stops
  // the test before the player is touched if the display cannot start.
  void mStartDisplay(bool fullScreen) {
    ASSERT_EQ(game.app->mDisplay().mInit(fullScreen ? 1 : 0, 0, 0, 800, 600), 1);
  }
  // The source matches on the bare name alone, so the resolved Data\Fmv folder need not exist for
  // a synthetic movie to open.
  void mAdd(const char* name, uint32_t width, uint32_t height, uint32_t frames = 5) {
    XSyntheticMovie movie;
    movie.name = name;
    movie.width = width;
    movie.height = height;
    movie.frames = frames;
    source.mAdd(movie);
  }
  MoviePlayer& player() { return game.movie; }
  XDisplaySurface* primary() { return XDSPDevice().primary; }
  // Reads one 16-bit pixel as two little-endian bytes at y times the pitch plus x times 2, so x
  // and y must lie inside 800 x 600.
  uint32_t mPrimaryPixel(int32_t x, int32_t y) {
    const XDisplaySurface* p = primary();
    const uint8_t* at = p->pixels.data() + static_cast<size_t>(y) * p->pitch + static_cast<size_t>(x) * 2;
    return static_cast<uint32_t>(at[0] | at[1] << 8);
  }
  // The colour of synthetic frame k on the 5-6-5 primary.
  static uint32_t mFrameValue(uint32_t k) {
    // Keeps the top 5 bits of red in bits 11-15, the top 6 of green in bits 5-10 and the top 5 of
    // blue in bits 0-4, the same layout mPrimaryPixel reads back.
    const auto c = XSyntheticMovieColour(k);
    return static_cast<uint32_t>((c[0] >> 3) << 11 | (c[1] >> 2) << 5 | (c[2] >> 3));
  }

  // Members are built in this order and destroyed in reverse, so the service scope stops pointing
  // at source before source itself is destroyed.
  GameScope game;
  SyntheticMovieSource source;
  XServiceScope<MovieSource> sourceScope{&source};
};

TEST_F(MoviePlayerTest, PlaysEveryFrameThenStopsAndShowsThePointer) {
  mStartDisplay(true);
  mAdd("intro.mpg", 320, 240, 5);
  player().mPrepareTarget();
  // Playing hides the pointer and resolves the bare name under Data\Fmv.
  ASSERT_EQ(player().mPlay("intro.mpg"), 1);
  EXPECT_EQ(player().miPlaying, 1);
  EXPECT_FALSE(XDSPPointerState().visible);
  EXPECT_EQ(source.mLastPath, XResolvePath("Data\\Fmv\\intro.mpg"));
  for (uint32_t k = 0; k < 5; ++k) {
    // Each update shows exactly one frame, and both screen corners take its colour, since 320 x
    // 240 has the screen's own 4:3 shape.
    player().mUpdate(1);
    ASSERT_EQ(player().miPlaying, 1) << k;
    EXPECT_EQ(mPrimaryPixel(0, 0), mFrameValue(k));
    EXPECT_EQ(mPrimaryPixel(799, 599), mFrameValue(k));
  }
  // The update after the last frame finds the end of the stream.
  player().mUpdate(1);
  EXPECT_EQ(player().miPlaying, 0);
  EXPECT_TRUE(XDSPPointerState().visible);
  // At the end the stream and the sample surface are both released, and all 5 frames were counted.
  EXPECT_FALSE(player().mpStream);
  EXPECT_EQ(player().mpSampleSurface, nullptr);
  EXPECT_EQ(player().muFramesShown, 5u);
}

TEST_F(MoviePlayerTest, FullScreenRectangles) {
  mStartDisplay(true);
  struct Case {
    const char* name;
    uint32_t width, height;
    XDisplayRect destination, source;
  };
  // Case b: 640 x 360 scaled to a width of 800 gives 800 * 360 / 640 = 450 rows, centred at (600 -
  // 450) / 2 = 75 down to 525.
  for (const Case& c : {Case{"a.mpg", 320, 240, {0, 0, 800, 600}, {0, 0, 320, 240}},
                        Case{"b.mpg", 640, 360, {0, 75, 800, 525}, {0, 0, 640, 360}},
                        // 1200 high from -300: the middle half of the movie's rows.
                        Case{"c.mpg", 320, 480, {0, 0, 800, 600}, {0, 120, 320, 360}}}) {
    SCOPED_TRACE(c.name);
    mAdd(c.name, c.width, c.height, 3);
    // Clears the primary to 0 first, so rows just outside a letterboxed destination can be checked
    // as still 0.
    XDisplay().mBlit(primary(), nullptr, nullptr, nullptr, XDisplayBlit_ColourFill, 0);
    ASSERT_EQ(player().mPlay(c.name), 1);
    player().mUpdate(1);
    EXPECT_TRUE(SameRect(player().mLastDestination, c.destination)) << Show(player().mLastDestination);
    EXPECT_TRUE(SameRect(player().mLastSource, c.source)) << Show(player().mLastSource);
    const XDisplayRect& d = c.destination;
    EXPECT_EQ(mPrimaryPixel(400, d.top), mFrameValue(0));
    EXPECT_EQ(mPrimaryPixel(400, d.bottom - 1), mFrameValue(0));
    if (d.top > 0) {
      EXPECT_EQ(mPrimaryPixel(400, d.top - 1), 0u);
    }
    if (d.bottom < 600) {
      EXPECT_EQ(mPrimaryPixel(400, d.bottom), 0u);
    }
    // Stopping between cases makes each mPlay start from an idle player.
    player().mStop();
  }
  const XDisplayRect wide = MoviePlayer::mFullScreenRect(800, 640, 360);
  EXPECT_TRUE(SameRect(wide, XDisplayRect{0, 75, 800, 525})) << Show(wide);
  // A 1 x 4096 movie scales to 800 * 4096 = 3276800 rows; centring that on 600 gives (600 -
  // 3276800) / 2 = -1638100 and -1638100 + 3276800 = 1638700.
  const XDisplayRect tall = MoviePlayer::mFullScreenRect(800, 1, 4096);
  EXPECT_TRUE(SameRect(tall, XDisplayRect{0, -1638100, 800, 1638700})) << Show(tall);
}

TEST_F(MoviePlayerTest, WindowedUsesTheClientRectangleWhereverTheWindowIs) {
  mStartDisplay(false);
  // The window is moved to 120, 70, yet the destination stays at the client origin and fills the
  // whole client area with no letterbox for 640 x 360.
  game.backend.mWindow.mSetPlacement(XDSPDevice().window, 120, 70, 800, 600);
  mAdd("wide.mpg", 640, 360, 2);
  ASSERT_EQ(player().mPlay("wide.mpg"), 1);
  player().mUpdate(1);
  EXPECT_TRUE(SameRect(player().mLastDestination, XDisplayRect{0, 0, 800, 600}))
      << Show(player().mLastDestination);
  EXPECT_EQ(mPrimaryPixel(0, 0), mFrameValue(0));
}

TEST_F(MoviePlayerTest, MissingMovieDoesNotPlay) {
  mStartDisplay(true);
  // The capture gathers trace lines from here on, so both failures below can be looked up in it.
  XTraceCapture trace;
  EXPECT_EQ(player().mPlay("missing.mpg"), 0);
  EXPECT_EQ(player().miPlaying, 0);
  EXPECT_TRUE(XDSPPointerState().visible);
  EXPECT_TRUE(trace.mContains("pAMStream->OpenFile(wPath, 0)  failed with HRESULT(0xFFFFFFFE)"));
  // A failed open leaves no stream behind and the pointer shown.
  EXPECT_FALSE(player().mpStream);
  // A folder in the movie's place is said to be one.
  std::filesystem::create_directories(game.dir.mPath() / "Data" / "Fmv" / "folder.mpg");
  EXPECT_EQ(player().mPlay("folder.mpg"), 0);
  EXPECT_TRUE(trace.mContains("zarbo: Data\\Fmv\\folder.mpg: a folder is there, not a file; the movie is skipped"));
}

TEST_F(MoviePlayerTest, PathLongerThanItsBufferIsRefusedNotCut) {
  mStartDisplay(true);
  mAdd("intro.mpg", 320, 240);
  // "Data\Fmv\" of 250 characters: 250 + "\" + "intro.mpg" = 260 characters.
  std::snprintf(game.app->macFMVDir, sizeof game.app->macFMVDir, "%s", std::string(250, 'm').c_str());
  XTraceCapture trace;
  EXPECT_EQ(player().mPlay("intro.mpg"), 0);
  // The source is never asked to open, so the long path is refused whole rather than shortened,
  // and the trace still names OpenFile.
  EXPECT_EQ(source.mOpens, 0);
  EXPECT_TRUE(trace.mContains("OpenFile"));
  EXPECT_TRUE(XDSPPointerState().visible);
  // 259 characters still play (the resolver finds no such folder, the source only looks at the name).
  std::snprintf(game.app->macFMVDir, sizeof game.app->macFMVDir, "%s", std::string(249, 'm').c_str());
  EXPECT_EQ(player().mPlay("intro.mpg"), 1);
  // macPath holds the full 259-character path.
  EXPECT_EQ(std::string(player().macPath).size(), 259u);
}

TEST_F(MoviePlayerTest, SecondPlayStopsAndReleasesTheFirst) {
  mStartDisplay(true);
  mAdd("one.mpg", 320, 240);
  mAdd("two.mpg", 160, 120);
  // The baseline is taken after the display starts, so the only change counted is the player's own
  // sample surface.
  const size_t surfaces = XDisplay().mSurfaceCount();
  ASSERT_EQ(player().mPlay("one.mpg"), 1);
  EXPECT_EQ(XDisplay().mSurfaceCount(), surfaces + 1);
  player().mUpdate(1);
  // A second mPlay while the first is running keeps the count at one extra surface, so the first
  // sample surface is released before the second is made; the sample rectangle now matches the
  // 160-wide movie.
  ASSERT_EQ(player().mPlay("two.mpg"), 1);
  EXPECT_EQ(XDisplay().mSurfaceCount(), surfaces + 1);
  EXPECT_EQ(player().mpStream->mInfo().width, 160u);
  EXPECT_EQ(player().mSampleRect.right, 160);
  EXPECT_EQ(source.mOpens, 2);
  // The pointer stays hidden across the switch and returns only on mStop, which also frees the
  // last surface.
  EXPECT_FALSE(XDSPPointerState().visible);
  player().mStop();
  EXPECT_EQ(XDisplay().mSurfaceCount(), surfaces);
  EXPECT_TRUE(XDSPPointerState().visible);
}

// A movie file cut short plays what it holds and is named, in one line, when
// it ends; a whole one plays to its end without a word.
TEST_F(MoviePlayerTest, MovieCutShortIsNamedWhenItEnds) {
  mStartDisplay(true);
  FfmpegMovieSource files;
  // Installs the ffmpeg-backed source over the fixture's synthetic one, for this test only.
  XServiceScope<MovieSource> scope(&files);
  const std::filesystem::path folder = game.dir.mPath() / "Data" / "Fmv";
  std::filesystem::create_directories(folder);
  TestMovie movie;
  movie.frames = TestMovieColours(20);
  movie.pattern = true;
  // Writes 20 frames with the pattern set as a real file; an empty string from WriteTestMovie
  // means it succeeded.
  ASSERT_EQ(WriteTestMovie((folder / "whole.mpg").string(), movie), "");
  std::filesystem::copy_file(folder / "whole.mpg", folder / "cut.mpg");
  // cut.mpg keeps half the bytes plus 37, so it ends partway through its stream.
  std::filesystem::resize_file(folder / "cut.mpg", std::filesystem::file_size(folder / "whole.mpg") / 2 + 37);
  for (const char* name : {"whole.mpg", "cut.mpg"}) {
    SCOPED_TRACE(name);
    // Warnings are reset for each movie and once more after the loop, so each file starts from the
    // same warning state.
    XWarnReset();
    XTraceCapture trace;
    ASSERT_EQ(player().mPlay(name), 1);
    // Frames are counted from the value before this movie, so frames shown for the earlier movie
    // do not count.
    const uint32_t before = player().muFramesShown;
    // Up to 40 updates, twice the frame count, stopping as soon as playing drops to 0.
    for (int k = 0; k < 40 && player().miPlaying; ++k) player().mUpdate(1);
    EXPECT_EQ(player().miPlaying, 0);
    const uint32_t shown = player().muFramesShown - before;
    const std::vector<std::string> named = trace.mNamedLines();
    if (std::string(name) == "whole.mpg") {
      EXPECT_EQ(shown, 20u);
      EXPECT_TRUE(named.empty()) << named.front();
    } else {
      EXPECT_GT(shown, 0u);
      EXPECT_LT(shown, 20u);
      ASSERT_EQ(named.size(), 1u);
      // The single named line carries the number of frames actually shown.
      EXPECT_EQ(named[0], "zarbo: Data\\Fmv\\cut.mpg: it ends inside its stream; the movie ends after " +
                              std::to_string(shown) + " frames");
    }
  }
  XWarnReset();
}

TEST_F(MoviePlayerTest, StreamThatCannotRunIsAFailedOpen) {
  mStartDisplay(true);
  RefusingSource refusing;
  XServiceScope<MovieSource> scope(&refusing);
  const size_t surfaces = XDisplay().mSurfaceCount();
  XTraceCapture trace;
  // The open succeeds but the run fails, so mPlay returns 0, the stream is destroyed, no surface
  // is left over and the pointer is shown again.
  EXPECT_EQ(player().mPlay("any.mpg"), 0);
  EXPECT_EQ(player().miPlaying, 0);
  EXPECT_TRUE(refusing.destroyed);
  EXPECT_EQ(XDisplay().mSurfaceCount(), surfaces);
  EXPECT_TRUE(XDSPPointerState().visible);
  EXPECT_TRUE(trace.mContains("pMMStream->SetState(STREAMSTATE_RUN)  failed"));
}

}  // namespace
}  // namespace zarbo
