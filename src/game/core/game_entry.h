// The game's three entry points, called by the application shell.
//
// Until the application object exists they are a stand-in: it opens the
// window, starts the keyboard, the mouse (left and right clicks tracked on
// the timer) and a close hook as the display will, then runs frames paced at
// 20 per second that collect the key words and mouse events; Escape ends it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "zadu/app_shell.h"
#include "zadu/timer.h"

namespace zarbo {

int32_t GameInit(int32_t flag, const char* commandLine);
int32_t GameFrame();
void GameShutdown();

// What the stand-in saw, for tests and the trace.
struct GameStandIn {
  int32_t initCalls = 0;
  int32_t frames = 0;
  int32_t shutdownCalls = 0;
  std::vector<int32_t> keyWords;                     // every non-zero key word, in order
  std::vector<std::pair<int32_t, uint32_t>> clicks;  // (button, MouseEvent) in order
  std::vector<std::pair<int32_t, int32_t>> clickAt;  // their positions
  std::function<void(int32_t frame)> onFrame;        // called at the start of each frame
  XTimerCallback* mouseTick = nullptr;
  XWindowHook* closeHook = nullptr;
};

GameStandIn& XGameStandIn();
void XGameStandInReset();

// The entry points as the shell takes them.
XGameEntryPoints XGameEntries();

}  // namespace zarbo
