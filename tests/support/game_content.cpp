#include "support/game_content.h"

#include <filesystem>

#include "platform/files.h"
#include "support/level_data_content.h"
#include "zadu/display.h"
#include "zadu/display_cache.h"
#include "zadu/display_device.h"
#include "zadu/display_stand_in.h"
#include "zadu/primitives.h"

namespace zarbo {

namespace {

// A picture of horizontal bands, one colour per band.
bool WritePicture(const char* path, int32_t width, int32_t height, int32_t bands) {
  XDSPSurface* surface = XDSPCreateSurface(width, height, 16, XDSPCreate_PlainMemory);
  if (!surface) return false;
  for (int32_t band = 0; band < bands; ++band) {
    XDSPRect rect{0, static_cast<int16_t>(band * height / bands), static_cast<int16_t>(width),
                  static_cast<int16_t>(height / bands + 1)};
    const uint8_t level = static_cast<uint8_t>(40 + 200 * band / (bands > 1 ? bands - 1 : 1));
    XDSPFillRect(
        surface, &rect,
        XDSPMakeColour(surface, level, static_cast<uint8_t>(level / 2), static_cast<uint8_t>(255 - level)),
        0);
  }
  const bool ok = XDSPSaveImage(surface, path, nullptr, 0) == 0;
  XDSPDestroySurface(surface);
  return ok;
}

}  // namespace

bool WriteGameContent(const std::string& folder) {
  bool ok = WriteLevelDataContent(folder);
  const std::filesystem::path root = folder;
  std::error_code error;
  std::filesystem::create_directories(root / "Graphics" / "Front End Interface" / "Loading Screens", error);
  const std::string previous = XContentRoot();
  XSetContentRoot(root.string());
  ok &= WritePicture("Graphics\\Front End Interface\\Font.bmp", 256, 64, 4);
  ok &= WritePicture("Graphics\\Front End Interface\\Font A.bmp", 256, 64, 4);
  // 8 x 6 cells of 32 x 32: 48 pointer frames.
  ok &= WritePicture("Graphics\\Front End Interface\\Mouse Pointers.bmp", 256, 192, 6);
  ok &= WritePicture("Graphics\\Front End Interface\\Loading Screens\\1.bmp", 800, 600, 8);
  XSetContentRoot(previous);
  return ok;
}

}  // namespace zarbo
