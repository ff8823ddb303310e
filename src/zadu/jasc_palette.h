// JASC-PAL palette text: the tag line, a version line, the number of colours,
// then one "red green blue" line per colour in decimal.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zarbo {

// A palette holds 256 colours; larger counts in a file are cut to that.
constexpr int32_t XDSPJascMaxColours = 256;

// Reads JASC-PAL text into colours (records {red, green, blue, 0}, each
// channel the low 8 bits of its number). The count comes from the third line
// and is held to 0..256. A colour whose numbers cannot be read keeps the
// values of the colour before it, as do all colours after it. Returns the
// count.
int32_t XDSPParseJascPalette(const uint8_t* text, size_t size, uint8_t (*colours)[4]);

}  // namespace zarbo
