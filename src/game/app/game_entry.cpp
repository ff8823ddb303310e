#include "game/app/game_entry.h"

#include "game/app/game_app.h"
#include "game/graphics/draw_list.h"
#include "game/graphics/graphics_manager.h"
#include "game/ui/in_game_interface_link.h"
#include "zadu/window_kit.h"

namespace zarbo {

XGameEntryPoints XGameEntries() {
  return {GameInit, GameFrame, GameShutdown};
}

int32_t GameInit(int32_t flag, const char* commandLine) {
  // Component start-up has no counterpart here; the window frame's result plays no part.
  XWindowFrame::mTheFrame().mInit(GameProductName, XApp().instance);
  XGraphicsManager();  // the graphics store's records are made before the application starts
  XDrawLists();        // and so are the draw lists' slots
  // The game reads the application's settings, and the simulation's calls up
  // reach the in-game interface and the view, through their slots for the whole run.
  XService<GameSettings>::mInstall(&XGameApp());
  XService<WorldLink>::mInstall(&XInGameInterfaceLink());
  return XGameApp().mInit(flag, commandLine);
}

int32_t GameFrame() {
  return XGameApp().mFrame();
}

void GameShutdown() {
  XGameApp().mShutdown();
  XService<WorldLink>::mInstall(nullptr);
  XService<GameSettings>::mInstall(nullptr);
  XWindowFrame::mTheFrame().mFreeGdiObjects();
}

}  // namespace zarbo
