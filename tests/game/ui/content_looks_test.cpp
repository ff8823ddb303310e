// The generated content as a player sees it, drawn by the game's own
// routines from the files the game reads: in every font a "g" (and every
// letter going under the line) reaches below the line where a "9" does not;
// speech over a head is rimmed dark on every light ground of the level; and
// a crew member's portraits show his sprite's skin, hair and shirt.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "content/crew_looks.h"
#include "content/game_content_pictures.h"
#include "content/level_data_content.h"
#include "game/data/global_data.h"
#include "game/graphics/draw_items.h"
#include "game/graphics/draw_list.h"
#include "game/graphics/graphics_manager.h"
#include "game/objects/person.h"
#include "game/objects/recruit_slot.h"
#include "game/ui/front_end.h"
#include "game/ui/in_game_interface.h"
#include "support/game_scope.h"
#include "zadu/font.h"
#include "zadu/primitives.h"
#include "zadu/surface.h"

namespace zarbo {
namespace {

// The pixels of a surface, row by row.
std::vector<uint32_t> Pixels(XDSPSurface* s) {
  std::vector<uint32_t> pixels(size_t(s->width) * size_t(s->height));
  XDSPLockSurface(s);
  for (int y = 0; y < s->height; ++y)
    for (int x = 0; x < s->width; ++x) XDSPGetPixel(s, x, y, &pixels[size_t(y * s->width + x)]);
  XDSPUnlockSurface(s);
  return pixels;
}

class ContentLooks : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(game.app->mDisplay().mInit(0, 0, 0, 800, 600), 1);
    ASSERT_EQ(game.interface.mLoadResources(), 1);
    ASSERT_EQ(game.frontEnd.mActivate(game.app->mDisplay().mScreen()), 1);
  }
  void TearDown() override {
    if (viewFont) XDSPDestroyFont(viewFont);
  }
  XDSPSurface* mScreen() { return game.app->mDisplay().mScreen(); }

  GameScope game;
  XDSPFont* viewFont = nullptr;
};

// The lowest row a character's ink reaches when the game's text routine
// draws it at (0, 0); -1 when it draws nothing. Its pixels go to `pixels`.
int InkBottom(XDSPFont* font, unsigned char c, std::vector<uint32_t>* pixels = nullptr) {
  constexpr int kSide = 40;  // room for the largest font's glyphs
  XDSPSurface* s = XDSPCreateSurface(kSide, kSide, 16, XDSPCreate_SystemMemory);
  if (!s) return -1;
  XDSPFillRect(s, nullptr, 0, 0);
  XDSPSetTextAlign(XDSPAlign_Run);
  EXPECT_EQ(XDSPPrintText(s, font, 0, 0, "%c", c), 0);
  const std::vector<uint32_t> drawn = Pixels(s);
  XDSPDestroySurface(s);
  int bottom = -1;
  for (size_t i = 0; i < drawn.size(); ++i)
    if (drawn[i] != 0) bottom = std::max(bottom, int(i / kSide));
  if (pixels) *pixels = drawn;
  return bottom;
}

// In every font the game loads, a letter that goes under the line reaches
// further down than a capital standing on it, and a "9" does not: a "g" is
// told from a "9" by its descender.
TEST_F(ContentLooks, TheLettersUnderTheLineHaveDescendersInEveryFont) {
  // The main view's font, loaded as the view loads it.
  viewFont = XDSPLoadFont(MainViewFontPath, 3, 0, 0);
  const std::pair<const char*, XDSPFont*> fonts[] = {
      {"main view (speech)", viewFont},
      {"front end default", game.frontEnd.mFont(FrontEndFont_Default)},
      {"front end A", game.frontEnd.mFont(FrontEndFont_A)},
      {"front end B", game.frontEnd.mFont(FrontEndFont_B)},
      {"front end C", game.frontEnd.mFont(FrontEndFont_C)},
      {"in game A", game.interface.mapFonts[0]},
      {"in game B", game.interface.mapFonts[1]},
      {"in game C", game.interface.mapFonts[2]},
      {"in game D", game.interface.mapFonts[3]},
  };
  for (const auto& [name, font] : fonts) {
    SCOPED_TRACE(name);
    ASSERT_NE(font, nullptr);
    const int line = InkBottom(font, 'H');
    ASSERT_GE(line, 0);
    for (unsigned char c : {'a', 'o', 'x', '9', '6', 'A'}) EXPECT_EQ(InkBottom(font, c), line) << c;
    for (unsigned char c : {'g', 'j', 'p', 'q', 'y'}) EXPECT_GT(InkBottom(font, c), line) << c;
    std::vector<uint32_t> g, nine;
    InkBottom(font, 'g', &g);
    InkBottom(font, '9', &nine);
    int differ = 0;
    for (size_t i = 0; i < g.size(); ++i) differ += (g[i] != 0) != (nine[i] != 0);
    EXPECT_GE(differ, 6);
  }
}

// Speech over a head, drawn as the game draws it (a label of the main view's
// overlays, in the view's font), reads on every light ground of the level:
// each pixel of its letters borders dark pixels wherever it borders
// anything but its own letters.
TEST_F(ContentLooks, SpeechIsRimmedDarkOnEveryLightGround) {
  XDSPSurface* screen = mScreen();
  MainViewSetup setup;
  setup.screen = screen;
  setup.map = &game.world->moMap;
  setup.graphics = &game.graphics;
  ASSERT_EQ(game.view->mInit(320, 200, setup), 1);
  ASSERT_NE(game.view->mGetFont(), nullptr);
  const std::string speech = "On my way. Got it.";
  const std::set<uint32_t> letters = {
      XDSPMakeColour(screen, GameContentFontInk[0], GameContentFontInk[1], GameContentFontInk[2])};
  auto luma = [screen](uint32_t value) {
    uint8_t r = 0, g = 0, b = 0;
    XDSPGetColourRGB(screen, value, &r, &g, &b);
    return (r * 3 + g * 6 + b) / 10;
  };
  int grounds = 0;
  for (const auto& rgb : FirstLevelTilePalette()) {
    const uint32_t ground = XDSPMakeColour(screen, rgb[0], rgb[1], rgb[2]);
    if (luma(ground) < 150 || letters.count(ground)) continue;
    ++grounds;
    SCOPED_TRACE(testing::Message() << "ground " << int(rgb[0]) << "," << int(rgb[1]) << "," << int(rgb[2]));
    XDSPFillRect(screen, nullptr, ground, 0);
    NonInterruptDrawList& list = XNonInterruptDrawList();
    if (!list.mHasSlots()) list.mAllocate();
    list.mBeginFrame();
    list.mAdd<DrawItemSetTarget>(screen);
    list.mAdd<DrawItemLabel>(160, 100, "%s", speech.c_str());
    list.mEndFrame();
    list.mExecute();
    const std::vector<uint32_t> pixels = Pixels(screen);
    const int w = screen->width;
    int letterPixels = 0, unrimmed = 0;
    for (int y = 90; y < 120; ++y)
      for (int x = 100; x < 220; ++x) {
        if (!letters.count(pixels[size_t(y * w + x)])) continue;
        ++letterPixels;
        for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
          const uint32_t near = pixels[size_t((y + dy) * w + x + dx)];
          if (!letters.count(near) && luma(near) > 60) ++unrimmed;
        }
      }
    EXPECT_GT(letterPixels, 50);
    EXPECT_EQ(unrimmed, 0);
  }
  EXPECT_GE(grounds, 4);
  game.view->mShutdown(0);
}

// The colours of a sprite frame drawn alone on a cleared surface.
std::set<uint32_t> DrawnColours(XDSPSurface* s, const AnimFrame* anim, XDSPPalette* palette) {
  XDSPFillRect(s, nullptr, 0, 0);
  if (anim) anim->mDraw(s, palette, 30, 40, ~0u, 0);
  const std::vector<uint32_t> pixels = Pixels(s);
  std::set<uint32_t> colours(pixels.begin(), pixels.end());
  colours.erase(0);
  return colours;
}
std::set<uint32_t> DrawnColours(XDSPSurface* s, GraphicsFrame* frame) {
  XDSPFillRect(s, nullptr, 0, 0);
  if (frame) XDSPDrawSprite(s, &frame->moFrame, 0, 0, 0, nullptr);
  const std::vector<uint32_t> pixels = Pixels(s);
  std::set<uint32_t> colours(pixels.begin(), pixels.end());
  colours.erase(0);
  return colours;
}

// Each crew type's portraits (the control panel's head, the head over the
// building he works on, the front end's figure) show the skin, hair and
// shirt of the sprite he walks the town in: the page his crew definition
// names, drawn in full light.
TEST_F(ContentLooks, EachCrewTypesPortraitsWearItsSpritesColours) {
  GlobalData& data = *game.app->mFindGlobalData();
  ASSERT_EQ(data.mLoad(), 1);
  XDSPSurface* s = XDSPCreateSurface(64, 64, 16, XDSPCreate_SystemMemory);
  ASSERT_NE(s, nullptr);
  int types = 0;
  for (int32_t type = 0; type < CrewType_Amount; ++type) {
    const CrewDef* def = data.mGetCrewDef(type);
    if (!def || def->mSpritePage() == 0) continue;
    ++types;
    SCOPED_TRACE(testing::Message() << "crew type " << type);
    SpritePage* page = game.graphics.mGetSpritePage(def->mSpritePage(), 1);
    ASSERT_NE(page, nullptr);
    AnimPlayer stand;
    ASSERT_EQ(stand.mStart(page, PersonAction_Stand, 0), 1);
    const std::set<uint32_t> sprite = DrawnColours(s, stand.mpAnimFrame, page->mapPalettes[0]);
    RecruitSlot slot;
    slot.crewType = type;
    const std::pair<const char*, GraphicsFrame*> portraits[] = {
        {"panel", slot.mGetPortraitFrame(0)},
        {"worked building", slot.mGetPortraitFrame(2)},
        {"front end", slot.mGetFigureFrame(0)},
    };
    for (const CrewLookPart part : {CrewLookPart::Skin, CrewLookPart::Hair, CrewLookPart::Shirt}) {
      const XTestRgb rgb = CrewLookColour(CrewTypeLook(type), part);
      const uint32_t colour = XDSPMakeColour(s, rgb[0], rgb[1], rgb[2]);
      EXPECT_TRUE(sprite.count(colour)) << "sprite, part " << int(part);
      for (const auto& [where, frame] : portraits) {
        ASSERT_NE(frame, nullptr) << where;
        EXPECT_TRUE(DrawnColours(s, frame).count(colour)) << where << ", part " << int(part);
      }
    }
  }
  EXPECT_GE(types, 3);
  XDSPDestroySurface(s);
  ReleaseCrewFigureSprites();
}

}  // namespace
}  // namespace zarbo
