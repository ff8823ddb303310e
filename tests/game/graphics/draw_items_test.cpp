// The draw items on a headless 5-6-5 screen: texts (limits, literal
// characters, alignment, centring), rectangles, corner frames, sprites, bars,
// state icons from the "Character States" page and labels. Most pictures are
// checked against the same drawing done directly through the display library
// at the place the item must use.
#include "game/graphics/draw_items.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/graphics/graphics_test_scope.h"
#include "game/view/main_view.h"
#include "sprite/draw_sprite.h"
#include "sprite/frame.h"
#include "support/font_sheet.h"
#include "content/image_files.h"
#include "content/sprite_encoder.h"
#include "zadu/font.h"
#include "zadu/primitives.h"
#include "zadu/sprite_builder.h"

namespace zarbo {
namespace {

constexpr int kWidth = 64, kHeight = 48;

// Gives each test a loaded test font, a set of draw lists and a MainView registered as services.
// Helpers create blank 16-bit surfaces and read them back pixel by pixel, so whole pictures can be
// compared.
class DrawItemsTest : public testing::Test {
 protected:
  void SetUp() override {
    XDSPResetBuilderColours();
    ASSERT_EQ(XDSPInitText(2), 0);
    // Glyph boxes 5 rows high: 'a' 3 wide, 'b' 4, every other code 1.
    std::vector<uint8_t> indices;
    const std::vector<std::string> rows = XTestFontSheet(128, 5, {{'a', 3}, {'b', 4}});
    for (const std::string& row : rows)
      for (char c : row) indices.push_back(c == '.' ? 1 : c == '#' ? 2 : 3);
    // The sheet is written as an 8-bit indexed image sized from the row strings. Sheet character
    // '.' became index 1 (magenta), '#' became 2 (cyan) and anything else 3 (red).
    scope.mWrite("font.bmp",
                 XTestBmpIndexed(8, int(rows[0].size()), int(rows.size()),
                                 {{0, 0, 0}, {255, 0, 255}, {0, 255, 255}, {255, 0, 0}}, indices));
    // Cut into outlined boxes in palettised form, the glyph widths give "ab" a width of 3 + 4 = 7,
    // as the centring test asserts.
    font =
        XDSPLoadFontEx("font.bmp", SpriteCut_OutlinedBoxes + SpriteCut_EightBit, 0, 0, XDSPFormat_Palettised);
    ASSERT_NE(font, nullptr);
    view.mpFont = font;
    // Every test starts from library alignment 0, which the expected pictures printed directly
    // rely on.
    XDSPSetTextAlign(0);
  }
  void TearDown() override { XDSPShutdownText(); }

  // Each call makes a new 64 by 48 16-bit surface in system memory, filled with 0 so blank() can
  // tell whether anything was drawn.
  XDSPSurface* surface() {
    XDSPSurface* s = XDSPCreateSurface(kWidth, kHeight, 16, XDSPCreate_SystemMemory);
    fill(s, 0);
    return s;
  }
  static void fill(XDSPSurface* s, uint16_t value) {
    XDSPRect all{0, 0, int16_t(s->width), int16_t(s->height)};
    XDSPFillRect(s, &all, value, 0);
  }
  // Locks the surface around each read and narrows the 32-bit out value to the 16-bit pixel.
  static uint16_t pixel(XDSPSurface* s, int x, int y) {
    uint32_t v = 0;
    XDSPLockSurface(s);
    XDSPGetPixel(s, x, y, &v);
    XDSPUnlockSurface(s);
    return uint16_t(v);
  }
  // Gives a row-major copy of every pixel, so two surfaces compare equal only when each pixel
  // matches.
  static std::vector<uint16_t> picture(XDSPSurface* s) {
    std::vector<uint16_t> p;
    for (int y = 0; y < s->height; ++y)
      for (int x = 0; x < s->width; ++x) p.push_back(pixel(s, x, y));
    return p;
  }
  static bool blank(XDSPSurface* s) {
    for (uint16_t v : picture(s))
      if (v) return false;
    return true;
  }
  // Builds the item in the list and runs the frame.
  template <class Item, class List, class... Args>
  Item* draw(List& list, Args&&... args) {
    list.mBeginFrame();
    // The template keyword is needed because List is a dependent type.
    Item* item = list.template mAdd<Item>(std::forward<Args>(args)...);
    list.mEndFrame();
    // Nothing is drawn until mExecute. The item pointer is returned so tests can read it after the
    // run.
    list.mExecute();
    return item;
  }
  template <class Item, class... Args>
  Item* overlay(XDSPSurface* target, Args&&... args) {
    NonInterruptDrawList& list = lists->moNonInterrupt;
    list.mBeginFrame();
    list.mAdd<DrawItemSetTarget>(target);
    Item* item = list.mAdd<Item>(std::forward<Args>(args)...);
    list.mEndFrame();
    list.mExecute();
    return item;
  }

  GraphicsTestScope scope;
  std::unique_ptr<DrawLists> lists = std::make_unique<DrawLists>();
  MainView view;
  XDSPFont* font = nullptr;

 private:
  // These register lists and view as services for the fixture's lifetime. Being declared after
  // them, they are built after and destroyed before what they point at.
  XServiceScope<DrawLists> mListsScope{lists.get()};
  XServiceScope<MainView> mViewScope{&view};
};

// ---------------------------------------------------------------------------
// Text

TEST_F(DrawItemsTest, TextLimits) {
  // Sources without a terminator past the limit are never read beyond it.
  const std::vector<char> long512(512, 'x'), long63(63, 'x');
  const std::string s511(511, 'x'), s62(62, 'x');
  // 511 characters are kept whole. long512 has no terminator, and the item replaces it with the
  // fixed message checked below instead of reading on.
  DrawItemText kept(nullptr, s511.c_str(), font, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  DrawItemText cut(nullptr, long512.data(), font, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  // The centred item's limit is lower: 62 are kept, 63 are replaced, and its message has no
  // exclamation mark.
  DrawItemCentredText keptCentred(nullptr, s62.c_str(), font);
  DrawItemCentredText cutCentred(nullptr, long63.data(), font);
  // A null text gives an empty string.
  DrawItemText none(nullptr, nullptr, font, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(std::string(kept.mText()), s511);
  EXPECT_STREQ(cut.mText(), "MESSAGE TOO LONG!");
  EXPECT_EQ(std::string(keptCentred.mText()), s62);
  EXPECT_STREQ(cutCentred.mText(), "MESSAGE TOO LONG");
  EXPECT_STREQ(none.mText(), "");
  // Labels format once and cut at 1023 characters.
  const std::string s1100(1100, 'y');
  DrawItemLabel label(0, 0, "%s", s1100.c_str());
  EXPECT_EQ(std::string(label.mText()), std::string(1023, 'y'));
}

TEST_F(DrawItemsTest, TextIsDrawnAsWrittenWithItsAlignment) {
  struct Case {
    int alignment;
    int libraryMode;
  };
  // 7 is none of the three: the alignment set before stays (5 here).
  for (const Case c : {Case{0, 1}, Case{1, 3}, Case{2, 0}, Case{7, 5}}) {
    SCOPED_TRACE(c.alignment);
    XDSPSurface* a = surface();
    XDSPSurface* b = surface();
    XDSPSetTextAlign(5);
    // The text holds format signs and the call passes extra numbers. The expected picture prints
    // the text through "%s", so the item must draw it literally. Colour 255, 0, 0 becomes the text
    // colour.
    draw<DrawItemText>(lists->moInGameInterface, a, "%d%s ab", font, 3, 4, c.alignment, 255, 0, 0, 1, 2, 3);
    // Alignment 0 is put back afterwards.
    XDSPSurface* after = surface();
    XDSPSurface* run = surface();
    XDSPPrintTextEx(after, font, 40, 30, 0, "%s", "ab");
    XDSPSetTextAlign(0);
    XDSPPrintTextEx(run, font, 40, 30, 0, "%s", "ab");
    EXPECT_EQ(picture(after), picture(run));
    // Item alignments 0, 1 and 2 map to library modes 1, 3 and 0.
    XDSPSetTextAlign(c.libraryMode);
    XDSPSetTextColour(XDSPMakeColour(b, 255, 0, 0));
    XDSPLockSurface(b);
    XDSPPrintTextEx(b, font, 3, 4, 0, "%s", "%d%s ab");
    XDSPUnlockSurface(b);
    XDSPSetTextAlign(0);
    EXPECT_FALSE(blank(a));
    EXPECT_EQ(picture(a), picture(b));
  }
  // The modes do place the text differently.
  XDSPSurface* left = surface();
  XDSPSurface* right = surface();
  // Alignments 0 and 1 must place the same text differently, so the mode table above is actually
  // exercised.
  draw<DrawItemText>(lists->moInGameInterface, left, "ab", font, 3, 4, 0, 0, 0, 0, 0, 0, 0);
  draw<DrawItemText>(lists->moInGameInterface, right, "ab", font, 3, 4, 1, 0, 0, 0, 0, 0, 0);
  EXPECT_NE(picture(left), picture(right));
}

TEST_F(DrawItemsTest, TextInAViewMovesTheViewFirst) {
  XDSPSurface* root = surface();
  // Creates an 8 by 8 view at the root's corner. The item moves and resizes it to 30 by 20 at (20,
  // 10) before printing.
  XDSPSurface* viewSurface = XDSPCreateView(root, 0, 0, 8, 8, 0);
  ASSERT_NE(viewSurface, nullptr);
  draw<DrawItemText>(lists->moInGameInterface, viewSurface, 20, 10, 30, 20, "ab", font, 1, 1, 2, 0, 0, 0, 0,
                     0, 0);
  EXPECT_EQ(viewSurface->x, 20);
  EXPECT_EQ(viewSurface->width, 30);
  XDSPSurface* expected = surface();
  // Text at (1, 1) inside the moved view lands at (21, 11) on the root.
  XDSPPrintTextEx(expected, font, 21, 11, 0, "%s", "ab");
  EXPECT_EQ(picture(root), picture(expected));
}

TEST_F(DrawItemsTest, CentredTextRoundsHalvesDown) {
  const int textWidth = XDSPGetTextWidth(font, "ab"), fontHeight = XDSPGetFontHeight(font);
  ASSERT_EQ(textWidth, 7);
  struct Case {
    int width, height;
  };
  // (63 − 7) / 2 = 28; (5 − 7) / 2 = −1 rounds down to −1, (4 − 7) / 2 to −2.
  for (const Case c : {Case{63, 21}, Case{64, 20}, Case{5, 6}, Case{4, 5}}) {
    SCOPED_TRACE(c.width);
    XDSPSurface* a = XDSPCreateSurface(c.width, c.height, 16, XDSPCreate_SystemMemory);
    XDSPSurface* b = XDSPCreateSurface(c.width, c.height, 16, XDSPCreate_SystemMemory);
    fill(a, 0);
    fill(b, 0);
    draw<DrawItemCentredText>(lists->moInGameInterface, a, "ab", font);
    // C++ division truncates toward zero, so the negative branch negates a rounded-up quotient to
    // round down. Width 4 gives -((7 - 4 + 1) / 2) = -2; width 64 gives 57 / 2 = 28.
    const int x = (c.width - textWidth) >= 0 ? (c.width - textWidth) / 2 : -((textWidth - c.width + 1) / 2);
    const int y =
        (c.height - fontHeight) >= 0 ? (c.height - fontHeight) / 2 : -((fontHeight - c.height + 1) / 2);
    XDSPPrintTextEx(b, font, x, y, 0, "%s", "ab");
    EXPECT_FALSE(blank(a));
    EXPECT_EQ(picture(a), picture(b));
  }
  // Nothing without a target (and nothing drawn on the screen instead).
  draw<DrawItemCentredText>(lists->moInGameInterface, nullptr, "ab", font);
  // The screen must stay blank: a null target is not replaced by the screen.
  EXPECT_TRUE(blank(scope.screen.mScreen));
}

// ---------------------------------------------------------------------------
// Rectangles, corner frames, sprites, the mini map

SpritePageSpec StatesPage();

// The greys of group 0 of the "Character States" page, for 8-bit test sets.
XDSPPalette* GreyPalette(GraphicsTestScope& scope) {
  scope.mWriteSprite("char_states.spr", StatesPage());
  // Loads page 30 from the file just written and returns group 0's palette, or null when the page
  // does not load.
  SpritePage* page = XGraphicsManager().mGetSpritePage(30, 1);
  return page ? page->mapPalettes[0] : nullptr;
}

TEST_F(DrawItemsTest, RectanglesInPixelValuesColoursAndViewPixels) {
  // The remainder shifts only the item drawn in view pixels.
  view.moSecondCamera.remainderX = 3;
  view.moSecondCamera.remainderY = 2;
  XDSPSurface* a = surface();
  XDSPSurface* b = surface();
  const uint32_t green = XDSPMakeColour(a, 0, 255, 0);
  InGameInterfaceDrawList& list = lists->moInGameInterface;
  list.mBeginFrame();
  list.mAdd<DrawItemRect>(a, DrawPoint{1, 1}, 4, 3, uint32_t{0x1234});
  list.mAdd<DrawItemRect>(a, 10, 1, 4, 3, uint32_t{0x4321});
  list.mAdd<DrawItemRect>(a, 20, 1, 4, 3, 0, 255, 0);
  list.mAdd<DrawItemRect>(a, 30, 10, 6, 5, 0, 255, 0, 0, 1);  // outline, view pixels
  list.mAdd<DrawItemRect>(a, 40, 20, 6, 5, 0, 255, 0, 1, 0);  // filled, screen pixels
  list.mEndFrame();
  list.mExecute();
  XDSPDrawRectSize(b, 1, 1, 4, 3, 0x1234, XDSPDraw_Filled);
  XDSPDrawRectSize(b, 10, 1, 4, 3, 0x4321, XDSPDraw_Filled);
  XDSPDrawRectSize(b, 20, 1, 4, 3, green, XDSPDraw_Filled);
  // The outline in view pixels lands at (30 - 3, 10 - 2); the filled screen-pixel rectangle stays
  // at (40, 20).
  XDSPDrawRectSize(b, 27, 8, 6, 5, green, 0);
  XDSPDrawRectSize(b, 40, 20, 6, 5, green, XDSPDraw_Filled);
  EXPECT_EQ(picture(a), picture(b));
  EXPECT_EQ(pixel(a, 27, 8), green);
  // (29, 10) is two pixels inside the outline's corner at (27, 8).
  EXPECT_EQ(pixel(a, 29, 10), 0);  // inside the outline
}

TEST_F(DrawItemsTest, CornerFramesSitTwoPixelsOutsideLessTheRemainder) {
  TestSpriteSet misc(1, GreyPalette(scope));
  // Solid blocks of different sizes and greys.
  for (int n = 0; n < 8; ++n) misc.mAdd(SpriteImage(2 + n % 4, 1 + n % 3, 20 * (n + 1)), 1);
  misc.mFinish();
  ASSERT_EQ(XDSPValidateSpriteSet(misc.mSet()), 0);
  view.mpMiscSprites = misc.mSet();
  view.moSecondCamera.remainderX = 5;
  view.moSecondCamera.remainderY = 1;
  const int x1 = 20, y1 = 10, x2 = 40, y2 = 30;
  auto expected = [&](XDSPSurface* s) {
    // Corners sit 2 pixels outside the box, less the remainder: left 20 - 2 - 5 = 13, top 10 - 2 -
    // 1 = 7, right 37 and bottom 31. Right and bottom frames are offset by their own width and
    // height so they end on those lines.
    const int left = x1 - 2 - 5, top = y1 - 2 - 1, right = x2 + 2 - 5, bottom = y2 + 2 - 1;
    // With base frame 4, frames 4 to 7 go to the top-left, top-right, bottom-left and bottom-right
    // corners.
    XDSPSpriteFrame* f = misc.mFrame(4);
    XDSPDrawSprite(s, f, left, top, 0, nullptr);
    f = misc.mFrame(5);
    XDSPDrawSprite(s, f, right - f->width, top, 0, nullptr);
    f = misc.mFrame(6);
    XDSPDrawSprite(s, f, left, bottom - f->height, 0, nullptr);
    f = misc.mFrame(7);
    XDSPDrawSprite(s, f, right - f->width, bottom - f->height, 0, nullptr);
  };
  XDSPSurface* a = surface();
  XDSPSurface* b = surface();
  draw<DrawItemCornerFrame>(lists->moInGameInterface, a, x1, y1, x2, y2, 4);
  expected(b);
  EXPECT_EQ(picture(a), picture(b));
  // Frame 4 is 2 by 2 (2 + 4 % 4 wide, 1 + 4 % 3 high), so the frame starts at (13, 7) and column
  // 12 stays empty.
  EXPECT_NE(pixel(a, x1 - 7, y1 - 3), 0);  // frame 4's top-left pixel
  EXPECT_EQ(pixel(a, x1 - 8, y1 - 3), 0);
  // The shared-target form draws on the overlay list's target.
  XDSPSurface* c = surface();
  DrawItemCornerFrame* shared = overlay<DrawItemCornerFrame>(c, DrawPoint{x1, y1}, DrawPoint{x2, y2}, 4);
  EXPECT_EQ(shared->mGetTarget(), c);
  EXPECT_EQ(picture(c), picture(b));
  // Without a misc set nothing is drawn.
  view.mpMiscSprites = nullptr;
  XDSPSurface* d = surface();
  draw<DrawItemCornerFrame>(lists->moInGameInterface, d, x1, y1, x2, y2, 0);
  EXPECT_TRUE(blank(d));
}

// A "Character States" page (30): frame k is a solid block of width 3 + k,
// height 4 in grey 10 × (k + 1); animation a, direction d shows frame
// (a × 8 + d) % 6. Group 1 is a second, brighter palette.
SpritePageSpec StatesPage() {
  std::vector<PageFrameSpec> frames;
  for (int k = 0; k < 6; ++k)
    frames.push_back(PageFrameSpec::Raw(int16_t(3 + k), 4,
                                        std::vector<uint8_t>(size_t(3 + k) * 4, uint8_t(10 * (k + 1)))));
  SpritePageSpec page = GreyPage(30, frames);
  page.groups[1] = PageGroup(PageGreys(100));
  page.animations.resize(6);
  for (int a = 0; a < 6; ++a)
    for (int d = 0; d < 8; ++d)
      page.animations[size_t(a)][size_t(d)].frames.push_back({int16_t((a * 8 + d) % 6), 0, 0, 0, 0});
  return page;
}

// Returns the sprite frame of the first animation frame for an animation and direction. Page 30
// must already be loaded, since the page pointer is used unchecked.
XDSPSpriteFrame* StatesFrame(int animation, int direction) {
  SpritePage* page = XGraphicsManager().mGetSpritePage(30, 1);
  const AnimFrame* anim = XGraphicsManager().mAnimFrame(page->maoAnims[animation][direction].mu16First);
  return &XGraphicsManager().mFrame(anim->mu16Frame)->moFrame;
}

TEST_F(DrawItemsTest, SpritesWithPaletteAndTranslucency) {
  scope.mWriteSprite("char_states.spr", StatesPage());
  SpritePage* page = XGraphicsManager().mGetSpritePage(30, 1);
  ASSERT_NE(page, nullptr);
  // Animation 0, direction 2 shows frame 2, a 5 by 4 block of grey 30.
  XDSPSpriteFrame* frame = StatesFrame(0, 2);
  XDSPPalette* other = page->mapPalettes[1];
  ASSERT_NE(other, nullptr);
  struct Case {
    XDSPPalette* palette;
    int level;
    uint32_t flags;
  };
  std::vector<std::vector<uint16_t>> seen;
  // Each case pairs the item's palette and level with the flags the direct draw must use. A
  // palette adds BlitFlag_Palette, levels 8 and 20 add BlitOp_Translucent, and levels -1 and -5
  // add nothing.
  for (const Case c :
       {Case{nullptr, -1, 0}, Case{other, -1, BlitFlag_Palette}, Case{nullptr, 8, BlitOp_Translucent},
        Case{other, 20, BlitFlag_Palette | BlitOp_Translucent}, Case{nullptr, -5, 0}}) {
    SCOPED_TRACE(c.level);
    XDSPSurface* a = surface();
    XDSPSurface* b = surface();
    // The non-zero background lets translucent blending show up in the picture.
    fill(a, 0x5555);
    fill(b, 0x5555);
    draw<DrawItemSprite>(lists->moInGameInterface, a, frame, c.palette, DrawPoint{7, 9}, c.level);
    XDSPBlitParams params;
    params.palette = c.palette;
    params.level = int16_t(c.level);
    ASSERT_EQ(XDSPDrawSprite(b, frame, 7, 9, c.flags, &params), 0);
    EXPECT_EQ(picture(a), picture(b));
    seen.push_back(picture(a));
  }
  // The palette and translucent pictures must differ from the plain one, which proves the flags
  // changed the output.
  EXPECT_NE(seen[0], seen[1]);
  EXPECT_NE(seen[0], seen[2]);
  EXPECT_EQ(seen[0], seen[4]);  // any level below 0 is none
  // The labelled form ignores its label.
  XDSPSurface* labelled = surface();
  fill(labelled, 0x5555);
  draw<DrawItemSprite>(lists->moInGameInterface, "label %s", labelled, frame, nullptr, DrawPoint{7, 9}, -1);
  EXPECT_EQ(picture(labelled), seen[0]);
}

// ---------------------------------------------------------------------------
// Non Interrupt items

TEST_F(DrawItemsTest, BarValuesAndColours) {
  struct Values {
    int value, maximum, keptValue, keptMaximum;
  };
  for (const Values v : {Values{10, 5, 10, 11}, Values{-3, 0, 0, 1}, Values{5, 10, 5, 10}, Values{7, 7, 7, 7},
                         Values{4, -2, 4, 5}}) {
    // The constructor corrects its inputs: 10 of 5 becomes 10 of 11, -3 of 0 becomes 0 of 1, and 4
    // of -2 becomes 4 of 5. 5 of 10 and 7 of 7 stay as given.
    DrawItemBar bar(0, 0, 10, 2, v.value, v.maximum);
    EXPECT_EQ(bar.mValue(), v.keptValue) << v.value << " of " << v.maximum;
    EXPECT_EQ(bar.mMaximum(), v.keptMaximum) << v.value << " of " << v.maximum;
  }
  struct Colour {
    int value, maximum, style;
    uint8_t r, g, b;
  };
  for (const Colour c :
       {Colour{90, 100, 0, 0, 200, 0}, Colour{90, 100, 1, 200, 0, 0}, Colour{89, 100, 0, 200, 200, 0},
        Colour{26, 100, 1, 200, 200, 0}, Colour{25, 100, 0, 200, 0, 0}, Colour{25, 100, 1, 0, 200, 0},
        Colour{9, 10, 0, 0, 200, 0},  // 10 × 90 / 100 = 9
        Colour{0, 1, 0, 0, 200, 0},   // both marks 0: the 90 % test comes first
        Colour{1350, 1800, 1, 200, 200, 0}}) {
    // The marks are maximum × 90 / 100 and maximum × 25 / 100. Style 0 is green at or above the
    // first mark, red at or below the second and yellow between; style 1 swaps green and red. For
    // 1350 of 1800 the marks are 1620 and 450, giving yellow.
    const DrawBarColour got = DrawItemBarColour(c.value, c.maximum, c.style);
    EXPECT_EQ((std::vector<int>{got.r, got.g, got.b}), (std::vector<int>{c.r, c.g, c.b}))
        << c.value << " of " << c.maximum << " style " << c.style;
  }
}

TEST_F(DrawItemsTest, BarPixelsBlendHalfOverTheScene) {
  view.moSecondCamera.remainderX = 2;
  view.moSecondCamera.remainderY = 1;
  XDSPSurface* s = surface();
  const uint16_t back = 0xffff;
  fill(s, back);
  // Halves each 5-6-5 channel; the mask clears the bits the shift moves in from the next channel
  // up.
  const auto half = [](uint16_t v) { return uint16_t((v >> 1) & 0x7bef); };
  // 5 of 10 in style 0: yellow, 10 × 5 / 10 = 5 pixels wide, at (12, 11) less the remainder.
  overlay<DrawItemBar>(s, 12, 11, 10, 3, 5, 10);
  const uint16_t yellow = uint16_t(XDSPMakeColour(s, 200, 200, 0));
  const int x = 10, y = 10;
  EXPECT_EQ(pixel(s, x - 1, y - 1), half(back));   // outline corner, colour 0 at half
  EXPECT_EQ(pixel(s, x + 10, y + 3), half(back));  // opposite corner
  EXPECT_EQ(pixel(s, x + 4, y - 1), half(back));   // top edge
  EXPECT_EQ(pixel(s, x, y), uint16_t(half(yellow) + half(back)));
  EXPECT_EQ(pixel(s, x + 4, y + 2), uint16_t(half(yellow) + half(back)));
  // x + 4 is the fifth and last filled column.
  EXPECT_EQ(pixel(s, x + 5, y + 1), back);  // past the value
  // The outline spans x - 1 to x + 10 and y - 1 to y + 3, so x - 2 and x + 11 stay untouched.
  EXPECT_EQ(pixel(s, x - 2, y), back);
  EXPECT_EQ(pixel(s, x + 11, y), back);
}

TEST_F(DrawItemsTest, StateIconsTable) {
  struct Case {
    int heat, posture, suspicion, refusal;
    std::vector<std::pair<int, int>> icons;
  };
  // Heat 1 to 3 share one icon, 4 to 7 each have their own, and 0, 8 and -1 have none. Posture
  // gives direction 5 when positive and 7 when negative. Suspicion 37 and refusal 1 each give one
  // icon.
  const Case cases[] = {
      {1, 0, 0, 0, {{4, 5}}},  {2, 0, 0, 0, {{4, 5}}},  {3, 0, 0, 0, {{4, 5}}},
      {4, 0, 0, 0, {{0, 5}}},  {5, 0, 0, 0, {{1, 5}}},  {6, 0, 0, 0, {{0, 3}}},
      {7, 0, 0, 0, {{0, 7}}},  {8, 0, 0, 0, {}},        {-1, 0, 0, 0, {}},
      {0, 1, 0, 0, {{3, 5}}},  {0, -1, 0, 0, {{3, 7}}}, {0, -2, 0, 0, {{3, 7}}},
      {0, 0, 37, 0, {{4, 3}}}, {0, 0, 0, 1, {{5, 7}}},  {5, 1, 1, 1, {{1, 5}, {3, 5}, {4, 3}, {5, 7}}},
  };
  for (const Case& c : cases) {
    // mIcons writes up to four (animation, direction) pairs in the order heat, posture, suspicion,
    // refusal, and answers how many it wrote.
    DrawItemStateIcons item(0, 0, c.heat, c.posture, c.suspicion, c.refusal);
    int animations[4] = {}, directions[4] = {};
    const int n = item.mIcons(animations, directions);
    std::vector<std::pair<int, int>> got;
    for (int i = 0; i < n; ++i) got.emplace_back(animations[i], directions[i]);
    EXPECT_EQ(got, c.icons) << c.heat << " " << c.posture << " " << c.suspicion << " " << c.refusal;
  }
}

TEST_F(DrawItemsTest, StateIconsRowIsCentredTwoPixelsApartAbove) {
  scope.mWriteSprite("char_states.spr", StatesPage());
  view.moSecondCamera.remainderX = 4;
  view.moSecondCamera.remainderY = 3;
  XDSPSurface* a = surface();
  overlay<DrawItemStateIcons>(a, 34, 40, 5, 2, 1, 1);          // (1,5) (3,7) (4,3) (5,7)
  ASSERT_NE(XGraphicsManager().mFindSpritePage(30), nullptr);  // loaded on demand
  XDSPSurface* b = surface();
  const std::pair<int, int> icons[] = {{1, 5}, {3, 7}, {4, 3}, {5, 7}};
  int total = 0;
  // Each icon counts its width plus a 2-pixel gap; the trailing gap is dropped when centring.
  for (auto [anim, dir] : icons) total += StatesFrame(anim, dir)->width + 2;
  // Centres the row on x 34, less the remainder: 34 - (32 - 2) / 2 - 4 = 15.
  int x = 34 - (total - 2) / 2 - 4;
  for (auto [anim, dir] : icons) {
    XDSPSpriteFrame* f = StatesFrame(anim, dir);
    // Icons sit 24 pixels above y, less the remainder: 40 - 24 - 3 = 13.
    XDSPDrawSprite(b, f, x, 40 - 24 - 3, 0, nullptr);
    x += f->width + 2;
  }
  EXPECT_FALSE(blank(a));
  EXPECT_EQ(picture(a), picture(b));
  // Frames 1, 1, 5 and 5 of the page: 4, 4, 8 and 8 wide, each with its 2 pixels.
  EXPECT_EQ(total, 32);
}

TEST_F(DrawItemsTest, WorldSpriteAndWorldRectangle) {
  TestSpriteSet set(1, GreyPalette(scope));
  set.mAdd(SpriteImage(3, 2, 77), 1);
  set.mFinish();
  ASSERT_EQ(XDSPValidateSpriteSet(set.mSet()), 0);
  view.moSecondCamera.remainderX = 1;
  view.moSecondCamera.remainderY = 2;
  XDSPSurface* a = surface();
  NonInterruptDrawList& list = lists->moNonInterrupt;
  list.mBeginFrame();
  list.mAdd<DrawItemSetTarget>(a);
  // World items subtract the remainder, so the sprite at (10, 12) lands on (9, 10).
  list.mAdd<DrawItemWorldSprite>(10, 12, set.mFrame(0));
  // The rectangle from (30, 20) to (40, 26) becomes a 10 by 6 outline at (29, 18).
  list.mAdd<DrawItemWorldRect>(DrawPoint{30, 20}, DrawPoint{40, 26}, 255, 255, 255);
  list.mEndFrame();
  list.mExecute();
  XDSPSurface* b = surface();
  XDSPDrawSprite(b, set.mFrame(0), 9, 10, 0, nullptr);
  XDSPDrawRectSize(b, 29, 18, 10, 6, XDSPMakeColour(b, 255, 255, 255), 0);
  EXPECT_EQ(picture(a), picture(b));
  EXPECT_NE(pixel(a, 9, 10), 0);
}

TEST_F(DrawItemsTest, LabelsFormatOnceAndDrawLevelTextLiterally) {
  view.moSecondCamera.remainderX = 1;
  const char* levelText = "%d%n%s ab";  // text from level data is an argument, never the format
  XDSPSurface* a = surface();
  // The level text goes in as the "%s" argument, so mText holds its format signs unchanged.
  DrawItemLabel* label = overlay<DrawItemLabel>(a, 30, 20, "%s", levelText);
  EXPECT_STREQ(label->mText(), levelText);
  const int width = XDSPGetTextWidth(font, levelText);
  // The stored x centres the label on 30 by half the text width. Drawing then subtracts remainderX
  // 1, as the direct print below does.
  EXPECT_EQ(label->mX(), 30 - width / 2);
  XDSPSurface* b = surface();
  XDSPPrintText(b, font, 30 - width / 2 - 1, 20, "%s", levelText);
  EXPECT_FALSE(blank(a));
  EXPECT_EQ(picture(a), picture(b));
  // The program's own formats take their arguments.
  DrawItemLabel counted(0, 0, "%d left", 3);
  EXPECT_STREQ(counted.mText(), "3 left");
}

TEST_F(DrawItemsTest, OverlayItemsAnswerTheListsTarget) {
  XDSPSurface* a = surface();
  NonInterruptDrawList& list = lists->moNonInterrupt;
  list.mBeginFrame();
  DrawItem* set = list.mAdd<DrawItemSetTarget>(a);
  EXPECT_EQ(list.mpTarget, a);  // at once, before the list runs
  DrawItem* bar = list.mAdd<DrawItemBar>(0, 0, 1, 1, 1, 1);
  list.mEndFrame();
  EXPECT_EQ(set->mGetTarget(), a);
  EXPECT_EQ(bar->mGetTarget(), a);
  // An item given its own surface answers null from mGetTarget, unlike the items added to the
  // overlay list above.
  DrawItemRect plain(a, 0, 0, 1, 1, uint32_t{0});
  EXPECT_EQ(plain.mGetTarget(), nullptr);
}

}  // namespace
}  // namespace zarbo
