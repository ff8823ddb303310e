// A tiny 5 x 7 bitmap font of the printable ASCII characters, for the
// pictures and font sheets the content writers draw.
#pragma once

#include <array>
#include <cstdint>

namespace zarbo {

constexpr int BitmapFontWidth = 5;
constexpr int BitmapFontHeight = 7;

// The glyph of a character: seven rows top first, bit 4 the leftmost column.
// Characters outside 32..126 draw as a blank.
std::array<uint8_t, BitmapFontHeight> BitmapFontGlyph(char c);

// Whether the glyph of c sets the pixel at column x, row y.
bool BitmapFontPixel(char c, int x, int y);

}  // namespace zarbo
