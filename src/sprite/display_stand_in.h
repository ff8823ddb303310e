// Stand-in for the palette record of the display library until that record
// is available here; it has the same fields the drawing code reads.
#pragma once

#include <cstdint>

namespace zarbo {

struct XDSPPalette {
  int32_t entries = 0;       // per bank
  int32_t banks = 0;
  uint8_t* rgba = nullptr;
  void* screen = nullptr;    // entries x banks pixel values in the screen's format
};

}  // namespace zarbo
