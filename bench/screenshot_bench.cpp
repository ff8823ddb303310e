// One press of S: the 800 x 600 screen written as the next free "dump<n>.bmp"
// with 500 earlier screenshots in the content folder, against its floor (the
// same press in a folder with none: the least a press could cost), also as a
// share of the 50 ms frame of 20 frames a second ("frame_percent": 100 = the
// whole frame; the table's budget column). A press must cost about the same
// whatever lies in the folder.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/files.h"
#include "zadu/surface.h"
#include "support/game_scope.h"
#include "support/ratios.h"

using namespace zarbo;

namespace {

benchmark::Counter FramePercent() {
  return benchmark::Counter(0.0005,
                            benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

std::string DumpName(int number) {
  char name[32];
  std::snprintf(name, sizeof name, "dump%04d.bmp", number);
  return name;
}

// A press with `earlier` screenshots in the folder (small BMP files, of the
// kind a screenshot is); each press takes dump<earlier>.bmp, which is removed
// again outside the timing.
void BM_ScreenshotPress(benchmark::State& state) {
  const int earlier = static_cast<int>(state.range(0));
  GameScope game;
  GameDisplay& display = game.app->mDisplay();
  if (display.mInit(1, 0, 0, 800, 600) != 1) return bench::Refuse(state, "the display does not start");
  // The screen holds a picture of every byte value, not untouched memory.
  XDSPSurface* screen = display.mScreen();
  if (!screen || XDSPLockSurface(screen) != 0) return bench::Refuse(state, "the screen cannot be locked");
  for (int32_t y = 0; y < screen->height; ++y)
    for (int32_t x = 0; x < screen->width * screen->bytesPerPixel; ++x)
      screen->pixels[size_t(y) * size_t(screen->pitch) + size_t(x)] = static_cast<uint8_t>(x * 7 + y * 13);
  XDSPUnlockSurface(screen);
  const std::filesystem::path folder = game.dir.mPath();
  std::string picture = "BM";
  for (int shift = 0; shift < 32; shift += 8) picture.push_back(static_cast<char>((64u >> shift) & 0xff));
  picture.resize(64, 'p');
  for (int i = 0; i < earlier; ++i) std::ofstream(folder / DumpName(i), std::ios::binary) << picture;
  const std::filesystem::path taken = folder / DumpName(earlier);
  bool checked = false;
  for (auto _ : state) {
    display.miScreenshotCounter = 0;  // a new run of the game, pressing S for its first screenshot
    if (display.mSaveScreenshot() != 0) return bench::Refuse(state, "the screenshot is not saved");
    state.PauseTiming();
    if (!std::filesystem::is_regular_file(taken) || std::filesystem::file_size(taken) < 800u * 600u * 3u)
      return bench::Refuse(state, "the screenshot is not at " + taken.string());
    if (!checked) {
      // Once: both cases save the very same picture.
      static std::string first;
      std::ifstream in(taken, std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (first.empty()) first = bytes;
      if (bytes != first) return bench::Refuse(state, "the two cases saved different pictures");
      checked = true;
    }
    std::filesystem::remove(taken);
    state.ResumeTiming();
  }
  state.counters["frame_percent"] = FramePercent();
}
BENCHMARK(BM_ScreenshotPress)->Arg(500)->Arg(0)->Unit(benchmark::kMillisecond);

ZARBO_FLOOR("one screenshot press, 500 earlier screenshots in the folder (floor: none)",
            "BM_ScreenshotPress/500", "BM_ScreenshotPress/0", bench::kFrameSeconds);

}  // namespace
