#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "content/bitmap_font.h"
#include "content/game_content.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/outputs.h"
#include "sprite/draw_sprite.h"
#include "sprite/sprite_reference.h"
#include "support/display_scope.h"
#include "support/game_scope.h"
#include "zadu/font.h"
#include "zadu/keyboard.h"
#include "zadu/primitives.h"
#include "zadu/surface.h"

namespace zarbo {
namespace {

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

uint32_t PixelAt(XDSPSurface* surface, int32_t x, int32_t y) {
  uint32_t value = 0;
  XDSPLockSurface(surface);
  XDSPGetPixel(surface, x, y, &value);
  XDSPUnlockSurface(surface);
  return value;
}

class GameDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(mStart(), 1); }
  int32_t mStart() { return display().mInit(1, 0, 0, 800, 600); }
  GameDisplay& display() { return game.app->mDisplay(); }
  // The pixel of the pointer image at the current pointer's hot spot (its
  // tip), and the colour of a sheet frame there.
  uint32_t mPointerPixel() {
    const MousePointerDef& pointer = display().mPointer(display().mCurrentPointer());
    return PixelAt(display().mPointerSurface(), pointer.hotX, pointer.hotY);
  }
  uint32_t mFrameColour(int n) {
    const XTestRgb c = GameContentCellColour(n);
    return XDSPMakeColour(display().mPointerSurface(), c[0], c[1], c[2]);
  }

  GameScope game;
};

TEST_F(GameDisplayTest, StartShowsTheNormalPointerOnTwoBlackBuffers) {
  EXPECT_TRUE(display().muFlags & GameDisplayFlag_Started);
  EXPECT_TRUE(display().muFlags & GameDisplayFlag_Sound);
  EXPECT_EQ(display().mCurrentPointer(), MousePointer_Busy);
  EXPECT_EQ(mPointerPixel(), mFrameColour(2));  // pointer 19 is frame 2
  XDSPPoint mouse;
  XDSPGetMousePos(display().mScreen(), &mouse);
  EXPECT_EQ(mouse.x, 400);
  EXPECT_EQ(mouse.y, 300);
  EXPECT_TRUE(XDSPPointerState().started);
  EXPECT_EQ(game.backend.mDisplay.mFrameCount(), 2u);
  ASSERT_NE(display().mFont(), nullptr);
  EXPECT_TRUE(XDSPTextStarted());
  EXPECT_TRUE(XInputKeyboardStarted());
}

// The display builds "Font.bmp" in the screen's format. Text tinted with
// intensity alpha takes each glyph pixel's red field as its level and goes
// through block 6 of the 16-bit table; the glyphs of 'A', 'P', 'U', '_' and
// '`' carry the levels 27, 26, 26, 26 and 25 and their dark rims (the font is
// the main view's, outlined for speech over the town) the level 2, the rest
// of their cells nothing.
TEST_F(GameDisplayTest, IntensityTintedTextInTheScreensFormat) {
  XDSPFont* font = XDSPGetDefaultFont();
  ASSERT_NE(font, nullptr);
  ASSERT_EQ(font->spriteSet->bytesPerPixel, 2);
  XDSPSurface* s = XDSPCreateSurface(48, 10, 16, XDSPCreate_SystemMemory);
  ASSERT_NE(s, nullptr);
  test::RefPicture expected{48, 10, std::vector<uint16_t>(480)};
  XDSPLockSurface(s);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 48; ++x) {
      const uint16_t v = uint16_t(0x1863 + 0x0841 * x + 0x2000 * y);
      s->pixels[y * s->pitch + 2 * x] = uint8_t(v);
      s->pixels[y * s->pitch + 2 * x + 1] = uint8_t(v >> 8);
      expected.at(x, y) = v;
    }
  }
  XDSPUnlockSurface(s);
  const uint16_t colour = uint16_t(XDSPMakeColour(s, 0xf8, 0xfc, 0x08));
  const char text[] = "APU_`";
  for (int i = 0; i < 5; ++i) {
    XDSPSpriteFrame* glyph = &font->frames[size_t(uint8_t(text[i]))];
    XDSPBlitParams p{};
    XDSPBlitChoice choice;
    ASSERT_EQ(XDSPChooseBlitRoutine(glyph, s->pixelFormat, 2, s->redShift, BlitOp_IntensityAlpha, p, choice),
              0);
    EXPECT_EQ(choice.table, XDSPBlitTable16);
    EXPECT_EQ(choice.block, 6);
    const int x = 1 + 9 * i;
    ASSERT_EQ(XDSPPrintTextEx(s, font, x, 1, XDSPText_Tint | 0x10, "\x01\xf8\xfc\x08%c", text[i]), 0);
    test::RefParams ref;
    ref.op = test::RefOp::IntensityAlpha;
    ref.source16 = true;
    ref.colour = colour;
    ref.redShift = s->redShift;
    ref.encoding = glyph->type;
    test::RefDraw(expected, test::RefView{48, 10}, test::RefImageOf(glyph), x, 1, false, false, ref);
  }
  int changed = 0;
  XDSPLockSurface(s);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 48; ++x) {
      const uint16_t v = uint16_t(s->pixels[y * s->pitch + 2 * x] | s->pixels[y * s->pitch + 2 * x + 1] << 8);
      EXPECT_EQ(v, expected.at(x, y)) << "at " << x << "," << y;
      changed += v != uint16_t(0x1863 + 0x0841 * x + 0x2000 * y);
    }
  }
  XDSPUnlockSurface(s);
  // The glyphs are of two colours each, stored as runs: every pixel of the
  // bitmap font's glyphs (a pixel in from the cell's corner) and of the rim
  // round them blends, and only those.
  EXPECT_EQ(font->frames[size_t('`')].type, XDSPFrame_Runs);
  int glyphPixels = 0;
  for (const char c : std::string("APU_`"))
    for (int y = 0; y < BitmapFontRows + 2; ++y)
      for (int x = 0; x < BitmapFontCellWidth; ++x) {
        bool inkOrRim = false;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) inkOrRim |= BitmapFontPixel(c, x - 1 + dx, y - 1 + dy);
        glyphPixels += inkOrRim ? 1 : 0;
      }
  EXPECT_EQ(changed, glyphPixels);
  XDSPDestroySurface(s);
}

TEST_F(GameDisplayTest, PointerTable) {
  const auto table = MousePointerTableDefaults();
  EXPECT_EQ(table[11].firstFrame, 28);
  EXPECT_EQ(table[11].frameCount, 4);
  EXPECT_EQ(table[19].hotX, 9);
  EXPECT_EQ(table[26].firstFrame, 38);
  for (int32_t id = 2; id <= 9; ++id) EXPECT_EQ(table[static_cast<size_t>(id)].frameCount, 1) << id;
}

TEST_F(GameDisplayTest, PointerIdsOutsideTheTableChangeNothing) {
  EXPECT_EQ(display().mSetMousePointer(27), 0);
  EXPECT_EQ(display().mSetMousePointer(0), 0);
  EXPECT_EQ(display().mSetMousePointer(-1), 0);
  EXPECT_EQ(display().mCurrentPointer(), MousePointer_Busy);
  EXPECT_EQ(display().mSetMousePointer(MousePointer_Busy), 0);
}

TEST_F(GameDisplayTest, AnimatedPointerStepsEveryFourthCall) {
  ASSERT_EQ(display().mSetMousePointer(11), 1);
  EXPECT_EQ(mPointerPixel(), mFrameColour(28));
  const std::vector<int32_t> expected = {28, 28, 28, 29, 29, 29, 29, 30, 30, 30,
                                         30, 31, 31, 31, 31, 28, 28, 28, 28, 29};
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(display().mSetMousePointer(11), 0);
    EXPECT_EQ(display().mPointer(11).firstFrame + display().mPointer(11).currentFrame, expected[i]) << i;
    EXPECT_EQ(mPointerPixel(), mFrameColour(expected[i])) << i;
  }
}

TEST_F(GameDisplayTest, SwitchingPointersRestartsAtTheFirstFrame) {
  display().mSetMousePointer(12);
  for (int i = 0; i < 4; ++i) display().mSetMousePointer(12);
  EXPECT_EQ(display().mPointer(12).currentFrame, 1);
  EXPECT_EQ(mPointerPixel(), mFrameColour(15));
  EXPECT_EQ(display().mSetMousePointer(16), 1);
  EXPECT_EQ(display().mPointer(16).currentFrame, 0);
  EXPECT_EQ(mPointerPixel(), mFrameColour(14));
}

TEST_F(GameDisplayTest, ScreenshotsTakeTheNextFreeNumber) {
  std::ofstream(game.dir.mPath() / "dump0001.bmp") << "older";
  EXPECT_EQ(display().mSaveScreenshot(), 0);
  EXPECT_EQ(display().mSaveScreenshot(), 0);
  EXPECT_TRUE(std::filesystem::exists(game.dir.mPath() / "dump0000.bmp"));
  EXPECT_TRUE(std::filesystem::exists(game.dir.mPath() / "dump0002.bmp"));
  EXPECT_FALSE(std::filesystem::exists(game.dir.mPath() / "dump0003.bmp"));
  std::ifstream older(game.dir.mPath() / "dump0001.bmp");
  std::string text;
  older >> text;
  EXPECT_EQ(text, "older");
}

// Whatever stands at a screenshot's name (a link, even one that leads
// nowhere, a folder, a pipe) makes it taken: the next number is tried, and
// what stood there is left as it was. A real failure stops the press.
TEST_F(GameDisplayTest, AScreenshotGoesPastANameWithAnythingAtIt) {
  const std::filesystem::path folder = game.dir.mPath();
  std::ofstream(folder / "notes.txt") << "the player's notes";
  const struct {
    const char* what;
    std::function<void(const std::filesystem::path&)> plant;
    std::filesystem::file_type type;
  } cases[] = {
      {"a link to a file", [&](const auto& at) { std::filesystem::create_symlink(folder / "notes.txt", at); },
       std::filesystem::file_type::symlink},
      {"a link that leads nowhere",
       [&](const auto& at) { std::filesystem::create_symlink(folder / "gone", at); },
       std::filesystem::file_type::symlink},
      {"a folder", [](const auto& at) { std::filesystem::create_directory(at); },
       std::filesystem::file_type::directory},
      {"a pipe", [](const auto& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0); },
       std::filesystem::file_type::fifo},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(folder / "dump0001.bmp");
    c.plant(folder / "dump0000.bmp");
    display().miScreenshotCounter = 0;
    XTraceCapture trace;
    EXPECT_EQ(display().mSaveScreenshot(), 0);
    EXPECT_TRUE(trace.mNamedLines().empty());
    EXPECT_EQ(std::filesystem::symlink_status(folder / "dump0000.bmp").type(), c.type);
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(folder / "dump0001.bmp")));
    EXPECT_EQ(ReadText(folder / "notes.txt"), "the player's notes");
    std::filesystem::remove(folder / "dump0000.bmp");
  }
  // A real failure (here the folder is gone) is said, and no other name tried.
  XWarnReset();
  ContentRootScope gone((folder / "gone").string());
  display().miScreenshotCounter = 0;
  XTraceCapture trace;
  EXPECT_NE(display().mSaveScreenshot(), 0);
  EXPECT_TRUE(
      trace.mContains("dump0000.bmp: cannot be written: No such file or directory; the screenshot is "
                      "not saved"));
  EXPECT_EQ(display().miScreenshotCounter, 1);
}

// A press sweeps what a killed write of the game left beside the screenshots,
// and nothing else: a player's file named like one stays.
TEST_F(GameDisplayTest, APressSweepsOnlyTheGamesLeftovers) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) ::_exit(0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  const std::filesystem::path folder = game.dir.mPath();
  const std::string leftover = ".zarbo-" + std::to_string(child) + "-00112233445566ff.tmp";
  std::ofstream(folder / leftover) << "left by a killed write";
  std::ofstream(folder / ".zarbo-999999-notes.tmp") << "the player's notes";
  EXPECT_EQ(display().mSaveScreenshot(), 0);
  EXPECT_FALSE(std::filesystem::exists(folder / leftover));
  EXPECT_EQ(ReadText(folder / ".zarbo-999999-notes.tmp"), "the player's notes");
  EXPECT_TRUE(std::filesystem::is_regular_file(folder / "dump0000.bmp"));
}

// A press decides one name however many screenshots lie in the folder: the
// earlier ones are skipped from one listing, none of them is looked at or
// read in turn.
TEST_F(GameDisplayTest, APressDecidesOneNameWhateverLiesInTheFolder) {
  for (int earlier : {0, 300}) {
    SCOPED_TRACE(earlier);
    for (int i = 0; i < earlier; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "dump%04d.bmp", i);
      std::ofstream(game.dir.mPath() / name) << "BM an earlier screenshot";
    }
    display().miScreenshotCounter = 0;
    const uint64_t before = XOutputNamesDecided();
    EXPECT_EQ(display().mSaveScreenshot(), 0);
    EXPECT_EQ(XOutputNamesDecided() - before, 1u);
    char name[32];
    std::snprintf(name, sizeof name, "dump%04d.bmp", earlier);
    EXPECT_TRUE(std::filesystem::is_regular_file(game.dir.mPath() / name));
    std::filesystem::remove(game.dir.mPath() / name);
  }
}

// A screenshot whose close fails once it is in place is not counted as
// saved: the line says it may not be whole, and no other name is tried.
TEST_F(GameDisplayTest, AScreenshotThatMayNotBeWholeIsSaidSo) {
  XWarnReset();
  const int32_t saved = XScreenshotsSaved();
  XSetOutputFault(XOutputStep_Close, EIO);
  XTraceCapture trace;
  EXPECT_NE(display().mSaveScreenshot(), 0);
  EXPECT_TRUE(
      trace.mContains("dump0000.bmp: the screenshot may not be saved whole: closing it failed "
                      "(Input/output error) once it was in place: it may not be whole on disk"));
  EXPECT_EQ(XScreenshotsSaved(), saved);
  EXPECT_TRUE(std::filesystem::exists(game.dir.mPath() / "dump0000.bmp"));
  EXPECT_FALSE(std::filesystem::exists(game.dir.mPath() / "dump0001.bmp"));
}

TEST_F(GameDisplayTest, SecondStartOnlyAppliesTheSoundFlag) {
  game.app->miSoundFlag = 0;
  EXPECT_EQ(mStart(), 0);
  EXPECT_FALSE(display().muFlags & GameDisplayFlag_Sound);
  EXPECT_TRUE(display().muFlags & GameDisplayFlag_Started);
  EXPECT_EQ(game.backend.mDisplay.mFrameCount(), 2u);
}

TEST_F(GameDisplayTest, SecondShutdownIsGuarded) {
  EXPECT_EQ(display().mShutdown(), 1);
  EXPECT_EQ(XDSPLibrary().initialised, 0);
  EXPECT_FALSE(XDSPPointerState().started);
  EXPECT_FALSE(XDSPTextStarted());
  EXPECT_FALSE(XInputKeyboardStarted());
  EXPECT_EQ(display().mShutdown(), 0);
}

TEST(GameDisplayPointerSheet, FramesBeyondTheSheetAreNotDrawn) {
  GameScope game;
  ASSERT_TRUE(WritePointerSheet(game.dir.mPath().string(), 2));  // frames 0 and 1 only
  GameDisplay& display = game.app->mDisplay();
  XTraceCapture trace;
  ASSERT_EQ(display.mInit(1, 0, 0, 800, 600), 1);
  EXPECT_EQ(display.mSetMousePointer(18), 1);  // frame 1: in the sheet
  const XTestRgb c = GameContentCellColour(1);
  EXPECT_EQ(PixelAt(display.mPointerSurface(), display.mPointer(18).hotX, display.mPointer(18).hotY),
            XDSPMakeColour(display.mPointerSurface(), c[0], c[1], c[2]));
  EXPECT_EQ(display.mSetMousePointer(26), 1);  // frame 38: beyond it, left blank
  EXPECT_EQ(PixelAt(display.mPointerSurface(), 0, 0), XDSPMakeColour(display.mPointerSurface(), 255, 0, 255));
  EXPECT_TRUE(trace.mContains("not in the pointer sheet"));
}

// Shows every frame of every pointer of the table in turn (an animated one
// stepped on by calls, as the game steps it) and calls `visit` with the
// pointer's id, the frame and its definition while that frame is in the
// pointer's image.
void ForEachPointerFrame(GameDisplay& display,
                         const std::function<void(int32_t, int32_t, const MousePointerDef&)>& visit) {
  for (int32_t id = 1; id < MousePointer_Amount; ++id) {
    const MousePointerDef& pointer = display.mPointer(id);
    ASSERT_EQ(display.mSetMousePointer(id), 1) << id;
    for (int32_t k = 0; k < pointer.frameCount; ++k) {
      for (int32_t calls = 0; calls < 8 && pointer.currentFrame != k; ++calls) display.mSetMousePointer(id);
      ASSERT_EQ(pointer.currentFrame, k) << id;
      visit(id, k, pointer);
    }
  }
}

// Every pointer of the table, in each of its frames, has its tip (the
// frame's colour) on the hot spot the table gives it.
TEST(GameDisplayPointerSheet, EachPointerPointsAtItsHotSpot) {
  GameScope game;
  ASSERT_TRUE(WritePointerSheet(game.dir.mPath().string(), 48));
  GameDisplay& display = game.app->mDisplay();
  ASSERT_EQ(display.mInit(1, 0, 0, 800, 600), 1);
  ForEachPointerFrame(display, [&](int32_t id, int32_t k, const MousePointerDef& pointer) {
    const XTestRgb c = GameContentCellColour(pointer.firstFrame + k);
    EXPECT_EQ(PixelAt(display.mPointerSurface(), pointer.hotX, pointer.hotY),
              XDSPMakeColour(display.mPointerSurface(), c[0], c[1], c[2]))
        << "pointer " << id << " frame " << k;
  });
}

// The pointers as the game shows them: every frame of every pointer of the
// table drawn from the generated sheet into the pointer's image, with which
// of its pixels are drawn (opaque) and which of those are dark.
class GameDisplayPointerPictures : public ::testing::Test {
 protected:
  static constexpr int kCell = 32;
  struct Picture {
    std::array<bool, kCell * kCell> opaque{};
    std::array<bool, kCell * kCell> dark{};
    bool mOpaque(int x, int y) const {
      return x >= 0 && y >= 0 && x < kCell && y < kCell && opaque[size_t(y * kCell + x)];
    }
  };

  void SetUp() override {
    ASSERT_TRUE(WritePointerSheet(game.dir.mPath().string(), 48));
    GameDisplay& display = game.app->mDisplay();
    ASSERT_EQ(display.mInit(1, 0, 0, 800, 600), 1);
    XDSPSurface* image = display.mPointerSurface();
    const uint32_t key = XDSPMakeColour(image, 255, 0, 255);
    ASSERT_GE(image->width, kCell);
    ASSERT_GE(image->height, kCell);
    ForEachPointerFrame(display, [&](int32_t id, int32_t k, const MousePointerDef&) {
      Picture picture;
      int outside = 0;
      XDSPLockSurface(image);
      for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x) {
          uint32_t value = 0;
          XDSPGetPixel(image, x, y, &value);
          if (value == key) continue;
          if (x >= kCell || y >= kCell) {
            ++outside;
            continue;
          }
          uint8_t r = 0, g = 0, b = 0;
          XDSPGetColourRGB(image, value, &r, &g, &b);
          picture.opaque[size_t(y * kCell + x)] = true;
          picture.dark[size_t(y * kCell + x)] = std::max({r, g, b}) <= 40;
        }
      XDSPUnlockSurface(image);
      // Nothing of a pointer lies outside its cell.
      ASSERT_EQ(outside, 0) << "pointer " << id << " frame " << k;
      mFrames[size_t(id)].push_back(picture);
    });
  }

  // How many pixels are drawn in one picture and not in the other.
  static int Difference(const Picture& a, const Picture& b) {
    int n = 0;
    for (size_t i = 0; i < a.opaque.size(); ++i) n += a.opaque[i] != b.opaque[i];
    return n;
  }
  // The least difference between a frame of one pointer and a frame of the
  // other.
  int mLeastDifference(int32_t a, int32_t b) const {
    int least = kCell * kCell;
    for (const Picture& p : mFrames[size_t(a)])
      for (const Picture& q : mFrames[size_t(b)]) least = std::min(least, Difference(p, q));
    return least;
  }

  GameScope game;
  std::array<std::vector<Picture>, MousePointer_Amount> mFrames;
};

// Every pointer a player meets over the town is told from every other by its
// shape alone, colour aside: the ordinary arrow, walk, attack, go in, get
// out, select, pick up, the pointing finger, busy, refused (20 and 21 are one
// picture), the tools at work and unable, and the scroll arrows of the
// screen's edges, each pointing its own way. Pointers 16 and 17 are never
// chosen.
TEST_F(GameDisplayPointerPictures, PointersOverTheTownDifferInShape) {
  const std::vector<int32_t> ids = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                    13, 14, 15, 18, 19, 20, 22, 23, 24, 25, 26};
  for (size_t i = 0; i < ids.size(); ++i)
    for (size_t j = i + 1; j < ids.size(); ++j) {
      EXPECT_GT(mLeastDifference(ids[i], ids[j]), 60) << "pointers " << ids[i] << " and " << ids[j];
    }
}

// Each frame of an animated pointer has a shape of its own.
TEST_F(GameDisplayPointerPictures, AnimatedPointersMoveFromFrameToFrame) {
  int animated = 0;
  for (int32_t id = 1; id < MousePointer_Amount; ++id) {
    const auto& frames = mFrames[size_t(id)];
    animated += frames.size() > 1;
    for (size_t i = 0; i < frames.size(); ++i)
      for (size_t j = i + 1; j < frames.size(); ++j)
        EXPECT_GE(Difference(frames[i], frames[j]), 10)
            << "pointer " << id << " frames " << i << " and " << j;
  }
  EXPECT_EQ(animated, 9);  // 11, 12, 13, 16, 22 to 26
}

// Every picture is a light or coloured body rimmed in black: each drawn
// pixel that borders an undrawn one (or the cell's edge) is dark, but for
// the mark on the hot spot, and the hot spot lies on the shape (a drawn
// pixel beside it).
TEST_F(GameDisplayPointerPictures, EveryPointerIsALightShapeRimmedInBlackOnItsHotSpot) {
  GameDisplay& display = game.app->mDisplay();
  for (int32_t id = 1; id < MousePointer_Amount; ++id) {
    const int hx = display.mPointer(id).hotX, hy = display.mPointer(id).hotY;
    for (size_t k = 0; k < mFrames[size_t(id)].size(); ++k) {
      const Picture& p = mFrames[size_t(id)][k];
      int body = 0, rimless = 0;
      for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x) {
          if (!p.mOpaque(x, y) || (x == hx && y == hy)) continue;
          const bool edge =
              !p.mOpaque(x - 1, y) || !p.mOpaque(x + 1, y) || !p.mOpaque(x, y - 1) || !p.mOpaque(x, y + 1);
          const bool dark = p.dark[size_t(y * kCell + x)];
          rimless += edge && !dark;
          body += !dark;
        }
      EXPECT_EQ(rimless, 0) << "pointer " << id << " frame " << k;
      EXPECT_GE(body, 20) << "pointer " << id << " frame " << k;
      int beside = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) beside += (dx != 0 || dy != 0) && p.mOpaque(hx + dx, hy + dy);
      EXPECT_TRUE(p.mOpaque(hx, hy)) << "pointer " << id << " frame " << k;
      EXPECT_GE(beside, 1) << "pointer " << id << " frame " << k;
    }
  }
}

// The scroll arrows show where they are shown: with the mouse at the far
// side of its edge (the pointer is held inside the screen), each arrow still
// has a good part of itself on the screen, and it points the way its edge
// scrolls, its tip at (or, at the right and bottom edges, a few pixels past)
// its hot spot and its body behind.
TEST_F(GameDisplayPointerPictures, ScrollArrowsShowAtTheirEdgesPointingTheirWay) {
  struct Edge {
    int32_t id;
    int mouseX, mouseY;  // on the 800 x 600 screen
    int wayX, wayY;
  };
  const Edge edges[] = {{2, 400, 0, 0, -1},  {3, 799, 0, 1, -1}, {4, 799, 300, 1, 0}, {5, 799, 599, 1, 1},
                        {6, 400, 599, 0, 1}, {7, 0, 599, -1, 1}, {8, 0, 300, -1, 0},  {9, 0, 0, -1, -1}};
  GameDisplay& display = game.app->mDisplay();
  for (const Edge& e : edges) {
    SCOPED_TRACE("pointer " + std::to_string(e.id));
    const int hx = display.mPointer(e.id).hotX, hy = display.mPointer(e.id).hotY;
    const Picture& p = mFrames[size_t(e.id)].front();
    int onScreen = 0, count = 0;
    double tip = -1e9, tipX = 0, tipY = 0, along = 0;
    const double length = std::sqrt(double(e.wayX * e.wayX + e.wayY * e.wayY));
    for (int y = 0; y < kCell; ++y)
      for (int x = 0; x < kCell; ++x) {
        if (!p.mOpaque(x, y)) continue;
        const int sx = e.mouseX - hx + x, sy = e.mouseY - hy + y;
        onScreen += sx >= 0 && sy >= 0 && sx < 800 && sy < 600;
        const double a = (x * e.wayX + y * e.wayY) / length;
        if (a > tip) std::tie(tip, tipX, tipY) = std::make_tuple(a, double(x), double(y));
        along += a;
        ++count;
      }
    ASSERT_GT(count, 0);
    EXPECT_GE(onScreen, 40);
    EXPECT_LE(std::hypot(tipX - hx, tipY - hy), 6.0) << "its tip is at " << tipX << ", " << tipY;
    EXPECT_LT(along / count, tip - 3) << "its body is not behind its tip";
  }
}

TEST(GameDisplayFailure, NoModeUndoesTheStart) {
  GameScope game;
  game.backend.mDisplay.mSetDrivers({TestDriver(1, {{640, 480, 16}})}, {{TestDevice(true)}});
  GameDisplay& display = game.app->mDisplay();
  EXPECT_EQ(display.mInit(1, 0, 0, 800, 600), 0);
  EXPECT_EQ(XDSPLibrary().initialised, 0);
  EXPECT_FALSE(XInputKeyboardStarted());
  EXPECT_FALSE(display.muFlags & GameDisplayFlag_Started);
  EXPECT_EQ(display.mShutdown(), 0);
}

}  // namespace
}  // namespace zarbo
