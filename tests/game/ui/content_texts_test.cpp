// The generated content's texts where the game draws them, in English and in
// German: every text stays inside its box, drawn by the game's own text
// routines in the content's fonts; the German letters are glyphs of their
// own; the buttons' labels and the dialog panel's close box as their
// pictures are drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "content/bitmap_font.h"
#include "content/game_content.h"
#include "content/game_content_pictures.h"
#include "content/interface_icons.h"
#include "content/interface_texts.h"
#include "content/level_data_content.h"
#include "game/data/global_data.h"
#include "game/data/string_table.h"
#include "game/ui/front_end.h"
#include "game/ui/in_game_interface.h"
#include "game/ui/robbery_panel.h"
#include "game/graphics/draw_list.h"
#include "game/object/object_types.h"
#include "game/objects/polygonal_object.h"
#include "sprite/draw_sprite.h"
#include "support/game_scope.h"
#include "zadu/font.h"
#include "zadu/palette.h"
#include "zadu/primitives.h"
#include "zadu/surface.h"

namespace zarbo {
namespace {

// The extent of a text as the game draws it at (0, 0): in one run, or broken
// into lines at `wrap` pixels; one past the right- and bottom-most pixel set.
struct Extent {
  int right = 0, bottom = 0;
};

Extent Drawn(XDSPFont* font, const std::string& text, int wrap) {
  Extent extent;
  XDSPSurface* s = XDSPCreateSurface(wrap ? wrap : 1024, 400, 16, XDSPCreate_SystemMemory);
  if (!s) return extent;
  XDSPSetTextAlign(wrap ? XDSPAlign_LeftBox : XDSPAlign_Run);
  EXPECT_EQ(XDSPPrintText(s, font, 0, 0, "%s", text.c_str()), 0) << text;
  XDSPSetTextAlign(XDSPAlign_Run);
  XDSPLockSurface(s);
  for (int y = 0; y < s->height; ++y)
    for (int x = 0; x < s->width; ++x) {
      uint32_t value = 0;
      XDSPGetPixel(s, x, y, &value);
      if (value == 0) continue;
      extent.right = std::max(extent.right, x + 1);
      extent.bottom = std::max(extent.bottom, y + 1);
    }
  XDSPUnlockSurface(s);
  XDSPDestroySurface(s);
  return extent;
}

class ContentTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(game.app->mDisplay().mInit(0, 0, 0, 800, 600), 1);
    ASSERT_EQ(game.interface.mLoadResources(), 1);
    ASSERT_EQ(game.frontEnd.mActivate(game.app->mDisplay().mScreen()), 1);
  }
  XDSPSurface* mScreen() { return game.app->mDisplay().mScreen(); }
  // Frame n of the in-game control panel sheet drawn at (0, 0) on a black
  // screen; the colour of its pixel (x, y).
  uint32_t mPanelPixel(int32_t frame, int32_t x, int32_t y) {
    XDSPSurface* s = mScreen();
    XDSPSpriteSet* set = game.interface.mapSpriteSets[InterfaceSprites_ControlPanel];
    EXPECT_TRUE(set && frame < set->frameCount);
    if (!set || frame >= set->frameCount) return 0;
    XDSPFillRect(s, nullptr, 0, 0);
    XDSPDrawSprite(s, &set->frames[frame], 0, 0, 0, nullptr);
    uint32_t value = 0;
    XDSPLockSurface(s);
    XDSPGetPixel(s, x, y, &value);
    XDSPUnlockSurface(s);
    return value;
  }
  GameScope game;
};

// A box the game draws texts into: where (for the message), the font, and
// the width the text may take from where it starts; wrap is the width the
// game breaks lines at (0: one run), height the rows the lines may fill.
struct Box {
  const char* where;
  XDSPFont* font;
  int width;
  int wrap;
  int height;
};

TEST_F(ContentTexts, EveryTextFitsWhereItIsDrawnInBothLanguages) {
  XDSPFont* frontA = game.frontEnd.mFont(FrontEndFont_A);
  XDSPFont* frontB = game.frontEnd.mFont(FrontEndFont_B);
  XDSPFont* frontC = game.frontEnd.mFont(FrontEndFont_C);
  XDSPFont* inGameA = game.interface.mapFonts[0];
  XDSPFont* inGameB = game.interface.mapFonts[1];
  ASSERT_TRUE(frontA && frontB && frontC && inGameA && inGameB);
  // The places, from the screens' and panels' layouts.
  const Box header{"front-end header at (6, 53)", frontA, 788, 0, 0};
  const Box tooltip{"front-end tooltip at (20, 550)", frontA, 770, 0, 0};
  const Box levelName{"briefing's level name in its strip (236 to 785)", frontB, 549, 0, 0};
  const Box objective{"briefing's objective (235 to 785)", frontC, 550, 0, 0};
  const Box briefing{"briefing text, 543 wide, above the objectives at 364", frontC, 543, 543, 364 - 128};
  const Box teamLine{"team screen's line in its box (471 to 790)", frontB, 316, 0, 0};
  const Box teamSlot{"team slot, 63 apart", frontC, 60, 0, 0};
  const Box biography{"team screen's biography, 316 x 261", frontC, 316, 316, 261};
  const Box equipLine{"equip screen's details line (556 to 793)", frontB, 237, 0, 0};
  const Box equipInfo{"equip screen's description, 234 x 151", frontC, 234, 234, 151};
  const Box panelTitle{"robbery panel's title, 27 to its close button at 193", inGameB, 166, 0, 0};
  const Box panelHalf{"robbery panel's crew well label", inGameA, 90, 0, 0};
  const Box panelBar{"robbery panel's text over a bar", inGameA, 138, 0, 0};
  // The robbery panel's stage and countermeasures headers are measured as
  // the panel draws them (TheRobberyPanelsHeadersStayOnTheirStrips).
  const Box dialogTitle{"dialog panel's title, 27 to its close box at 399", inGameB, 370, 0, 0};
  const Box dialogLine{"dialog panel's page line, 364 wide", inGameA, 364, 0, 0};
  const Box dialogInfo{"dialog panel's item description, 364 x 57 from row 12", inGameA, 364, 364, 57};
  const Box dialogText{"dialog panel's text, 405 x 63", inGameA, 405, 405, 63};
  // The message box is 267 wide, but its well ends 222 pixels on.
  const Box messageText{"control panel's message, in its well", inGameA, 222, 267, 76};
  const Box messageLine{"control panel's status line, in its well", inGameA, 222, 0, 0};

  for (int32_t language : {StringLanguage_English, StringLanguage_German}) {
    auto data = std::make_unique<GlobalData>();
    data->mSetLanguage(language);
    ASSERT_EQ(data->mLoad(), 1);
    auto misc = [&](const char* name) { return std::string(data->mGetMiscText(MiscStringIndex(name))); };
    auto group = [&](const char* file, int32_t n) {
      data->mLoadLevelStrings(file);
      char text[2048];
      data->mConcatStringGroup(text, sizeof text, StringTable_Level, n);
      return std::string(text);
    };
    struct Case {
      const Box* box;
      std::string text;
    };
    std::vector<Case> cases;
    auto add = [&](const Box& box, const std::string& text) { cases.push_back({&box, text}); };
    for (const char* name : {"Briefing", "Team Selection", "Crew Equip", "Debriefing", "Options"})
      add(header, misc(name));
    for (int32_t i : {6, 7, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 39, 40, 41, 42})
      add(tooltip, data->mGetMiscText(i));
    add(levelName, misc("Level01Name"));
    add(objective, misc("Level01Objective1"));
    add(briefing, misc("Objectives"));
    add(briefing, group("Levels\\Desert\\1_Desert_Briefing", 1));
    for (int32_t n : {1, 2}) add(briefing, group("Levels\\Desert\\1_Desert_Debriefing", n));
    for (int32_t n : {1, 2, 3}) add(biography, group("charbiogs", n));
    add(teamLine, misc("RecommendedTeam"));
    add(teamSlot, misc("NotAvailableAbbreviation"));
    add(equipLine, misc("Cost") + ": $99999");
    add(equipLine, misc("Remaining Money") + ": $99999");
    // The items: their names (index 190 on) and descriptions (115 on).
    for (int32_t i = 0; i < 75; ++i) {
      const std::string name = data->mGetMiscText(190 + i);
      add(equipLine, name);
      add(equipInfo, data->mGetMiscText(115 + i));
      add(dialogLine, name + ", " + misc("Cost") + ": $99999");
      add(dialogInfo, data->mGetMiscText(115 + i));
    }
    // The robbery panel's titles: the buildings' names and the objects'.
    for (int32_t i = 56; i <= 101; ++i) add(panelTitle, data->mGetMiscText(i));
    for (int32_t i = 321; i <= 399; ++i) add(panelTitle, data->mGetMiscText(i));
    for (const char* name : {"Inside", "Outside"}) add(panelHalf, misc(name));
    for (const char* name : {"Select Crew", "No Data Available"}) add(panelBar, misc(name));
    const std::string end(1, static_cast<char>(0xA3));
    add(dialogTitle, misc("Dialog") + " - " + misc("Payment Request") + " - " + misc("Message") + " 99 " +
                         misc("of") + " 99" + end);
    for (const char* name : {"Purchase", "Recruit", "Heal"})
      add(dialogTitle, misc(name) + " - " + misc("Message") + " 99 " + misc("of") + " 99" + end);
    add(dialogLine, misc("OUT OF STOCK"));
    add(messageLine, misc("Message") + " 99 " + misc("of") + " 99.  " + misc("Received") + " @ 23:59");
    // The messages: the level's own (after the objective's) and the shared
    // ones; the recruit's offer (0x3005) shows in the dialog panel alone.
    data->mLoadLevelStrings("Levels\\Desert\\1_Desert");
    std::vector<uint32_t> ids = {0x3003u, 0x3004u, 0x3005u, 0x3006u, 0x3007u, 0x2000u};
    for (const GameContentMessage& m : GameContentMessages) ids.push_back(m.id);
    for (uint32_t id : ids) {
      if (id != 0x3005u) add(messageText, data->mGetStringText(id));
      add(dialogText, data->mGetStringText(id));
    }

    for (const Case& c : cases) {
      ASSERT_FALSE(c.text.empty()) << c.box->where;
      EXPECT_NE(c.text, "Unused") << c.box->where;
      const Extent extent = Drawn(c.box->font, c.text, c.box->wrap);
      EXPECT_GT(extent.right, 0) << c.box->where << ": \"" << c.text << "\" draws nothing";
      EXPECT_LE(extent.right, c.box->width)
          << c.box->where << ", language " << language << ": \"" << c.text << "\" is too wide";
      if (c.box->wrap) {
        EXPECT_LE(extent.bottom, c.box->height)
            << c.box->where << ", language " << language << ": \"" << c.text << "\" is too long";
      }
    }
  }
}

// The robbery panel's stage and countermeasures headers, in both languages
// and for every stage, as the panel draws them: each header's text lies on
// its strip, which the panel lengthens under a long text. The strip is
// measured on the drawn panel: the face left of the text, its rows, and
// where along those rows the face ends.
TEST_F(ContentTexts, TheRobberyPanelsHeadersStayOnTheirStrips) {
  InGameInterface& ui = game.interface;
  ASSERT_EQ(ui.mActivate(mScreen()), 1);
  InGameInterfaceDrawList& list = XInGameInterfaceDrawList();
  if (!list.mHasSlots()) list.mAllocate();
  ZarboPanel& panel = *ui.mpZarboPanel;
  PolygonalObject target;
  target.type = ObjectTypeBuilding;
  target.subtype = 1;
  target.muLockFlags |= PolygonalFlag_CasedDay;  // the full panel, with its headers
  panel.mpTarget = &target;
  panel.mpLockable = &target;
  // The panel on a black screen, with its details (the headers) or without.
  const int32_t left = panel.miX, top = panel.miY;
  const int32_t width = mScreen()->width - left, height = ZarboPanel_Height;
  auto drawn = [&](bool details) {
    list.mBeginFrame();
    panel.mDraw();
    if (details) panel.moDetails.mDraw();
    list.mEndFrame();
    XDSPFillRect(mScreen(), nullptr, 0, 0);
    list.mExecute();
    std::vector<uint32_t> pixels(size_t(width * height));
    XDSPLockSurface(mScreen());
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) XDSPGetPixel(mScreen(), left + x, top + y, &pixels[size_t(y * width + x)]);
    XDSPUnlockSurface(mScreen());
    return pixels;
  };
  GlobalData& data = game.app->mGlobalData();
  for (int32_t language : {StringLanguage_English, StringLanguage_German}) {
    data.mSetLanguage(language);
    ASSERT_EQ(data.mLoad(), 1);
    const std::vector<uint32_t> bare = drawn(false);
    for (int32_t stage = 0; stage < Polygonal_Stages; ++stage) {
      target.miShownStage = stage;
      const std::vector<uint32_t> full = drawn(true);
      auto at = [&](int32_t x, int32_t y) { return full[size_t(y * width + x)]; };
      // The headers' rows on the panel: the stage's name, then (but for the
      // loading stage) the countermeasures.
      struct Header {
        int32_t first, last;
        const char* text;
      };
      std::vector<Header> headers = {{205, 232, data.mGetMiscText(316 + stage)}};
      if (stage != 4) headers.push_back({257, 284, data.mGetMiscText(MiscStringIndex("Countermeasures"))});
      for (const Header& h : headers) {
        SCOPED_TRACE(testing::Message() << "language " << language << ", stage " << stage << ": \"" << h.text << "\"");
        // The text's pixels: drawn with the headers, in a colour the bare
        // panel has nowhere in these rows.
        std::vector<uint32_t> panelColours;
        for (int32_t y = h.first; y <= h.last; ++y)
          for (int32_t x = 0; x < width; ++x) panelColours.push_back(bare[size_t(y * width + x)]);
        std::sort(panelColours.begin(), panelColours.end());
        auto isPanelColour = [&](uint32_t c) {
          return std::binary_search(panelColours.begin(), panelColours.end(), c);
        };
        std::vector<std::pair<int32_t, int32_t>> ink;
        std::vector<uint32_t> inkColours;
        for (int32_t y = h.first; y <= h.last; ++y)
          for (int32_t x = 0; x < width; ++x)
            if (at(x, y) != bare[size_t(y * width + x)] && !isPanelColour(at(x, y))) {
              ink.emplace_back(x, y);
              inkColours.push_back(at(x, y));
            }
        ASSERT_FALSE(ink.empty()) << "no text drawn";
        auto isInk = [&](uint32_t c) { return std::find(inkColours.begin(), inkColours.end(), c) != inkColours.end(); };
        const auto leftmost = *std::min_element(ink.begin(), ink.end());
        ASSERT_GT(leftmost.first, 0);
        // The strip's face: the colour just left of the text, over the rows
        // it covers there.
        const int32_t faceX = leftmost.first - 1;
        const uint32_t face = at(faceX, leftmost.second);
        int32_t faceTop = leftmost.second, faceBottom = leftmost.second;
        while (faceTop > h.first && at(faceX, faceTop - 1) == face) --faceTop;
        while (faceBottom < h.last && at(faceX, faceBottom + 1) == face) ++faceBottom;
        // Where the face ends: the first column on any of its rows that is
        // neither face nor text.
        int32_t end = width;
        for (int32_t y = faceTop; y <= faceBottom; ++y) {
          int32_t x = faceX;
          while (x < width && (at(x, y) == face || isInk(at(x, y)))) ++x;
          end = std::min(end, x);
        }
        EXPECT_LT(end, ZarboPanel_Width) << "the strip runs off the panel";
        int32_t outside = 0;
        for (const auto& [x, y] : ink) {
          if (x < end && y >= faceTop - 1 && y <= faceBottom + 1) continue;
          if (++outside <= 3) ADD_FAILURE() << "text pixel at " << x << ", " << y << " off the strip (face to column "
                                            << end << ", rows " << faceTop << " to " << faceBottom << ")";
        }
        EXPECT_EQ(outside, 0);
      }
    }
  }
  panel.mpTarget = nullptr;
  panel.mpLockable = nullptr;
  ui.mDeactivate();
}

// The German letters are glyphs of the fonts, at their bytes in the tables'
// code page: each draws, and differs from the plain letter it is made of.
TEST_F(ContentTexts, TheGermanLettersHaveGlyphsOfTheirOwn) {
  struct Case {
    unsigned char letter;
    char plain;
  } cases[] = {{0xe4, 'a'}, {0xf6, 'o'}, {0xfc, 'u'}, {0xc4, 'A'}, {0xd6, 'O'}, {0xdc, 'U'}, {0xdf, 'B'}};
  XDSPFont* font = game.frontEnd.mFont(FrontEndFont_C);
  ASSERT_NE(font, nullptr);
  for (const Case& c : cases) {
    const std::string letter(1, static_cast<char>(c.letter));
    EXPECT_EQ(XDSPGetCharWidth(font, c.letter), XDSPGetCharWidth(font, 'a')) << int(c.letter);
    EXPECT_GT(Drawn(font, letter, 0).right, 0) << int(c.letter);
    int differ = 0;
    for (int y = 0; y < BitmapFontHeight; ++y)
      for (int x = 0; x < BitmapFontWidth; ++x)
        differ += BitmapFontPixel(letter[0], x, y) != BitmapFontPixel(c.plain, x, y);
    EXPECT_GE(differ, 2) << int(c.letter);
  }
}

// Neighbouring letters never touch: in every font of the content, drawn by
// the game's text routine at the spacing the font declares, the second of
// any two glyphs adds no pixel at or left of the column just right of the
// first one's ink, so at least that column stays blank between them.
TEST_F(ContentTexts, NeighbouringGlyphsKeepABlankColumnBetweenThem) {
  std::vector<char> glyphs;
  for (int code = 33; code < 256; ++code)
    if (code != 127 && BitmapFontHasGlyph(static_cast<char>(code))) glyphs.push_back(static_cast<char>(code));
  ASSERT_EQ(glyphs.size(), 94u + 7u);
  const int kWidth = 3 * FontSheetCellWidth(FontSheetKind::Caption),
            kHeight = FontSheetCellHeight(FontSheetKind::Caption);
  XDSPSurface* s = XDSPCreateSurface(kWidth, kHeight, 16, XDSPCreate_SystemMemory);
  ASSERT_NE(s, nullptr);
  // The pixels of a text drawn at (0, 0), row by row.
  auto draw = [s, kWidth, kHeight](XDSPFont* font, const std::string& text) {
    XDSPFillRect(s, nullptr, 0, 0);
    XDSPSetTextAlign(XDSPAlign_Run);
    EXPECT_EQ(XDSPPrintText(s, font, 0, 0, "%s", text.c_str()), 0) << text;
    std::vector<uint32_t> pixels(size_t(kWidth * kHeight));
    XDSPLockSurface(s);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) XDSPGetPixel(s, x, y, &pixels[size_t(y * kWidth + x)]);
    XDSPUnlockSurface(s);
    return pixels;
  };
  const std::pair<const char*, XDSPFont*> fonts[] = {
      {"front end A", game.frontEnd.mFont(FrontEndFont_A)}, {"front end B", game.frontEnd.mFont(FrontEndFont_B)},
      {"front end C", game.frontEnd.mFont(FrontEndFont_C)}, {"in game A", game.interface.mapFonts[0]},
      {"in game B", game.interface.mapFonts[1]},           {"in game C", game.interface.mapFonts[2]},
      {"in game D", game.interface.mapFonts[3]}};
  for (const auto& [name, font] : fonts) {
    ASSERT_NE(font, nullptr) << name;
    EXPECT_EQ(font->letterSpacing, -1) << name;
    int failures = 0;
    for (char first : glyphs) {
      const std::vector<uint32_t> alone = draw(font, std::string(1, first));
      int right = -1;  // the first glyph's last column with ink
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
          if (alone[size_t(y * kWidth + x)] != 0) right = std::max(right, x);
      ASSERT_GE(right, 0) << name << ": glyph " << int(static_cast<unsigned char>(first)) << " draws nothing";
      for (char second : glyphs) {
        const std::vector<uint32_t> pair = draw(font, std::string{first, second});
        bool apart = true;
        for (int y = 0; y < kHeight; ++y)
          for (int x = 0; x <= right + 1; ++x) apart &= pair[size_t(y * kWidth + x)] == alone[size_t(y * kWidth + x)];
        if (!apart && ++failures <= 5)
          ADD_FAILURE() << name << ": \"" << first << second << "\" (" << int(static_cast<unsigned char>(first))
                        << ", " << int(static_cast<unsigned char>(second)) << ") touch";
      }
    }
    EXPECT_EQ(failures, 0) << name;
  }
  XDSPDestroySurface(s);
}

// A selected element and a hovered one look plainly apart in every colour
// the interface's pictures are drawn in (a portrait, unselected by a click,
// turns from the one to the other while the pointer stays on it).
TEST_F(ContentTexts, SelectedAndHoveredPalettesLookApart) {
  const XDSPPalette* selected = game.interface.mapPalettes[InterfacePalette_Selected];
  const XDSPPalette* hovered = game.interface.mapPalettes[InterfacePalette_MouseOver];
  ASSERT_TRUE(selected && hovered);
  ASSERT_GE(selected->entries, int32_t(ContentColourEnd));
  ASSERT_GE(hovered->entries, int32_t(ContentColourEnd));
  for (int index = ContentBlack; index < ContentColourEnd; ++index) {
    int apart = 0;
    for (int channel = 0; channel < 3; ++channel)
      apart += std::abs(selected->rgba[index * 4 + channel] - hovered->rgba[index * 4 + channel]);
    EXPECT_GE(apart, 90) << "colour " << index;
  }
}

// The writers' UTF-8 becomes the tables' bytes: Latin-1 letters their one
// byte, anything else (or a broken sequence) a question mark.
TEST(ContentCodePageTest, LettersBecomeTheirByteAndTheRestAQuestionMark) {
  struct Case {
    const char* utf8;
    const char* bytes;
  } cases[] = {
      {"Heiße Wüste",
       "Hei\xdf"
       "e W\xfcste"},
      {"ÄÖÜ äöü", "\xc4\xd6\xdc \xe4\xf6\xfc"},
      {"plain ASCII #1", "plain ASCII #1"},
      {"5 \u20ac", "5 ?"},                // the euro sign lies outside
      {"cut \xc3", "cut ?"},              // a sequence cut short
      {"lone \xa9 byte", "lone ? byte"},  // a continuation byte alone
  };
  for (const Case& c : cases) EXPECT_EQ(ContentCodePage(c.utf8), c.bytes) << c.utf8;
}

// Every front-end button's symbol keeps inside the button's face, clear of
// its rim, lit or not.
TEST(ContentButtons, EverySymbolStaysInsideItsFace) {
  for (const int icon : GameContentButtonSymbols)
    for (const uint8_t lit : {uint8_t(ContentKey), uint8_t(ContentYellow)}) {
      const ContentPicture plain =
          InterfaceSymbolButton(GameContentButtonWidth, GameContentButtonHeight, 0, ContentFace, lit);
      const ContentPicture button =
          InterfaceSymbolButton(GameContentButtonWidth, GameContentButtonHeight, icon, ContentFace, lit);
      int ink = 0;
      for (int y = 0; y < button.height; ++y)
        for (int x = 0; x < button.width; ++x) {
          if (button.mAt(x, y) == plain.mAt(x, y)) continue;
          ++ink;
          EXPECT_TRUE(x >= ContentButtonRim && x < button.width - ContentButtonRim && y >= ContentButtonRim &&
                      y < button.height - ContentButtonRim)
              << icon << " at " << x << ", " << y;
        }
      EXPECT_GT(ink, 40) << icon;
    }
}

// The dialog panel shows its close box at (399, 0) and the robbery panel,
// small and full, at (193, 0), each with a cross on it; the close button's
// frame, drawn there under the mouse, is the same box lit.
TEST_F(ContentTexts, ThePanelsCloseBoxesCarryTheirCross) {
  struct Frame {
    int32_t frame, x;
  } frames[] = {{2, 399}, {0, 193}, {1, 193}, {12, 0}};
  for (const Frame& f : frames) {
    const uint32_t face = mPanelPixel(f.frame, f.x + 6, 2);
    const uint32_t ink = mPanelPixel(f.frame, f.x + 6, 6);
    EXPECT_NE(ink, face) << f.frame;
    // Both diagonals carry the ink; the middles of the face's edges do not.
    for (const auto& [x, y] : {std::pair{3, 3}, {9, 3}, {3, 9}, {9, 9}, {5, 5}, {7, 5}})
      EXPECT_EQ(mPanelPixel(f.frame, f.x + x, y), ink) << f.frame << " at " << x << ", " << y;
    for (const auto& [x, y] : {std::pair{6, 2}, {2, 6}, {10, 6}, {6, 10}})
      EXPECT_EQ(mPanelPixel(f.frame, f.x + x, y), face) << f.frame << " at " << x << ", " << y;
  }
}

}  // namespace
}  // namespace zarbo
