// The TGA reader: any bytes decode soundly or are refused.
#include <cstdint>
#include <cstdlib>

#include "zadu/image_tga.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zarbo;
  for (bool palettised : {false, true}) {
    XDSPDecodedImage image;
    if (XDSPDecodeTga(data, size, palettised, image) &&
        image.records.size() != size_t(image.width) * size_t(image.height))
      std::abort();
  }
  return 0;
}
