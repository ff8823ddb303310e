/*
 * Builds 8-bit pictures whose pixels are indices into one shared 256-colour palette, and writes
 * them as BMP files, frame sheets, font sheets and JASC palette text. ContentPalette sets the
 * index layout: key, marker, 200 cell colours, the named colours, then the crew looks' colours.
 * Every drawing method of ContentPicture ends in mSet, which drops pixels outside the picture, so
 * shapes may spill past its edges. Buttons and close boxes are built from outline, bevel and text.
 * WriteFontSheet makes one frame for each byte value and passes them, with its own palette, to
 * WriteFrameSheet, which packs frames into marked bands.
 */
#include "content/game_content_pictures.h"

#include <algorithm>
#include <cstdlib>

#include "content/bitmap_font.h"
#include "content/crew_looks.h"
#include "content/game_content.h"

namespace zarbo {

namespace {

// Entry k is the colour of index ContentBlack + k, so the order must follow the ContentColour
// enum; the array holds ContentColourEnd - ContentBlack = 19 entries.
constexpr XTestRgb kNamed[ContentColourEnd - ContentBlack] = {
    {0, 0, 0},        // black
    {255, 255, 255},  // white
    {28, 34, 52},     // panel dark
    {52, 64, 96},     // panel
    {112, 132, 180},  // panel light
    {70, 86, 126},    // button face
    {176, 192, 232},  // highlight
    {16, 18, 28},     // shadow
    {255, 210, 0},    // yellow
    {210, 44, 36},    // red
    {48, 176, 64},    // green
    {128, 128, 128},  // grey
    {240, 140, 32},   // orange
    {200, 200, 200},  // light grey
    {48, 88, 208},    // blue
    {112, 20, 20},    // dark red
    {232, 184, 144},  // skin
    {70, 45, 20},     // hair
    {30, 100, 40},    // dark green
};

}  // namespace

XTestRgb GameContentCellColour(int n) {
  // Red steps by 8 through n % 32 and green by 32 through n / 32, with blue fixed; n = 37 gives
  // (40, 48, 128).
  return {static_cast<uint8_t>((n % 32) * 8), static_cast<uint8_t>((n / 32) * 32 + 16), 128};
}

std::vector<XTestRgb> ContentPalette() {
  // Index 0 is the transparent key and index 1 the row marker.
  std::vector<XTestRgb> table = {{255, 0, 255}, {0, 255, 255}};
  // Indices 2 to 201.
  for (int i = 0; i < 200; ++i) table.push_back(GameContentCellColour(i));
  // Indices 202 to 220, matching ContentBlack to ContentDarkGreen.
  for (const XTestRgb& c : kNamed) table.push_back(c);
  // Then the crew's looks, part by part.
  static_assert(CrewLookPaletteFirst == ContentColourEnd);
  for (int look = 0; look < CrewLookCount; ++look)
    for (int part = 0; part < CrewLookPartCount; ++part)
      table.push_back(CrewLookColour(look, static_cast<CrewLookPart>(part)));
  // Pads the table with black, or cuts it, to exactly the 256 entries an 8-bit BMP palette holds.
  table.resize(256, XTestRgb{0, 0, 0});
  return table;
}

ContentPicture::ContentPicture(int w, int h, uint8_t fill)
    : width(w), height(h), pixels(static_cast<size_t>(w) * static_cast<size_t>(h), fill) {}

void ContentPicture::mSet(int x, int y, uint8_t colour) {
  // Writes outside the picture are silently dropped; this is the only clipping the drawing methods
  // have.
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = colour;
}

uint8_t ContentPicture::mAt(int x, int y) const {
  // Reads outside the picture return the key, so the rim passes and the sheet copy treat the
  // surroundings as transparent.
  if (x < 0 || y < 0 || x >= width || y >= height) return ContentKey;
  return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
}

// A zero or negative w or h draws nothing.
void ContentPicture::mFill(int x, int y, int w, int h, uint8_t colour) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) mSet(i, j, colour);
}

void ContentPicture::mOutline(int x, int y, int w, int h, uint8_t colour) {
  mFill(x, y, w, 1, colour);
  mFill(x, y + h - 1, w, 1, colour);
  mFill(x, y, 1, h, colour);
  mFill(x + w - 1, y, 1, h, colour);
}

// The light edges are drawn before the dark ones, so the dark colour takes the top-right and
// bottom-left corner pixels; sunk swaps the two colours.
void ContentPicture::mBevel(int x, int y, int w, int h, uint8_t face, bool sunk) {
  mFill(x, y, w, h, face);
  const uint8_t light = sunk ? ContentShadow : ContentHighlight;
  const uint8_t dark = sunk ? ContentHighlight : ContentShadow;
  mFill(x, y, w, 1, light);
  mFill(x, y, 1, h, light);
  mFill(x, y + h - 1, w, 1, dark);
  mFill(x + w - 1, y, 1, h, dark);
}

// Character n starts n * (BitmapFontWidth + 1) font columns to the right, and each set glyph pixel
// becomes a scale x scale block.
void ContentPicture::mText(int x, int y, const std::string& text, uint8_t colour, int scale) {
  for (size_t n = 0; n < text.size(); ++n)
    for (int gy = 0; gy < BitmapFontRows; ++gy)
      for (int gx = 0; gx < BitmapFontWidth; ++gx)
        if (BitmapFontPixel(text[n], gx, gy))
          mFill(x + (static_cast<int>(n) * (BitmapFontWidth + 1) + gx) * scale, y + gy * scale, scale, scale,
                colour);
}

void ContentPicture::mCentredText(int x, int y, int w, int h, const std::string& text, uint8_t colour,
                                  int scale) {
  // Integer halving rounds toward zero; text wider or taller than the box starts left of or above
  // it and is clipped by mSet.
  mText(x + (w - ContentTextWidth(text, scale)) / 2, y + (h - BitmapFontHeight * scale) / 2, text, colour, scale);
}

int ContentTextWidth(const std::string& text, int scale) {
  if (text.empty()) return 0;
  // The gap after the last character is not counted: with a 5-column font, "OK" at scale 2 is (2 *
  // 6 - 1) * 2 = 22 pixels.
  return (static_cast<int>(text.size()) * (BitmapFontWidth + 1) - 1) * scale;
}

ContentPicture ContentButton(int width, int height, const std::string& label, uint8_t face, uint8_t ink) {
  ContentPicture button(width, height, face);
  button.mOutline(0, 0, width, height, ContentBlack);
  button.mBevel(1, 1, width - 2, height - 2, face);
  // A label too wide for the face inside the bevel (and a pixel to spare
  // each side) goes on two lines, broken at the blank nearest its middle.
  std::vector<std::string> lines = {label};
  // The limit is the width less ContentButtonRim on each side.
  if (ContentTextWidth(label) > width - ContentButtonRim * 2) {
    size_t best = std::string::npos;
    // Picks the space whose doubled index is nearest the label's length; a tie keeps the earlier
    // one. For "OPEN THE DOOR" (13 long) the spaces at 4 and 8 score 5 and 3, so the label breaks
    // at 8.
    for (size_t n = label.find(' '); n != std::string::npos; n = label.find(' ', n + 1))
      if (best == std::string::npos ||
          std::abs(int(2 * n) - int(label.size())) < std::abs(int(2 * best) - int(label.size())))
        best = n;
    // A label without a space stays on one line, even when it is too wide.
    if (best != std::string::npos) lines = {label.substr(0, best), label.substr(best + 1)};
  }
  const int lineHeight = BitmapFontHeight + 2;
  // Centres the whole block of lines, with lines two pixels apart; the + 2 leaves out the gap
  // after the last line.
  const int top = (height - static_cast<int>(lines.size()) * lineHeight + 2) / 2;
  for (size_t k = 0; k < lines.size(); ++k)
    button.mCentredText(0, top + static_cast<int>(k) * lineHeight, width, BitmapFontHeight, lines[k], ink);
  return button;
}

ContentPicture ContentCloseBox(uint8_t face, uint8_t ink) {
  ContentPicture box(ContentCloseBoxSize, ContentCloseBoxSize, face);
  box.mOutline(0, 0, ContentCloseBoxSize, ContentCloseBoxSize, ContentBlack);
  box.mBevel(1, 1, ContentCloseBoxSize - 2, ContentCloseBoxSize - 2, face);
  // A cross from corner to corner of the face, two pixels thick.
  const int last = ContentCloseBoxSize - 1;
  // With a size of 13, last is 12 and k runs from 3 to 9, leaving one face pixel inside the bevel
  // at each end.
  for (int k = 3; k <= last - 3; ++k) {
    box.mSet(k, k, ink);
    box.mSet(last - k, k, ink);
    // The extra pixel beside each diagonal thickens the stroke, and is left out on the final row
    // so that both strokes end on the same row.
    if (k < last - 3) {
      box.mSet(k + 1, k, ink);
      box.mSet(last - 1 - k, k, ink);
    }
  }
  return box;
}

bool WriteContentPicture(const std::filesystem::path& path, const ContentPicture& picture) {
  // The palette is built again on each call.
  return XTestWriteFile(path.string(),
                        XTestBmpIndexed(8, picture.width, picture.height, ContentPalette(), picture.pixels));
}

bool WriteContentPicture24(const std::filesystem::path& path, const ContentPicture& picture) {
  const std::vector<XTestRgb> table = ContentPalette();
  std::vector<XTestRgb> pixels;
  pixels.reserve(picture.pixels.size());
  // The table always has 256 entries, so every index has a colour.
  for (uint8_t index : picture.pixels) pixels.push_back(table[index]);
  return XTestWriteFile(path.string(), XTestBmp24(picture.width, picture.height, pixels));
}

bool WriteFrameSheet(const std::filesystem::path& path, const std::vector<ContentPicture>& frames, int maxWidth,
                     const std::vector<XTestRgb>& palette) {
  // Bands: runs of frames that fit the width.
  struct Band {
    size_t first = 0, count = 0;
    int height = 0;
  };
  std::vector<Band> bands;
  // Column 0 holds the markers, so each row of frames starts one pixel in.
  int sheetWidth = 1, used = 1;
  for (size_t n = 0; n < frames.size(); ++n) {
    // Each frame takes its width plus one key column after it.
    const int w = frames[n].width + 1;
    // A new band starts when the frame would pass maxWidth; a frame wider than maxWidth still gets
    // a band of its own, so the sheet can be wider than maxWidth. With maxWidth 20 and widths 8,
    // 8, 8, used goes 1, 10, 19, and the third frame (19 + 9 > 20) starts the second band.
    if (bands.empty() || (used + w > maxWidth && bands.back().count > 0)) {
      bands.push_back({n, 0, 0});
      used = 1;
    }
    bands.back().count++;
    bands.back().height = std::max(bands.back().height, frames[n].height);
    used += w;
    sheetWidth = std::max(sheetWidth, used);
  }
  int sheetHeight = 1;
  // One marker row per band, plus the top marker row.
  for (const Band& band : bands) sheetHeight += band.height + 1;
  // Gaps between frames and the space below shorter frames stay key.
  ContentPicture sheet(sheetWidth, sheetHeight, ContentKey);
  int top = 0;
  // Marks the row above the first band.
  sheet.mSet(0, 0, ContentClear);
  for (const Band& band : bands) {
    int left = 1;
    for (size_t n = band.first; n < band.first + band.count; ++n) {
      const ContentPicture& frame = frames[n];
      for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) sheet.mSet(left + x, top + 1 + y, frame.mAt(x, y));
      left += frame.width + 1;
    }
    top += band.height + 1;
    // This row is also the row above the next band, which starts one row lower.
    sheet.mSet(0, top, ContentClear);  // the band's lower marker
  }
  // An empty palette falls back to the shared one.
  if (palette.empty()) return WriteContentPicture(path, sheet);
  return XTestWriteFile(path.string(), XTestBmpIndexed(8, sheet.width, sheet.height, palette, sheet.pixels));
}

namespace {

// How a kind of font sheet draws its glyphs: each font pixel scale x scale,
// a dark rim of rim pixels all round the ink, and blank rows under the
// descenders so that one line's letters never touch the next line's.
struct FontSheetStyle {
  int scale = 1;
  int rim = 0;
  XTestRgb ink = GameContentFontInk;
  // Blank columns beside the ink: the fonts draw each letter one column
  // before the end of the one before it, so two blank columns keep one
  // between letters; an outlined glyph's rim takes them, and the caption's
  // wide rim has two more of its own.
  int blank = 2;
};

// Plain takes the defaults: scale 1, no rim, two blank columns.
FontSheetStyle StyleOf(FontSheetKind kind) {
  switch (kind) {
    case FontSheetKind::Outlined:
      return {1, 1, GameContentFontInk, 0};
    case FontSheetKind::Caption:
      return {GameContentCaptionScale, GameContentCaptionRim, GameContentCaptionInk, 2};
    case FontSheetKind::Plain:
      break;
  }
  return {};
}

}  // namespace

int FontSheetCellWidth(FontSheetKind kind) {
  const FontSheetStyle style = StyleOf(kind);
  // Plain and Outlined cells are 5 + 0 + 2 = 7 and 5 + 2 + 0 = 7 wide for a 5-column font, and
  // Caption cells are 15 + 4 + 2 = 21.
  return BitmapFontWidth * style.scale + 2 * style.rim + style.blank;
}

int FontSheetCellHeight(FontSheetKind kind) {
  const FontSheetStyle style = StyleOf(kind);
  return BitmapFontRows * style.scale + 2 * style.rim + BitmapFontLineGap * style.scale;
}

bool WriteFontSheet(const std::filesystem::path& path, FontSheetKind kind, FontGlyphInk glyphInk) {
  const FontSheetStyle style = StyleOf(kind);
  // The font's own palette: key, marker, the ink (or, with a glyph ink, one
  // colour for each code that has a glyph), the rim's colour last.
  std::vector<XTestRgb> table = {{255, 0, 255}, {0, 255, 255}};
  // Without a glyph ink, every glyph draws in index 2.
  if (!glyphInk) table.push_back(style.ink);
  const int width = FontSheetCellWidth(kind), height = FontSheetCellHeight(kind);
  const int inset = style.rim;
  std::vector<ContentPicture> glyphs;
  for (int code = 0; code < 256; ++code) {
    // Cells start as ContentClear so that each frame keeps its full size in the cut.
    ContentPicture glyph(width, height, ContentClear);
    const char c = static_cast<char>(code);
    const bool marks = kind == FontSheetKind::Caption && (code == '?' || code == '@');
    // A code without a glyph still gets a blank frame, so frame n stays the glyph of byte n.
    if (!marks && !BitmapFontHasGlyph(c)) {
      glyphs.push_back(glyph);
      continue;
    }
    uint8_t colour = 2;
    if (glyphInk) {
      // Each drawn glyph gets its own palette index, in code order.
      colour = static_cast<uint8_t>(table.size());
      table.push_back(glyphInk(code));
    }
    for (int y = 0; y < BitmapFontRows; ++y)
      for (int x = 0; x < BitmapFontWidth; ++x) {
        // The caption font brackets its captions with "?" and "@": small
        // diamonds.
        const bool set = marks ? std::abs(x - 2) + std::abs(y - 3) <= 2 : BitmapFontPixel(c, x, y);
        // Glyphs are inset by the rim so that the rim fits above them and to their left.
        if (set) glyph.mFill(inset + x * style.scale, inset + y * style.scale, style.scale, style.scale, colour);
      }
    glyphs.push_back(glyph);
  }
  if (style.rim > 0) {
    // The rim colour is the last palette entry.
    const auto rim = static_cast<uint8_t>(table.size());
    table.push_back(GameContentFontOutline);
    for (ContentPicture& glyph : glyphs) {
      // The rim is tested against a copy of the ink alone, so rim pixels added in this pass never
      // spread further.
      const ContentPicture ink = glyph;
      for (int y = 0; y < glyph.height; ++y)
        for (int x = 0; x < glyph.width; ++x) {
          if (ink.mAt(x, y) != ContentClear) continue;
          bool touches = false;
          // The test covers a square around the pixel, so diagonal neighbours count and the rim
          // has square corners.
          for (int dy = -style.rim; dy <= style.rim; ++dy)
            for (int dx = -style.rim; dx <= style.rim; ++dx) {
              const uint8_t near = ink.mAt(x + dx, y + dy);
              // Key is what mAt returns outside the cell, so only ink counts.
              touches |= near != ContentClear && near != ContentKey;
            }
          if (touches) glyph.mSet(x, y, rim);
        }
    }
  }
  // The width allows exactly 16 cells per band (1 + 16 * (width + 1)), giving 16 bands of 16
  // glyphs.
  return WriteFrameSheet(path, glyphs, 16 * (width + 1) + 1, table);
}

bool WriteContentJascPalette(const std::filesystem::path& path, int percent, bool grey, int tintShare,
                             XTestRgb tint) {
  // A JASC palette: header, version and entry count, one line per colour, with CRLF line ends.
  std::string text = "JASC-PAL\r\n0100\r\n256\r\n";
  for (XTestRgb c : ContentPalette()) {
    if (grey) {
      // A 3:6:1 weighting in tenths: (255, 0, 0) becomes grey 76.
      const int level = (c[0] * 3 + c[1] * 6 + c[2]) / 10;
      c = {static_cast<uint8_t>(level), static_cast<uint8_t>(level), static_cast<uint8_t>(level)};
    }
    for (size_t i = 0; i < 3; ++i) {
      const int scaled = std::min(255, c[i] * percent / 100);
      // Mixes the scaled channel with the tint by tintShare per cent: a scaled 200 with a 25 per
      // cent black tint gives 150.
      text += std::to_string((scaled * (100 - tintShare) + tint[i] * tintShare) / 100) + (i < 2 ? " " : "\r\n");
    }
  }
  return XTestWriteFile(path.string(), std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace zarbo
