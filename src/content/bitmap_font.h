// A tiny 5 x 7 bitmap font of the printable ASCII characters and the German
// letters (ä ö ü Ä Ö Ü ß at their bytes in the string tables' 8-bit Windows
// Western code page), for the pictures and font sheets the content writers
// draw.
#pragma once

#include <array>
#include <cstdint>

namespace zarbo {

constexpr int BitmapFontWidth = 5;
// The height of a capital above the line the letters stand on, and the rows
// below it that the letters going under the line (g, j, p, q, y) reach into.
constexpr int BitmapFontHeight = 7;
constexpr int BitmapFontDescent = 1;
constexpr int BitmapFontRows = BitmapFontHeight + BitmapFontDescent;
// The cell of a glyph on a font sheet: the glyph at its left, then two blank
// columns. A glyph's width is its cell's, and the fonts draw each letter one
// column before the end of the one before it (a letter spacing of -1), so
// that neighbouring letters keep one blank column between them.
constexpr int BitmapFontCellWidth = BitmapFontWidth + 2;
// The descenders take the glyph's last row, and a blank row follows it, so
// that a descender never meets the top of the next line's letters.
constexpr int BitmapFontLineGap = 1;
constexpr int BitmapFontCellHeight = BitmapFontRows + BitmapFontLineGap;

// The glyph of a character: its rows top first (the last one under the
// line), bit 4 the leftmost column. Characters without a glyph (codes below
// 32, 127 and most above) draw as a blank.
std::array<uint8_t, BitmapFontRows> BitmapFontGlyph(char c);
// Whether c has a glyph of its own (a blank one for the space).
bool BitmapFontHasGlyph(char c);

// Whether the glyph of c sets the pixel at column x, row y.
bool BitmapFontPixel(char c, int x, int y);

}  // namespace zarbo
