// The JASC-PAL reader: any text gives a count of 0 to 256 colours.
#include <cstdint>
#include <cstdlib>

#include "zadu/jasc_palette.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t colours[zarbo::XDSPJascMaxColours][4];
  const int32_t count = zarbo::XDSPParseJascPalette(data, size, colours);
  if (count < 0 || count > zarbo::XDSPJascMaxColours) std::abort();
  return 0;
}
