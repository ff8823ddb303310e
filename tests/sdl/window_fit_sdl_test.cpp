// Where an asked-for window goes on the screen's usable area: centred, and
// shrunk with its shape kept, frame and all, when the area is smaller.
#include <gtest/gtest.h>

#include "platform/sdl/sdl_window.h"

namespace zarbo {
namespace {

TEST(SdlWindowFit, TheWindowAndItsFrameFitTheAreaCentred) {
  struct Case {
    const char* what;
    int32_t width, height;
    XScreenPlace area;
    XWindowBorders frame;
    XScreenPlace place;
  };
  const Case cases[] = {
      {"smaller: as asked", 800, 600, {0, 0, 1280, 720}, {}, {240, 60, 800, 600}},
      {"taller: shrunk to the height", 1024, 768, {0, 0, 1280, 720}, {}, {160, 0, 960, 720}},
      {"wider: shrunk to the width", 2000, 500, {0, 0, 800, 450}, {}, {0, 125, 800, 200}},
      {"exactly the area", 800, 450, {0, 0, 800, 450}, {}, {0, 0, 800, 450}},
      {"a panel above the area", 640, 480, {0, 30, 1280, 690}, {}, {320, 135, 640, 480}},
      {"in a frame", 1600, 1200, {0, 0, 800, 450}, {20, 1, 1, 1}, {114, 20, 572, 429}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const XScreenPlace place = XSdlFitWindow(c.width, c.height, c.area, c.frame);
    EXPECT_EQ(place.x, c.place.x);
    EXPECT_EQ(place.y, c.place.y);
    EXPECT_EQ(place.width, c.place.width);
    EXPECT_EQ(place.height, c.place.height);
  }
}

}  // namespace
}  // namespace zarbo
