// The sprite page loader (".spr"): any bytes load a page whose frames are
// sound, or are refused.
#include "graphics_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zarbo;
  static GraphicsFuzzScope scope;
  const std::string path = scope.mWrite("page.spr", data, size);
  scope.mGm().mLoadSpritePage(1, nullptr, path.c_str(), 1);
  scope.mCheckAndFree();
  return 0;
}
