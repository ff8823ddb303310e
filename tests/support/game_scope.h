// A fresh game for one test: a headless backend, a content folder, and the
// application object, world, views, interfaces, movie player and graphics
// manager installed for the scope, with the display, sound and input
// stand-ins starting clean.
#pragma once

#include <memory>

#include "game/app/game_app.h"
#include "game/app/game_display.h"
#include "game/app/game_state.h"
#include "game/world/world.h"
#include "game/graphics/draw_list.h"
#include "game/graphics/graphics_manager.h"
#include "game/view/main_view.h"
#include "game/sound/engine/sound_engine.h"
#include "game/sound/sound_effect.h"
#include "game/ui/front_end.h"
#include "game/ui/in_game_interface.h"
#include "game/ui/in_game_interface_link.h"
#include "game/ui/movie_player.h"
#include "platform/headless/headless_backend.h"
#include "platform/service.h"
#include "sprite/draw_sprite.h"
#include "content/game_content.h"
#include "support/shell_fixture.h"
#include "support/temp_dir.h"
#include "zadu/display.h"
#include "zadu/display_cache.h"
#include "zadu/display_device.h"
#include "zadu/display_links.h"
#include "zadu/font.h"
#include "zadu/image_surface.h"
#include "zadu/pointer.h"
#include "zadu/registry.h"
#include "zadu/sprite_builder.h"
#include "zadu/sprite_set.h"
#include "zadu/surface.h"
#include "zadu/timing.h"

namespace zarbo {

inline void XResetGameStandIns() {
  XDSPLinks() = XDSPLinkRecord{};
  XDSPLibrary().frameCounter = 0;
  XDrawLists().mReset();
  SoundEngineShutdown();
  XSoundEngineHooks() = XSoundEngineDefaultHooks();
  SoundEffectForgetAll();
  XRegGetState().mReset();
  XResetFramework();
}

class GameScope {
 public:
  // withWindow: the shell's window and hook chains, as WinMain makes them
  // (a test that runs WinMain itself leaves them out).
  explicit GameScope(bool withContent = true, bool withWindow = true)
      : content(dir.mPath().string()),
        app(std::make_unique<GameApp>()),
        world(std::make_unique<World>()),
        view(std::make_unique<MainView>()),
        appScope(app.get()),
        worldScope(world.get()),
        viewScope(view.get()),
        interfaceScope(&interface),
        frontEndScope(&frontEnd),
        movieScope(&movie),
        graphicsScope(&graphics) {
    XResetGameStandIns();
    frontEnd.mBuildElements();
    XClockCalibrate();  // as the shell does at start
    if (withContent) WriteGameContent(dir.mPath().string());
    if (withWindow) {
      XAppInitWindowHooks();
      XAppInitActivateHooks();
      XAppRegisterWindowClass(1, XAppWndProc);
      XApp().mainWindow = XAppCreateWindow(640, 480, 1, 1);
    }
  }
  ~GameScope() {
    frontEnd.mDeactivate();  // a test may have opened the front end alone
    app->mShutdown();
    app->mDisplay().mShutdown();  // a test may have started the display alone
    world->mShutdown();
    XDSPShutdownPointer();
    XDSPShutdownText();
    XDSPShutdown();
    XDSPShutdownDeviceLayer();
    XDSPDestroyAllSurfaces();
    XDSPVideoTestSwitch = 1;
    if (XApp().mainWindow) XAppDestroyWindow(XApp().mainWindow);
    XApp().mainWindow = 0;
    XResetGameStandIns();
  }

  // Runs frames of the application until the state is current (at most n).
  bool mRunUntil(int32_t state, int32_t n = 200) {
    for (int32_t i = 0; i < n; ++i) {
      if (app->mCurrentIndex() == state) return true;
      app->mFrame();
    }
    return app->mCurrentIndex() == state;
  }

  HeadlessBackend backend;
  TempDir dir;
  ContentRootScope content;
  std::unique_ptr<GameApp> app;
  std::unique_ptr<World> world;
  std::unique_ptr<MainView> view;
  InGameInterface interface;
  FrontEndInterface frontEnd;
  MoviePlayer movie;
  GraphicsManager graphics;

 private:
  XServiceScope<GameApp> appScope;
  XServiceScope<GameSettings> settingsScope{app.get()};
  XServiceScope<World> worldScope;
  XServiceScope<MainView> viewScope;
  XServiceScope<InGameInterface> interfaceScope;
  XServiceScope<FrontEndInterface> frontEndScope;
  XServiceScope<MoviePlayer> movieScope;
  XServiceScope<GraphicsManager> graphicsScope;
  XServiceScope<WorldLink> linkScope{&XInGameInterfaceLink()};
};

}  // namespace zarbo
