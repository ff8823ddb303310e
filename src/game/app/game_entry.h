// The game's three entry points, called by the application shell.
#pragma once

#include <cstdint>

#include "zadu/app_shell.h"

namespace zarbo {

// Starts the game -> 1 to run the loop, 0 to skip it.
int32_t GameInit(int32_t flag, const char* commandLine);
// One frame -> non-zero to end the program.
int32_t GameFrame();
void GameShutdown();

// The entry points as the shell takes them.
XGameEntryPoints XGameEntries();

}  // namespace zarbo
