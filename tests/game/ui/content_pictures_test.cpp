// The generated content's pictures as the game loads and draws them: the
// fonts' ink, rims and line spacing, the pause and result captions, the town
// on the mini map, the marks over a target, the items lying in the town, the
// debriefing's ring, and pictures that carry no words for a player of any
// language to meet.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "content/bitmap_font.h"
#include "content/game_content.h"
#include "content/game_content_pictures.h"
#include "content/level_data_content.h"
#include "game/graphics/graphics_manager.h"
#include "game/ui/control_panel.h"
#include "game/ui/front_end.h"
#include "game/ui/in_game_interface.h"
#include "game/ui/mini_map.h"
#include "game/view/main_view.h"
#include "game/world/level_record.h"
#include "support/game_scope.h"
#include "zadu/font.h"
#include "zadu/image_surface.h"
#include "zadu/primitives.h"
#include "zadu/surface.h"

namespace zarbo {
namespace {

// A surface's pixels, row by row, with its size.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t mAt(int x, int y) const {
    return x < 0 || y < 0 || x >= width || y >= height ? 0 : pixels[size_t(y * width + x)];
  }
};

Picture Read(XDSPSurface* s) {
  Picture p{s->width, s->height, std::vector<uint32_t>(size_t(s->width) * size_t(s->height))};
  XDSPLockSurface(s);
  for (int y = 0; y < s->height; ++y)
    for (int x = 0; x < s->width; ++x) XDSPGetPixel(s, x, y, &p.pixels[size_t(y * s->width + x)]);
  XDSPUnlockSurface(s);
  return p;
}

struct Rgb {
  int r = 0, g = 0, b = 0;
  int mLuma() const { return (r * 3 + g * 6 + b) / 10; }
  int mSpread() const { return std::max({r, g, b}) - std::min({r, g, b}); }
};

Rgb RgbOf(XDSPSurface* s, uint32_t value) {
  uint8_t r = 0, g = 0, b = 0;
  XDSPGetColourRGB(s, value, &r, &g, &b);
  return {r, g, b};
}

// The colours drawn on a surface other than its ground.
std::set<uint32_t> Colours(const Picture& p, uint32_t ground) {
  std::set<uint32_t> colours(p.pixels.begin(), p.pixels.end());
  colours.erase(ground);
  return colours;
}

class ContentPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(game.app->mDisplay().mInit(0, 0, 0, 800, 600), 1);
    ASSERT_EQ(game.interface.mLoadResources(), 1);
    ASSERT_EQ(game.frontEnd.mActivate(game.app->mDisplay().mScreen()), 1);
    surface = XDSPCreateSurface(400, 200, 16, XDSPCreate_SystemMemory);
    ASSERT_NE(surface, nullptr);
  }
  void TearDown() override {
    if (viewFont) XDSPDestroyFont(viewFont);
    if (surface) XDSPDestroySurface(surface);
  }
  // Every font the game loads, and whether its glyphs are rimmed.
  struct Font {
    const char* name;
    XDSPFont* font;
    bool rimmed;
  };
  std::vector<Font> mFonts() {
    if (!viewFont) viewFont = XDSPLoadFont(MainViewFontPath, 3, 0, 0);
    return {{"main view (speech)", viewFont, true},
            {"front end default", game.frontEnd.mFont(FrontEndFont_Default), true},
            {"front end A", game.frontEnd.mFont(FrontEndFont_A), false},
            {"front end B", game.frontEnd.mFont(FrontEndFont_B), false},
            {"front end C", game.frontEnd.mFont(FrontEndFont_C), false},
            {"in game A", game.interface.mapFonts[0], false},
            {"in game B", game.interface.mapFonts[1], false},
            {"in game C", game.interface.mapFonts[2], false},
            {"in game D", game.interface.mapFonts[3], true}};
  }
  // The surface filled with the colour, the text printed on it at (x, y) by
  // the game's text routine (aligned to the surface's box when wrapped).
  Picture mPrint(XDSPFont* font, const std::string& text, uint32_t ground, bool wrapped = false, int x = 4,
                 int y = 4) {
    XDSPFillRect(surface, nullptr, ground, 0);
    XDSPSetTextAlign(wrapped ? XDSPAlign_LeftBox : XDSPAlign_Run);
    EXPECT_EQ(XDSPPrintText(surface, font, x, y, "%s", text.c_str()), 0) << text;
    XDSPSetTextAlign(XDSPAlign_Run);
    return Read(surface);
  }
  // A page's animation frame drawn alone at (x, y) on the cleared surface.
  Picture mDrawPage(int pageId, int animation, int direction, int x, int y) {
    XDSPFillRect(surface, nullptr, 0, 0);
    SpritePage* page = game.graphics.mGetSpritePage(pageId, 1);
    EXPECT_NE(page, nullptr) << pageId;
    AnimPlayer player;
    if (page && player.mStart(page, animation, direction) && player.mpAnimFrame)
      player.mpAnimFrame->mDraw(surface, page->mapPalettes[0], x, y, ~0u, 0);
    return Read(surface);
  }
  Picture mDrawFrame(XDSPSpriteFrame* frame) {
    XDSPFillRect(surface, nullptr, 0, 0);
    if (frame) XDSPDrawSprite(surface, frame, 0, 0, 0, nullptr);
    return Read(surface);
  }

  GameScope game;
  XDSPSurface* surface = nullptr;
  XDSPFont* viewFont = nullptr;
};

// The pause and the level's result read at a glance over the town: the
// caption font is two to three times the size of the others, its letters
// in one strong colour, rimmed dark all round wherever they meet the sand.
TEST_F(ContentPictures, TheCaptionsAreLargeInOneStrongInkRimmedDark) {
  XDSPFont* font = game.interface.mapFonts[3];
  ASSERT_NE(font, nullptr);
  const uint32_t sand = XDSPMakeColour(surface, 214, 184, 120);
  const Picture caption = mPrint(font, "?LEVEL COMPLETE@", sand);
  std::vector<uint32_t> ink, rim;
  for (uint32_t colour : Colours(caption, sand)) {
    const Rgb rgb = RgbOf(surface, colour);
    (rgb.mLuma() < 50 ? rim : ink).push_back(colour);
  }
  ASSERT_EQ(ink.size(), 1u);
  ASSERT_EQ(rim.size(), 1u);
  const Rgb strong = RgbOf(surface, ink[0]);
  EXPECT_GE(std::max({strong.r, strong.g, strong.b}), 220);
  EXPECT_GE(strong.mSpread(), 150);
  // Every letter pixel borders only letter or rim.
  int letterPixels = 0, bare = 0;
  for (int y = 0; y < caption.height; ++y)
    for (int x = 0; x < caption.width; ++x) {
      if (caption.mAt(x, y) != ink[0]) continue;
      ++letterPixels;
      for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}})
        bare += caption.mAt(x + dx, y + dy) == sand;
    }
  EXPECT_GT(letterPixels, 400);
  EXPECT_EQ(bare, 0);
  // An "L" stands two to three times as tall as a capital of the bitmap font.
  const Picture l = mPrint(font, "L", sand);
  int top = l.height, bottom = -1;
  for (int y = 0; y < l.height; ++y)
    for (int x = 0; x < l.width; ++x)
      if (l.mAt(x, y) == ink[0]) top = std::min(top, y), bottom = std::max(bottom, y);
  EXPECT_GE(bottom - top + 1, 2 * BitmapFontHeight);
  EXPECT_LE(bottom - top + 1, 3 * BitmapFontHeight);
}

// Every font the game ships draws all its glyphs in one ink (a rimmed one
// in its ink and its rim), so that the letters of a word never differ in
// colour.
TEST_F(ContentPictures, EveryFontDrawsAllItsGlyphsInOneInk) {
  for (const Font& f : mFonts()) {
    SCOPED_TRACE(f.name);
    ASSERT_NE(f.font, nullptr);
    std::set<uint32_t> colours;
    int drawn = 0;
    for (int code = 33; code < 256; ++code) {
      if (!BitmapFontHasGlyph(static_cast<char>(code))) continue;
      const std::set<uint32_t> glyph = Colours(mPrint(f.font, std::string(1, char(code)), 0), 0);
      drawn += !glyph.empty();
      colours.insert(glyph.begin(), glyph.end());
    }
    EXPECT_EQ(drawn, 94 + 7);
    EXPECT_EQ(colours.size(), f.rimmed ? 2u : 1u);
  }
}

// A text broken into lines keeps a blank row between a line's descenders
// and the next line's tallest letters, in every font.
TEST_F(ContentPictures, LinesKeepABlankRowUnderTheDescenders) {
  for (const Font& f : mFonts()) {
    SCOPED_TRACE(f.name);
    ASSERT_NE(f.font, nullptr);
    XDSPSurface* narrow = XDSPCreateSurface(XDSPGetTextWidth(f.font, "gpy") + 6, 120, 16, XDSPCreate_SystemMemory);
    ASSERT_NE(narrow, nullptr);
    XDSPFillRect(narrow, nullptr, 0, 0);
    XDSPSetTextAlign(XDSPAlign_LeftBox);
    EXPECT_EQ(XDSPPrintText(narrow, f.font, 0, 0, "%s", "gpy bdf"), 0);
    XDSPSetTextAlign(XDSPAlign_Run);
    const Picture text = Read(narrow);
    XDSPDestroySurface(narrow);
    // The runs of rows with ink, top to bottom.
    std::vector<std::pair<int, int>> runs;
    for (int y = 0; y < text.height; ++y) {
      bool ink = false;
      for (int x = 0; x < text.width; ++x) ink |= text.mAt(x, y) != 0;
      if (!ink) continue;
      if (!runs.empty() && runs.back().second == y - 1)
        runs.back().second = y;
      else
        runs.emplace_back(y, y);
    }
    EXPECT_EQ(runs.size(), 2u);
  }
}

// The mini map's picture of the first level is its town, drawn where the
// mini map puts the dots of what stands there: the sand, the pavements, the
// road, the wall, the bank and the other buildings each in a colour of
// their own at the point of a cell they cover.
TEST_F(ContentPictures, TheMiniMapShowsTheTownWhereItsDotsFall) {
  XDSPSpriteFrame* frame = game.interface.mGetLevelMapFrame();
  ASSERT_NE(frame, nullptr);
  const Picture map = mDrawFrame(frame);
  MiniMap& mini = game.interface.mpControlPanel->moMiniMap;
  mini.mPlace(-675, -24);  // the picture's corner at the surface's
  auto at = [&](int32_t cellX, int32_t cellY) {
    FixedVector3 position{};
    position.x.raw = (cellX << 16) + 0x8000;
    position.y.raw = (cellY << 16) + 0x8000;
    const XDSPPoint p = mini.mProject(position);
    EXPECT_TRUE(p.x >= 1 && p.y >= 1 && p.x < frame->width - 1 && p.y < frame->height - 1) << cellX << "," << cellY;
    return map.mAt(p.x, p.y);
  };
  // A cell inside each area of the plan, its colour that of the area's kind.
  std::map<int, std::set<uint32_t>> kinds;
  kinds[-1].insert(at(24, 24));  // sand, north-west of the town
  for (const TownPlanArea& area : FirstLevelTownPlan()) {
    if (area.width < 2 || area.height < 2) continue;
    const int32_t x = (area.x + area.width / 2) & ~1, y = (area.y + area.height / 2) & ~1;
    kinds[int(area.kind)].insert(at(x, y));
  }
  ASSERT_EQ(kinds.size(), 6u);
  std::set<uint32_t> all;
  for (const auto& [kind, colours] : kinds) {
    EXPECT_EQ(colours.size(), 1u) << "kind " << kind;
    all.insert(colours.begin(), colours.end());
  }
  EXPECT_EQ(all.size(), 6u);
}

// The casing mark and the alarm's mark (page 29, directions 0 and 7, drawn
// as the decor draws them) are pictures of their own, and both stand wholly
// above their point, clear of a person standing there.
TEST_F(ContentPictures, TheCasingAndAlarmMarksDifferAndStandAboveTheirPoint) {
  constexpr int kX = 100, kY = 120;
  const Picture casing = mDrawPage(29, 0, 0, kX, kY);
  const Picture alarm = mDrawPage(29, 0, 7, kX, kY);
  int differ = 0;
  for (size_t i = 0; i < casing.pixels.size(); ++i) differ += casing.pixels[i] != alarm.pixels[i];
  EXPECT_GE(differ, 40);
  for (const Picture* mark : {&casing, &alarm}) {
    int drawn = 0, low = 0;
    for (int y = 0; y < mark->height; ++y)
      for (int x = 0; x < mark->width; ++x)
        if (mark->mAt(x, y) != 0) ++drawn, low += y > kY - 24;
    EXPECT_GT(drawn, 100);
    EXPECT_EQ(low, 0);
  }
}

// The box round a picture's drawn pixels and how many it has.
struct Ink {
  int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1, count = 0;
  int mBoxArea() const { return count ? (right - left + 1) * (bottom - top + 1) : 0; }
};

Ink InkOf(const Picture& p) {
  Ink ink;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      if (p.mAt(x, y) != 0) {
        ++ink.count;
        ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
        ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
      }
  return ink;
}

// Each item lying in the town (page 20, its subtype's action) is a small
// picture, not a plain box: the ground shows inside the box round it or it
// has several colours; the guns, tools and money are shaped, each its own.
TEST_F(ContentPictures, TheItemsOnTheGroundArePicturesOfThemselves) {
  for (int subtype = 0; subtype < 77; ++subtype) {
    SCOPED_TRACE(subtype);
    const Picture item = mDrawPage(20, subtype, 0, 50, 50);
    const Ink ink = InkOf(item);
    EXPECT_GE(ink.count, 20);
    EXPECT_TRUE(ink.count < ink.mBoxArea() || Colours(item, 0).size() >= 3);
  }
  // Beretta, HK5, wire cutters, lock picks, crowbar, money.
  std::vector<std::vector<uint32_t>> shapes;
  for (int subtype : {1, 3, 16, 31, 68, 73}) {
    SCOPED_TRACE(subtype);
    const Picture item = mDrawPage(20, subtype, 0, 50, 50);
    const Ink ink = InkOf(item);
    EXPECT_LT(ink.count * 10, ink.mBoxArea() * 9);  // the ground shows in its box
    for (const std::vector<uint32_t>& other : shapes) EXPECT_NE(item.pixels, other);
    shapes.push_back(item.pixels);
  }
}

// A letter of the bitmap font with each pixel scale x scale, in its box
// of BitmapFontRows rows and a blank font pixel round it: the offsets of
// its pixels from the box's corner, set and not set taken in turn (a flat
// ground fails at the second), whether each is set.
struct LetterShape {
  int width, height;
  std::vector<std::pair<int, int>> offsets;
  std::vector<bool> set;
};

LetterShape ShapeOf(char c, int scale) {
  std::vector<std::pair<int, int>> on, off;
  for (int gy = -1; gy <= BitmapFontRows; ++gy)
    for (int gx = -1; gx <= BitmapFontWidth; ++gx)
      for (int sy = 0; sy < scale; ++sy)
        for (int sx = 0; sx < scale; ++sx)
          (BitmapFontPixel(c, gx, gy) ? on : off).emplace_back((gx + 1) * scale + sx, (gy + 1) * scale + sy);
  LetterShape shape{(BitmapFontWidth + 2) * scale, (BitmapFontRows + 2) * scale, {}, {}};
  for (size_t k = 0; k < std::max(on.size(), off.size()); ++k) {
    if (k < on.size()) shape.offsets.push_back(on[k]), shape.set.push_back(true);
    if (k < off.size()) shape.offsets.push_back(off[k]), shape.set.push_back(false);
  }
  return shape;
}

// Whether the letter lies at (x, y) of the picture: its pixels all of one
// colour, the rest of its box and the blank round it of others.
bool LetterAt(const Picture& p, const LetterShape& shape, int x, int y) {
  const uint32_t ink = p.pixels[size_t((y + shape.offsets[0].second) * p.width + x + shape.offsets[0].first)];
  for (size_t k = 1; k < shape.offsets.size(); ++k) {
    const uint32_t v = p.pixels[size_t((y + shape.offsets[k].second) * p.width + x + shape.offsets[k].first)];
    if ((v == ink) != shape.set[k]) return false;
  }
  return true;
}

// The first letters of the bitmap font (A to Z, a to z) that the picture
// shows at scales 1 to 4, as "letter at x,y xscale". A letter's first pixel
// differs from the one left of it, so only such pixels are tried.
std::vector<std::string> LettersIn(const Picture& p) {
  std::vector<std::pair<int, int>> edges;
  for (int y = 0; y < p.height; ++y)
    for (int x = 1; x < p.width; ++x)
      if (p.mAt(x, y) != p.mAt(x - 1, y)) edges.emplace_back(x, y);
  std::vector<std::string> found;
  for (int scale = 1; scale <= 4; ++scale)
    for (char c = 'A'; c <= 'z'; ++c) {
      if (!std::isalpha(static_cast<unsigned char>(c))) continue;
      const LetterShape shape = ShapeOf(c, scale);
      for (const auto& [ex, ey] : edges) {
        const int x = ex - shape.offsets[0].first, y = ey - shape.offsets[0].second;
        if (x < 0 || y < 0 || x + shape.width > p.width || y + shape.height > p.height) continue;
        if (found.size() < 8 && LetterAt(p, shape, x, y))
          found.push_back(std::string(1, c) + " at " + std::to_string(x) + "," + std::to_string(y) + " x" +
                          std::to_string(scale));
      }
    }
  return found;
}

// No picture a player meets carries a word: the screens' backgrounds (the
// screens print their titles in the player's language), the loading
// screen, every face of the navigation buttons, the briefing and
// debriefing maps and the in-game buttons show no letter of the content's
// font. (The title screen's name of the game is no word to translate.)
TEST_F(ContentPictures, NoPictureCarriesAWord) {
  // The search finds a word drawn in the font, small and large.
  ContentPicture labelled = ContentButton(GameContentButtonWidth, GameContentButtonHeight, "BACK");
  const Picture label{labelled.width, labelled.height,
                      std::vector<uint32_t>(labelled.pixels.begin(), labelled.pixels.end())};
  EXPECT_FALSE(LettersIn(label).empty());
  ContentPicture large(120, 40, ContentPanel);
  large.mText(4, 4, "Bq", ContentWhite, 4);
  EXPECT_FALSE(LettersIn({large.width, large.height, std::vector<uint32_t>(large.pixels.begin(), large.pixels.end())})
                   .empty());
  std::vector<std::pair<std::string, Picture>> pictures;
  for (const int32_t screen : {FrontEndScreen_Briefing, FrontEndScreen_Debriefing, FrontEndScreen_TeamSelection,
                               FrontEndScreen_Equipment}) {
    game.frontEnd.mSetScreen(screen);
    ASSERT_NE(game.frontEnd.mpBackSurface, nullptr);
    pictures.emplace_back("screen " + std::to_string(screen), Read(game.frontEnd.mpBackSurface));
  }
  XDSPSurface* loading = XDSPCreateSurface(800, 600, 16, XDSPCreate_SystemMemory);
  ASSERT_NE(XDSPLoadImage(loading, "Graphics\\Front End Interface\\Loading Screens\\1.bmp", 0), nullptr);
  pictures.emplace_back("loading screen", Read(loading));
  XDSPDestroySurface(loading);
  for (int button = 0; button < 14; ++button)
    for (int direction : {0, 6})
      pictures.emplace_back("button " + std::to_string(button) + " direction " + std::to_string(direction),
                            mDrawPage(86, button, direction, 0, 0));
  for (int n : {1, 3}) pictures.emplace_back("map " + std::to_string(n), mDrawFrame(game.frontEnd.mSpriteFrame(1, n)));
  XDSPSpriteSet* elements = game.interface.mapSpriteSets[InterfaceSprites_ControlPanelElements];
  ASSERT_NE(elements, nullptr);
  for (int n = 0; n < 9; ++n) pictures.emplace_back("element " + std::to_string(n), mDrawFrame(&elements->frames[n]));
  for (const auto& [name, picture] : pictures) {
    const std::vector<std::string> letters = LettersIn(picture);
    EXPECT_TRUE(letters.empty()) << name << ": " << letters.front();
  }
}

// The debriefing's ring round the bank (its level record's marker frame) is
// drawn in a neutral colour: it says nothing of a level won or lost.
TEST_F(ContentPictures, TheDebriefingsMarkerIsNeutral) {
  const LevelRecord* record = GetLevelRecord(0);
  ASSERT_NE(record, nullptr);
  const Picture marker = mDrawFrame(game.frontEnd.mSpriteFrame(1, record->firstValues[3]));
  const std::set<uint32_t> colours = Colours(marker, 0);
  ASSERT_FALSE(colours.empty());
  for (uint32_t colour : colours) EXPECT_LE(RgbOf(surface, colour).mSpread(), 24);
}

}  // namespace
}  // namespace zarbo
