// The alpha page loader (".asp"): any bytes load light maps that are sound.
#include "graphics_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zarbo;
  static GraphicsFuzzScope scope;
  const std::string path = scope.mWrite("page.asp", data, size);
  scope.mGm().mLoadAlphaPage(0, path.c_str(), 1);
  scope.mCheckAndFree();
  return 0;
}
