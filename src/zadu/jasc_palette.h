// JASC-PAL palette text: the tag line, a version line, the number of colours,
// then one "red green blue" line per colour in decimal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zarbo {

// A palette holds 256 colours; larger counts in a file are cut to that.
constexpr int32_t XDSPJascMaxColours = 256;

// What a palette text held, against what it declares.
struct XDSPJascPaletteRead {
  bool tagged = false;    // the first line is "JASC-PAL"
  bool counted = false;   // the third line begins with a number
  int64_t declared = 0;   // that number (held within +-2^40)
  int32_t count = 0;      // the colours set: the declared count held to 0..256
  int32_t complete = 0;   // of those, the ones whose three numbers were read
};

// Reads JASC-PAL text into colours (records {red, green, blue, 0}, each
// channel the low 8 bits of its number). The count comes from the third line
// and is held to 0..256. A colour whose numbers cannot be read keeps the
// values of the colour before it, as do all colours after it. Returns the
// count; `read`, when given, gets the account.
int32_t XDSPParseJascPalette(const uint8_t* text, size_t size, uint8_t (*colours)[4],
                             XDSPJascPaletteRead* read = nullptr);

// What is wrong with a palette as read, and what is used instead
// ("<what is wrong>; <what is used>"); empty when nothing is.
std::string XDSPJascPaletteProblem(const XDSPJascPaletteRead& read);

}  // namespace zarbo
