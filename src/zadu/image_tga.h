// TGA images: the decoder of image types 1, 2, 3 (uncompressed colour-mapped,
// true-colour, grey) and 9, 10, 11 (their run-length forms) into working
// records.
#pragma once

#include <cstddef>
#include <cstdint>

#include "zadu/image_bmp.h"

namespace zarbo {

// Decodes a TGA file's bytes. Colour-mapped pixels keep their index in all
// four bytes with `palettised`, otherwise they become their colour-map entry
// (black when the index lies outside the map). Returns false (with a trace)
// for anything that cannot be decoded soundly.
bool XDSPDecodeTga(const uint8_t* data, size_t size, bool palettised, XDSPDecodedImage& image);

}  // namespace zarbo
