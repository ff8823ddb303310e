// Drawing for the generated content set: 8-bit pictures in one shared
// palette (flat colours, bevelled panels, labelled buttons, text in the 5 x 7
// bitmap font) and the sheet writers that lay such pictures out for the
// sprite-set builder's marked-rows cut.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "content/image_files.h"

namespace zarbo {

// Indices of the shared palette. 0 is the builder's transparent key and 1
// its row marker; the marker colour inside a frame also draws nothing, so a
// frame filled with ContentClear keeps its whole size. 2..201 are the cell
// colours (GameContentCellColour), then named colours, then the crew looks'
// colours (CrewLookPaletteIndex).
enum ContentColour : uint8_t {
  ContentKey = 0,
  ContentClear = 1,
  ContentBlack = 202,
  ContentWhite,
  ContentPanelDark,
  ContentPanel,
  ContentPanelLight,
  ContentFace,
  ContentHighlight,
  ContentShadow,
  ContentYellow,
  ContentRed,
  ContentGreen,
  ContentGrey,
  ContentOrange,
  ContentLightGrey,
  ContentBlue,
  ContentDarkRed,
  ContentSkin,
  ContentHair,
  ContentDarkGreen,
  ContentColourEnd,
};

// The 256 colours of the shared palette.
std::vector<XTestRgb> ContentPalette();

// An 8-bit picture in the shared palette, rows top first.
struct ContentPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;

  ContentPicture(int w, int h, uint8_t fill);
  void mSet(int x, int y, uint8_t colour);
  uint8_t mAt(int x, int y) const;
  void mFill(int x, int y, int w, int h, uint8_t colour);
  // A one-pixel outline.
  void mOutline(int x, int y, int w, int h, uint8_t colour);
  // A raised (or sunk) bevelled box: light top-left, shadow bottom-right.
  void mBevel(int x, int y, int w, int h, uint8_t face, bool sunk = false);
  // Text in the bitmap font, each glyph pixel scale x scale, glyphs 6 apart.
  void mText(int x, int y, const std::string& text, uint8_t colour, int scale = 1);
  // Text centred in the box.
  void mCentredText(int x, int y, int w, int h, const std::string& text, uint8_t colour, int scale = 1);
};

int ContentTextWidth(const std::string& text, int scale = 1);

// A button: a raised face of the size with its label centred; a label wider
// than the face less ContentButtonRim pixels each side goes on two lines,
// broken at a blank.
constexpr int ContentButtonRim = 3;
ContentPicture ContentButton(int width, int height, const std::string& label, uint8_t face = ContentFace,
                             uint8_t ink = ContentWhite);

// The in-game control panel's picture is as high as the crew panels and the
// message box it holds need: the interface places it that high above the
// screen's bottom, over the last rows of the main view.
constexpr int ControlPanelPictureHeight = 120;

// A window's close box: a raised square with a cross from corner to corner.
constexpr int ContentCloseBoxSize = 13;
ContentPicture ContentCloseBox(uint8_t face, uint8_t ink);

// Writes an 8-bit BMP of the picture in the shared palette.
bool WriteContentPicture(const std::filesystem::path& path, const ContentPicture& picture);
// Writes a 24-bit BMP of the picture in the shared palette.
bool WriteContentPicture24(const std::filesystem::path& path, const ContentPicture& picture);

// Writes the frames, in order, as an 8-bit sheet for the marked-rows cut:
// bands of frames left to right (at most maxWidth wide), one key column
// between frames, a marker row above and below each band. A frame must have
// something other than ContentKey in every row and column. The sheet is in
// the shared palette unless another one is given.
bool WriteFrameSheet(const std::filesystem::path& path, const std::vector<ContentPicture>& frames, int maxWidth,
                     const std::vector<XTestRgb>& palette = {});

// A font sheet: one frame for each character code 0..255 (frame n the
// glyph of byte n), the glyph of the bitmap font in one ink, the rest of the
// cell drawing nothing. Each cell keeps BitmapFontLineGap blank rows (of
// font pixels) under the descenders, so that the lines of a text do not touch.
//  - Plain: the 5 x 7 glyphs in cells of 7 columns.
//  - Outlined: for text over the town, which must read on every ground: the
//    glyphs rimmed all round in GameContentFontOutline, their frames two rows
//    taller for the rim above and below, the rim's columns taking the cell's
//    blank ones.
//  - Caption: the in-game captions (the pause and the level's result) that
//    must be read at a glance over the town: each font pixel
//    GameContentCaptionScale square in GameContentCaptionInk with a rim of
//    GameContentCaptionRim pixels; "?" and "@", which bracket the captions,
//    are small diamonds.
enum class FontSheetKind { Plain, Caption, Outlined };
constexpr XTestRgb GameContentFontInk = {250, 248, 236};
constexpr XTestRgb GameContentFontOutline = {20, 16, 12};
constexpr XTestRgb GameContentCaptionInk = {255, 206, 24};
constexpr int GameContentCaptionScale = 3;
constexpr int GameContentCaptionRim = 2;
// The size of a glyph's frame in a font sheet of the kind.
int FontSheetCellWidth(FontSheetKind kind);
int FontSheetCellHeight(FontSheetKind kind);
// The ink of each glyph by its character code, in place of the kind's one
// ink (a font whose letters can be told apart by colour).
using FontGlyphInk = XTestRgb (*)(int code);
bool WriteFontSheet(const std::filesystem::path& path, FontSheetKind kind = FontSheetKind::Plain,
                    FontGlyphInk glyphInk = nullptr);

// A JASC palette of the shared palette's 256 colours, each scaled by
// percent (capped at 255) and, when grey is set, turned grey first; then,
// with a tint share above 0, mixed with the tint colour at that share (in
// percent).
bool WriteContentJascPalette(const std::filesystem::path& path, int percent, bool grey, int tintShare = 0,
                             XTestRgb tint = {});

// The in-game interface: the control panel sheet (the robbery panel, the
// dialog panel, the control panel and their parts), the elements sheet
// (frames 0 to 118), the context menu's icons, Fonts A to D, the four state
// palettes and the misc sprites (the selection corners). true when every
// file was written.
bool WriteInGameInterfaceContent(const std::string& folder);

// The mini map's pictures ("Maps.bmp"), one of MiniMapWidth x MiniMapHeight
// for each of the ten levels: the first level's shows its town (sand,
// pavements, roads, the wall, the bank and the other buildings, in
// MiniMapColours in that order) as the mini map projects the world on it:
// with the first level's offsets (MiniMapOffsetX, MiniMapOffsetY), the point
// of cells (cx, cy) lies at (cx / 2 - cy / 2 - ox + 64, cx / 2 + cy / 2 - oy)
// of the picture. The others are sand. All are rimmed in black.
constexpr int MiniMapWidth = 110;
constexpr int MiniMapHeight = 72;
constexpr int MiniMapOffsetX = 21;
constexpr int MiniMapOffsetY = 16;
inline constexpr XTestRgb MiniMapColours[] = {{200, 172, 112}, {178, 176, 166}, {64, 64, 72},
                                              {118, 82, 46},   {196, 36, 32},   {72, 112, 170}};
// What the first level's mini map shows at (x, y) of its picture: -1 sand,
// else a TownPlanKind.
int MiniMapTownPlanKind(int x, int y);
bool WriteMiniMapSheet(const std::filesystem::path& path);

}  // namespace zarbo
