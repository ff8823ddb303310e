// The block page loader (".bpj"): any bytes load a page whose frames, blocks
// and cells are sound, or are refused.
#include "graphics_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zarbo;
  static GraphicsFuzzScope scope;
  const std::string path = scope.mWrite("page.bpj", data, size);
  GraphicsManager& gm = scope.mGm();
  if (gm.mLoadBlockPage(1, 1, path.c_str(), 1)) {
    const BlockPage& page = *gm.mBlockPage(1);
    for (uint16_t b = page.mu16Blocks; b; b = gm.mBlock(b)->mu16Next)
      for (uint16_t frame : gm.mBlock(b)->mau16Frames)
        if (frame && !gm.mFrame(frame)) std::abort();
    for (const BlockCell& cell : page.maoCells)
      if (cell.mData.size() != size_t(cell.mu8Width) * cell.mu8Height * 16) std::abort();
  }
  scope.mCheckAndFree();
  return 0;
}
