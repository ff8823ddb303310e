// The sprite-set file loader: any bytes load a set whose every frame is sound,
// or are refused; a loaded set's frames can be read pixel by pixel.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/headless/headless_display.h"
#include "platform/service.h"
#include "sprite/frame.h"
#include "zadu/palette.h"
#include "zadu/sprite_set.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zarbo;
  static HeadlessDisplay display;
  static XServiceScope<Display> scope(&display);
  static const std::string path = "/tmp/zarbo_sprite_set_fuzz_" + std::to_string(getpid()) + ".bin";
  XDSPInitPalettes();
  XDSPInitSpriteSets();
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  XDSPSpriteSet* set = XDSPLoadSpriteSet(path, nullptr);
  if (set) {
    if (set->validSourceSizes == 0) std::abort();
    for (int32_t i = 0; i < set->frameCount && i < 64; ++i) {
      const XDSPSpriteFrame* frame = &set->frames[i];
      for (int32_t y = 0; y < frame->height && y < 16; ++y)
        for (int32_t x = 0; x < frame->width && x < 16; ++x) XDSPGetFramePixel(frame, x, y, nullptr, 0, 0);
    }
    XDSPDestroySpriteSet(set);
  }
  XDSPShutdownSpriteSets();
  XDSPFreePalettes();
  std::remove(path.c_str());
  return 0;
}
