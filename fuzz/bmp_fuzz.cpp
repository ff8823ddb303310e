// The BMP reader: any bytes decode soundly or are refused; what decodes
// writes back as a 24-bit file that reads again to the same pixels.
#include <cstdint>
#include <cstdlib>

#include "zadu/image_bmp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zarbo;
  XDSPDecodedImage keep;
  XDSPDecodeBmp(data, size, true, keep);
  XDSPDecodedImage image;
  if (!XDSPDecodeBmp(data, size, false, image)) return 0;
  if (image.records.size() != size_t(image.width) * size_t(image.height)) std::abort();
  if (image.width * int64_t(image.height) > 4096) return 0;
  const std::vector<uint8_t> file = XDSPEncodeBmp24(image.width, image.height, image.records.data());
  XDSPDecodedImage again;
  if (!XDSPDecodeBmp(file.data(), file.size(), false, again)) std::abort();
  for (XDSPImageRecord& r : image.records) r.fourth = 0;
  if (again.records != image.records) std::abort();
  return 0;
}
