// A fresh world for one test: the world (map, object manager, kill statistics),
// the application object, the main view and the in-game interface are created
// and installed for the scope, with the interface's link for the world's calls up; the sound-effect registry and the runtime
// generator start clean (a test starts the sound engine itself).
#pragma once

#include <memory>

#include "game/app/game_app.h"
#include "game/world/world.h"
#include "game/world/world_math_tables.h"
#include "game/graphics/draw_list.h"
#include "game/view/main_view.h"
#include "game/sound/engine/sound_engine.h"
#include "game/sound/sound_effect.h"
#include "game/ui/in_game_interface.h"
#include "game/ui/in_game_interface_link.h"
#include "platform/service.h"

namespace zarbo {

class GameWorldScope {
 public:
  explicit GameWorldScope(bool buildPools = true)
      : world(std::make_unique<World>()),
        view(std::make_unique<MainView>()),
        worldScope(world.get()),
        appScope(&app),
        viewScope(view.get()),
        interfaceScope(&interface) {
    SoundEffectForgetAll();
    RuntimeRandReset();
    XDrawLists().mReset();
    if (buildPools) world->moObjectManager.mInit();
  }
  ~GameWorldScope() {
    world->moObjectManager.mShutdown();
    SoundEngineShutdown();  // a test's own engine frees its sounds before the effects forget them
    SoundEffectForgetAll();
  }

  ObjectManager& objects() { return world->moObjectManager; }
  Map& map() { return world->moMap; }

  std::unique_ptr<World> world;
  std::unique_ptr<MainView> view;
  GameApp app;
  InGameInterface interface;

 private:
  XServiceScope<World> worldScope;
  XServiceScope<GameApp> appScope;
  XServiceScope<GameSettings> settingsScope{&app};
  XServiceScope<MainView> viewScope;
  XServiceScope<InGameInterface> interfaceScope;
  XServiceScope<WorldLink> linkScope{&XInGameInterfaceLink()};
};

// Lays a piece over x..x+width-1, y..y+height-1 as the level set-up leaves
// it: the cells' piece index and their blocked and legal-path flags.
inline MapPiece* AddTestPiece(Map& map, uint8_t type, uint8_t subtype, int32_t x, int32_t y, int32_t width,
                              int32_t height, uint8_t zone) {
  MapPiece* piece = map.mAddPiece(type, subtype, x, y, x + width, y + height, 0, 0);
  if (piece) piece->zone = zone;
  map.mSetCellFlags();
  return piece;
}

// A position from whole and sixteenth-free parts: Cell(5, 7) is the corner of
// cell (5, 7); add raw fractions as needed.
inline FixedVector3 CellPoint(int32_t x, int32_t y, int32_t fx = 0, int32_t fy = 0) {
  return FixedVector3(XFixed((x << 16) + fx), XFixed((y << 16) + fy), XFixed(0));
}

}  // namespace zarbo
