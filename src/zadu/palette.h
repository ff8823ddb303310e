// XDSPPalette: a table of colours kept as 8-bit red, green, blue entries and
// as ready-made pixel values in the screen's format, with the display palette
// that 8-bit surfaces use. The palette pool and its operations are built
// with the images; the display library needs the record's layout.
#pragma once

#include <cstdint>

#include "platform/display.h"
#include "zadu/list.h"

namespace zarbo {

struct XDSPPalette : XListNode {
  int32_t entries = 0;  // per bank
  int32_t banks = 0;
  uint8_t* rgba = nullptr;  // entries × banks records {red, green, blue, flags}
  void* screen = nullptr;   // entries × banks pixel values: 16-bit on a 15/16-bit screen, 32-bit above
  XDisplayPalette* ddPalette = nullptr;
};

}  // namespace zarbo
