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

// A font sheet: one frame of the glyph cell's size for each character code
// 0..255 (frame n the glyph of byte n), the glyph of the bitmap font in
// GameContentGlyphColour(code), the rest of the cell drawing nothing. In the
// caption marks' font "?" and "@", which bracket the in-game captions, are
// small diamonds. An outlined font's glyphs (for text over the town, which
// must read on every ground) are rimmed all round in GameContentFontOutline:
// their frames are two rows taller than the cell for the rim above and
// below, and the rim's columns take the cell's blank ones.
enum class FontSheetKind { Plain, CaptionMarks, Outlined };
constexpr XTestRgb GameContentFontOutline = {20, 16, 12};
bool WriteFontSheet(const std::filesystem::path& path, FontSheetKind kind = FontSheetKind::Plain);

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

}  // namespace zarbo
