// The sprite-set builder over any image file: every cut kind, 8- and 16-bit
// targets (and the others). The first bytes choose the build, the rest is the
// image: byte 0 the cut kind (low 3 bits), 8-bit kind (0x08), divided indices
// (0x10), forced raw (0x20), TGA (0x40); byte 1 the target format; bytes 2
// and 3 the cell size; with the cell-table kind, 64 bytes of cell records.
// The built set must check out; its frames are read back pixel by pixel.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/headless/headless_display.h"
#include "platform/service.h"
#include "sprite/frame.h"
#include "zadu/palette.h"
#include "zadu/sprite_builder.h"
#include "zadu/sprite_set.h"
#include "zadu/surface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zarbo;
  static HeadlessDisplay display;
  static XServiceScope<Display> scope(&display);
  static const std::string stem = "/tmp/zarbo_sprite_builder_fuzz_" + std::to_string(getpid());
  if (size < 4) return 0;
  const uint8_t mode = data[0];
  static const int32_t formats[] = {XDSPFormat_Palettised, XDSPFormat_565 | XDSPFormat_SixBitGreen, XDSPFormat_555,
                                    XDSPFormat_24, XDSPFormat_32, 0};
  const int32_t format = formats[data[1] % 6];
  int32_t kind = 1 + (mode & 7) % 7;  // 1..6 and 7 (no cut)
  if (mode & 0x08) kind += SpriteCut_EightBit;
  if (mode & 0x10) kind |= SpriteCut_DivideIndices;
  if (mode & 0x20) kind |= SpriteCut_ForceRaw;
  const bool tga = mode & 0x40;
  uint8_t table[XDSPCellTableRecords * 4] = {};
  size_t at = 4;
  if ((kind & 7) == SpriteCut_CellTable) {
    for (size_t i = 0; i < 64 && at < size; ++i, ++at) table[i] = data[at];
  }
  const std::string path = stem + (tga ? ".tga" : ".bmp");
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return 0;
  std::fwrite(data + at, 1, size - at, file);
  std::fclose(file);

  XDSPInitPalettes();
  XDSPInitSpriteSets();
  XDSPResetBuilderColours();
  XDSPSpriteSource sources[2] = {{path.c_str(), kind, data[2] % 40, data[3] % 40, table}, {}};
  XDSPSpriteSet* set = XDSPBuildSpriteSet(sources, format);
  if (set) {
    if (set->frameCount > 0 && set->validSourceSizes == 0) std::abort();
    for (int32_t i = 0; i < set->frameCount && i < 64; ++i) {
      const XDSPSpriteFrame* frame = &set->frames[i];
      for (int32_t y = 0; y < frame->height && y < 16; ++y)
        for (int32_t x = 0; x < frame->width && x < 16; ++x) XDSPGetFramePixel(frame, x, y, nullptr, 0, 0);
    }
    XDSPDestroySpriteSet(set);
  }
  XDSPDestroyAllSurfaces();
  XDSPShutdownSpriteSets();
  XDSPFreePalettes();
  std::remove(path.c_str());
  return 0;
}
